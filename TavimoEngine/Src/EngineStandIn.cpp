// The engine root until the dictionary collection and the translator are
// linked in: the two answers the dictionary files ask of them. Defined weak,
// so that the real root (or a test double) replaces it.
#include "EngineServices.h"

namespace TavimoNamespace {

namespace {

const int maxFileNameCharacters = 4045;

Zent::CUnicodeString iconCommonName(const Zent::CUnicodeString& name) {
  int end = name.GetLength();
  const int cut = name.ReverseFind(L" (", end);
  if (cut >= 0) end = cut;
  Zent::CUnicodeString result;
  for (int i = 0; i < end && result.GetLength() < maxFileNameCharacters; ++i) {
    const wchar_t c = name[i];
    if (c == L'*' || c == L'?' || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|' || c == L'\\' ||
        c == L'/')
      continue;
    result += c;
  }
  return result;
}

class CStandInDictionaries : public IDictionaries {
 public:
  Zent::CUnicodeString GetIconCommonNameForNonInstalledDictionary(const Zent::CUnicodeString& name) override {
    return iconCommonName(name);
  }
};

// Holds no morphology engine session.
class CStandInTranslator : public ITranslator {
 public:
  Zent::CUnicodeString GetMorphologyDictionaryFileName(LANGID) override { return Zent::CUnicodeString(); }
};

class CStandInEngine : public ITavimoEngine {
 public:
  IDictionaries* Dictionaries() override { return &m_dictionaries; }
  ITranslator* Translator() override { return &m_translator; }

 private:
  CStandInDictionaries m_dictionaries;
  CStandInTranslator m_translator;
};

}  // namespace

__attribute__((weak)) ITavimoEngine* GetEngineObject() {
  static CStandInEngine engine;
  return &engine;
}

}  // namespace TavimoNamespace
