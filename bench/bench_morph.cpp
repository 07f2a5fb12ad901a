// The morphology model: loading a model of realistic size beside reading its
// bytes, grammar-value operations beside plain 64-bit OR and AND, and
// G-operators beside the same edits on a plain buffer. The morphological
// dictionary: exact and prefix searches and the build over a real word list
// beside marisa-trie on the same words.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <marisa.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DictionaryBuilder.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileMapping.h"
#include "GOperators.h"
#include "GParadigmApplication.h"
#include "GParadigmModel.h"
#include "LanguageModel.h"
#include "ModelWriter.h"
#include "MorphoDictionary.h"
#include "TempFolder.h"
#include "ZentString.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// 29 categories (part of speech and type first, then 27 of three values in
// two bits each, filling both words), a row per part of speech, 2,000
// G-classes of 4 forms, 500 paradigms, 200 phrase nodes.
std::string realisticModel() {
  ModelWriter w;
  std::vector<CategoryLayout> categories;
  for (int c = 0; c < 29; ++c) {
    CategoryLayout layout;
    // The letters run past Z: c = 28 gives 93, the character ']'. The names stay distinct, which
    // is all that is asked of them here.
    layout.name = u"Category" + std::u16string(1, static_cast<char16_t>('A' + c));
    // Value 0 is the undefined one and gets no display text, so displays is one shorter than
    // values: three against four.
    layout.values.push_back(u"Undefined");
    for (int v = 1; v < 4; ++v) {
      layout.values.push_back(layout.name + u"V" + std::u16string(1, static_cast<char16_t>('0' + v)));
      layout.displays.push_back(layout.values.back());
    }
    categories.push_back(layout);
  }
  std::vector<Descriptor> d;
  // 1,024 is 2 to the 10th, the number of combinations of the two 5-bit fields at the bottom of
  // the first word. Entries 0 and 6 to 1023 stay 0 and so lead to row 0, whose descriptors have
  // empty masks.
  std::vector<uint32_t> rows(1024, 0);
  for (int row = 0; row < 6; ++row) {
    // A row is found by the index of its first descriptor, so this must be read before the row's
    // 29 are added: row 1 starts at 29, row 5 at 145.
    if (row) rows[row] = static_cast<uint32_t>(d.size());
    for (int c = 0; c < 29; ++c) {
      if (row == 0) d.push_back({0, 0});
      else if (c < 2) d.push_back({0x1F, static_cast<unsigned>(5 * c)});
      else if (c < 13) d.push_back({3, static_cast<unsigned>(10 + 2 * (c - 2))});
      else d.push_back({3, static_cast<unsigned>(32 + 2 * (c - 13))});
    }
  }
  w.sections[kMasks] = MasksSection(rows, d);
  w.sections[kCategories] = CategoriesSection(categories);
  std::vector<std::string> inflexions, aClasses, gClasses;
  // The 200 elements hold just 26 different texts; numbers 0, 26 and 52 are all "endinga".
  for (int i = 0; i < 200; ++i) inflexions.push_back(TextElement(u"ending" + std::u16string(1, char16_t('a' + i % 26))));
  aClasses.push_back(AClassRecord(1, 0, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}));
  // Class g uses four neighbouring inflexions, wrapping at 200: class 199 gets 199, 0, 1 and 2.
  // The inverse lists below repeat the same formula, so the two must change together.
  for (uint32_t g = 0; g < 2000; ++g) gClasses.push_back(GClassRecord({g % 200, (g + 1) % 200, (g + 2) % 200, (g + 3) % 200}, 1, 0));
  w.sections[kInflexions] = Storage(inflexions);
  w.sections[kAClasses] = Storage(aClasses);
  w.sections[kGClasses] = Storage(gClasses);
  // Each inflexion's G-classes, ascending.
  std::vector<std::vector<uint32_t>> byInflexion(200);
  // Going through g in the outer loop leaves the lists ascending without a sort. Inflexion 0 gets
  // 0, 197, 198, 199, 200, 397 and so on. The four numbers of a class differ, so it enters a list
  // once; a list holds 2000 * 4 / 200 = 40 classes.
  for (uint32_t g = 0; g < 2000; ++g) {
    for (uint32_t k = 0; k < 4; ++k) byInflexion[(g + k) % 200].push_back(g);
  }
  std::vector<std::string> inflexionLists;
  for (const std::vector<uint32_t>& classes : byInflexion) inflexionLists.push_back(CountedList(classes));
  w.sections[kInflexionLists] = Storage(inflexionLists);
  // One assembler serves both functions, and its string section is taken after both have been
  // assembled. Each section holds a single function, which the benchmarks below fetch as number 0.
  GAssembler a;
  w.sections[kGFunctions] = Storage({a.Function("cutstringbackwards \"y\"; affix \"i\"")});
  w.sections[kReverseGFunctions] = Storage({a.Function("cutstringbackwards \"i\"; affix \"y\"")});
  w.sections[kStringGOperands] = a.StringsSection();
  w.sections[kGRules] = Array(1, GRuleRecord(0, 0xFFFFFFFF, 0));
  std::string paradigms;
  std::vector<std::pair<std::string, int32_t>> ids;
  for (int p = 0; p < 500; ++p) {
    // The 500 records are identical; what tells the paradigms apart is the identifier, "P0" to
    // "P499", mapped to the record's position.
    paradigms += GParadigmRecord(1, 0, 0xFFFFFFFF);
    ids.push_back({"P" + std::to_string(p), p});
  }
  w.sections[kGParadigms] = Array(500, paradigms);
  w.sections[kGParadigmIds] = IdentifierMap(ids);
  std::vector<PhraseNodeLayout> nodes;
  PhraseConditionLayout condition;
  condition.includes = {1, 0};
  for (int n = 0; n < 200; ++n) nodes.push_back({u"Node", {1, 0}, {u"the", u"a"}, {{condition, condition}}});
  w.sections[kPhraseGrammar] = PhraseGrammarSection(nodes, 0xFF);
  return w.Build();
}

