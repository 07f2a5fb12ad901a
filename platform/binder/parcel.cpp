/*
 * Keeps a parcel as a list of tagged values instead of packed bytes. Each writer appends one
 * entry, and the readers take entries back through next(), which advances a shared read position,
 * so reads must follow the order of the writes. describe() walks the same list without moving that
 * position.
 */
#include "binder/Parcel.h"

#include "binder/MemoryHeapBase.h"

namespace android {

status_t Parcel::writeInterfaceToken(const String16& interface) {
  values_.push_back(Value{Kind::InterfaceToken, 0, interface, nullptr});
  return NO_ERROR;
}

status_t Parcel::writeInt32(int32_t value) {
  values_.push_back(Value{Kind::Int32, value, String16(), nullptr});
  return NO_ERROR;
}

status_t Parcel::writeStrongBinder(const sp<IBinder>& value) {
  values_.push_back(Value{Kind::StrongBinder, 0, String16(), value});
  return NO_ERROR;
}

const Parcel::Value* Parcel::next(Kind kind) const {
  if (readPos_ >= values_.size()) return nullptr;
  // The position advances even when the kind does not match, so a wrong read uses up the entry.
  // With a token and then int32 7 stored, a first readInt32() gives 0 and a second gives 7.
  const Value& v = values_[readPos_++];
  return v.kind == kind ? &v : nullptr;
}

int32_t Parcel::readInt32() const {
  const Value* v = next(Kind::Int32);
  return v ? v->i32 : 0;
}

sp<IBinder> Parcel::readStrongBinder() const {
  const Value* v = next(Kind::StrongBinder);
  return v ? v->binder : nullptr;
}

bool Parcel::enforceInterface(const String16& interface) const {
  const Value* v = next(Kind::InterfaceToken);
  return v && v->str == interface;
}

std::string Parcel::describe() const {
  std::string out;
  for (const Value& v : values_) {
    if (!out.empty()) out += ", ";
    switch (v.kind) {
      case Kind::InterfaceToken:
        out += "token " + v.str.toUtf8();
        break;
      case Kind::Int32:
        out += "int32 " + std::to_string(v.i32);
        break;
      case Kind::StrongBinder: {
        // Tried on each binder before the plain case, so a heap shows its size, and also its name
        // when it is a local MemoryHeapBase.
        sp<IMemoryHeap> heap = IMemoryHeap::asInterface(v.binder);
        if (heap) {
          out += "heap " + std::to_string(heap->getSize());
          if (auto* base = dynamic_cast<MemoryHeapBase*>(heap.get()))
            out += std::string(" \"") + base->getName() + "\"";
        } else {
          out += v.binder ? "binder" : "binder <null>";
        }
        break;
      }
    }
  }
  return out;
}

}  // namespace android
