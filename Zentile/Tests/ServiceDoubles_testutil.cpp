/*
 * These test doubles record what they are asked and answer from tables that a test fills in. One
 * engine double lives for the whole process and is handed out through GetEngineObject, so its
 * tables and logs are shared state that ResetEngineDouble has to clear before a test can rely on
 * them. Session doubles are made one at a time by the weak CreateMorphoSession, and each stays in
 * the LiveMorphoSessions list until it is destroyed, which lets a test reach a session that other
 * code created.
 */
#include "ServiceDoubles.h"

#include <algorithm>

#include "Assert.h"
#include "LanguageProcessor.h"

namespace ZentTest {

Zent::CUnicodeString CDictionariesDouble::GetIconCommonNameForNonInstalledDictionary(
    const Zent::CUnicodeString& name) {
  // Logged before the lookup, so misses are recorded too; a name without an entry comes back
  // unchanged.
  askedNames.push_back(name.GetText());
  std::map<std::wstring, std::wstring>::const_iterator found = iconNames.find(name.GetText());
  return found == iconNames.end() ? name : Zent::CUnicodeString(found->second.c_str());
}

Zent::CUnicodeString CTranslatorDouble::GetMorphologyDictionaryFileName(LANGID language) {
  askedLanguages.push_back(language);
  // Without a session even a listed language gets an empty name, but the question has already been
  // logged.
  if (!hasMorphologySession) return Zent::CUnicodeString();
  std::map<LANGID, std::wstring>::const_iterator found = fileNames.find(language);
  return found == fileNames.end() ? Zent::CUnicodeString() : Zent::CUnicodeString(found->second.c_str());
}

CEngineDouble& GetEngineDouble() {
  // Lives as long as the process, like the engine root it stands for.
  static CEngineDouble* engine = [] {
    CEngineDouble* e = new CEngineDouble;
    // These references are never given back, so balanced AddRef and Release calls elsewhere can't
    // bring the counts down to zero.
    e->AddRef();
    e->dictionaries.AddRef();
    e->translator.AddRef();
    return e;
  }();
  return *engine;
}

void ResetEngineDouble() {
  CEngineDouble& e = GetEngineDouble();
  e.dictionaries.iconNames.clear();
  e.dictionaries.askedNames.clear();
  e.translator.hasMorphologySession = true;
  e.translator.fileNames.clear();
  e.translator.askedLanguages.clear();
}

CMorphoSessionDouble::CMorphoSessionDouble() : initCalls(0), deinitCalls(0), failNextInit(false) {
  LiveMorphoSessions().push_back(this);
}

CMorphoSessionDouble::~CMorphoSessionDouble() {
  std::vector<CMorphoSessionDouble*>& live = LiveMorphoSessions();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void CMorphoSessionDouble::Init(const Zent::CArray<Zent::CUnicodeString>& newFolders) {
  Deinit();  // a second Init starts afresh
  // Takes back the count Deinit has just added, so deinitCalls covers just the calls made from
  // outside.
  --deinitCalls;
  ++initCalls;
  if (failNextInit) {
    // Cleared before the assertion, so one request fails one Init; folders is already empty by
    // then.
    failNextInit = false;
    ZENT_ASSERT_FAIL_AT("Init", "Zentile/Tests/ServiceDoubles", 1);
  }
  folders = newFolders;
}

void CMorphoSessionDouble::Deinit() {
  ++deinitCalls;
  folders.SetSize(0);
}

Zent::CPtr<Morphology::ILanguageProcessor> CMorphoSessionDouble::CreateLanguageProcessor(LANGID) {
  return Zent::CPtr<Morphology::ILanguageProcessor>();
}

Zent::CPtr<Morphology::ILanguageProcessor> CMorphoSessionDouble::CreateLanguageProcessorForFiles(
    LANGID, const Zent::CUnicodeString&, const Zent::CUnicodeString&, const Zent::CUnicodeString&) {
  return Zent::CPtr<Morphology::ILanguageProcessor>();
}

std::vector<CMorphoSessionDouble*>& LiveMorphoSessions() {
  static std::vector<CMorphoSessionDouble*> sessions;
  return sessions;
}

}  // namespace ZentTest

TavimoNamespace::ITavimoEngine* TavimoNamespace::GetEngineObject() { return &ZentTest::GetEngineDouble(); }

// Weak: a test that links the morphology engine gets the real session.
__attribute__((weak)) Zent::CPtr<Morphology::IEngine> CreateMorphoSession() {
  return Zent::CPtr<Morphology::IEngine>(new ZentTest::CMorphoSessionDouble);
}