// The members are set up in the order written, then the constructor body writes the file, so the
// folder and the bytes both exist by then. The bytes are kept afterwards because the benchmarks
// need their size.
struct ModelOnDisk {
  ZentTest::TempFolder folder;
  std::string bytes = realisticModel();
  ModelOnDisk() { folder.Write("English.zmm", bytes); }
};

ModelOnDisk& onDisk() {
  static ModelOnDisk model;
  // A trial load, made once after the file is written. A model that the loader refuses ends the
  // program here with its error text, before a timed loop depends on it.
  static bool checked = [] {
    CModelFile file;
    Zent::CatchErrorsWith([&] { file.Load(model.folder.Wide("English.zmm"), 1033); },
                          [](Zent::CException& error) {
                            std::fprintf(stderr, "model: %s\n", Zent::UnicodeToUtf8(error.GetErrorText()).GetText());
                            std::abort();
                          });
    return true;
  }();
  (void)checked;
  return model;
}

// The file is built and tried before the loop, so neither is timed. The CModelFile lives inside
// the loop, so its construction and destruction count along with the load.
void BM_ModelLoad(benchmark::State& state) {
  ModelOnDisk& m = onDisk();
  for (auto _ : state) {
    CModelFile file;
    file.Load(m.folder.Wide("English.zmm"), 1033);
    benchmark::DoNotOptimize(file.GetModel().GetModelId());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(m.bytes.size()));
}
BENCHMARK(BM_ModelLoad);

// Anchor: reading the same file's bytes once.
void BM_ModelBytesRead(benchmark::State& state) {
  ModelOnDisk& m = onDisk();
  std::string path = m.folder.File("English.zmm");
  std::string buffer(m.bytes.size(), '\0');
  for (auto _ : state) {
    // Opening and closing are part of the timed pass; allocating the buffer is not.
    FILE* f = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(&buffer[0], 1, buffer.size(), f));
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(m.bytes.size()));
}
BENCHMARK(BM_ModelBytesRead);

// One model shared by the benchmarks below. It is never deleted, so references taken from it, such
// as the masks table, hold until the process ends.
const CModelFile& loaded() {
  static CModelFile* file = [] {
    CModelFile* f = new CModelFile;
    f->Load(onDisk().folder.Wide("English.zmm"), 1033);
    return f;
  }();
  return *file;
}

