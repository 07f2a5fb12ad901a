// A text cut into words, each tagged with the language it is written in and
// whether a space followed it; joined back with the spacing of its languages.
#ifndef TAVIMOENGINE_LANGUAGEWORDSARRAY_H
#define TAVIMOENGINE_LANGUAGEWORDSARRAY_H

#include "Array.h"
#include "DynamicBitSet.h"
#include "EngineTypes.h"
#include "Object.h"
#include "PagedBitSet.h"

namespace TavimoNamespace {

typedef Zent::CPagedBitSet<65535, 16> CLanguageSet;

class ILanguageWordsArray : public virtual Zent::IObject {
 public:
  virtual int Size() const = 0;
  // Positions outside the words are an internal error.
  virtual CLanguageWord* GetAt(int index) = 0;
  virtual void Copy(const ILanguageWordsArray& other) = 0;
  virtual void Add(const CLanguageWord& word, bool spaceAfter) = 0;
  virtual void DeleteAll() = 0;
  virtual void DeleteEmptyWords() = 0;
  virtual void SetWord(int index, const CLanguageWord& word) = 0;
  virtual void SetWordLanguage(int index, LANGID language) = 0;
  virtual Zent::CUnicodeString GetText(LANGID language) const = 0;
  virtual bool SetText(const Zent::CUnicodeString& text, const CLanguagePair& pair) = 0;
  virtual CLanguagePair GetMainLanguage() const = 0;
  virtual void SetMainLanguage(const CLanguagePair& pair) = 0;
  virtual CLanguageSet GetBestLanguages() const = 0;
  virtual CLanguageSet GetLanguagesUnion() const = 0;
  virtual bool HasSpace(int index) const = 0;
  virtual ~ILanguageWordsArray() {}
};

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
