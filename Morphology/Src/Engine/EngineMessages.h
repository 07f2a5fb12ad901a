// Message identifiers of the morphology engine's session and processors.
#ifndef MORPHOLOGY_ENGINEMESSAGES_H
#define MORPHOLOGY_ENGINEMESSAGES_H

#include "MessageNames.h"

namespace Morphology {

extern Zent::CMessageName ERR_MX_NO_STANDARD_DICTIONARY;
extern Zent::CMessageName ERR_MX_INVALID_EXT_DICTIONARY_FILE;
extern Zent::CMessageName ERR_MX_INVALID_DICTIONARIES_PAIR;
extern Zent::CMessageName ERR_MX_CANT_ACCESS_EXTENSION_DICTIONARY;
extern Zent::CMessageName ERR_MX_CANT_CREATE_MACHINE;
extern Zent::CMessageName ERR_MX_ERRORS_DURING_IMPORT;

}  // namespace Morphology

#endif
