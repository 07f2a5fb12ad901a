/*
 * Defines the message for languages whose alphabet overfills the symbol map.
 */
#include "WordFormsMessages.h"

namespace Morphology {

ZENT_MESSAGE(ERR_LANGUAGE_TRIGRAMMS_NOT_SUPPORTED, 0);

}  // namespace Morphology
