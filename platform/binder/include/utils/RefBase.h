// Reference counting of the binder stand-in: objects derive (virtually) from
// RefBase and are held by sp<T>; the last strong reference deletes them.
#ifndef PLATFORM_UTILS_REFBASE_H
#define PLATFORM_UTILS_REFBASE_H

#include <atomic>
#include <cstdint>

#include "utils/StrongPointer.h"

namespace android {

class RefBase {
 public:
  void incStrong(const void* id) const;
  void decStrong(const void* id) const;
  int32_t getStrongCount() const { return strong_.load(); }

 protected:
  RefBase() : strong_(0) {}
  virtual ~RefBase();
  // Called when the first strong reference is taken.
  virtual void onFirstRef() {}

 private:
  RefBase(const RefBase&) = delete;
  RefBase& operator=(const RefBase&) = delete;
  mutable std::atomic<int32_t> strong_;
};

}  // namespace android

#endif
