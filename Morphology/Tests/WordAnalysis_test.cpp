// Word analysis over the toy lexicon: the status of a written word, the
// ranking of forms, the order of the parts and analysers, the prefix search.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "FormsFixture.h"
#include "LexiconFixture.h"
#include "StageSpies.h"
#include "WordAnalysis.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

std::vector<std::wstring> Bodies(CInternalFormArray& forms) {
  std::vector<std::wstring> bodies;
  for (int i = 0; i < forms.GetSize(); ++i) bodies.push_back(forms[i]->GetBody().GetText());
  return bodies;
}

std::vector<std::wstring> Analysed(CLanguageDictionaries* p, const wchar_t* word, DWORD flags) {
  CAnalysisWord w(p, word);
  CInternalFormArray forms;
  CDictionaryFormMorphoAnalyser(w, forms, flags).Analyse();
  return Bodies(forms);
}

// A form that only has properties and a bonus.
class FakeForm : public CInternalForm {
 public:
  FakeForm(DWORD properties, int bonus)
      : CInternalForm(FormKindNumber, 0, 1033, 0), m_properties(properties), m_bonus(bonus) {}
  Zent::CPtr<ILexeme> GetLexeme() override { return Zent::CPtr<ILexeme>(); }
  DWORD GetProperties() override { return m_properties; }
  Zent::CPtr<CInternalForm> Clone() override { return Zent::CPtr<CInternalForm>(new FakeForm(m_properties, m_bonus)); }
  int GetBonus() override { return m_bonus; }
  void InitializeCaseInfo() override {}

 private:
  DWORD m_properties;
  int m_bonus;
};

int g_compoundCalls = 0;
DWORD g_compoundFlags = 0;
void CompoundSpy(const CAnalysisWord&, DWORD flags, CInternalFormArray&) {
  ++g_compoundCalls;
  g_compoundFlags = flags;
}

CAnalysisStages CompoundSpyStages() {
  CAnalysisStages spies = {};
  spies.wordCompounds = &CompoundSpy;
  return spies;
}

// The spy as the processor's compound analysis, its calls counted from 0.
struct CompoundSpyGuard {
  explicit CompoundSpyGuard(CLanguageDictionaries* p) : spies({p}, CompoundSpyStages()) { g_compoundCalls = 0; }
  StageSpies spies;
};

// What the analysis of a written word reports: its status, its bonus
// (kAnyBonus: not checked) and properties it must have. A word nothing
// knows (status 3) has no properties.
const int kAnyBonus = -2;
struct StatusRow {
  std::wstring word;
  DWORD status;
  int bonus;
  DWORD having;
};

void ExpectStatuses(CLanguageDictionaries* p, const std::vector<StatusRow>& rows) {
  for (const StatusRow& row : rows) {
    const std::string name(row.word.begin(), row.word.end());
    CAnalysisResult result = {99, 99, 12345};
    p->AnalyseWord(row.word.c_str(), result);
    EXPECT_EQ(row.status, result.Status) << name;
    if (row.status == 3) {
      EXPECT_EQ(0u, result.Properties) << name;
    }
    if (row.bonus != kAnyBonus) {
      EXPECT_EQ(row.bonus, result.Bonus) << name;
    }
    EXPECT_EQ(row.having, result.Properties & row.having) << name;
  }
}

// The bodies of the beginnings of a word the prefix search finds.
std::vector<std::wstring> Prefixes(CLanguageDictionaries* p, const wchar_t* word) {
  CAnalysisWord w(p, word);
  CInternalFormArray forms;
  CLanguageMorphoAnalyser(AF_NoCompounds | AF_NoTemplates, w, forms).GetPrefixes();
  return Bodies(forms);
}

struct PrefixRow {
  const wchar_t* word;
  std::set<std::wstring> bodies;
};

void ExpectPrefixes(CLanguageDictionaries* p, const std::vector<PrefixRow>& rows) {
  for (const PrefixRow& row : rows) {
    std::vector<std::wstring> bodies = Prefixes(p, row.word);
    EXPECT_EQ(row.bodies, std::set<std::wstring>(bodies.begin(), bodies.end()))
        << std::string(row.word, row.word + wcslen(row.word));
  }
}

// A processor over the kit's extension dictionary alone.
class ExtensionOnly {
 public:
  ExtensionOnly() {
    m_files.Write(".zme", DictionaryFile(ExtensionDictionary()));
    m_processor = m_session->CreateLanguageProcessorForFiles(1033, Zent::CUnicodeString(), Zent::CUnicodeString(),
                                                             m_files.Wide(".zme"));
  }
  CLanguageDictionaries* Get() const { return static_cast<CLanguageDictionaries*>(m_processor.Get()); }

