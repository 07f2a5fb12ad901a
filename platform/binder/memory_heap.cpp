/*
 * Builds a heap from an anonymous memory file and a shared mapping of it, storing descriptor, base
 * and size together only once every step has succeeded.
 */
#include "binder/MemoryHeapBase.h"

#include <sys/mman.h>
#include <unistd.h>

namespace android {

MemoryHeapBase::MemoryHeapBase(size_t size, uint32_t flags, const char* name)
    : flags_(flags), name_(name ? name : "MemoryHeapBase") {
  int fd = memfd_create(name_.c_str(), MFD_CLOEXEC);
  if (fd < 0) return;
  if (size > 0 && ftruncate(fd, static_cast<off_t>(size)) == 0) {
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (base != MAP_FAILED) {
      fd_ = fd;
      base_ = base;
      size_ = size;
      return;
    }
  }
  // Reached for size 0 or a failed step; the members keep their defaults, so the destructor
  // releases nothing.
  close(fd);
}

MemoryHeapBase::~MemoryHeapBase() {
  if (base_) munmap(base_, size_);
  if (fd_ >= 0) close(fd_);
}

}  // namespace android
