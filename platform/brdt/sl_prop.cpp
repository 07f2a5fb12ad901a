/*
 * Keeps system properties in memory behind property_get() and property_set(), with sl::prop
 * functions to preload values, schedule a change and inspect the calls made. Everything lives in
 * one Store under one mutex. Only property_get() counts reads and moves scheduled changes forward;
 * sl::prop::get() looks without side effects.
 */
#include "brdt/sl_prop.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Change {
  int reads;
  std::string value;
};

struct Store {
  std::mutex mutex;
  std::map<std::string, std::string> values;
  std::map<std::string, Change> changes;
  std::map<std::string, int> reads;
  std::vector<std::pair<std::string, std::string>> sets;
};

Store& store() {
  static Store* s = new Store;
  return *s;
}

}  // namespace

// The buffer must have room for PROPERTY_VALUE_MAX bytes. Returns the length without the
// terminator.
extern "C" int property_get(const char* key, char* value, const char* defaultValue) {
  if (!value) return 0;
  value[0] = 0;
  if (!key) return 0;
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.reads[key];
  auto c = s.changes.find(key);
  // This runs before the lookup, so the read that brings the count to zero already sees the new
  // value: with 3, two reads give the old value and the third the new one.
  if (c != s.changes.end() && --c->second.reads <= 0) {
    s.values[key] = c->second.value;
    s.changes.erase(c);
  }
  auto v = s.values.find(key);
  // A stored empty string still wins over the default, which serves only keys with no entry.
  const char* text = v != s.values.end() ? v->second.c_str() : defaultValue ? defaultValue : "";
  size_t n = strnlen(text, PROPERTY_VALUE_MAX - 1);
  std::memcpy(value, text, n);
  value[n] = 0;
  return static_cast<int>(n);
}

extern "C" int property_set(const char* key, const char* value) {
  if (!key || !value || std::strlen(value) >= PROPERTY_VALUE_MAX) return -1;
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.values[key] = value;
  s.sets.emplace_back(key, value);
  return 0;
}

namespace sl {
namespace prop {

// Not listed in sets(), and a change already scheduled for the key stays pending.
void put(const std::string& key, const std::string& value) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.values[key] = value;
}

void changeAfterReads(const std::string& key, int reads, const std::string& value) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.changes[key] = {reads, value};
}

std::string get(const std::string& key) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto v = s.values.find(key);
  return v != s.values.end() ? v->second : std::string();
}

std::vector<std::pair<std::string, std::string>> sets() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.sets;
}

int reads(const std::string& key) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto r = s.reads.find(key);
  return r != s.reads.end() ? r->second : 0;
}

void reset() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.values.clear();
  s.changes.clear();
  s.reads.clear();
  s.sets.clear();
}

}  // namespace prop
}  // namespace sl
