// What the foundation-side subsystems use of the engine root: the one live
// engine object, its dictionary collection and its translator. The engine
// defines these; tests of the users run against the doubles in
// Zentile/Tests/ServiceDoubles.h.
#ifndef ZENTILE_ENGINESERVICES_H
#define ZENTILE_ENGINESERVICES_H

#include "Object.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

class IDictionaries : public virtual Zent::IObject {
 public:
  // The name cut before its last " (" and stripped of characters that a file
  // name may not hold. Does not fail.
  virtual Zent::CUnicodeString GetIconCommonNameForNonInstalledDictionary(
      const Zent::CUnicodeString& dictionaryName) = 0;
};

class ITranslator : public virtual Zent::IObject {
 public:
  // Empty when the translator holds no morphology engine session.
  virtual Zent::CUnicodeString GetMorphologyDictionaryFileName(LANGID language) = 0;
};

class ITavimoEngine : public virtual Zent::IObject {
 public:
  // Owned by the engine, valid while it lives.
  virtual IDictionaries* Dictionaries() = 0;
  virtual ITranslator* Translator() = 0;
};

// The process-wide engine root, created on the first call.
ITavimoEngine* GetEngineObject();

}  // namespace TavimoNamespace

#endif
