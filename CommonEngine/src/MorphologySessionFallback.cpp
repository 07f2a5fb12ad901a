// Until the morphology engine is linked into the library, there is no
// session: the holder stays empty and the translator skips morphology. The
// engine's own CreateMorphoSession replaces this one.
#include "MorphologyServices.h"

__attribute__((weak)) Zent::CPtr<Morphology::IEngine> CreateMorphoSession() {
  return Zent::CPtr<Morphology::IEngine>();
}
