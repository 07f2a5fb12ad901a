// The felt latency of one keystroke: TranslateEditLine for a word with 1
// result and for a word with 200 results (its lemmas, from a scripted
// morphology) over 4 dictionaries of 100,000 headings, in-process; beside
// sdcv looking the same word up in the same entries as 4 StarDict
// dictionaries (a program per lookup, as the user runs it), and beside the
// limit: a short in-process program over the same entries. One card of the
// word, its HTML page, beside a short program that finds, reads and maps
// the same article to the same page. A spelling
// suggestion round of 20 corrections is timed too, the morphology's share
// taken out (the scripted processor answers from a table).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "DictionariesWordList.h"
#include "FakeMorphology.h"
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
      "    # The card's limit reads the same DSL articles the engine's file holds.\n"
      "    idx, dic, at = bytearray(), bytearray(), 0\n"
      "    for w in keyed:\n"
      "        article = ('[m1][trn]%s[/trn][/m]' % w[::-1]).encode()\n"
      "        idx += w.encode() + b'\\0' + struct.pack('>II', at, len(article))\n"
      "        dic += article; at += len(article)\n"
      "    open(base + '.card.idx', 'wb').write(idx); open(base + '.card.dict', 'wb').write(dic)\n"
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

// The limit of a keystroke: a short program over the same 4 dictionaries,
// their indexes (StarDict's .idx of the same entries) sorted in memory by the
// engine's comparison beforehand; per keystroke, as the engine's list does
// it, the window of 30 names for the empty text and then for the word,
// merged from the 4 with the engine's comparison, and the word's article
// read from each of the 4 files.
struct CLimitDictionary {
  std::vector<Zent::CUnicodeString> headings;
  std::vector<std::pair<uint32_t, uint32_t> > articles;  // offset and size in the .dict, by heading
  int fd = -1;
};

// The 4 dictionaries' files of a kind: ".idx" and ".dict" the keystroke's
// plain articles, ".card.idx" and ".card.dict" the card's DSL ones.
std::vector<CLimitDictionary> loadLimitDictionaries(const std::string& kind) {
  std::vector<CLimitDictionary> all;
  const Setup& s = setup();
  const CAscendingCmp cmp(1033);
  for (int d = 0; d < Dictionaries; ++d) {
    const std::string base = s.root + "/stardict/dic/bench" + std::to_string(d) + kind;
    FILE* f = fopen((base + ".idx").c_str(), "rb");
    if (!f) abort();
    std::vector<unsigned char> idx;
    unsigned char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) idx.insert(idx.end(), buffer, buffer + n);
    fclose(f);
    std::vector<std::pair<Zent::CUnicodeString, std::pair<uint32_t, uint32_t> > > entries;
    for (size_t at = 0; at < idx.size();) {
      const size_t end = std::find(idx.begin() + at, idx.end(), 0) - idx.begin();
      if (end + 9 > idx.size()) abort();
      const std::string word(idx.begin() + at, idx.begin() + end);
      const unsigned char* p = &idx[end + 1];
      const uint32_t offset = (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
      const uint32_t size = (p[4] << 24) | (p[5] << 16) | (p[6] << 8) | p[7];
      entries.push_back({wide(word), {offset, size}});
      at = end + 9;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [&cmp](const auto& a, const auto& b) { return cmp.Compare(a.first, b.first) < 0; });
    CLimitDictionary dictionary;
    for (const auto& e : entries) {
      dictionary.headings.push_back(e.first);
      dictionary.articles.push_back(e.second);
    }
    dictionary.fd = open((base + ".dict").c_str(), O_RDONLY);
    if (dictionary.fd < 0) abort();
    all.push_back(std::move(dictionary));
  }
  return all;
}

std::vector<CLimitDictionary>& limitDictionaries() {
  static std::vector<CLimitDictionary> all = loadLimitDictionaries("");
  return all;
}

// The 30 names from the text on, merged from every dictionary; equal names once.
// found: where the text stands in each dictionary.
int limitWindow(const std::vector<CLimitDictionary>& all, const CAscendingCmp& cmp, const Zent::CUnicodeString& text,
                Zent::CUnicodeString* names, size_t* found) {
  enum { Window = 30 };
  size_t at[Dictionaries];
  for (int d = 0; d < Dictionaries; ++d) {
    const std::vector<Zent::CUnicodeString>& h = all[d].headings;
    at[d] = text.IsEmpty() ? 0
                           : std::lower_bound(h.begin(), h.end(), text,
                                              [&cmp](const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
                                                return cmp.Compare(a, b) < 0;
                                              }) -
                                 h.begin();
  }
  std::copy(at, at + Dictionaries, found);
  int count = 0;
  while (count < Window) {
    int best = -1;
    for (int d = 0; d < Dictionaries; ++d) {
      if (at[d] >= all[d].headings.size()) continue;
      if (best < 0 || cmp.Compare(all[d].headings[at[d]], all[best].headings[at[best]]) < 0) best = d;
    }
    if (best < 0) break;
    const Zent::CUnicodeString& name = all[best].headings[at[best]++];
    if (count == 0 || cmp.Compare(name, names[count - 1]) != 0) names[count++] = name;
  }
  return count;
}

