/*
 * Records what the engine tells its callbacks and gives a test an engine root with folders of its
 * own. The callbacks add to lists and counters that a test reads afterwards, and answer from flags
 * it can set beforehand. EngineFolders points the library's documents, resources and module
 * folders into a temporary folder and resets the settings and the engine root at both ends of its
 * life. Those settings are shared by the whole process, so only one EngineFolders should be alive
 * at a time.
 */
#include "EngineTestUtil.h"

#include <sys/stat.h>

#include <filesystem>

#include "DictionaryTestUtil.h"
#include "FileSystem.h"
#include "LanguagePair.h"
#include "Library.h"
#include "RegistryKey.h"
#include "TavimoEngine.h"
#include "TavimoRegPaths.h"

namespace EngineTest {

namespace {

std::wstring pairText(const CLanguagePair& pair) { return LanguagePairToString(pair).GetText(); }

}  // namespace

bool RecordingTranslationCallback::CreateCard(const Zent::CUnicodeString& heading, const CLanguagePair& pair,
                                              const Zent::CUnicodeString& dictionaryName, bool flag) {
  calls.push_back(std::wstring(L"CreateCard(") + heading.GetText() + L"," + pairText(pair) + L"," +
                  dictionaryName.GetText() + (flag ? L",true)" : L",false)"));
  // A refused card leaves cardOpen as it was, so a card that is already open stays open.
  if (createCardAnswer) cardOpen = true;
  return createCardAnswer;
}

void RecordingTranslationCallback::CloseCard(bool flag) {
  calls.push_back(flag ? L"CloseCard(true)" : L"CloseCard(false)");
  cardOpen = false;
}

bool RecordingTranslationCallback::IsCardOpen() {
  // Queries are recorded like the other calls, so a test that compares the whole list has to
  // expect them too.
  calls.push_back(L"IsCardOpen()");
  return cardOpen;
}

void RecordingTranslationCallback::SelectEditText(bool select) {
  calls.push_back(select ? L"SelectEditText(true)" : L"SelectEditText(false)");
}

void RecordingTranslationCallback::ShowTranslationResults(const Zent::CArray<TavimoNamespace::CCardEntry>& found,
                                                          const CLanguagePair& pair, const Zent::CUnicodeString& text,
                                                          bool picked) {
  calls.push_back(std::wstring(L"ShowTranslationResults(") + std::to_wstring(found.GetSize()) + L"," +
                  pairText(pair) + L"," + text.GetText() + (picked ? L",true)" : L",false)"));
  // Replaces the results of the previous call but leaves the suggestions alone; ShowSuggestResults
  // does the reverse.
  results.assign(found.GetData(), found.GetData() + found.GetSize());
  resultDialogs = true;
}

void RecordingTranslationCallback::ShowSuggestResults(const Zent::CArray<Zent::CUnicodeString>& found,
                                                      const CLanguagePair& pair, const Zent::CUnicodeString& word) {
  calls.push_back(std::wstring(L"ShowSuggestResults(") + std::to_wstring(found.GetSize()) + L"," + pairText(pair) +
                  L"," + word.GetText() + L")");
  suggestions = Texts(found);
  resultDialogs = true;
}

void RecordingTranslationCallback::CloseResultDialogs() {
  calls.push_back(L"CloseResultDialogs()");
  resultDialogs = false;
}

bool RecordingTranslationCallback::HasResultDialogs() {
  calls.push_back(L"HasResultDialogs()");
  return resultDialogs;
}

void RecordingDictionariesCallback::OnDictionariesGroupChange(Zent::CPtr<TavimoNamespace::IDictionariesGroup> group) {
  groupChanges.push_back(group->LanguagePair());
}

void RecordingDictionariesCallback::ShowInstallationResults(
    const Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> >& dictionaries,
    const Zent::CArray<Zent::CUnicodeString>& failedPaths) {
  Installation installation;
  for (int i = 0; i < dictionaries.GetSize(); ++i) installation.names.push_back(dictionaries[i]->Name().GetText());
  installation.failedPaths = Texts(failedPaths);
  installations.push_back(installation);
}

void RecordingDictionariesCallback::Clear() {
  currentLanguageChanges = 0;
  groupChanges.clear();
  installations.clear();
}

void CountingBusyIndicator::Begin(bool) {
  ++begins;
  // The depth is raised before it is compared, so a single Begin already counts as 1. Begin,
  // Begin, End, Begin, End, End leaves begins at 3, deepest at 2 and depth at 0.
  if (++depth > deepest) deepest = depth;
}

void CountingBusyIndicator::End() {
  ++ends;
  // Not held at zero: an End without its Begin leaves a negative depth that a test can see.
  --depth;
}

EngineFolders::EngineFolders() {
  std::filesystem::create_directories(Documents());
  std::filesystem::create_directories(Resources());
  std::filesystem::create_directories(Module());
  // The folders exist and are set before the library is started and the root is reset, so that
  // neither works with the folders of an earlier test.
  Zent::SetDocumentDir(DictTest::Wide(Documents()));
  Zent::SetResourceDir(DictTest::Wide(Resources()));
  // Started once, in the first test's folders; the library keeps going.
  static const bool started = Zent::Initialize();
  (void)started;
  RedirectModuleFolder(DictTest::Wide(Module() + "/"));
  // The settings are dropped before the root is reset, so the root does not start again from those
  // of the previous test.
  Zent::ResetRegistryDocument();
  TavimoNamespace::GetTavimoEngine()->Reset();
}

EngineFolders::~EngineFolders() {
  // The root goes first, while its settings and folders are still in place. The temporary folder
  // is a member, so it is destroyed only after this body has run.
  TavimoNamespace::GetTavimoEngine()->Reset();
  Zent::ResetRegistryDocument();
  RedirectModuleFolder(Zent::CUnicodeString());
}

std::string EngineFolders::Folder(const std::string& relative) const {
  const std::string path = m_dir.File(relative);
  std::filesystem::create_directories(path);
  return path;
}

std::string EngineFolders::Place(const std::string& fixture, const std::string& relative) const {
  const std::string path = m_dir.File(relative);
  // Lets relative name subfolders that do not exist yet.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::string source = std::string(TAVIMO_FIXTURE_DIR) + "/" + fixture;
  DictTest::WriteBytes(path, DictTest::ReadBytes(source));
  const std::filesystem::path from(source);
  // A .tud fixture without a .zdx beside it is copied alone. The copied contents file takes its
  // name from the target, not the fixture: a.tud placed as x/b.tud brings a.zdx along as x/b.zdx.
  if (from.extension() == ".tud" && std::filesystem::exists(std::filesystem::path(source).replace_extension(".zdx"))) {
    std::filesystem::path contents(path);
    contents.replace_extension(".zdx");
    std::filesystem::path fromContents(source);
    fromContents.replace_extension(".zdx");
    DictTest::WriteBytes(contents.string(), DictTest::ReadBytes(fromContents.string()));
  }
  return path;
}

bool EngineFolders::Exists(const std::string& relative) const { return m_dir.Exists(relative); }

Zent::CArray<Zent::CUnicodeString> Strings(const std::vector<std::string>& texts) {
  Zent::CArray<Zent::CUnicodeString> strings;
  for (const std::string& t : texts) strings.Add(DictTest::Wide(t));
  return strings;
}

std::vector<std::wstring> Texts(const Zent::CArray<Zent::CUnicodeString>& strings) {
  std::vector<std::wstring> texts;
  // Each text is read up to its first NUL, so anything behind a NUL inside a string would be lost.
  for (int i = 0; i < strings.GetSize(); ++i) texts.push_back(strings[i].GetText());
  return texts;
}

}  // namespace EngineTest
