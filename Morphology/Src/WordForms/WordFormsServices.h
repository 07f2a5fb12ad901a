// The word-form services that this room gives the language processors.
#ifndef MORPHOLOGY_WORDFORMSSERVICES_H
#define MORPHOLOGY_WORDFORMSSERVICES_H

#include "WordServices.h"

namespace Morphology {

// The services built so far; installed when the library is loaded.
const CWordServices& WordFormsServices();

}  // namespace Morphology

#endif
