// The felt latency of one keystroke: TranslateEditLine for a word with 1
// result and for a word with 200 results (its lemmas, from a scripted
// morphology) over 4 dictionaries of 100,000 headings, in-process; beside
// sdcv looking the same word up in the same entries as 4 StarDict
// dictionaries (a program per lookup, as the user runs it). A spelling
// suggestion round of 20 corrections is timed too, the morphology's share
// taken out (the scripted processor answers from a table).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "../TavimoEngine/Tests/FakeMorphology.h"
#include "DictionariesWordList.h"
#include "FileSystem.h"
#include "Library.h"
#include "StringsCompare.h"
#include "TavimoEngine.h"
#include "Utils.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

enum { Headings = 100000, Dictionaries = 4, ManyResults = 200 };

Zent::CUnicodeString wide(const std::string& text) { return Zent::Utf8ToUnicode(text.c_str()); }

std::string readLine(const std::string& path) {
  char line[256] = {0};
  FILE* f = fopen(path.c_str(), "r");
  if (!f || !fgets(line, sizeof line, f)) abort();
  fclose(f);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

struct Setup {
  std::string root;  // the generated files, which go with the program
  std::string one;                // a heading of every dictionary
  std::vector<std::string> many;  // the lemmas of the word with many results
  bool sdcv = false;
};

// The headings, the engine's dictionaries and the StarDict ones in one
// Python run: the writer starts once.
const Setup& setup() {
  static Setup s;
  if (!s.root.empty()) return s;
  s.root = ZentBench::ScratchFolder("bench_translate");
  const std::string script =
      "import random, struct\n"
      "n, count = int(args[0]), int(args[1])\n"
      "rnd = random.Random(11)\n"
      "words = set()\n"
      "while len(words) < n:\n"
      "    words.add(''.join(rnd.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(rnd.randint(4, 11))))\n"
      "words = sorted(words)\n"
      "os.makedirs(root + '/dictionaries'); os.makedirs(root + '/stardict/dic')\n"
      "src = root + '/words.txt'\n"
      "with open(src, 'w') as f:\n"
      "    f.write('#NAME \"Bench\"\\n#INDEX_LANGUAGE \"English\"\\n#CONTENTS_LANGUAGE \"Russian\"\\n\\n')\n"
      "    for w in words: f.write('%s\\n\\t[m1][trn]%s[/trn][/m]\\n\\n' % (w, w[::-1]))\n"
      "for d in range(count):\n"
      "    write_tsd(src, '%s/dictionaries/d%d.tsd' % (root, d), '--title', 'Bench %d' % d)\n"
      "    # The same entries for sdcv: the index sorted as StarDict sorts it.\n"
      "    keyed = sorted(words, key=lambda w: (w.lower(), w))\n"
      "    idx, dic, at = bytearray(), bytearray(), 0\n"
      "    for w in keyed:\n"
      "        article = w[::-1].encode()\n"
      "        idx += w.encode() + b'\\0' + struct.pack('>II', at, len(article))\n"
      "        dic += article; at += len(article)\n"
      "    base = '%s/stardict/dic/bench%d' % (root, d)\n"
      "    open(base + '.idx', 'wb').write(idx); open(base + '.dict', 'wb').write(dic)\n"
      "    open(base + '.ifo', 'w').write('StarDict\\'s dict ifo file\\nversion=2.4.2\\nbookname=Bench %d\\n'\n"
      "        'wordcount=%d\\nidxfilesize=%d\\nsametypesequence=m\\n' % (d, len(words), len(idx)))\n"
      "os.remove(src)\n"
      "open(root + '/one', 'w').write(words[n // 2] + '\\n')\n"
      "open(root + '/many', 'w').write('\\n'.join(words[1000:1000 + 200]) + '\\n')\n";
  ZentBench::RunDataScript(s.root, script, {std::to_string(Headings), std::to_string(Dictionaries)});
  s.one = readLine(s.root + "/one");
  FILE* f = fopen((s.root + "/many").c_str(), "r");
  char line[256];
  while (f && fgets(line, sizeof line, f)) {
    std::string w(line);
    w.pop_back();
    s.many.push_back(w);
  }
  if (f) fclose(f);
  s.sdcv = system("command -v sdcv >/dev/null 2>&1") == 0;
  Zent::SetDocumentDir(wide(s.root));
  Zent::SetResourceDir(wide(s.root));
  Zent::Initialize();
  InitStringsCompare();
  InitLanguageNames();
  return s;
}

class CSilentCallback : public ITranslationCallback {
 public:
  bool CreateCard(const Zent::CUnicodeString&, const CLanguagePair&, const Zent::CUnicodeString&, bool) override {
    return true;
  }
  void CloseCard(bool) override {}
  bool IsCardOpen() override { return false; }
  void SelectEditText(bool) override {}
  void ShowTranslationResults(const Zent::CArray<CCardEntry>& found, const CLanguagePair&,
                              const Zent::CUnicodeString&, bool) override {
    results = found.GetSize();
  }
  void ShowSuggestResults(const Zent::CArray<Zent::CUnicodeString>& found, const CLanguagePair&,
                          const Zent::CUnicodeString&) override {
    results = found.GetSize();
  }
  void CloseResultDialogs() override {}
  bool HasResultDialogs() override { return false; }
  int results = 0;
};

// The engine over the 4 dictionaries with a scripted morphology at level 3:
// "many" has the 200 lemmas, every other word none.
CTranslator& engine(CSilentCallback& ui, EngineTest::FakeProcessor*& processor) {
  const Setup& s = setup();
  GetTavimoEngine()->Reset();
  Zent::CArray<Zent::CUnicodeString> folders;
  folders.Add(wide(s.root + "/dictionaries"));
  GetEngineDictionaries()->LoadFromFolders(folders);
  CTranslator& translator = *GetTavimoEngine()->GetTranslator();
  Zent::CPtr<EngineTest::FakeMorphology> morphology(new EngineTest::FakeMorphology);
  processor = &morphology->Serve(1033, 3);
  std::vector<std::wstring> lemmas;
  for (const std::string& w : s.many) lemmas.push_back(wide(w).GetText());
  processor->lemmas[L"many"] = lemmas;
  translator.MorphologyHolder().Replace(Zent::CPtr<Morphology::IEngine>(morphology.Get()));
  translator.SetCallback(&ui, 0);
  return translator;
}

void done(CTranslator& translator) {
  translator.SetCallback(0, 0);
  GetTavimoEngine()->Reset();
}

void BM_TranslateEditLine(benchmark::State& state) {
  CSilentCallback ui;
  EngineTest::FakeProcessor* processor = 0;
  CTranslator& translator = engine(ui, processor);
  const bool many = state.range(0) == ManyResults;
  const Zent::CUnicodeString word = many ? Zent::CUnicodeString(L"many") : wide(setup().one);
  for (auto _ : state) {
    // A keystroke: the edit text changes, then the lookup.
    GetTavimoEngine()->GetWindowWordList()->SetSearchString(L"");
    GetTavimoEngine()->GetWindowWordList()->SetSearchString(word);
    benchmark::DoNotOptimize(translator.TranslateEditLine());
  }
  if (ui.results != state.range(0)) state.SkipWithError("unexpected number of results");
  done(translator);
}
BENCHMARK(BM_TranslateEditLine)->Arg(1)->Arg(ManyResults)->Unit(benchmark::kMicrosecond);

// What the user waits for with sdcv: a program that finds the word in the
// same 4 dictionaries and prints its articles.
void BM_Sdcv(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.sdcv) {
    state.SkipWithError("sdcv is not installed");
    return;
  }
  const std::string command =
      "HOME='" + s.root + "' sdcv -n -x --data-dir '" + s.root + "/stardict' '" + s.one + "' >/dev/null 2>&1";
  for (auto _ : state) benchmark::DoNotOptimize(system(command.c_str()));
}
BENCHMARK(BM_Sdcv)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 20 corrections of which every fourth is a heading: the engine's share of
// a suggestion round (HasHeading and lemma lookups).
void BM_Suggestions(benchmark::State& state) {
  CSilentCallback ui;
  EngineTest::FakeProcessor* processor = 0;
  CTranslator& translator = engine(ui, processor);
  const Setup& s = setup();
  for (int i = 0; i < 20; ++i) processor->corrections.push_back(i % 4 == 0 ? wide(s.many[i]).GetText() : L"zzzzq");
  for (auto _ : state) benchmark::DoNotOptimize(translator.ShowSuggest(L"qqqq", CLanguagePair(1033, 1049), false));
  if (ui.results != 5) state.SkipWithError("unexpected number of suggestions");
  done(translator);
}
BENCHMARK(BM_Suggestions)->Unit(benchmark::kMicrosecond);

}  // namespace
