// The translator: serves every lookup request of the application.
#ifndef TAVIMOENGINE_TRANSLATOR_H
#define TAVIMOENGINE_TRANSLATOR_H

#include "Array.h"
#include "LanguagePair.h"
#include "MorphologyEngine.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

class ITranslator {
 public:
  // Empty when the translator holds no morphology engine session.
  virtual Zent::CUnicodeString GetMorphologyDictionaryFileName(LANGID language) = 0;
  virtual ~ITranslator() {}
};

class CTranslator : public ITranslator {
 public:
  CTranslator();
  ~CTranslator() override;

  Zent::CUnicodeString GetMorphologyDictionaryFileName(LANGID language) override;
  // The dictionary headings of text taken as one word in the pair, its
  // lemmas included; false when there are none.
  virtual bool FindWordHeadings(const Zent::CUnicodeString& text, const CLanguagePair& pair,
                                Zent::CArray<Zent::CUnicodeString>& headings);

 private:
  MorphologyEngineHolder m_morphology;
};

}  // namespace TavimoNamespace

#endif
