// The dictionary as the rest of the engine and the application see it.
#ifndef TAVIMOENGINE_IDICTIONARY_H
#define TAVIMOENGINE_IDICTIONARY_H

#include "Object.h"
#include "LanguagePair.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

// Describes a dictionary through abstract calls alone, so the engine and the application can hold
// one without knowing how its words are stored. The IObject base is virtual, so a class that
// reaches it through several interfaces still has one IObject part.
class IDictionary : public virtual Zent::IObject {
 public:
  // The calls without const may change the object while answering, so they cannot be made through
  // a const pointer.
  virtual bool IsEmpty() = 0;
  virtual int GetWordsCount() = 0;
  virtual bool IsEnabled() const = 0;
  virtual Zent::CUnicodeString Name() const = 0;
  virtual CLanguagePair LanguagePair() const = 0;
  virtual Zent::CUnicodeString Path() const = 0;
  virtual bool IsZorimDictionary() const = 0;
  virtual bool IsStaffDictionary() const = 0;
  virtual int GetIconIndex() const = 0;
  virtual Zent::CUnicodeString IconPath() = 0;
  virtual Zent::CUnicodeString IconCommonName() const = 0;
  virtual Zent::CUnicodeString SoundArchiveName() = 0;
  virtual Zent::CUnicodeString GetMorphologyDictionaryFileName() const = 0;
  virtual Zent::CUnicodeString GetAnnotation(LANGID language) = 0;
  virtual ~IDictionary() {}
};

}  // namespace TavimoNamespace

#endif
