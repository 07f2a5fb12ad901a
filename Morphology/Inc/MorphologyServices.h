// What the text services use of the morphology engine: creating a session
// and starting and stopping it. The morphology subsystem defines these;
// tests of the users run against the doubles in Zentile/Tests/ServiceDoubles.h.
#ifndef MORPHOLOGY_MORPHOLOGYSERVICES_H
#define MORPHOLOGY_MORPHOLOGYSERVICES_H

#include "Array.h"
#include "Object.h"
#include "UnicodeString.h"

namespace Morphology {

class IEngine : public virtual Zent::IObject {
 public:
  // Shuts down what a previous Init loaded, keeps a copy of the folders and
  // loads the language dictionaries from them.
  virtual void Init(const Zent::CArray<Zent::CUnicodeString>& folders) = 0;
  // Empties the folder list and releases the shared per-language data.
  virtual void Deinit() = 0;
};

}  // namespace Morphology

// A new session with no folders, held once.
Zent::CPtr<Morphology::IEngine> CreateMorphoSession();

#endif
