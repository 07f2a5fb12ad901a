#include "TavimoEngine.h"

#include "RegistryKey.h"

namespace TavimoNamespace {

namespace {

// The new object is complete before the old one goes, so a constructor that
// throws leaves the member as it was.
// Items the window word list buffers.
const int windowItems = 30;

template <class T>
void rebuild(CPtrOwner<T>& member) {
  member.Reset(new T);
}

// The window word list asks the engine's translator for a word's headings.
class CWindowWordList : public CDictionariesWordListEx {
 public:
  CWindowWordList() : CDictionariesWordListEx(CLanguagePair(), windowItems) {}

 protected:
  bool findWordHeadings(const Zent::CUnicodeString& text, const CLanguagePair& pair,
                        Zent::CArray<Zent::CUnicodeString>& headings) override {
    return GetTavimoEngine()->GetTranslator()->FindWordHeadings(text, pair, headings);
  }
};

}  // namespace

CTavimoEngine::CTavimoEngine() {
  try {
    Reset();
  } catch (...) {
    destroyMembers();
    throw;
  }
}

CTavimoEngine::~CTavimoEngine() {
  m_contentManager.Release();
  destroyMembers();
}

void CTavimoEngine::destroyMembers() {
  m_cardDocument.Reset(0);
  m_communicator.Reset(0);
  m_shortLangs.Reset(0);
  m_history.Reset(0);
  m_windowWordList.Reset(0);
  m_translator.Reset(0);
  m_dictionaries.Reset(0);
}

void CTavimoEngine::Reset() {
  rebuild(m_dictionaries);
  m_dictionaries->SetFollower(this);
  rebuild(m_translator);
  m_windowWordList.Reset(new CWindowWordList);
  rebuild(m_history);
  rebuild(m_communicator);
  rebuild(m_shortLangs);
  rebuild(m_cardDocument);
}

void CTavimoEngine::OnCurrentLanguagePairChange(const CLanguagePair& pair) {
  m_windowWordList->Reset();
  m_history->SetLanguagePair(pair);
}

bool CTavimoEngine::OnDictionariesGroupChange(const CLanguagePair& pair, bool current) {
  if (current) m_windowWordList->Reset();
  CCardDocument* shared = FindSharedCardDocument();
  if (shared == 0 || pair != shared->GetParameters()->Direction) return false;
  shared->Update();
  return true;
}

void CTavimoEngine::LoadConfiguration() {
  m_dictionaries->LoadConfiguration();
  m_history->LoadConfiguration();
  m_shortLangs->LoadConfiguration();
}

void CTavimoEngine::SaveConfiguration() {
  m_dictionaries->SaveConfiguration();
  m_history->SaveConfiguration();
  m_shortLangs->SaveConfiguration();
  Zent::SaveRegistry();
}

void CTavimoEngine::SetContentManager(const Zent::CPtr<ContentManager::IContentManager>& manager) {
  // The copy takes its reference before the old one is released.
  m_contentManager = manager;
}

CTavimoEngine* GetTavimoEngine() {
  // Built inside the static's initialisation: when it throws the static
  // stays uninitialised and the next call tries again, and every singleton
  // the members start meanwhile outlives the engine at unload.
  static CPtrOwner<CTavimoEngine> engine(new CTavimoEngine);
  return engine.Get();
}

ITavimoEngine* GetEngineObject() { return GetTavimoEngine(); }

CDictionaries* GetEngineDictionaries() { return GetTavimoEngine()->GetDictionaries(); }

}  // namespace TavimoNamespace
