// Start-up and save of the dictionary collection: loading 100 dictionary
// files from a folder (header opens only), loading and saving the settings
// of 20 groups of 10 members with 200 history entries, and the window word
// list's scroll step over 4 and 40 dictionaries; beside the floors of the
// same work: reading the first 512 bytes of each file, xmllint parsing the
// written Settings.xml, and sort -m merging the same sorted word lists.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "FileSystem.h"
#include "Library.h"
#include "RegistryKey.h"
#include "StringsCompare.h"
#include "DictionariesGroupWordList.h"
#include "TavimoEngine.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

Zent::CUnicodeString wide(const std::string& text) { return Zent::Utf8ToUnicode(text.c_str()); }

const char* const contentsLanguages[] = {"Russian", "German", "French", "Italian", "Dutch",
                                         "Finnish", "Swedish", "Czech",  "Polish",  "Danish"};

struct Setup {
  std::string root;
  std::string hundred;                  // one folder of 100 dictionaries
  std::string groups;                   // 20 pairs x 10 members
  std::vector<std::string> wordFolders;  // 40 dictionaries of 1,500 words, one folder each
  std::vector<std::string> wordLists;   // their sorted words, one per line
};

// All dictionaries in one writer process: Python starts once.
const Setup& setup() {
  static Setup s;
  if (!s.root.empty()) return s;
  s.root = ZentBench::ScratchFolder("bench_collection");
  s.hundred = s.root + "/hundred";
  s.groups = s.root + "/groups";
  std::string script =
      "import random\n"
      "def make(path, title, index, contents, words):\n"
      "    src = path + '.txt'\n"
      "    with open(src, 'w') as f:\n"
      "        f.write('#NAME \"%s\"\\n#INDEX_LANGUAGE \"%s\"\\n#CONTENTS_LANGUAGE \"%s\"\\n\\n' % (title, index, contents))\n"
      "        for w in words: f.write('%s\\n\\t[m1][trn]%s[/trn][/m]\\n\\n' % (w, w))\n"
      "    write_tsd(src, path)\n"
      "    os.remove(src)\n"
      "small = ['apple', 'banana', 'cherry', 'grape', 'lemon']\n"
      "os.makedirs(root + '/hundred'); os.makedirs(root + '/groups')\n"
      "langs = args[0].split(',')\n"
      "for i in range(100):\n"
      "    make('%s/hundred/d%03d.tsd' % (root, i), 'Hundred %03d' % i, 'English', langs[i % 10], small)\n"
      "n = 0\n"
      "for index in ('English', 'Russian'):\n"
      "    for c in langs:\n"
      "        if c == index: c = 'English'\n"
      "        for k in range(10):\n"
      "            make('%s/groups/g%03d.tsd' % (root, n), 'Group %s %s %d' % (index, c, k), index, c, small)\n"
      "            n += 1\n"
      "rnd = random.Random(5)\n"
      "for d in range(40):\n"
      "    words = sorted(set(''.join(rnd.choice('abcdefghij') for _ in range(rnd.randint(3, 9))) for _ in range(1800)))[:1500]\n"
      "    os.makedirs('%s/words%02d' % (root, d))\n"
      "    make('%s/words%02d/w.tsd' % (root, d), 'Words %02d' % d, 'English', 'Russian', words)\n"
      "    open('%s/words%02d.list' % (root, d), 'w').write('\\n'.join(words) + '\\n')\n";
  std::string languages;
  for (const char* l : contentsLanguages) languages += std::string(languages.empty() ? "" : ",") + l;
  ZentBench::RunDataScript(s.root, script, {languages});
  for (int d = 0; d < 40; ++d) {
    char name[32];
    snprintf(name, sizeof name, "/words%02d", d);
    s.wordFolders.push_back(s.root + name);
    s.wordLists.push_back(s.root + name + ".list");
  }
  Zent::SetDocumentDir(wide(s.root));
  Zent::SetResourceDir(wide(s.root));
  Zent::Initialize();
  InitStringsCompare();
  return s;
}

void loadFolders(const std::vector<std::string>& folders) {
  Zent::CArray<Zent::CUnicodeString> list;
  for (const std::string& f : folders) list.Add(wide(f));
  GetEngineDictionaries()->LoadFromFolders(list);
}

void BM_LoadFromFolders100(benchmark::State& state) {
  const Setup& s = setup();
  for (auto _ : state) {
    GetTavimoEngine()->Reset();
    loadFolders({s.hundred});
  }
  if (GetEngineDictionaries()->GetBlackList().GetCount() != 0) state.SkipWithError("files refused");
}

