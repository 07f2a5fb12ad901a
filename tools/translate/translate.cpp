// translate [--html FILE] [--morphology FOLDER] DICTIONARY_FOLDER [WORD...]:
// loads the dictionary folder into
// the engine's collection as the application does at start-up, types the
// words ("apple" when none is given) into the edit line and asks the
// translator to look them up, printing what the application would be told:
// the results it shows with their short translations, the spelling
// suggestions, or the message. With
// --html the card of the first result is written to FILE as the HTML page
// the application's web view would show; with --morphology the translator's
// morphology starts on the language files of FOLDER (normal forms, and the
// spelling suggestions of a word that is not found).
#include <stdio.h>
#include <string.h>

#include <string>

#include "ArticleHtmlRenderer.h"
#include "DictionariesOpeningController.h"
#include "DictionariesWordList.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileSystem.h"
#include "LanguagePair.h"
#include "Library.h"
#include "MessageHandlers.h"
#include "StringsCompare.h"
#include "TavimoEngine.h"
#include "Utils.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

std::string utf8(const Zent::CUnicodeString& text) { return Zent::UnicodeToUtf8(text).GetText(); }

std::string pairText(const CLanguagePair& pair) {
  return utf8(LanguagePairToString(pair)) + " (" + utf8(GetLanguageName(pair.HeadingsLanguage)) + "-" +
         utf8(GetLanguageName(pair.ContentsLanguage)) + ")";
}

class CPrinter : public ITranslationCallback, public Zent::CMessageHandler {
 public:
  bool CreateCard(const Zent::CUnicodeString& heading, const CLanguagePair& pair, const Zent::CUnicodeString&,
                  bool) override {
    printf("card: %s  %s\n", utf8(heading).c_str(), pairText(pair).c_str());
    return true;
  }
  void CloseCard(bool) override {}
  bool IsCardOpen() override { return false; }
  void SelectEditText(bool) override {}
  void ShowTranslationResults(const Zent::CArray<CCardEntry>& found, const CLanguagePair& pair,
                              const Zent::CUnicodeString& text, bool) override {
    printf("results for \"%s\" in %s: %d\n", utf8(text).c_str(), pairText(pair).c_str(), found.GetSize());
    for (int i = 0; i < found.GetSize(); ++i) printf("result %d: %s\n", i, utf8(found[i].Heading).c_str());
    results = found;
  }
  void ShowSuggestResults(const Zent::CArray<Zent::CUnicodeString>& suggestions, const CLanguagePair& pair,
                          const Zent::CUnicodeString& word) override {
    printf("suggestions for \"%s\" in %s: %d\n", utf8(word).c_str(), pairText(pair).c_str(), suggestions.GetSize());
    for (int i = 0; i < suggestions.GetSize(); ++i) printf("suggestion %d: %s\n", i, utf8(suggestions[i]).c_str());
  }
  void CloseResultDialogs() override {}
  bool HasResultDialogs() override { return false; }
  int ShowMessage(HWND, const wchar_t* text, const wchar_t*, UINT style) override {
    printf("message (%s): %s\n", (style & 0xF0) == 48 ? "warning" : "information", utf8(text).c_str());
    return Zent::GetDefaultAnswer(style);
  }

  Zent::CArray<CCardEntry> results;
};

// The HTML page of the heading's article in the first active dictionary of
// the pair's group that holds it.
bool writeCard(const CCardEntry& entry, const char* path) {
  Zent::CPtr<CDictionariesGroup> group = GetEngineDictionaries()->GetGroup(entry.Language);
  CDictionariesOpeningController open(group.Get(), true);
  const Zent::CArray<Zent::CPtr<CShellDictionary> >& dictionaries = group->GetOpenedDictionaries();
  for (int i = 0; i < dictionaries.GetSize(); ++i) {
    Zent::CUnicodeString article;
    Zent::CUnicodeString header;
    if (!dictionaries[i]->GetArticleText(entry.Heading, article, header, -1)) continue;
    CArticleHtmlRenderer renderer(GetEngineRendererDictionaries());
    if (!renderer.Render(dictionaries[i]->Name(), header, article, false, false, 0)) continue;
    FILE* out = fopen(path, "wb");
    if (!out) return false;
    const std::string html = utf8(renderer.GetHtml());
    const bool written = fwrite(html.data(), 1, html.size(), out) == html.size();
    if (fclose(out) != 0 || !written) return false;
    printf("card of \"%s\" from %s written to %s\n", utf8(entry.Heading).c_str(),
           utf8(dictionaries[i]->Name()).c_str(), path);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const char* htmlPath = 0;
  const char* morphologyFolder = 0;
  while (first + 1 < argc && (strcmp(argv[first], "--html") == 0 || strcmp(argv[first], "--morphology") == 0)) {
    (strcmp(argv[first], "--html") == 0 ? htmlPath : morphologyFolder) = argv[first + 1];
    first += 2;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: %s [--html FILE] [--morphology FOLDER] DICTIONARY_FOLDER [WORD...]\n", argv[0]);
    return 2;
  }
  const Zent::CUnicodeString folder = Zent::Utf8ToUnicode(argv[first]);
  std::string words;
  for (int i = first + 1; i < argc; ++i) words += (words.empty() ? "" : " ") + std::string(argv[i]);
  if (first + 1 >= argc) words = "apple";
  const Zent::CUnicodeString current = Zent::GetCurrentFolder();
  Zent::SetDocumentDir(current);
  Zent::SetResourceDir(current);
  if (!Zent::Initialize()) {
    fprintf(stderr, "the engine's library did not start\n");
    return 1;
  }
  InitStringsCompare();
  InitLanguageNames();
  int status = 0;
  Zent::CatchErrorsWith(
      [&] {
        CPrinter printer;
        Zent::CMessageHandlerSwitcher messages(&printer);
        CTavimoEngine* engine = GetTavimoEngine();
        Zent::CArray<Zent::CUnicodeString> folders;
        folders.Add(folder);
        engine->GetDictionaries()->LoadFromFolders(folders);
        CTranslator& translator = *engine->GetTranslator();
        translator.SetCallback(&printer, 0);
        if (morphologyFolder) {
          Zent::CArray<Zent::CUnicodeString> morphology;
          morphology.Add(Zent::Utf8ToUnicode(morphologyFolder));
          translator.InitMorphologyEngine(morphology);
        }
        engine->WindowWordList()->SetSearchString(Zent::Utf8ToUnicode(words.c_str()));
        printf("translating \"%s\" in %s\n", words.c_str(),
               pairText(engine->GetDictionaries()->GetCurrentLanguagePair()).c_str());
        const bool shown = translator.TranslateEditLine();
        if (!shown) printf("nothing to show\n");
        // The one-line translations the application shows beside the results.
        Zent::CArray<Zent::CUnicodeString> translations;
        if (translator.GetShortTranslations(printer.results, translations))
          for (int i = 0; i < translations.GetSize(); ++i)
            printf("short translation %d: %s\n", i, utf8(translations[i]).c_str());
        if (htmlPath && printer.results.GetSize() > 0 && !writeCard(printer.results[0], htmlPath)) {
          fprintf(stderr, "the card could not be written to %s\n", htmlPath);
          status = 1;
        }
        translator.SetCallback(0, 0);
      },
      [&](Zent::CException& error) {
        fprintf(stderr, "error: %s\n", utf8(error.GetErrorText()).c_str());
        status = 1;
      });
  return status;
}
