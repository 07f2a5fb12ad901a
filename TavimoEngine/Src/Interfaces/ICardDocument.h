// The object behind one card window as the application sees it: the
// request, the dictionaries of its direction that hold the word, the
// selected one, and that dictionary's article as DSL texts, as card data and
// as HTML.
#ifndef TAVIMOENGINE_ICARDDOCUMENT_H
#define TAVIMOENGINE_ICARDDOCUMENT_H

#include "Array.h"
#include "EngineTypes.h"
#include "ICardData.h"
#include "IDictionary.h"
#include "LanguagePair.h"
#include "Object.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

class IArticlePictureSource;

class ICardDocument : public virtual Zent::IObject {
 public:
  // Word empty, direction not supported, or no dictionary selected; fetches
  // nothing.
  virtual bool IsEmpty() const = 0;
  virtual const CCardParameters* GetParameters() const = 0;
  // Whether something changed; what the change makes stale is dropped.
  virtual bool SetParameters(const CCardParameters& parameters) = 0;
  virtual bool IsCardContentUsed() const = 0;
  virtual bool SetIsCardContentUsed(bool used) = 0;
  // Drops everything and fetches the dictionary list again; whether it is
  // not empty.
  virtual bool Update() = 0;
  virtual CLanguagePair Languages() = 0;
  virtual Zent::CUnicodeString ActiveDictionaryName() = 0;
  virtual bool HasOptionalData() = 0;
  virtual Zent::CPtr<IDictionary> GetActiveDictionary() = 0;
  virtual int DictionaryIndex() const = 0;
  virtual int DictionaryCount() = 0;
  virtual bool SelectDictionary(int index) = 0;
  virtual bool SelectDictionary(const Zent::CUnicodeString& name) = 0;
  virtual bool GetDictionaries(Zent::CArray<Zent::CPtr<IDictionary> >& dictionaries) = 0;
  virtual bool GetDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) = 0;
  // Only while card content is used; the card lives inside the document.
  virtual ICardData* GetCardContent() = 0;
  virtual Zent::CUnicodeString GetDslHeader() = 0;
  virtual Zent::CUnicodeString GetDslArticle() = 0;
  // Empty when the renderer fails; the picture source may be null.
  virtual Zent::CUnicodeString GetArticleAsHtml(bool showAccents, bool linksAsData,
                                                IArticlePictureSource* pictures) = 0;
  ~ICardDocument() override {}
};

}  // namespace TavimoNamespace

#endif
