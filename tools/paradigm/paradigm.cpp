// paradigm: the paradigm pages of the morphology from the command line.
//   [--texts FILE] first: the application's message texts (a key, blanks and
//       its text a line; "#" lines are comments) in place of the keys
//   [--language LANGID] next: the files' language (1033 when not given)
//   paradigm [--short] MODEL DICTIONARY WORD...
//       each word's lexemes in the main dictionary, and for each the
//       paradigm page ("lexeme N of WORD: PRIMARY" and the page's line)
//   paradigm --wizard MODEL DICTIONARY WORD [ANSWER...]
//       the new-word wizard's pages for the word, the first and one after
//       each answer ("page N:" and the page's line), then the lexeme
//       chosen ("lexeme: PRIMARY PARADIGM") when there is one
// Exits 1 when a file cannot be opened, a page fails or an answer is not
// among its page's links.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileSystem.h"
#include "Lemmatization.h"
#include "LanguageDictionaries.h"
#include "MessageNames.h"
#include "MorphoLanguages.h"
#include "MorphoSession.h"
#include "ZentString.h"

using namespace Morphology;

namespace {

std::string utf8(const Zent::CUnicodeString& text) { return Zent::UnicodeToUtf8(text).GetText(); }
Zent::CUnicodeString wide(const char* text) { return Zent::Utf8ToUnicode(text); }

// The texts become the English table of the resource base, which must
// outlive it: they are kept until the program ends.
bool registerTexts(const char* path) {
  std::ifstream in(path);
  if (!in) return false;
  static std::vector<std::pair<std::wstring, std::string>> texts;
  static std::vector<Zent::CMessageTextEntry> table;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t end = line.find_first_of(" \t");
    const size_t text = end == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", end);
    if (text == std::string::npos) continue;
    const std::string key = line.substr(0, end);
    texts.push_back({std::wstring(key.begin(), key.end()), line.substr(text)});
  }
  for (const auto& t : texts) table.push_back({t.first.c_str(), t.second.c_str()});
  table.push_back({0, 0});
  Zent::GetResourceBase().RegisterMessageTable(0, table.data());
  Zent::SetCurrentLanguageCode(0);
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: paradigm [--texts FILE] [--language LANGID] [--short] MODEL DICTIONARY WORD...\n"
               "       paradigm [--texts FILE] [--language LANGID] --wizard MODEL DICTIONARY WORD [ANSWER...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int a = 1;
  bool shortView = false, wizard = false;
  if (a + 1 < argc && std::strcmp(argv[a], "--texts") == 0) {
    if (!registerTexts(argv[a + 1])) {
      std::fprintf(stderr, "paradigm: cannot read %s\n", argv[a + 1]);
      return 1;
    }
    a += 2;
  }
  unsigned long language = 1033;
  if (a + 1 < argc && std::strcmp(argv[a], "--language") == 0) {
    language = std::strtoul(argv[a + 1], 0, 10);
    if (language == 0 || language > 0xFFFF) return usage();
    a += 2;
  }
  if (a < argc && std::strcmp(argv[a], "--short") == 0) shortView = true, ++a;
  if (a < argc && std::strcmp(argv[a], "--wizard") == 0) wizard = true, ++a;
  if (argc - a < 3) return usage();
  InitMorphoLanguages();
  Zent::CPtr<IEngine> session(new CMorphoSession);
  return Zent::ResultOr(
      [&]() -> int {
        Zent::CPtr<ILanguageProcessor> opened = session->CreateLanguageProcessorForFiles(
            static_cast<LANGID>(language), wide(argv[a]), wide(argv[a + 1]), Zent::CUnicodeString());
        if (opened.IsNull()) {
          std::fprintf(stderr, "paradigm: cannot open %s and %s\n", argv[a], argv[a + 1]);
          return 1;
        }
        CLanguageDictionaries* processor = static_cast<CLanguageDictionaries*>(opened.Get());
        if (wizard) {
          // The wizard's settings live beside the model.
          std::string folder(argv[a]);
          const size_t slash = folder.rfind('/');
          Zent::SetDocumentDir(wide(slash == std::string::npos ? "." : folder.substr(0, slash).c_str()));
          Zent::CPtr<IParadigmBuilder> builder = processor->CreateParadigmBuilder(wide(argv[a + 2]).GetText());
          Zent::CUnicodeString page = builder->GetFirstQuestion();
          std::printf("page 0:\n%s\n", utf8(page).c_str());
          for (int w = a + 3; w < argc; ++w) {
            // An answer is one of the page's links, as the application offers them.
            if (page.Find(wide((std::string("href=\"#") + argv[w] + "\"").c_str())) < 0) {
              std::fprintf(stderr, "paradigm: page %d offers no answer %s\n", w - a - 3, argv[w]);
              return 1;
            }
            page = builder->GetNextQuestion(wide(argv[w]));
            std::printf("page %d:\n%s\n", w - a - 2, utf8(page).c_str());
          }
          if (builder->CanGetLexeme()) {
            Zent::CPtr<ILexeme> lexeme = builder->GetLexeme();
            std::printf("lexeme: %s %s\n", utf8(lexeme->GetPrimaryFormText(0)).c_str(),
                        utf8(lexeme->GetParadigmId()).c_str());
          }
          return 0;
        }
        for (int w = a + 2; w < argc; ++w) {
          CLexemeArray lexemes;
          const Zent::CUnicodeString word = wide(argv[w]);
          CLemmatization(processor, 0).Lemmatize(CWideWord(word.GetText()), lexemes);
          if (lexemes.GetSize() == 0) std::printf("no lexeme of %s\n", argv[w]);
          for (int i = 0; i < lexemes.GetSize(); ++i) {
            std::printf("lexeme %d of %s: %s\n", i, argv[w], utf8(lexemes[i]->GetPrimaryFormText(0)).c_str());
            std::printf("%s\n", utf8(lexemes[i]->GetParadigmAsHtml(shortView ? 1 : 0)).c_str());
          }
        }
        return 0;
      },
      [&](Zent::CException& error) {
        std::fprintf(stderr, "paradigm: %s\n", utf8(error.GetErrorText()).c_str());
        return 1;
      });
}
