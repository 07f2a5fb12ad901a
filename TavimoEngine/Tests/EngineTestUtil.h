// Helpers of the engine tests: recording callbacks, a counting busy
// indicator and fresh folders for the engine root of one test.
#ifndef TAVIMOENGINE_ENGINETESTUTIL_H
#define TAVIMOENGINE_ENGINETESTUTIL_H

#include <string>
#include <vector>

#include "../../Zentile/Tests/TempFolder.h"
#include "EngineCallbacks.h"

namespace EngineTest {

// Every call of the translation callback, as "Name(arguments)", in order.
class RecordingTranslationCallback : public TavimoNamespace::ITranslationCallback {
 public:
  RecordingTranslationCallback() : createCardAnswer(true), cardOpen(false), resultDialogs(false) {}
  bool CreateCard(const Zent::CUnicodeString& heading, const CLanguagePair& pair,
                  const Zent::CUnicodeString& dictionaryName, bool flag) override;
  void CloseCard(bool flag) override;
  bool IsCardOpen() override;
  void SelectEditText(bool select) override;
  void ShowTranslationResults(const Zent::CArray<TavimoNamespace::CCardEntry>& results, const CLanguagePair& pair,
                              const Zent::CUnicodeString& text, bool picked) override;
  void ShowSuggestResults(const Zent::CArray<Zent::CUnicodeString>& suggestions, const CLanguagePair& pair,
                          const Zent::CUnicodeString& word) override;
  void CloseResultDialogs() override;
  bool HasResultDialogs() override;

  std::vector<std::wstring> calls;
  // The results and suggestions of the last Show... call.
  std::vector<TavimoNamespace::CCardEntry> results;
  std::vector<std::wstring> suggestions;
  bool createCardAnswer;
  bool cardOpen;
  bool resultDialogs;
};

class RecordingDictionariesCallback : public TavimoNamespace::IDictionariesCallback {
 public:
  struct Installation {
    std::vector<std::wstring> names;  // the dictionaries' names, new ones first
    std::vector<std::wstring> failedPaths;
  };
  RecordingDictionariesCallback() : currentLanguageChanges(0) {}
  void OnCurrentLanguageChange() override { ++currentLanguageChanges; }
  void OnDictionariesGroupChange(Zent::CPtr<TavimoNamespace::IDictionariesGroup> group) override;
  void ShowInstallationResults(const Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> >& dictionaries,
                               const Zent::CArray<Zent::CUnicodeString>& failedPaths) override;
  void Clear();

  int currentLanguageChanges;
  std::vector<CLanguagePair> groupChanges;  // the pair of each changed group
  std::vector<Installation> installations;
};

class RecordingHistoryCallback : public TavimoNamespace::IHistoryCallback {
 public:
  RecordingHistoryCallback() : changes(0) {}
  void OnHistoryChange() override { ++changes; }
  int changes;
};

class CountingBusyIndicator : public TavimoNamespace::IBusyIndicator {
 public:
  CountingBusyIndicator() : begins(0), ends(0), depth(0), deepest(0) {}
  void SetText(const Zent::CUnicodeString&) override {}
  void SetProgress(int) override {}
  void Begin(bool) override;
  void End() override;
  int begins;
  int ends;
  int depth;
  int deepest;
};

// One test's engine: the library and text services started, empty documents
// and resource folders of its own (settings start empty), the module folder
// redirected into it, and a freshly reset engine root. The destructor resets
// the root again, so that nothing of the test outlives its folders.
class EngineFolders {
 public:
  EngineFolders();
  ~EngineFolders();
  const std::string& Root() const { return m_dir.Path(); }
  std::string Documents() const { return m_dir.File("documents"); }
  std::string Resources() const { return m_dir.File("resources"); }
  std::string Module() const { return m_dir.File("module"); }
  // A folder under the root, created when missing.
  std::string Folder(const std::string& relative) const;
  // Copies a writer fixture (name with extension) to relative under the
  // root, with the contents file of a user dictionary beside it.
  std::string Place(const std::string& fixture, const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  ZentTest::TempFolder m_dir;
};

Zent::CArray<Zent::CUnicodeString> Strings(const std::vector<std::string>& texts);
std::vector<std::wstring> Texts(const Zent::CArray<Zent::CUnicodeString>& strings);

}  // namespace EngineTest

#endif