// Both values have 1 in their low ten bits, so both belong to row 1. They set different fields: 2u
// << 13 is bit 14, value 1 of the field at bits 14 and 15, while other sets the field at bit 10.
// Merge changes v, so v is made anew on each pass and its construction is timed.
void BM_MergeSameRow(benchmark::State& state) {
  const CGrammarCategoriesMasksTable* t = &loaded().GetModel().GetMasksTable();
  CGrammarValue other(t, 1 | 1u << 10, 2);
  for (auto _ : state) {
    CGrammarValue v(t, 1 | 2u << 13, 0);
    v.Merge(other);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_MergeSameRow);

// Here v starts as zero, which is row 0 with its empty masks, and meets a value of row 1.
void BM_MergeAcrossRows(benchmark::State& state) {
  const CGrammarCategoriesMasksTable* t = &loaded().GetModel().GetMasksTable();
  CGrammarValue other(t, 1 | 1u << 10, 2);
  for (auto _ : state) {
    CGrammarValue v(t, 0, 0);
    v.Merge(other);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_MergeAcrossRows);

// The low five bits are 1 against 2 and have no bit in common, while the field at bit 10 and the
// second word are equal in both values.
void BM_IntersectAcrossRows(benchmark::State& state) {
  const CGrammarCategoriesMasksTable* t = &loaded().GetModel().GetMasksTable();
  CGrammarValue other(t, 2 | 1u << 10, 2);
  for (auto _ : state) {
    CGrammarValue v(t, 1 | 1u << 10, 2);
    v.Intersect(other);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_IntersectAcrossRows);

void BM_Includes(benchmark::State& state) {
  const CGrammarCategoriesMasksTable* t = &loaded().GetModel().GetMasksTable();
  // 3u << 13 sets bits 13 and 14, which lie in two fields: value 2 of the one at bit 12 and value
  // 1 of the one at bit 14. Every bit of other is also set in v.
  CGrammarValue v(t, 1 | 1u << 10 | 3u << 13, 2), other(t, 1 | 3u << 13, 0);
  for (auto _ : state) benchmark::DoNotOptimize(v.Includes(other));
}
BENCHMARK(BM_Includes);

// Anchor: the two words ORed and tested by hand.
void BM_PlainWords(benchmark::State& state) {
  // Volatile makes the compiler read the operands on every pass instead of working out the result
  // once. The OR gives 0x5335, and the test for b holds.
  volatile unsigned long long a = 0x1234, b = 0x4321;
  for (auto _ : state) {
    unsigned long long v = a | b;
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize((v & b) == b);
  }
}
BENCHMARK(BM_PlainWords);

void BM_GOperatorsForward(benchmark::State& state) {
  const CMorphologicalLanguageModel& model = loaded().GetModel();
  CGFunction f = model.GetGParadigmModel().GetGFunction(0);
  CGRegisters registers;
  CGResultList results;
  const WORD happy[] = {'h', 'a', 'p', 'p', 'y'};
  for (auto _ : state) {
    // The operators edit the text in place, so it must start again as "happy". The cut takes off
    // the "y" and the affix adds "i", giving "happi", again 5 symbols. Registers and results stay
    // outside the loop, so their construction is not timed.
    CGString text(happy, 5);
    for (int i = 0; i < f.count; ++i) {
      // Instructions have a fixed size, so number i starts at i * GInstructionSize; its opcode
      // picks the operator that carries it out.
      CGInstruction in(f.instructions + i * GInstructionSize);
      GetGOperator(in.GetOpcode()).Apply(in, text, results, registers, model);
    }
    benchmark::DoNotOptimize(text.GetLength());
  }
}
BENCHMARK(BM_GOperatorsForward);

void BM_GOperatorsReverse(benchmark::State& state) {
  const CMorphologicalLanguageModel& model = loaded().GetModel();
  CGFunction f = model.GetGParadigmModel().GetReverseGFunction(0);
  CGRegisters registers;
  CGResultList results;
  CGCandidateList candidates;
  const WORD happi[] = {'h', 'a', 'p', 'p', 'i'};
  for (auto _ : state) {
    CGString text(happi, 5);
    for (int i = 0; i < f.count; ++i) {
      CGInstruction in(f.instructions + i * GInstructionSize);
      GetGOperator(in.GetOpcode()).ReverseApply(in, text, results, registers, model, candidates, 0);
      // A reverse operator hands back candidates instead of editing the text, so the first one
      // becomes the input of the next instruction. Other candidates are not followed here;
      // BM_ReverseApply measures the interpreter that collects survivors.
      text = candidates[0];
    }
    benchmark::DoNotOptimize(text.GetLength());
  }
}
BENCHMARK(BM_GOperatorsReverse);

// The interpreters over the same rule: registers, operators and result codes.
void BM_Apply(benchmark::State& state) {
  const CMorphologicalLanguageModel& model = loaded().GetModel();
  CGParadigm paradigm = model.GetGParadigmModel().GetGParadigm(0);
  CGFunction f = model.GetGParadigmModel().GetGFunction(0);
  const WORD happy[] = {'h', 'a', 'p', 'p', 'y'};
  for (auto _ : state) {
    CGString text(happy, 5);
    benchmark::DoNotOptimize(Apply(f, text, 0xFFFFFFFF, paradigm, -1));
  }
}
BENCHMARK(BM_Apply);

void BM_ReverseApply(benchmark::State& state) {
  const CMorphologicalLanguageModel& model = loaded().GetModel();
  CGParadigm paradigm = model.GetGParadigmModel().GetGParadigm(0);
  CGFunction f = model.GetGParadigmModel().GetReverseGFunction(0);
  const WORD happi[] = {'h', 'a', 'p', 'p', 'i'};
  // Built once, outside the loop, so unlike in BM_Apply the cost of making the text is not part of
  // the time.
  CGString text(happi, 5);
  CGCandidateList survivors;
  for (auto _ : state) benchmark::DoNotOptimize(ReverseApplyFunction(f, text, 0xFFFFFFFF, paradigm, survivors));
}
BENCHMARK(BM_ReverseApply);

// Anchor: the same edit, y to i at the end, on a plain buffer.
void BM_PlainEdit(benchmark::State& state) {
  for (auto _ : state) {
    // The 16 symbols not listed are set to zero on each pass, and that fill is timed with the
    // edit.
    WORD text[21] = {'h', 'a', 'p', 'p', 'y'};
    int length = 5;
    if (text[length - 1] == 'y') text[length - 1] = 'i';
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_PlainEdit);

// The words of Debian's wamerican that a dictionary stem can hold (ASCII,
// lower case, at most 40 symbols), sorted, each once; and every 97th of them
// as the queries.
struct WordList {
  std::vector<std::string> words, queries;
  WordList() {
    std::ifstream list("/usr/share/dict/american-english");
    for (std::string line; std::getline(list, line);) {
      bool ok = !line.empty() && line.size() <= 40;
      for (char& c : line) {
        // The casts to unsigned char matter: a plain char may be negative, which this comparison
        // would miss and for which tolower is undefined.
        if (static_cast<unsigned char>(c) >= 0x80) ok = false;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      if (ok) words.push_back(line);
    }
    // Lowering the case makes duplicates, for instance "Polish" and "polish". Sorting must come
    // first, since unique drops only equal neighbours.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (size_t i = 0; i < words.size(); i += 97) queries.push_back(words[i]);
    // A missing file simply yields no lines, so it shows up here as an empty list. The lookups
    // below index the queries without a check and rely on there being at least one.
    if (words.empty()) {
      std::fprintf(stderr, "wamerican is not installed\n");
      std::abort();
    }
  }
};

WordList& wordList() {
  static WordList list;
  return list;
}

// The static buffer is shared by all calls, so two threads must not be in here at once. All stems
// get the same attributes and differ just in their symbols.
CStem stemOf(const std::string& word) {
  // One buffer for every word: the words' own conversion stays counted,
  // an allocation per word of the benchmark's loop does not.
  static Zent::CArray<WORD> symbols;
  symbols.SetSize(0);
  for (char c : word) symbols.Add(static_cast<unsigned char>(c));
  CStemAttributes a;
  a.gClass = 1;
  return CStem(CGString(symbols.GetData(), symbols.GetSize()), a);
}

void buildPart(const Zent::CUnicodeString& path) {
  CDictionaryBuilder builder;
  for (const std::string& w : wordList().words) builder.AddStem(stemOf(w));
  Zent::CPagedBitSet<> symbols;
  // The 7 and the language 1033 are also what BuiltDictionary passes to CheckDictionaryHeader, and
  // DT_Core1 is the part it opens; change them together.
  builder.WriteToFile(path, DT_Core1, 7, 0, 1033, symbols, 0);
}

// The part built once and opened; the queries as symbol variants.
struct BuiltDictionary {
  // The part is given the mapping's address, so the mapping is declared before it: members are
  // destroyed in reverse order, the part first, then the mapping, then the folder.
  ZentTest::TempFolder folder;
  Zent::CFileMapping mapping;
  std::unique_ptr<CDictionaryPart> part;
  std::vector<CSymbolVariants> queries;
  marisa::Trie trie;
  BuiltDictionary() {
    buildPart(folder.Wide("words.zmd"));
    mapping.Open(folder.Wide("words.zmd"), Zent::CFileMapping::ReadOnly);
    LANGID language = 1033;
    CMorphoDictionaryHeader header = CheckDictionaryHeader(mapping, language, 7);
    part.reset(new CDictionaryPart(0, &mapping, header.partOffset[DT_Core1], header.partSize[DT_Core1], DT_Core1));
    for (const std::string& q : wordList().queries) {
      CSymbolVariants v;
      v.SetSize(static_cast<int>(q.size()));
      // A position can hold several alternative symbols; here it gets one, so a query stands for
      // exactly one spelling.
      for (size_t i = 0; i < q.size(); ++i) v[static_cast<int>(i)].Add(static_cast<unsigned char>(q[i]));
      queries.push_back(v);
    }
    marisa::Keyset keys;
    for (const std::string& w : wordList().words) keys.push_back(w.c_str(), w.size());
    trie.build(keys);
  }
};

// The first caller builds everything while other threads wait at the static's guard. The
// benchmarks call this before their loops, so the build is not timed.
BuiltDictionary& built() {
  static BuiltDictionary dictionary;
  return dictionary;
}

// The queries come from the dictionary's own words, so this times words that are present, not
// misses. Each thread has its own i and walks the same sequence from the start.
void BM_DictionaryFindWord(benchmark::State& state) {
  BuiltDictionary& d = built();
  size_t i = 0;
  for (auto _ : state) {
    CPrefixSearchResult result;
    benchmark::DoNotOptimize(d.part->FindDictionaryWord(d.queries[i], result));
    if (++i == d.queries.size()) i = 0;
  }
}
// With 8 threads the searches also meet at the lock that guards a part's
// first mapping.
BENCHMARK(BM_DictionaryFindWord)->Threads(1)->Threads(8);

// Anchor: marisa-trie's exact lookup of the same words.
void BM_MarisaLookup(benchmark::State& state) {
  BuiltDictionary& d = built();
  const std::vector<std::string>& queries = wordList().queries;
  // An agent carries the state of a search, so each thread has its own, while the built trie is
  // shared for reading. It keeps a pointer to the query text, not a copy; the static word list
  // keeps that text alive.
  marisa::Agent agent;
  size_t i = 0;
  for (auto _ : state) {
    agent.set_query(queries[i].c_str(), queries[i].size());
    benchmark::DoNotOptimize(d.trie.lookup(agent));
    if (++i == queries.size()) i = 0;
  }
}
BENCHMARK(BM_MarisaLookup)->Threads(1)->Threads(8);

void BM_DictionaryFindPrefixes(benchmark::State& state) {
  BuiltDictionary& d = built();
  Zent::CArray<CPrefixSearchResult> results;
  size_t i = 0;
  for (auto _ : state) {
    // Emptied on each pass so that the results are those of one query; the array itself is reused.
    results.RemoveAll();
    d.part->FindDictionaryPrefixes(d.queries[i], results);
    benchmark::DoNotOptimize(results.GetSize());
    if (++i == d.queries.size()) i = 0;
  }
}
BENCHMARK(BM_DictionaryFindPrefixes);

// Anchor: marisa-trie's common-prefix search of the same words.
void BM_MarisaCommonPrefix(benchmark::State& state) {
  BuiltDictionary& d = built();
  const std::vector<std::string>& queries = wordList().queries;
  marisa::Agent agent;
  size_t i = 0;
  for (auto _ : state) {
    agent.set_query(queries[i].c_str(), queries[i].size());
    // The search gives one match per call and the agent remembers where it stopped, until
    // set_query starts it afresh. With "car" and "card" in the trie, the query "card" counts 2.
    int n = 0;
    while (d.trie.common_prefix_search(agent)) ++n;
    benchmark::DoNotOptimize(n);
    if (++i == queries.size()) i = 0;
  }
}
BENCHMARK(BM_MarisaCommonPrefix);

// A pass covers adding the stems and writing the file, always to the same path; the anchor's trie
// stays in memory. The word count is reported so that the time can be set against it.
void BM_DictionaryBuild(benchmark::State& state) {
  ZentTest::TempFolder folder;
  for (auto _ : state) buildPart(folder.Wide("build.zmd"));
  state.counters["words"] = static_cast<double>(wordList().words.size());
}
BENCHMARK(BM_DictionaryBuild)->Unit(benchmark::kMillisecond);

// Anchor: marisa-trie built from the same sorted words.
void BM_MarisaBuild(benchmark::State& state) {
  for (auto _ : state) {
    // Filling the key set is timed, as adding the stems is above. It is made anew on each pass
    // because build writes the keys' numbers back into it.
    marisa::Keyset keys;
    for (const std::string& w : wordList().words) keys.push_back(w.c_str(), w.size());
    marisa::Trie trie;
    trie.build(keys);
    benchmark::DoNotOptimize(trie.size());
  }
}
BENCHMARK(BM_MarisaBuild)->Unit(benchmark::kMillisecond);

}  // namespace
