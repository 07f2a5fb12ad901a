// The engine root as the application and the floors below it see it: the
// long-lived objects it owns, handed out by the process-wide object.
#ifndef TAVIMOENGINE_ITAVIMOENGINE_H
#define TAVIMOENGINE_ITAVIMOENGINE_H

#include "IDictionaries.h"
#include "ITranslator.h"
#include "Object.h"

namespace ContentManager {

// The application's content manager: only stored and handed back.
class IContentManager : public virtual Zent::IObject {};

}  // namespace ContentManager

namespace TavimoNamespace {

class CDictionaries;
class CDictionariesWordListEx;
class CHistory;
class CTranslator;
class ICardDocument;
class IDictionariesWordList;
class IHistory;
class ILanguageWordsArray;
class IShortLangsList;
class IVokariCommunicator;

// Plain pointers from the accessors stay valid until the next Reset or
// until the library is unloaded.
class ITavimoEngine {
 public:
  virtual void Reset() = 0;
  virtual void LoadConfiguration() = 0;
  virtual void SaveConfiguration() = 0;
  virtual IDictionaries* Dictionaries() = 0;
  virtual ITranslator* Translator() = 0;
  virtual IDictionariesWordList* WindowWordList() = 0;
  virtual IHistory* History() = 0;
  virtual IShortLangsList* ShortLangsList() = 0;
  virtual ICardDocument* SharedCardDocument() = 0;
  // A new document; the caller holds the only reference.
  virtual Zent::CPtr<ICardDocument> CreateCardDocument() = 0;
  virtual Zent::CPtr<ILanguageWordsArray> CreateLanguageWords() = 0;
  virtual Zent::CPtr<ContentManager::IContentManager> GetContentManager() const = 0;
  virtual void SetContentManager(const Zent::CPtr<ContentManager::IContentManager>& manager) = 0;
  virtual CDictionaries* GetDictionaries() = 0;
  virtual CDictionariesWordListEx* GetWindowWordList() = 0;
  virtual IVokariCommunicator* GetVokariCommunicator() = 0;
  virtual CTranslator* GetTranslator() = 0;
  virtual CHistory* GetHistory() = 0;

 protected:
  ~ITavimoEngine() {}
};

// The process-wide engine, created on the first call (a failed creation is
// tried again by the next call), and its collection.
ITavimoEngine* GetEngineObject();
CDictionaries* GetEngineDictionaries();

}  // namespace TavimoNamespace

#endif
