// Message identifiers of the morphology's model and dictionary files and
// text formats. Parameter %0 is the file name where one applies.
#ifndef MORPHOLOGY_MORPHOLOGYMESSAGES_H
#define MORPHOLOGY_MORPHOLOGYMESSAGES_H

#include "MessageNames.h"

namespace Morphology {

extern Zent::CMessageName ERR_MX_INVALID_MODEL_FILE;
extern Zent::CMessageName ERR_MX_INVALID_MODEL_LANGUAGE;
extern Zent::CMessageName ERR_MX_INVALID_DICTIONARY_FILE;
extern Zent::CMessageName ERR_MX_MODEL_DICTIONARY_CONFLICT;
extern Zent::CMessageName ERR_MX_UNKNOWN_CATEGORY;
extern Zent::CMessageName ERR_MX_BAD_VALUE_OF_CATEGORY;
extern Zent::CMessageName ERR_MX_INCOMPATIBLE_CATEGORY;
extern Zent::CMessageName ERR_MX_SRC_FORMAT;
extern Zent::CMessageName ERR_MX_OLD_FORMAT_NOT_SUPPORTED;
extern Zent::CMessageName ERR_MX_REPEATED_GRAMMAR_CATEGORY;
extern Zent::CMessageName ERR_MX_AMBIGUOUS_GRAMMAR_VALUE;

}  // namespace Morphology

#endif
