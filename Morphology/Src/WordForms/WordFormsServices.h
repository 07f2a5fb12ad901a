// The word-form services that this room gives the language processors.
#ifndef MORPHOLOGY_WORDFORMSSERVICES_H
#define MORPHOLOGY_WORDFORMSSERVICES_H

#include "WordServices.h"

namespace Morphology {

// The services every processor takes when it is made.
const CWordServices& WordFormsServices();

}  // namespace Morphology

#endif
