// The letter trigrams of a language from its sections and model: the
// symbol map's bound, stems and inflexions and their junctions, hyphen,
// compound and elision junctions, the clean-up and the order of the report.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Languages.h"
#include "ModelTestUtil.h"
#include "TrigrammGenerator.h"
#include "WordFormsFixture.h"
#include "WordFormsMessages.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

struct Reported {
  int kind;
  std::u32string trigram;
};

struct Recorder : ITrigramReceiver {
  void AddTrigramm(int kind, const wchar_t* t) override {
    EXPECT_EQ(0, t[3]);
    reported.push_back({kind, std::u32string(t, t + 3)});
    sets[kind].insert(std::u32string(t, t + 3));
  }
  bool Has(int kind, const char32_t* t) const { return sets[kind].count(t) != 0; }
  std::vector<Reported> reported;
  std::set<std::u32string> sets[3];
};

// The classes model's G-classes: G0 {"", "s"}, G3 {""}, G4 {"es"}; stem
// list 0 (0x8000) = [G0, G2] with {"", "s", "ed", "ing"}.
enum { WithS = 0, EmptyOnly = 3, OnlyEs = 4, ListTea = 0x8000 };

std::string Stems(const std::vector<std::tuple<std::u16string, uint32_t, uint32_t>>& stems) {
  // Each stem under its own root letter: a small node with its tail.
  PartAssembler part;
  std::map<char16_t, std::vector<TailLayout>> byRoot;
  for (const auto& s : stems) {
    const std::u16string& text = std::get<0>(s);
    byRoot[text[0]].push_back({StemWord(std::get<1>(s), std::get<2>(s)), 0, text.substr(1)});
  }
  // Every stem's secondary record is an inline value (odd entries).
  for (auto& r : byRoot) {
    uint32_t block = part.SecondaryBlock(std::vector<uint32_t>(r.second.size(), 1));
    part.Root(r.first, part.SmallNode(block, r.second));
  }
  return part.Build();
}

std::string Inflexions(const std::vector<std::pair<std::u16string, uint32_t>>& inflexions) {
  PartAssembler part;
  std::map<char16_t, std::vector<TailLayout>> byRoot;
  for (const auto& i : inflexions) byRoot[i.first[0]].push_back({Inline(i.second << 2), 0, i.first.substr(1)});
  for (auto& r : byRoot) part.Root(r.first, part.SmallNode(1, r.second));
  return part.Build();
}

Recorder Generate(const SectionProcessor& p, bool reportErrors = true) {
  Recorder r;
  try {
    p->GenerateTrigrams(&r);
  } catch (Zent::CException* e) {
    if (reportErrors) ADD_FAILURE() << Narrow(e->GetErrorText());
    throw;
  }
  return r;
}

ModelWriter ModelFor(uint16_t language) {
  ModelWriter model = ClassesModel();
  model.language = language;
  return model;
}

}  // namespace

TEST(TrigrammSymbolMap, HoldsAtMost128SymbolsWithZero) {
  // Letters without case: each is its own lower case.
  for (int letters : {125, 126}) {
    Zent::CUnicodeSet alphabet;
    for (int i = 0; i < letters; ++i) alphabet.Include(static_cast<wchar_t>(0x4E00 + i));
    CTrigrammSymbolMap map;
    bool built = map.Build(alphabet, 1033);
    EXPECT_EQ(letters == 125, built) << letters;
    if (!built) continue;
    EXPECT_EQ(128, map.GetCount());
    EXPECT_EQ(0, map.Index(0));
    EXPECT_EQ(1, map.Index('\''));
    EXPECT_EQ(2, map.Index('-'));
    EXPECT_EQ(3, map.Index(0x4E00));
    EXPECT_EQ(-1, map.Index('a'));
    EXPECT_EQ(0x4E00 + 124, map.Symbol(127));
  }
  // Upper and lower case of a letter are one symbol.
  CTrigrammSymbolMap latin;
  ASSERT_TRUE(latin.Build(Zent::CUnicodeSet(L"aAbB"), 1033));
  EXPECT_EQ(5, latin.GetCount());
  EXPECT_EQ(-1, latin.Index('A'));
}

TEST(TrigrammGenerator, TooManySymbolsRaiseAndReportNothing) {
  // Japanese: thousands of letters in its alphabet.
  ModelWriter model = ModelFor(1041);
  SectionProcessor p({{DT_Core1, Stems({{u"cat", EmptyOnly, 0}})}}, &model, 1041);
  Recorder r;
  const Zent::CMessageName* error = CheckErrorOf([&] { r = Generate(p, false); });
  EXPECT_EQ(&ERR_LANGUAGE_TRIGRAMMS_NOT_SUPPORTED, error);
  EXPECT_TRUE(r.reported.empty());
}

