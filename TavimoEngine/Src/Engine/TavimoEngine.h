// The engine root: the one process-wide object that builds and owns the
// long-lived objects of the engine, hands them out, and loads and saves
// their settings in a fixed order.
#ifndef TAVIMOENGINE_TAVIMOENGINE_H
#define TAVIMOENGINE_TAVIMOENGINE_H

#include "CardDocument.h"
#include "Dictionaries.h"
#include "DictionariesWordList.h"
#include "History.h"
#include "LanguageWordsArray.h"
#include "Object.h"
#include "PtrOwner.h"
#include "ShortLangsList.h"
#include "Translator.h"
#include "VokariCommunicator.h"

namespace ContentManager {

// The application's content manager: only stored and handed back.
class IContentManager : public virtual Zent::IObject {};

}  // namespace ContentManager

namespace TavimoNamespace {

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

class CTavimoEngine : public ITavimoEngine {
 public:
  // Builds every member; when that fails, what was built is destroyed and
  // the exception passes on.
  CTavimoEngine();
  virtual ~CTavimoEngine();

  void Reset() override;
  void LoadConfiguration() override;
  void SaveConfiguration() override;
  IDictionaries* Dictionaries() override { return &*m_dictionaries; }
  ITranslator* Translator() override { return &*m_translator; }
  IDictionariesWordList* WindowWordList() override { return &*m_windowWordList; }
  IHistory* History() override { return &*m_history; }
  IShortLangsList* ShortLangsList() override { return &*m_shortLangs; }
  ICardDocument* SharedCardDocument() override { return &*m_cardDocument; }
  Zent::CPtr<ICardDocument> CreateCardDocument() override { return Zent::CPtr<ICardDocument>(new CCardDocument); }
  Zent::CPtr<ILanguageWordsArray> CreateLanguageWords() override {
    return Zent::CPtr<ILanguageWordsArray>(new CLanguageWordsArray);
  }
  Zent::CPtr<ContentManager::IContentManager> GetContentManager() const override { return m_contentManager; }
  void SetContentManager(const Zent::CPtr<ContentManager::IContentManager>& manager) override;
  CDictionaries* GetDictionaries() override { return &*m_dictionaries; }
  CDictionariesWordListEx* GetWindowWordList() override { return &*m_windowWordList; }
  IVokariCommunicator* GetVokariCommunicator() override { return &*m_communicator; }
  CTranslator* GetTranslator() override { return &*m_translator; }
  CHistory* GetHistory() override { return &*m_history; }
  CCardDocument* GetSharedCardDocument() { return &*m_cardDocument; }
  // Null while the engine is still building its members.
  CCardDocument* FindSharedCardDocument() const { return m_cardDocument.Get(); }

 private:
  CTavimoEngine(const CTavimoEngine&);
  CTavimoEngine& operator=(const CTavimoEngine&);
  void destroyMembers();

  // In declaration order; Reset builds them in its own order and the
  // destructor goes backwards through this one.
  CPtrOwner<CDictionaries> m_dictionaries;
  CPtrOwner<CTranslator> m_translator;
  CPtrOwner<CDictionariesWordListEx> m_windowWordList;
  CPtrOwner<CHistory> m_history;
  CPtrOwner<CShortLangsList> m_shortLangs;
  CPtrOwner<CVokariCommunicator> m_communicator;
  CPtrOwner<CCardDocument> m_cardDocument;
  Zent::CPtr<ContentManager::IContentManager> m_contentManager;
};

// The process-wide engine, created on the first call; a failed creation is
// tried again by the next call.
CTavimoEngine* GetTavimoEngine();
ITavimoEngine* GetEngineObject();
CDictionaries* GetEngineDictionaries();

}  // namespace TavimoNamespace

#endif
