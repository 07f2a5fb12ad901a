// collection [--settings FOLDER] [--words PREFIX] [--card WORD [--from NAME]] DICTIONARY_FOLDER...:
// loads the folders into
// the engine's dictionary collection as the application does at start-up and
// prints what a user would see: the dictionaries reported as installed, the
// files that could not be used, the groups per language pair with their
// members, and the current language pair. With --settings the collection's
// settings are read from and saved to FOLDER/Settings.xml; with --words the
// window word list shows the first headings that begin with PREFIX; with
// --card the card the user opens for WORD in the current pair: the
// dictionaries that hold it (NAME first when it is one of them), the one
// shown, its brief text and its HTML page.
#include <stdio.h>
#include <string.h>

#include <string>

#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileSystem.h"
#include "LanguagePair.h"
#include "Library.h"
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

class CPrinter : public IDictionariesCallback {
 public:
  void OnCurrentLanguageChange() override {}
  void OnDictionariesGroupChange(Zent::CPtr<IDictionariesGroup>) override {}
  void ShowInstallationResults(const Zent::CArray<Zent::CPtr<IDictionary> >& dictionaries,
                               const Zent::CArray<Zent::CUnicodeString>& failedPaths) override {
    for (int i = 0; i < dictionaries.GetSize(); ++i) {
      const IDictionary& d = *dictionaries[i];
      printf("%s %s  %s  %s\n", d.IsEnabled() ? "installed:" : "unusable: ", utf8(d.Name()).c_str(),
             pairText(d.LanguagePair()).c_str(), utf8(d.Path()).c_str());
    }
    for (int i = 0; i < failedPaths.GetSize(); ++i) printf("failed:    %s\n", utf8(failedPaths[i]).c_str());
  }
};

void printCollection(CDictionaries& collection) {
  CLanguagePairArray pairs;
  collection.GetAllLanguages(pairs);
  for (int i = 0; i < pairs.GetSize(); ++i) {
    Zent::CPtr<CDictionariesGroup> group = collection.GetGroup(pairs[i]);
    printf("group %s:", pairText(pairs[i]).c_str());
    for (int k = 0; k < group->Count(); ++k) {
      const CShellDictionaryState& state = group->StateAt(k);
      printf("%s %s%s", k ? "," : "", utf8(state.Name()).c_str(), state.IsActive() ? "" : " (off)");
    }
    printf("\n");
  }
  const CPathMap& blackList = collection.GetBlackList();
  for (int p = blackList.GetFirst(); p >= 0; p = blackList.GetNext(p))
    printf("black-listed: %s%s%s\n", utf8(blackList.GetKeyAt(p)).c_str(),
           blackList.GetValueAt(p).IsEmpty() ? "" : "  as ", utf8(blackList.GetValueAt(p)).c_str());
  printf("current pair: %s\n", pairText(collection.GetCurrentLanguagePair()).c_str());
}

// Line breaks of the article shown as " | ".
void printCard(ICardDocument& card, const Zent::CUnicodeString& word, const Zent::CUnicodeString& dictionary,
               const CLanguagePair& pair) {
  card.SetIsCardContentUsed(false);
  card.SetParameters(CCardParameters(word, pair, dictionary, false, -1));
  Zent::CArray<Zent::CUnicodeString> names;
  card.GetDictionaryNames(names);
  printf("card %s: %d dictionaries:", utf8(word).c_str(), names.GetSize());
  for (int i = 0; i < names.GetSize(); ++i) printf("%s %s", i ? "," : "", utf8(names[i]).c_str());
  printf("\nshown from: %s\n", utf8(card.ActiveDictionaryName()).c_str());
  Zent::CUnicodeString article = card.GetDslArticle();
  article.ReplaceAll(L"\n", L" | ");
  printf("brief text: %s\n", utf8(article).c_str());
  printf("html: %s\n", utf8(card.GetArticleAsHtml(false, false, 0)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  Zent::CUnicodeString settings;
  Zent::CUnicodeString prefix;
  bool listWords = false;
  Zent::CUnicodeString cardWord;
  Zent::CUnicodeString cardDictionary;
  while (first + 1 < argc && argv[first][0] == '-') {
    if (strcmp(argv[first], "--settings") == 0) {
      settings = Zent::Utf8ToUnicode(argv[first + 1]);
    } else if (strcmp(argv[first], "--words") == 0) {
      prefix = Zent::Utf8ToUnicode(argv[first + 1]);
      listWords = true;
    } else if (strcmp(argv[first], "--card") == 0) {
      cardWord = Zent::Utf8ToUnicode(argv[first + 1]);
    } else if (strcmp(argv[first], "--from") == 0) {
      cardDictionary = Zent::Utf8ToUnicode(argv[first + 1]);
    } else {
      break;
    }
    first += 2;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: %s [--settings FOLDER] [--words PREFIX] [--card WORD [--from NAME]] DICTIONARY_FOLDER...\n",
            argv[0]);
    return 2;
  }
  const Zent::CUnicodeString current = Zent::GetCurrentFolder();
  Zent::SetDocumentDir(settings.IsEmpty() ? current : settings);
  Zent::SetResourceDir(current);
  if (!Zent::Initialize()) {
    fprintf(stderr, "the engine's library did not start\n");
    return 1;
  }
  // The text services as the application's start builds them: links of a
  // card page name the pair's languages.
  InitLanguageNames();
  int status = 0;
  Zent::CatchErrorsWith(
      [&] {
        CPrinter printer;
        CTavimoEngine* engine = GetTavimoEngine();
        CDictionaries& collection = *engine->GetDictionaries();
        if (!settings.IsEmpty()) engine->LoadConfiguration();
        collection.SetCallback(&printer);
        Zent::CArray<Zent::CUnicodeString> folders;
        for (int i = first; i < argc; ++i) folders.Add(Zent::Utf8ToUnicode(argv[i]));
        collection.LoadFromFolders(folders);
        printCollection(collection);
        if (listWords) {
          IDictionariesWordList& words = *engine->WindowWordList();
          words.SetSearchString(prefix);
          const int shown = 10;
          for (int i = 0; i < shown; ++i) {
            const Zent::CUnicodeString item = words.Item(i);
            if (item.IsEmpty()) break;
            printf("word %d: %s\n", i, utf8(item).c_str());
          }
          printf("words beginning with \"%s\": %d%s\n", utf8(prefix).c_str(), words.Count(),
                 words.IsCountKnown() ? "" : " (so far)");
        }
        if (!cardWord.IsEmpty())
          printCard(*engine->SharedCardDocument(), cardWord, cardDictionary, collection.GetCurrentLanguagePair());
        collection.SetCallback(0);
        if (!settings.IsEmpty()) engine->SaveConfiguration();
      },
      [&](Zent::CException& error) {
        fprintf(stderr, "error: %s\n", utf8(error.GetErrorText()).c_str());
        status = 1;
      });
  return status;
}
