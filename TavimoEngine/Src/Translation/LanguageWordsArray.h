// A text cut into words, each tagged with the language it is written in and
// whether a space followed it; joined back with the spacing of its languages.
#ifndef TAVIMOENGINE_LANGUAGEWORDSARRAY_H
#define TAVIMOENGINE_LANGUAGEWORDSARRAY_H

#include "Array.h"
#include "DynamicBitSet.h"
#include "EngineTypes.h"
#include "ILanguageWordsArray.h"
#include "Object.h"

namespace TavimoNamespace {

class CLanguageWordsArray : public ILanguageWordsArray {
 public:
  CLanguageWordsArray() {}

  int Size() const override { return m_words.GetSize(); }
  CLanguageWord* GetAt(int index) override;
  void Copy(const ILanguageWordsArray& other) override;
  void Add(const CLanguageWord& word, bool spaceAfter) override;
  void DeleteAll() override;
  void DeleteEmptyWords() override;
  void SetWord(int index, const CLanguageWord& word) override;
  void SetWordLanguage(int index, LANGID language) override;
  Zent::CUnicodeString GetText(LANGID language) const override;
  bool SetText(const Zent::CUnicodeString& text, const CLanguagePair& pair) override;
  CLanguagePair GetMainLanguage() const override { return m_mainLanguage; }
  void SetMainLanguage(const CLanguagePair& pair) override { m_mainLanguage = pair; }
  CLanguageSet GetBestLanguages() const override;
  CLanguageSet GetLanguagesUnion() const override;
  bool HasSpace(int index) const override { return m_spaces.Has(index); }

  virtual void AddWords(const Zent::CArray<CLanguageWord>& words);
  virtual void AddAll(const ILanguageWordsArray& other);

  // The word at the index; for the first word of an empty array, null.
  const CLanguageWord* WordAt(int index) const;

 private:
  Zent::CArray<CLanguageWord> m_words;
  Zent::CDynamicBitSet<> m_spaces;
  CLanguagePair m_mainLanguage;
};

}  // namespace TavimoNamespace

#endif
