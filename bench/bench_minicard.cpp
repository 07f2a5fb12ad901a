// The mini-card pop-up of a word picked in running text: GetMinicardAsHtml
// end to end (the lookup, a short card of every entry read off its card,
// the page) for words with 1, 3 and 8 entries, over 2 dictionaries of
// 2,000 headings with a scripted morphology giving the lemmas.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "FakeMorphology.h"
#include "FileSystem.h"
#include "Library.h"
#include "StringsCompare.h"
#include "TavimoEngine.h"
#include "Utils.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

enum { Headings = 2000, Dictionaries = 2 };

Zent::CUnicodeString wide(const std::string& text) { return Zent::Utf8ToUnicode(text.c_str()); }

struct Setup {
  std::string root;
};

// Headings "w0000" to "w1999", each with an article of a translation, an
// example and a comment, as a dictionary's usual entry.
const Setup& setup() {
  static Setup s;
  if (!s.root.empty()) return s;
  s.root = ZentBench::ScratchFolder("bench_minicard");
  const std::string script =
      "n, count = int(args[0]), int(args[1])\n"
      "os.makedirs(root + '/dictionaries')\n"
      "src = root + '/words.txt'\n"
      "with open(src, 'w') as f:\n"
      "    f.write('#NAME \"Bench\"\\n#INDEX_LANGUAGE \"English\"\\n#CONTENTS_LANGUAGE \"Russian\"\\n\\n')\n"
      "    for i in range(n):\n"
      "        f.write('w%04d\\n\\t[m1][p]n[/p] [trn]the word %d, (a sense) and another one; more[/trn][/m]\\n'\n"
      "                '\\t[m2][*][ex]an example of it[/ex][/*][/m]\\n\\t[m2][com]a comment[/com][/m]\\n\\n' % (i, i))\n"
      "for d in range(count):\n"
      "    write_tsd(src, '%s/dictionaries/d%d.tsd' % (root, d), '--title', 'Bench %d' % d)\n"
      "os.remove(src)\n";
  ZentBench::RunDataScript(s.root, script, {std::to_string(Headings), std::to_string(Dictionaries)});
  Zent::SetDocumentDir(wide(s.root));
  Zent::SetResourceDir(wide(s.root));
  Zent::Initialize();
  InitStringsCompare();
  InitLanguageNames();
  return s;
}

// The picked word "picked" has as many lemmas as the benchmark's argument,
// each a heading of both dictionaries.
CTranslator& engine(int entries) {
  const Setup& s = setup();
  GetTavimoEngine()->Reset();
  Zent::CArray<Zent::CUnicodeString> folders;
  folders.Add(wide(s.root + "/dictionaries"));
  GetEngineDictionaries()->LoadFromFolders(folders);
  GetEngineDictionaries()->SetCurrentLanguagePair(CLanguagePair(1033, 1049));
  CTranslator& translator = *GetTavimoEngine()->GetTranslator();
  Zent::CPtr<EngineTest::FakeMorphology> morphology(new EngineTest::FakeMorphology);
  EngineTest::FakeProcessor& processor = morphology->Serve(1033, 3);
  std::vector<std::wstring> lemmas;
  for (int i = 0; i < entries; ++i) {
    wchar_t heading[8];
    swprintf(heading, 8, L"w%04d", 100 + i * 37);
    lemmas.push_back(heading);
  }
  processor.lemmas[L"picked"] = lemmas;
  translator.MorphologyHolder().Replace(Zent::CPtr<Morphology::IEngine>(morphology.Get()));
  return translator;
}

void BM_MinicardAsHtml(benchmark::State& state) {
  CTranslator& translator = engine(static_cast<int>(state.range(0)));
  const CHistoryEntry entry(L"picked", CLanguagePair(1033, 1049), L"");
  CMinicardParameters parameters;
  parameters.TranslateVariants = true;
  CMinicard check;
  translator.GetMinicard(entry, parameters, check);
  if (check.ShortCards.GetSize() != state.range(0)) state.SkipWithError("unexpected number of short cards");
  for (auto _ : state) benchmark::DoNotOptimize(translator.GetMinicardAsHtml(entry, parameters, L"none"));
  GetTavimoEngine()->Reset();
}
BENCHMARK(BM_MinicardAsHtml)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