 private:
  EngineSession m_session;
  MorphoFolder m_files;
  Zent::CPtr<ILanguageProcessor> m_processor;
};

}  // namespace

TEST(Analyse, Status) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  const std::vector<StatusRow> rows = {
      {L"cats", 0, kAnyBonus, 0},
      {L"Cats", 0, kAnyBonus, 0},
      {L"CATS", 0, kAnyBonus, 0},
      // Found, but small letters do not fit a word written this way.
      {L"cAts", 2, kAnyBonus, 0},
      {L"qqqs", 3, -1, 0},
      {std::wstring(80, L'q'), 3, -1, 0},
      {std::wstring(81, L'q'), 3, 12345, 0},
      // Nothing knows them: numbers and Roman numerals; a number form says
      // what it is.
      {L"XIV", 0, 50, 0},
      {L"xiv", 0, 50, 0},
      {L"Xiv", 3, -1, 0},
      {L"IIII", 3, -1, 0},
      {L"2024", 0, 50, FormPropertyNumber},
  };
  ExpectStatuses(p, rows);
  // Status 2 reports the best of all forms found: the same as the word fits.
  CAnalysisResult fits = {}, misfits = {};
  p->AnalyseWord(L"cats", fits);
  p->AnalyseWord(L"cAts", misfits);
  EXPECT_EQ(fits.Properties, misfits.Properties);
  EXPECT_EQ(fits.Bonus, misfits.Bonus);
}

TEST(Analyse, Ranking) {
  struct Row {
    std::vector<std::pair<DWORD, int>> forms;
    DWORD properties;
    int bonus;
  } rows[] = {
      {{{0x1, 10}, {0x0, 5}}, 0x0, 5},
      {{{0x0, 5}, {0x0, 9}}, 0x0, 9},
      {{{0x0, 9}, {0x0, 5}}, 0x0, 9},
      // 0x200 is not ranked: the larger bonus wins.
      {{{0x200, 1}, {0x0, 0}}, 0x200, 1},
      // The smaller ranked value wins whatever the bonus.
      {{{0x40, 100}, {0x2, -7}, {0x100, 50}}, 0x2, -7},
      {{{0x3, 1}}, 0x3, 1},
  };
  for (const Row& row : rows) {
    CInternalFormArray forms;
    for (auto& f : row.forms) forms.Add(Zent::CPtr<CInternalForm>(new FakeForm(f.first, f.second)));
    int bonus = 777;
    EXPECT_EQ(row.properties, getBestFormProperties(forms, bonus));
    EXPECT_EQ(row.bonus, bonus);
  }
  CInternalFormArray none;
  int bonus = 777;
  EXPECT_EQ(0u, getBestFormProperties(none, bonus));
  EXPECT_EQ(777, bonus);
}

TEST(Analyse, Order) {
  Lexicon lexicon;
  lexicon.Part(DT_Core2).push_back({u"cat", LG0, LPN});
  lexicon.Part(DT_Periphery).push_back({u"box", LG0, LPN, 1});
  CLanguageDictionaries* p = lexicon.Load();
  // Part by part: the core part's stem, then the second core part's.
  EXPECT_EQ(2u, Analysed(p, L"cats", 0).size());
  // A lower-case stem in the first part stops the search there.
  EXPECT_EQ(1u, Analysed(p, L"cats", AF_StopAtFirst).size());
  // A one-character word is a bare stem only.
  EXPECT_TRUE(Analysed(p, L"s", 0).empty());
  // Exact symbols find the same stems.
  EXPECT_EQ(Analysed(p, L"cats", 0), Analysed(p, L"cats", AF_ExactSymbols));
}

TEST(Analyse, OrderAfterACapitalStem) {
  Lexicon lexicon;
  // The first part's stem is written with a capital: the search goes on.
  lexicon.Part(DT_Core1) = {{u"cat", LG0, LPN, 1}};
  lexicon.Part(DT_Core2).push_back({u"cat", LG0, LPN});
  CLanguageDictionaries* p = lexicon.Load();
  EXPECT_EQ(2u, Analysed(p, L"cats", AF_StopAtFirst).size());
}

