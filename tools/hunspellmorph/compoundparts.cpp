// compoundparts: the compound readings of words, for the converted models'
// checks.
//   compoundparts [--language LANGID] [--values] MODEL DICTIONARY WORD...
// prints a line "WORD: READING..." a word, each reading its parts as the
// model stores them ("Haus+tür", a part joined of parts in brackets:
// "(Haus+tür)+schlüssel", "Haus+(Zimmer+tür)"), "-" when the word is no
// compound. --values adds
// the compound's grammar value and its lexeme's normal form to each
// reading: "Haus+türen=Noun+Compounded>Haustür".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CompoundAnalysis.h"
#include "DoubleForm.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "LanguageDictionaries.h"
#include "MorphoLanguages.h"
#include "MorphoSession.h"
#include "ZentString.h"

using namespace Morphology;

namespace {

std::string utf8(const Zent::CUnicodeString& text) { return Zent::UnicodeToUtf8(text).GetText(); }
Zent::CUnicodeString wide(const char* text) { return Zent::Utf8ToUnicode(text); }

std::string parts(CInternalForm* form) {
  CDoubleForm* two = dynamic_cast<CDoubleForm*>(form);
  if (two == 0) return utf8(form->GetText(0));
  auto piece = [](CInternalForm* part) {
    return dynamic_cast<CDoubleForm*>(part) != 0 ? "(" + parts(part) + ")" : parts(part);
  };
  return piece(two->GetFirstPart()) + "+" + piece(two->GetSecondPart());
}

}  // namespace

int main(int argc, char** argv) {
  int a = 1;
  unsigned long language = 1033;
  if (a + 1 < argc && std::strcmp(argv[a], "--language") == 0) {
    language = std::strtoul(argv[a + 1], 0, 10);
    a += 2;
  }
  bool values = false;
  if (a < argc && std::strcmp(argv[a], "--values") == 0) {
    values = true;
    ++a;
  }
  if (argc - a < 3 || language == 0 || language > 0xFFFF) {
    std::fprintf(stderr, "usage: compoundparts [--language LANGID] [--values] MODEL DICTIONARY WORD...\n");
    return 2;
  }
  InitMorphoLanguages();
  Zent::CPtr<IEngine> session(new CMorphoSession);
  return Zent::ResultOr(
      [&]() -> int {
        Zent::CPtr<ILanguageProcessor> opened = session->CreateLanguageProcessorForFiles(
            static_cast<LANGID>(language), wide(argv[a]), wide(argv[a + 1]), Zent::CUnicodeString());
        if (opened.IsNull()) {
          std::fprintf(stderr, "compoundparts: cannot open %s and %s\n", argv[a], argv[a + 1]);
          return 1;
        }
        CLanguageDictionaries* processor = static_cast<CLanguageDictionaries*>(opened.Get());
        for (int w = a + 2; w < argc; ++w) {
          const Zent::CUnicodeString word = wide(argv[w]);
          CInternalFormArray results;
          CCompoundFormMorphoAnalyser(CAnalysisWord(processor, word.GetText()), 0, 0, results).Analyse();
          std::string line;
          for (int i = 0; i < results.GetSize(); ++i) {
            CInternalForm* form = results[i].Get();
            line += " " + parts(form);
            if (!values) continue;
            std::string value = utf8(GetGrammarValueText(form->GetGrammarValue()));
            std::replace(value.begin(), value.end(), ' ', '+');
            line += "=" + value + ">" + utf8(form->GetLexeme()->GetPrimaryFormText(0));
          }
          std::printf("%s:%s\n", argv[w], line.empty() ? " -" : line.c_str());
        }
        return 0;
      },
      [&](Zent::CException& error) {
        std::fprintf(stderr, "compoundparts: %s\n", utf8(error.GetErrorText()).c_str());
        return 1;
      });
}
