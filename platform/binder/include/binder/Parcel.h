// Parcel: the stand-in records the typed values written to it, in order,
// instead of flattening them into bytes, so tests can read back exactly what
// a call sent. Reads walk the same list.
#ifndef PLATFORM_BINDER_PARCEL_H
#define PLATFORM_BINDER_PARCEL_H

#include <cstdint>
#include <string>
#include <vector>

#include "binder/IBinder.h"

namespace android {

class Parcel {
 public:
  enum class Kind { InterfaceToken, Int32, StrongBinder };
  struct Value {
    Kind kind;
    int32_t i32;
    String16 str;
    sp<IBinder> binder;
  };

  status_t writeInterfaceToken(const String16& interface);
  status_t writeInt32(int32_t value);
  status_t writeStrongBinder(const sp<IBinder>& value);

  // Like the platform's, a read past the end gives 0 (a null binder).
  int32_t readInt32() const;
  sp<IBinder> readStrongBinder() const;
  // True when the next value is the token of this interface (and takes it).
  bool enforceInterface(const String16& interface) const;

  const std::vector<Value>& values() const { return values_; }
  size_t dataAvail() const { return values_.size() - readPos_; }
  void setDataPosition(size_t pos) const { readPos_ = pos; }
  // The values joined by ", ": "token IEInk", "int32 5", "heap 64 \"name\"",
  // "binder", "binder <null>".
  std::string describe() const;

 private:
  const Value* next(Kind kind) const;
  std::vector<Value> values_;
  mutable size_t readPos_ = 0;
};

}  // namespace android

#endif
