// The engine root: the one process-wide object that builds and owns the
// long-lived objects of the engine, hands them out, and loads and saves
// their settings in a fixed order.
#ifndef TAVIMOENGINE_TAVIMOENGINE_H
#define TAVIMOENGINE_TAVIMOENGINE_H

#include "CardDocument.h"
#include "Dictionaries.h"
#include "DictionariesWordList.h"
#include "History.h"
#include "ITavimoEngine.h"
#include "LanguageWordsArray.h"
#include "Object.h"
#include "PtrOwner.h"
#include "ShortLangsList.h"
#include "Translator.h"
#include "VokariCommunicator.h"

namespace TavimoNamespace {

class CTavimoEngine : public ITavimoEngine, private IDictionariesFollower {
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
  // The window word list, the history's pair and the shared card document
  // follow the collection.
  void OnCurrentLanguagePairChange(const CLanguagePair& pair) override;
  bool OnDictionariesGroupChange(const CLanguagePair& pair, bool current) override;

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

}  // namespace TavimoNamespace

#endif