// The I/O floor: the first 512 bytes of each of the same files.
void BM_Head512Of100Files(benchmark::State& state) {
  const Setup& s = setup();
  char buffer[512];
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      char path[512];
      snprintf(path, sizeof path, "%s/d%03d.tsd", s.hundred.c_str(), i);
      FILE* f = fopen(path, "rb");
      benchmark::DoNotOptimize(fread(buffer, 1, sizeof buffer, f));
      fclose(f);
    }
  }
}

// 20 groups of 10 and 200 history entries, saved once.
void prepareSettings() {
  static bool done = false;
  if (done) return;
  done = true;
  GetTavimoEngine()->Reset();
  Zent::ResetRegistryDocument();
  loadFolders({setup().groups});
  IHistory& history = *GetEngineObject()->History();
  for (int i = 0; i < 200; ++i)
    history.Append(CHistoryEntry(wide("word" + std::to_string(i)), CLanguagePair(1033, 1049), L"Group"));
  GetEngineObject()->SaveConfiguration();
}

void BM_LoadConfiguration20x10(benchmark::State& state) {
  setup();
  prepareSettings();
  for (auto _ : state) {
    GetTavimoEngine()->Reset();
    Zent::ResetRegistryDocument();
    GetEngineObject()->LoadConfiguration();
  }
  CLanguagePairArray pairs;
  GetEngineDictionaries()->GetAllLanguages(pairs);
  state.counters["groups"] = pairs.GetSize();
}

void BM_SaveConfiguration20x10(benchmark::State& state) {
  setup();
  prepareSettings();
  GetTavimoEngine()->Reset();
  Zent::ResetRegistryDocument();
  GetEngineObject()->LoadConfiguration();
  for (auto _ : state) GetEngineObject()->SaveConfiguration();
}

void BM_XmllintSettings(benchmark::State& state) {
  const Setup& s = setup();
  prepareSettings();
  // The group keys are named by their pairs ("1033-1049"), which XML does not
  // take as element names: xmllint recovers from them and reads on.
  const std::string command = "xmllint --noout --recover '" + s.root + "/Settings.xml' 2>/dev/null";
  for (auto _ : state) benchmark::DoNotOptimize(system(command.c_str()));
}

// The window word list: a new prefix, then scrolling one block on and back.
void BM_WindowScroll(benchmark::State& state) {
  const Setup& s = setup();
  const int dictionaries = static_cast<int>(state.range(0));
  GetTavimoEngine()->Reset();
  loadFolders(std::vector<std::string>(s.wordFolders.begin(), s.wordFolders.begin() + dictionaries));
  IDictionariesWordList& list = *GetEngineObject()->WindowWordList();
  const wchar_t* prefixes[] = {L"a", L"ab", L"abc", L"b", L"bd", L"cce", L"d", L"fgh"};
  int n = 0;
  for (auto _ : state) {
    list.SetSearchString(prefixes[n++ % 8]);
    for (int i = 0; i < 60; ++i) benchmark::DoNotOptimize(list.Item(i));
    for (int i = 29; i >= 0; --i) benchmark::DoNotOptimize(list.Item(i));
  }
}

// A merged block of 1,000 headings.
void BM_MergedBlock1000(benchmark::State& state) {
  const Setup& s = setup();
  const int dictionaries = static_cast<int>(state.range(0));
  GetTavimoEngine()->Reset();
  loadFolders(std::vector<std::string>(s.wordFolders.begin(), s.wordFolders.begin() + dictionaries));
  CDictionariesGroupWordList& words = GetEngineDictionaries()->GetGroup(CLanguagePair(1033, 1049))->GetWordList();
  Zent::CArray<Zent::CUnicodeString> out;
  for (auto _ : state) benchmark::DoNotOptimize(words.GetNextBlock(L"a", 1000, out));
}

// The same lists merged whole by sort -m, as a plain floor for the merge.
void BM_SortMerge(benchmark::State& state) {
  const Setup& s = setup();
  const int dictionaries = static_cast<int>(state.range(0));
  std::string command = "LC_ALL=C sort -m -u";
  for (int d = 0; d < dictionaries; ++d) command += " '" + s.wordLists[d] + "'";
  command += " > /dev/null";
  for (auto _ : state)
    if (system(command.c_str()) != 0) state.SkipWithError("sort failed");
  state.counters["headings"] = 1500.0 * dictionaries;
}

}  // namespace

BENCHMARK(BM_LoadFromFolders100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Head512Of100Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadConfiguration20x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveConfiguration20x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmllintSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowScroll)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergedBlock1000)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortMerge)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);