TEST(TrigrammGenerator, StemsInflexionsAndTheirJunctions) {
  ModelWriter model = ModelFor(1033);
  SectionProcessor p({{DT_Core1, Stems({{u"bud", OnlyEs, 0},
                                         {u"cod", EmptyOnly, 0},
                                         {u"ox", WithS, 0},
                                         {u"tea", ListTea, 0},
                                         {u"do'", EmptyOnly, 0},
                                         {u"zzz", EmptyOnly, 2}})},
                      {DT_DirectInflexions, Inflexions({{u"s", 1}, {u"es", 2}, {u"ing", 4}})}},
                     &model, 1033);
  Recorder r = Generate(p);
  const struct {
    int kind;
    const char32_t* trigram;
    bool reported;
  } cases[] = {
      // A stem of two symbols and an inflexion of one: the word's beginning.
      {0, U"oxs", true},
      {0, U"bud", true},
      {0, U"cod", true},
      // Without the empty inflexion a stem does not end a word...
      {2, U"bud", false},
      {1, U"ud-", false},
      {1, U"d-b", true},  // ...but "cod" does.
      {2, U"cod", true},
      {1, U"od-", true},
      // Junctions of "bud" with "es", and of "tea" with "ed" and "ing".
      {1, U"ude", true},
      {1, U"des", true},
      {2, U"des", true},
      {1, U"es-", true},
      {1, U"eae", true},
      {2, U"aed", true},
      {1, U"ed-", true},
      {1, U"eai", true},
      {1, U"ain", true},
      {2, U"ain", false},
      // The inflexion section's own trigrams.
      {1, U"ing", true},
      {2, U"ing", true},
      {1, U"ng-", true},
      // English compounds: a stem's last letter before another's first two,
      // a stem's last two before another's first.
      {1, U"dbu", true},
      {1, U"ate", true},
      {1, U"udt", true},
      {1, U"eac", true},
      // A stem in capitals only is left out.
      {0, U"zzz", false},
      {1, U"-zz", false},
      // Next to the apostrophe the boundary goes.
      {2, U"do'", true},
      {1, U"o'-", false},
      {1, U"'-b", false},
      {1, U"-do", true},
  };
  for (const auto& c : cases) {
    std::u32string t(c.trigram);
    EXPECT_EQ(c.reported, r.Has(c.kind, c.trigram))
        << c.kind << " " << std::string(t.begin(), t.end());
  }
}

TEST(TrigrammGenerator, ReportsKindsInOrderAscendingAndClean) {
  ModelWriter model = ModelFor(1033);
  SectionProcessor p({{DT_Core1, Stems({{u"do'", EmptyOnly, 0}, {u"cod", WithS, 0}, {u"ox", OnlyEs, 0}})},
                      {DT_DirectInflexions, Inflexions({{u"s", 1}, {u"'s", 1}})}},
                     &model, 1033);
  Recorder r = Generate(p);
  ASSERT_FALSE(r.reported.empty());
  const int rank[3] = {0, 2, 1};
  CTrigrammSymbolMap map;
  ASSERT_TRUE(map.Build(LangInfo::GetAlphabet(1033), 1033));
  for (size_t i = 0; i < r.reported.size(); ++i) {
    const std::u32string& t = r.reported[i].trigram;
    for (char32_t c : t) {
      EXPECT_NE(0u, c);
      EXPECT_GE(map.Index(c), 1);
    }
    EXPECT_EQ(std::u32string::npos, t.find(U"'-"));
    EXPECT_EQ(std::u32string::npos, t.find(U"-'"));
    if (i == 0) continue;
    const Reported& a = r.reported[i - 1];
    const Reported& b = r.reported[i];
    if (a.kind != b.kind) {
      EXPECT_LT(rank[a.kind], rank[b.kind]);
      continue;
    }
    auto key = [&](const std::u32string& s) {
      return std::make_tuple(map.Index(s[0]), map.Index(s[1]), map.Index(s[2]));
    };
    EXPECT_LT(key(a.trigram), key(b.trigram));
  }
}

TEST(TrigrammGenerator, FrenchElision) {
  ModelWriter model = ModelFor(1036);
  SectionProcessor p({{DT_Core1, Stems({{u"abri", EmptyOnly, 0}, {u"\u00e9t\u00e9", EmptyOnly, 0}})}}, &model, 1036);
  Recorder r = Generate(p);
  EXPECT_TRUE(r.Has(0, U"l'a"));
  EXPECT_TRUE(r.Has(0, U"d'\u00e9"));
  EXPECT_TRUE(r.Has(0, U"t'h"));
  EXPECT_FALSE(r.Has(0, U"u'a")) << "only one-letter prefixes begin a word";
  EXPECT_TRUE(r.Has(1, U"u'a")) << "the last letter of qu";
  EXPECT_TRUE(r.Has(1, U"'ab"));
  EXPECT_TRUE(r.Has(1, U"'\u00e9t"));
  EXPECT_FALSE(r.Has(1, U"'br")) << "b is not elidable";
  // French is no compound language.
  EXPECT_FALSE(r.Has(1, U"iab"));
}

TEST(TrigrammGenerator, EveryTrigramOfTheWordsIsReported) {
  // Real words, each in a class whose only inflexion is the empty one.
  std::vector<std::tuple<std::u16string, uint32_t, uint32_t>> stems;
  std::vector<std::u16string> words = {u"apple", u"banana", u"cherry", u"damson", u"elder", u"fig", u"grape",
                                       u"guava", u"kiwi", u"lemon", u"lime", u"mango", u"melon", u"nut",
                                       u"olive", u"peach", u"pear", u"plum", u"quince", u"raisin", u"sloe",
                                       u"tangerine", u"ugli", u"yam", u"zest", u"ox", u"go"};
  for (const auto& w : words) stems.push_back(std::make_tuple(w, uint32_t(EmptyOnly), uint32_t(0)));
  ModelWriter model = ModelFor(1031);  // German: no compound or elision junctions
  SectionProcessor p({{DT_Core1, Stems(stems)}}, &model, 1031);
  Recorder r = Generate(p);
  for (const auto& w : words) {
    std::u32string word(w.begin(), w.end());
    std::u32string marked = U"-" + word + U"-";
    for (size_t i = 0; i + 3 <= marked.size(); ++i) {
      EXPECT_TRUE(r.Has(1, marked.substr(i, 3).c_str())) << std::string(w.begin(), w.end()) << " " << i;
    }
    if (word.size() < 3) continue;
    EXPECT_TRUE(r.Has(0, word.substr(0, 3).c_str())) << std::string(w.begin(), w.end());
    EXPECT_TRUE(r.Has(2, word.substr(word.size() - 3).c_str())) << std::string(w.begin(), w.end());
  }
}
