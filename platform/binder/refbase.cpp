/*
 * Counts strong references atomically: the first increment calls onFirstRef(), and the decrement
 * that takes the count to zero deletes the object.
 */
#include "utils/RefBase.h"

namespace android {

RefBase::~RefBase() = default;

void RefBase::incStrong(const void*) const {
  if (strong_.fetch_add(1, std::memory_order_relaxed) == 0)
    const_cast<RefBase*>(this)->onFirstRef();
}

void RefBase::decStrong(const void*) const {
  if (strong_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

}  // namespace android
