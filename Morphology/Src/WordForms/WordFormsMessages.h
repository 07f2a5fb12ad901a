// Message identifiers of the word-form services.
#ifndef MORPHOLOGY_WORDFORMSMESSAGES_H
#define MORPHOLOGY_WORDFORMSMESSAGES_H

#include "MessageNames.h"

namespace Morphology {

extern Zent::CMessageName ERR_LANGUAGE_TRIGRAMMS_NOT_SUPPORTED;

}  // namespace Morphology

#endif
