// Values as Java can send them: any 16-bit string units, any engine text
// going the other way, and any sequence of handle stores and releases,
// forged handles among them. Nothing may be lost, doubled, read or written
// out of bounds; a release without an entry is refused.
#include <stdint.h>

#include <map>
#include <vector>

#include "ErrorBoundary.h"
#include "FuzzSupport.h"
#include "JniCPtrStorage.h"
#include "TextUnits.h"

using namespace JniCppSupport;

namespace {

int g_destroyed = 0;

class CCounted : public virtual Zent::IObject {
 public:
  ~CCounted() override { ++g_destroyed; }
};

void javaUnits(const uint8_t* data, size_t size) {
  std::vector<unsigned short> java(size / 2);
  for (size_t i = 0; i < java.size(); ++i) java[i] = static_cast<unsigned short>(data[2 * i] | data[2 * i + 1] << 8);
  std::vector<wchar_t> engine(java.size() + 1);
  FromJavaUnits(java.data(), int(java.size()), engine.data());
  int n = int(java.size());
  if (JavaUnitCount(engine.data(), n) != n) ZentFuzz::Finding("count of units from Java", 0);
  std::vector<unsigned short> back(n + 1);
  if (ToJavaUnits(engine.data(), n, back.data()) != n) ZentFuzz::Finding("units back to Java", 0);
  back.pop_back();
  if (back != java) ZentFuzz::Finding("Java text changed on its way back", 0);
}

void engineUnits(const uint8_t* data, size_t size) {
  std::vector<wchar_t> engine(size / 4);
  for (size_t i = 0; i < engine.size(); ++i)
    engine[i] = static_cast<wchar_t>(data[4 * i] | data[4 * i + 1] << 8 | data[4 * i + 2] << 16 |
                                     static_cast<uint32_t>(data[4 * i + 3]) << 24);
  int count = JavaUnitCount(engine.data(), int(engine.size()));
  std::vector<unsigned short> java(count);  // exactly: a longer write is a finding under ASan
  if (ToJavaUnits(engine.data(), int(engine.size()), java.data()) != count) ZentFuzz::Finding("counted units", 0);
  size_t j = 0;
  for (wchar_t c : engine) {
    unsigned int u = static_cast<unsigned int>(c);
    unsigned int got = java[j++];
    if (u >= 0x10000 && u <= 0x10FFFF) got = 0x10000 + ((got - 0xD800) << 10) + (java[j++] - 0xDC00);
    else u &= 0xFFFF;
    if (got != u) ZentFuzz::Finding("engine text reached Java changed", 0);
  }
}

// Per 9 bytes: a store (even first byte) or a release of a handle, taken
// from a few nearby values or raw from the input.
void handles(const uint8_t* data, size_t size) {
  CJniCPtrStorage& store = CJniCPtrStorage::GetInstance();
  std::map<long long, int> entries;
  int stored = 0;
  g_destroyed = 0;
  const int before = store.GetCount();
  for (size_t i = 0; i + 9 <= size; i += 9) {
    unsigned long long raw = 0;
    for (int b = 0; b < 8; ++b) raw |= static_cast<unsigned long long>(data[i + 1 + b]) << (8 * b);
    long long handle = (data[i] & 2) ? static_cast<long long>(raw) : static_cast<long long>(raw % 5) << 31;
    if ((data[i] & 1) == 0) {
      store.Store(handle, new CCounted);
      ++entries[handle];
      ++stored;
      continue;
    }
    int count = store.GetCount();
    Zent::CatchErrorsWith(
        [&] {
          store.Release(handle);
          if (entries[handle]-- == 0) ZentFuzz::Finding("release without an entry accepted", 0);
        },
        [&](Zent::CException& error) {
          if (!dynamic_cast<JniCppSupport::CRefusedCall*>(&error)) ZentFuzz::Finding("release", &error);
          if (entries[handle] != 0 || store.GetCount() != count) ZentFuzz::Finding("release refused wrongly", 0);
        });
  }
  for (auto& e : entries)
    for (; e.second > 0; --e.second) store.Release(e.first);
  if (g_destroyed != stored || store.GetCount() != before) ZentFuzz::Finding("objects lost or kept", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  javaUnits(data, size);
  engineUnits(data, size);
  handles(data, size);
  return 0;
}
