#include "Translator.h"

namespace TavimoNamespace {

// The holder creates the morphology engine session.
CTranslator::CTranslator() {}

CTranslator::~CTranslator() {}

Zent::CUnicodeString CTranslator::GetMorphologyDictionaryFileName(LANGID) {
  // The session does not name its files yet.
  return Zent::CUnicodeString();
}

}  // namespace TavimoNamespace

namespace TavimoNamespace {

bool CTranslator::FindWordHeadings(const Zent::CUnicodeString&, const CLanguagePair&,
                                   Zent::CArray<Zent::CUnicodeString>& headings) {
  // The edit-line lookup that finds them is not part of this translator yet.
  headings.RemoveAll();
  return false;
}

}  // namespace TavimoNamespace
