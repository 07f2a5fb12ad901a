#include "Translator.h"

namespace TavimoNamespace {

CTranslator::CTranslator() { m_morphology.create(); }

CTranslator::~CTranslator() {}

Zent::CUnicodeString CTranslator::GetMorphologyDictionaryFileName(LANGID) {
  // The session does not name its files yet.
  return Zent::CUnicodeString();
}

}  // namespace TavimoNamespace