void BM_KeystrokeLimit(benchmark::State& state) {
  const std::vector<CLimitDictionary>& all = limitDictionaries();
  const Zent::CUnicodeString word = wide(setup().one);
  const CAscendingCmp cmp(1033);
  Zent::CUnicodeString names[30];
  std::vector<char> article;
  size_t found[Dictionaries];
  for (auto _ : state) {
    benchmark::DoNotOptimize(limitWindow(all, cmp, Zent::CUnicodeString(), names, found));
    if (limitWindow(all, cmp, word, names, found) == 0 || cmp.Compare(names[0], word) != 0) {
      state.SkipWithError("the word is not a heading");
      break;
    }
    for (int d = 0; d < Dictionaries; ++d) {
      const CLimitDictionary& dictionary = all[d];
      if (found[d] >= dictionary.headings.size() || cmp.Compare(dictionary.headings[found[d]], word) != 0) continue;
      const std::pair<uint32_t, uint32_t>& place = dictionary.articles[found[d]];
      article.resize(place.second);
      if (pread(dictionary.fd, article.data(), article.size(), place.first) != static_cast<ssize_t>(article.size()))
        abort();
      benchmark::DoNotOptimize(article.data());
    }
  }
}
BENCHMARK(BM_KeystrokeLimit)->Unit(benchmark::kMicrosecond);

// One card as the user opens it in the web view: a new card document for
// the word, and its HTML page (the dictionaries of the pair that hold the
// word found, the first one's article read and rendered).
Zent::CUnicodeString openCard(const Zent::CUnicodeString& word, Zent::CUnicodeString* article = 0) {
  Zent::CPtr<ICardDocument> card = GetTavimoEngine()->CreateCardDocument();
  card->SetIsCardContentUsed(false);
  card->SetParameters(CCardParameters(word, CLanguagePair(1033, 1049), Zent::CUnicodeString(), true, -1));
  const Zent::CUnicodeString html = card->GetArticleAsHtml(false, false, 0);
  if (article) *article = card->GetDslArticle();
  return html;
}

void BM_CardHtml(benchmark::State& state) {
  CSilentCallback ui;
  EngineTest::FakeProcessor* processor = 0;
  CTranslator& translator = engine(ui, processor);
  const Zent::CUnicodeString word = wide(setup().one);
  for (auto _ : state) benchmark::DoNotOptimize(openCard(word).GetLength());
  done(translator);
}
BENCHMARK(BM_CardHtml)->Unit(benchmark::kMicrosecond);

// The limit's mapper: one pass over the article, each tag written as the
// page writes it, text escaped as the page escapes it. Enough for these
// articles' tags; tags are taken as they come, not matched.
void appendEscaped(std::wstring& out, const wchar_t* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    switch (text[i]) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      default: out += text[i];
    }
  }
}

void mapDslToHtml(const std::wstring& dsl, const std::wstring& contentsLanguage, std::wstring& out) {
  for (size_t i = 0; i < dsl.size();) {
    if (dsl[i] != L'[') {
      const size_t end = std::min(dsl.find(L'[', i), dsl.size());
      appendEscaped(out, dsl.data() + i, end - i);
      i = end;
      continue;
    }
    const size_t close = dsl.find(L']', i);
    if (close == std::wstring::npos) break;
    const std::wstring name = dsl.substr(i + 1, close - i - 1);
    i = close + 1;
    if (name.size() == 2 && name[0] == L'm' && name[1] >= L'1' && name[1] <= L'9')
      out += L"<div class=\"" + name + L"\">";
    else if (name == L"/m")
      out += L"</div>\n";
    else if (name == L"trn")
      out += L"<span class=\"lang\" data-lang=\"" + contentsLanguage + L"\">";
    else if (name == L"/trn")
      out += L"</span>";
  }
}

// The limit of a card: the word found in each of the 4 dictionaries' sorted
// indexes with the engine's comparison (the card lists the dictionaries
// that hold it), the first one's DSL article read with one pread and mapped
// to the same page.
void BM_CardLimit(benchmark::State& state) {
  static const std::vector<CLimitDictionary> all = loadLimitDictionaries(".card");
  const Zent::CUnicodeString word = wide(setup().one);
  const CAscendingCmp cmp(1033);
  const auto less = [&cmp](const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
    return cmp.Compare(a, b) < 0;
  };
  std::vector<char> bytes;
  std::wstring page;
  for (auto _ : state) {
    int first = -1;
    size_t at = 0;
    for (int d = 0; d < Dictionaries; ++d) {
      const std::vector<Zent::CUnicodeString>& h = all[d].headings;
      const size_t found = std::lower_bound(h.begin(), h.end(), word, less) - h.begin();
      if (found < h.size() && cmp.Compare(h[found], word) == 0 && first < 0) {
        first = d;
        at = found;
      }
    }
    if (first < 0) {
      state.SkipWithError("the word is not a heading");
      break;
    }
    const std::pair<uint32_t, uint32_t>& place = all[first].articles[at];
    bytes.resize(place.second);
    if (pread(all[first].fd, bytes.data(), bytes.size(), place.first) != static_cast<ssize_t>(bytes.size())) abort();
    const std::wstring article(bytes.begin(), bytes.end());  // ASCII
    page.assign(L"<div class=\"card\">\n<div class=\"heading no-click\">");
    appendEscaped(page, word.GetText(), word.GetLength());
    page += L"</div>\n";
    mapDslToHtml(article, L"1049", page);
    page += L"</div>\n";
    benchmark::DoNotOptimize(page.data());
  }
  // The same page as the engine's card, or the two did not do the same work.
  CSilentCallback ui;
  EngineTest::FakeProcessor* processor = 0;
  CTranslator& translator = engine(ui, processor);
  if (openCard(word).GetText() != page) state.SkipWithError("the limit's page is not the card's");
  done(translator);
}
BENCHMARK(BM_CardLimit)->Unit(benchmark::kMicrosecond);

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
