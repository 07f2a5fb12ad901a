/*
 * Base Serialize ignores the archive and fails an assertion, so archived classes must override it.
 */
#include "Object.h"

namespace Zent {

void IObject::Serialize(CArchive& archive) {
  (void)archive;
  ZENT_ASSERT_FAIL_AT("Serialize", "Zentile/Inc/Object", 30);
}

}  // namespace Zent