TEST(Analyse, Pipeline) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  CompoundSpyGuard spy(p);
  struct Row {
    const wchar_t* word;
    DWORD flags;
    int compoundCalls;
    bool dictionaryForms;
  } rows[] = {
      {L"qq-qq-qq-qq-qq-qq-qq", 0, 1, false},
      {L"qq-qq-qq-qq-qq-qq-qq-qq", 0, 0, false},
      {L"qq-qq", AF_NoCompounds, 0, false},
      {L"cats", 0, 1, true},
      {L"cats", AF_StopAtFirst, 0, true},
      // Only the compound analysis.
      {L"cats", AF_CompoundsOnly, 1, false},
      {L"cats", AF_CompoundsOnly | AF_NoCompounds, 1, false},
  };
  for (const Row& row : rows) {
    g_compoundCalls = 0;
    CAnalysisWord w(p, row.word);
    CInternalFormArray forms;
    CLanguageMorphoAnalyser(row.flags, w, forms).Analyse();
    EXPECT_EQ(row.compoundCalls, g_compoundCalls) << std::string(row.word, row.word + wcslen(row.word));
    EXPECT_EQ(row.dictionaryForms, forms.GetSize() > 0);
  }
  // The analysis of a word hands its flags on, without compounds when asked.
  g_compoundCalls = 0;
  CAnalysisResult result = {};
  p->AnalyseWord(L"qqqq", result);
  EXPECT_EQ(1, g_compoundCalls);
  EXPECT_EQ(static_cast<DWORD>(AF_Universal | AF_FromWordAnalysis), g_compoundFlags);
  g_compoundCalls = 0;
  AnalyseWordOf(*p, L"qqqq", result, true, false);
  EXPECT_EQ(0, g_compoundCalls);
}

TEST(Analyse, DropOption) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  CAnalysisResult kept = {}, dropped = {};
  AnalyseWordOf(*p, L"cats", kept, true, false);
  AnalyseWordOf(*p, L"cats", dropped, true, true);
  EXPECT_EQ(0u, kept.Status);
  // Stems of the toy lexicon carry flag A: nothing of theirs is dropped.
  EXPECT_EQ(kept.Status, dropped.Status);
  EXPECT_EQ(0u, kept.Properties & FormPropertiesDropped);
}

TEST(Prefixes, Search) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  const std::vector<PrefixRow> rows = {
      {L"cat", {L"cat"}},
      {L"catdog", {L"cat"}},
      {L"dogcat", {L"dog"}},
      {L"qqq", {}},
  };
  ExpectPrefixes(p, rows);
}

TEST(Prefixes, FlagsThatDoNotFit) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  CAnalysisWord w(p, L"catdog");
  for (DWORD flags : {0u, 0x800u | 0x200u, 0x40u | 0x200u}) {
    CInternalFormArray forms;
    EXPECT_ASSERTION(CLanguageMorphoAnalyser(flags, w, forms).GetPrefixes()) << flags;
  }
}

TEST(Analyse, Universal) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  MorphoFolder universal("Univers");
  InitUniversalWithKilo(universal);
  ASSERT_TRUE(CLanguageDictionaries::GetUniversalProcessor() != 0);

  CAnalysisWord w(p, L"kilo");
  CInternalFormArray forms;
  CDictionaryFormMorphoAnalyser(w, forms, 0).Analyse();
  EXPECT_EQ(0, forms.GetSize()) << "the Universal dictionary only when asked";
  CDictionaryFormMorphoAnalyser(w, forms, AF_Universal).Analyse();
  ASSERT_GT(forms.GetSize(), 0);
  for (int i = 0; i < forms.GetSize(); ++i) EXPECT_TRUE(forms[i]->GetProperties() & FormPropertyUniversal);
  ExpectStatuses(p, {{L"Kilo", 0, kAnyBonus, FormPropertyUniversal}});
  // The prefix search reads it too.
  CAnalysisWord longer(p, L"kilocat");
  CInternalFormArray beginnings;
  CDictionaryFormMorphoAnalyser(longer, beginnings, AF_Universal | AF_NoCompounds).FindPrefixes();
  std::vector<std::wstring> bodies = Bodies(beginnings);
  EXPECT_EQ(std::set<std::wstring>{L"kilo"}, std::set<std::wstring>(bodies.begin(), bodies.end()));
  CLanguageDictionaries::Deinit();
}

TEST(Analyse, ProcessorWithoutAMainDictionary) {
  ExtensionOnly extension;
  CLanguageDictionaries* p = extension.Get();
  ASSERT_TRUE(p->HasNoDictionary());
  CompoundSpyGuard spy(p);
  CAnalysisWord w(p, L"qq-qq");
  CInternalFormArray forms;
  CLanguageMorphoAnalyser(0, w, forms).Analyse();
  EXPECT_EQ(0, g_compoundCalls) << "only the dictionary forms";
  EXPECT_EQ(0, forms.GetSize());
  // Nothing found: the numerals still are.
  ExpectStatuses(p, {{L"MCMXCIV", 0, kAnyBonus, FormPropertyNumber}, {L"qqqq", 3, kAnyBonus, 0}});
  EXPECT_EQ(0, g_compoundCalls);
}

