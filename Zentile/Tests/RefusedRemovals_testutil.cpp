/*
 * Lets one living object decide which file removals fail. The hook is a plain function, so it
 * reaches that object through current, and a second object alive at the same time trips the
 * assertion.
 */
#include "RefusedRemovals.h"

#include "Assert.h"
#include "FileSystem.h"

namespace ZentTest {

namespace {
RefusedRemovals* current = 0;
}  // namespace

RefusedRemovals::RefusedRemovals() : m_all(false), m_refused(0) {
  ZENT_ASSERT(current == 0);
  current = this;
  Zent::SetRemoveFileRefusal(&RefusedRemovals::refuses);
}

RefusedRemovals::~RefusedRemovals() {
  Zent::SetRemoveFileRefusal(0);
  current = 0;
}

bool RefusedRemovals::refuses(const Zent::CUnicodeString& path) {
  if (current == 0) return false;
  const bool refused = current->m_all || current->m_paths.count(path.GetText()) > 0;
  if (refused) ++current->m_refused;
  return refused;
}

}  // namespace ZentTest
