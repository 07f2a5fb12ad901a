// MemoryHeapBase: shared memory made with memfd_create and mapped read-write.
#ifndef PLATFORM_BINDER_MEMORYHEAPBASE_H
#define PLATFORM_BINDER_MEMORYHEAPBASE_H

#include <string>

#include "binder/IMemory.h"

namespace android {

class MemoryHeapBase : public BnMemoryHeap {
 public:
  // On failure the heap ID is negative and the base null.
  MemoryHeapBase(size_t size, uint32_t flags = 0, const char* name = nullptr);

  int getHeapID() const override { return fd_; }
  void* getBase() const override { return base_; }
  size_t getSize() const override { return size_; }
  uint32_t getFlags() const override { return flags_; }
  const char* getName() const { return name_.c_str(); }

 protected:
  ~MemoryHeapBase() override;

 private:
  int fd_ = -1;
  void* base_ = nullptr;
  size_t size_ = 0;
  uint32_t flags_ = 0;
  std::string name_;
};

}  // namespace android

#endif
