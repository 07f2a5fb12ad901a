/*
 * Keeps the modem's identity items in memory and serves qmi_get_nv_val() and qmi_set_nv_val() from
 * them. The sl::nv functions preload items, script failures and list the writes made. All of them
 * share one Store whose mutex is not recursive, so code that holds the lock must not call another
 * function that takes it.
 */
#include "brdt/sl_nv.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Item sizes of the modem's identity items; 5 is the track id.
const size_t kSizes[] = {9, 11, 9, 11, 10, 8, 10};
const int kItems = static_cast<int>(sizeof(kSizes) / sizeof(kSizes[0]));

struct Store {
  std::mutex mutex;
  std::map<int, std::vector<uint8_t>> items;
  std::map<int, bool> failRead;
  std::map<int, int> writeResult;
  std::vector<std::pair<int, std::vector<uint8_t>>> writes;
  // Backs the pointer that qmi_get_nv_val() returns, so it must outlive the call.
  std::vector<uint8_t> handedOut;
};

Store& store() {
  static Store* s = new Store;
  return *s;
}

// The caller must hold the mutex. An item is created on first use as zeros of its full size; an
// unknown index yields an empty vector.
std::vector<uint8_t>& itemOf(Store& s, int index) {
  std::vector<uint8_t>& item = s.items[index];
  item.resize(sl::nv::itemSize(index), 0);
  return item;
}

}  // namespace

// The result is a copy owned by the store: the caller must not free it, and the next successful
// call, for whatever index, overwrites it.
extern "C" unsigned char* qmi_get_nv_val(int index) {
  size_t size = sl::nv::itemSize(index);
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!size || s.failRead[index]) return nullptr;
  s.handedOut = itemOf(s, index);
  return s.handedOut.data();
}

// No length is passed, so value must hold itemSize(index) bytes. A write scripted to fail is still
// listed in writes(), but a negative result leaves the item unchanged.
extern "C" int qmi_set_nv_val(int index, unsigned char* value) {
  size_t size = sl::nv::itemSize(index);
  if (!size || !value) return -1;
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<uint8_t> bytes(value, value + size);
  s.writes.push_back({index, bytes});
  int result = s.writeResult[index];
  if (result >= 0) itemOf(s, index) = bytes;
  return result;
}

namespace sl {
namespace nv {

size_t itemSize(int index) { return index >= 0 && index < kItems ? kSizes[index] : 0; }

// Short input is padded with zeros and long input is cut: 4 bytes for item 0 leave 5 zeros behind
// them.
void put(int index, const std::vector<uint8_t>& bytes) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<uint8_t>& item = itemOf(s, index);
  std::fill(item.begin(), item.end(), 0);
  std::memcpy(item.data(), bytes.data(), std::min(bytes.size(), item.size()));
}

std::vector<uint8_t> get(int index) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return itemOf(s, index);
}

void failReads(int index, bool fail) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.failRead[index] = fail;
}

void setWriteResult(int index, int result) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.writeResult[index] = result;
}

std::vector<std::pair<int, std::vector<uint8_t>>> writes() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.writes;
}

void reset() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.items.clear();
  s.failRead.clear();
  s.writeResult.clear();
  s.writes.clear();
}

}  // namespace nv
}  // namespace sl
