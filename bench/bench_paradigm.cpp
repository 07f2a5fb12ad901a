// Paradigm pages and the new-word wizard over the morphology kit's paradigm
// model (Morphology/Tests/minimorph/paradigms-en.txt). A lexeme's page
// beside joining the texts of its forms (what any listing of the paradigm
// costs at least), and a wizard walk from the typed word to its lexeme
// beside the guessing of the word's lexemes alone (the walk's first step).
// Counters: page bytes, pages per walk.
#include <benchmark/benchmark.h>

#include <string>

#include "FixtureKit.h"
#include "HTMLParadigmBuilder.h"
#include "Lemmatization.h"
#include "MiniMorph.h"
#include "MorphoLanguages.h"
#include "MorphoSession.h"
#include "ParadigmBuilder.h"
#include "PseudoLemmatization.h"
#include "SettingsFolder.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

struct Kit {
  Kit() : session(new CMorphoSession) {
    InitMorphoLanguages();
    Zent::CPtr<ILanguageProcessor> p =
        OpenMiniMorph(*session, MiniMorph(KitDescription("paradigms-en.txt")), settings.dir);
    processor = Zent::CPtr<CLanguageDictionaries>(static_cast<CLanguageDictionaries*>(p.Get()));
    CLexemeArray lexemes;
    CLemmatization(processor.Get(), 0).Lemmatize(CWideWord(L"fish"), lexemes);
    lexeme = Zent::CPtr<CLexeme>(static_cast<CLexeme*>(lexemes[0].Get()));
  }
  ZentTest::SettingsFolder settings;
  Zent::CPtr<IEngine> session;
  Zent::CPtr<CLanguageDictionaries> processor;
  Zent::CPtr<CLexeme> lexeme;
};

Kit& kit() {
  static Kit* k = new Kit;
  return *k;
}

void BM_ParadigmPage(benchmark::State& state) {
  Kit& k = kit();
  int bytes = 0;
  for (auto _ : state) {
    Zent::CUnicodeString page = CHTMLParadigmBuilder(k.lexeme.Get(), false).Process();
    bytes = page.GetLength();
    benchmark::DoNotOptimize(page.GetText());
  }
  state.counters["page_bytes"] = bytes;
}
BENCHMARK(BM_ParadigmPage);

void BM_FormTextsJoined(benchmark::State& state) {
  Kit& k = kit();
  for (auto _ : state) {
    CInternalFormArray forms;
    k.lexeme->GetForms(forms);
    Zent::CUnicodeString joined;
    for (int i = 0; i < forms.GetSize(); ++i) joined += forms[i]->GetText(0);
    benchmark::DoNotOptimize(joined.GetText());
  }
}
BENCHMARK(BM_FormTextsJoined);

void BM_WizardWalk(benchmark::State& state) {
  Kit& k = kit();
  const wchar_t* const answers[] = {L"0", L"0", L"2", L"0"};
  int bytes = 0;
  for (auto _ : state) {
    Zent::CPtr<IParadigmBuilder> wizard = k.processor->CreateParadigmBuilder(L"table");
    bytes = wizard->GetFirstQuestion().GetLength();
    for (const wchar_t* a : answers) bytes += wizard->GetNextQuestion(a).GetLength();
    if (!wizard->CanGetLexeme()) state.SkipWithError("the walk did not end on a lexeme");
  }
  state.counters["pages"] = 5;
  state.counters["page_bytes"] = bytes / 5.0;
}
BENCHMARK(BM_WizardWalk);

void BM_GuessLexemes(benchmark::State& state) {
  Kit& k = kit();
  for (auto _ : state) {
    CLexemeArray lexemes;
    CPseudoLemmatization(k.processor.Get(), 5).GetLexemes(CWideWord(L"table"), lexemes, DT_NoPart);
    benchmark::DoNotOptimize(lexemes.GetSize());
  }
}
BENCHMARK(BM_GuessLexemes);

}  // namespace
