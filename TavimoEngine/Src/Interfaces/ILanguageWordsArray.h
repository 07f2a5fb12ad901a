// A query text cut into words, each tagged with its language and whether a
// space followed it, as the application builds and reads it.
#ifndef TAVIMOENGINE_ILANGUAGEWORDSARRAY_H
#define TAVIMOENGINE_ILANGUAGEWORDSARRAY_H

#include "EngineTypes.h"
#include "LanguagePair.h"
#include "Object.h"
#include "PagedBitSet.h"
#include "UnicodeString.h"
#include "WinTypes.h"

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

}  // namespace TavimoNamespace

#endif