namespace {

// Whether the Universal dictionary's "kilo" is among the readings of the
// processor, whole and as a beginning.
void ExpectUniversalKilo(CLanguageDictionaries* p, bool found, const char* what) {
  CAnalysisWord w(p, L"kilo");
  ASSERT_FALSE(w.GetWord().IsEmpty()) << what;
  CInternalFormArray forms;
  CDictionaryFormMorphoAnalyser(w, forms, AF_Universal).Analyse();
  EXPECT_EQ(found, forms.GetSize() > 0) << what;
  CAnalysisWord longer(p, L"kilocat");
  CInternalFormArray beginnings;
  CDictionaryFormMorphoAnalyser(longer, beginnings, AF_Universal | AF_NoCompounds).FindPrefixes();
  std::vector<std::wstring> bodies = Bodies(beginnings);
  EXPECT_EQ(found, std::find(bodies.begin(), bodies.end(), L"kilo") != bodies.end()) << what;
}

}  // namespace

// The Universal dictionary is read only for a processor whose dictionary
// symbols share letters with it, and never for one without a main dictionary.
TEST(Analyse, UniversalOnlyForSharedLetters) {
  struct Row {
    const char* what;
    std::u16string symbols;  // the main dictionary's symbols; empty: a-z
    bool found;
  } rows[] = {
      {"a-z", u"", true},
      {"Cyrillic only", u"\u0430\u0431\u0432\u0433\u0434\u043a\u043b\u043e", false},
      {"Cyrillic and one Latin letter", u"\u0430\u0431\u0432z", true},
  };
  for (const Row& row : rows) {
    Lexicon lexicon;
    if (!row.symbols.empty())
      lexicon.editFiles = [&](DictionaryFileLayout& main, DictionaryFileLayout&) {
        main.symbols.assign(row.symbols.begin(), row.symbols.end());
        std::sort(main.symbols.begin(), main.symbols.end());
      };
    CLanguageDictionaries* p = lexicon.Load();
    MorphoFolder universal("Univers");
    InitUniversalWithKilo(universal);
    ASSERT_TRUE(CLanguageDictionaries::GetUniversalProcessor() != 0);
    ExpectUniversalKilo(p, row.found, row.what);
    CLanguageDictionaries::Deinit();
  }
  // An extension dictionary alone, its symbols Latin ones.
  ExtensionOnly extension;
  CLanguageDictionaries* p = extension.Get();
  ASSERT_TRUE(p->HasNoDictionary());
  MorphoFolder universal("Univers");
  InitUniversalWithKilo(universal);
  ASSERT_TRUE(CLanguageDictionaries::GetUniversalProcessor() != 0);
  ExpectUniversalKilo(p, false, "no main dictionary");
  CLanguageDictionaries::Deinit();
}

// After a stem that begins the word come the empty inflexion and the direct
// inflexions that start right after it, as far as the stem's model admits
// them; a stem that covers the whole word takes the empty one only.
TEST(Prefixes, DirectInflexionsAfterAStem) {
  Lexicon lexicon;
  lexicon.editFiles = [](DictionaryFileLayout& main, DictionaryFileLayout&) {
    main.parts[DT_DirectInflexions] = LexiconInflexionsPart(DT_DirectInflexions, 1033);
  };
  CLanguageDictionaries* p = lexicon.Load();
  ASSERT_TRUE(p->GetPart(DT_DirectInflexions) != 0);
  const std::vector<PrefixRow> rows = {
      {L"cat", {L"cat"}},
      {L"cats", {L"cat", L"cats"}},
      {L"catsdog", {L"cat", L"cats"}},
      // The noun has no "ing" and no "es".
      {L"catingdog", {L"cat"}},
      {L"catesdog", {L"cat"}},
      {L"walkingdog", {L"walk", L"walking"}},
      {L"walkedx", {L"walk", L"walked"}},
      // This stem has no form without an ending.
      {L"carriesx", {L"carries"}},
      {L"qqqs", {}},
  };
  ExpectPrefixes(p, rows);
  // "s" has two ids in the model, both admitted by this noun.
  std::vector<std::wstring> bodies = Prefixes(p, L"dogsx");
  EXPECT_EQ(2, std::count(bodies.begin(), bodies.end(), L"dogs"));
}
