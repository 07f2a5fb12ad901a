// IMemoryHeap: a block of shared memory that travels over binder.
#ifndef PLATFORM_BINDER_IMEMORY_H
#define PLATFORM_BINDER_IMEMORY_H

#include <cstddef>
#include <cstdint>

#include "binder/IInterface.h"

namespace android {

class IMemoryHeap : public IInterface {
 public:
  // The key that asInterface hands to queryLocalInterface; BnInterface returns the object only
  // when this string matches.
  static const String16 descriptor;
  static sp<IMemoryHeap> asInterface(const sp<IBinder>& obj);
  virtual const String16& getInterfaceDescriptor() const { return descriptor; }

  virtual int getHeapID() const = 0;
  virtual void* getBase() const = 0;
  virtual size_t getSize() const = 0;
  virtual uint32_t getFlags() const = 0;

 protected:
  // Protected, so outside code cannot delete a heap directly: it goes away when its last sp
  // releases it.
  ~IMemoryHeap() override;
};

class BnMemoryHeap : public BnInterface<IMemoryHeap> {
 protected:
  ~BnMemoryHeap() override;
};

}  // namespace android

#endif
