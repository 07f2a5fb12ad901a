#include "TavimoEngine.h"

#include "RegistryKey.h"

namespace TavimoNamespace {

namespace {

// The new object is complete before the old one goes, so a constructor that
// throws leaves the member as it was.
template <class T>
void rebuild(CPtrOwner<T>& member) {
  member.Reset(new T);
}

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
  m_shortLangs.Reset(0);
  m_translator.Reset(0);
  m_dictionaries.Reset(0);
}

void CTavimoEngine::Reset() {
  rebuild(m_dictionaries);
  rebuild(m_translator);
  rebuild(m_shortLangs);
}

void CTavimoEngine::LoadConfiguration() {
  m_dictionaries->LoadConfiguration();
  m_shortLangs->LoadConfiguration();
}

void CTavimoEngine::SaveConfiguration() {
  m_dictionaries->SaveConfiguration();
  m_shortLangs->SaveConfiguration();
  Zent::SaveRegistry();
}

void CTavimoEngine::SetContentManager(const Zent::CPtr<ContentManager::IContentManager>& manager) {
  // The copy takes its reference before the old one is released.
  m_contentManager = manager;
}

CTavimoEngine* GetTavimoEngine() {
  static CPtrOwner<CTavimoEngine> engine;
  if (engine.IsEmpty()) engine.Reset(new CTavimoEngine);
  return engine.Get();
}

ITavimoEngine* GetEngineObject() { return GetTavimoEngine(); }

CDictionaries* GetEngineDictionaries() { return GetTavimoEngine()->GetDictionaries(); }

}  // namespace TavimoNamespace
