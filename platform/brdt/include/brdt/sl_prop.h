// The phone's system properties. The Linux build keeps them in a process
// store that tests fill, script (a value that changes after some reads, as
// a service would set it) and inspect.
#ifndef BRDT_SL_PROP_H
#define BRDT_SL_PROP_H

#include <string>
#include <utility>
#include <vector>

#define PROPERTY_KEY_MAX 32
#define PROPERTY_VALUE_MAX 92

extern "C" {
// Copies the value (or the default, or "") into value, which holds
// PROPERTY_VALUE_MAX bytes; returns its length.
int property_get(const char* key, char* value, const char* defaultValue);
// 0 on success; -1 for a missing key or a value too long.
int property_set(const char* key, const char* value);
}

namespace sl {
namespace prop {

// Test control: set a value without recording it as the daemon's.
void put(const std::string& key, const std::string& value);
// From the reads-th read on (counting from now), the key reads as value.
void changeAfterReads(const std::string& key, int reads, const std::string& value);
std::string get(const std::string& key);
// The daemon's property_set calls, in order.
std::vector<std::pair<std::string, std::string>> sets();
int reads(const std::string& key);
void reset();

}  // namespace prop
}  // namespace sl

#endif
