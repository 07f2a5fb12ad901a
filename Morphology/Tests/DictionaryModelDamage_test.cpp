// Dictionaries whose records name what the model does not have: G-paradigms,
// inflexions and G-classes past the model's tables. Every search that reads
// such a record refuses the dictionary file by name; none reaches an
// assertion of the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Exception.h"
#include "FormsFixture.h"
#include "FuzzyCompareFilter.h"
#include "FuzzyPrefixChecker.h"
#include "DictionaryLexeme.h"
#include "Lemmatization.h"
#include "PseudoLemmatization.h"
#include "LexiconFixture.h"
#include "ModelTestUtil.h"
#include "MorphologyMessages.h"
#include "WordAnalysis.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

CStem inflexionStem(const std::u16string& text, uint32_t id) {
  CStemAttributes a;
  a.id0 = id;
  a.id1 = 0;
  a.id2 = 0xFFFFFFFF;
  return CStem(CGString(reinterpret_cast<const WORD*>(text.data()), static_cast<int>(text.size())), a);
}

// The lexicon's endings in both inflexion parts; "s" under the given id.
void writeInflexions(DictionaryFileLayout& main, uint32_t sId) {
  const std::pair<std::u16string, uint32_t> endings[] = {{u"s", sId}, {u"ed", 2}, {u"ing", 3}, {u"es", 4}};
  std::vector<CStem> reverse, direct;
  for (const auto& e : endings) {
    reverse.push_back(inflexionStem(std::u16string(e.first.rbegin(), e.first.rend()), e.second));
    direct.push_back(inflexionStem(e.first, e.second));
  }
  main.parts[DT_ReverseInflexions] = BuildLexiconPart(reverse, DT_ReverseInflexions, 1033);
  main.parts[DT_DirectInflexions] = BuildLexiconPart(direct, DT_DirectInflexions, 1033);
}

// What an operation ended in, the file by the last part of its name.
std::string outcome(const std::function<void()>& body) { return DamageOutcome(body, LastPart); }

// The searches a user's lookup and suggestions run, each over one word.
struct Operation {
  const char* name;
  std::function<void(CLanguageDictionaries*, const wchar_t*)> run;
};

const Operation kOperations[] = {
    {"analysis",
     [](CLanguageDictionaries* p, const wchar_t* word) {
       CAnalysisWord w(p, word);
       CInternalFormArray forms;
       CDictionaryFormMorphoAnalyser(w, forms, 0).Analyse();
       for (int i = 0; i < forms.GetSize(); ++i) {
         Zent::CPtr<ILexeme> lexeme = forms[i]->GetLexeme();
         if (!lexeme.IsNull()) lexeme->GetPrimaryFormText(0);
       }
     }},
    {"lemmatisation",
     [](CLanguageDictionaries* p, const wchar_t* word) {
       CLexemeArray lexemes;
       CLemmatization(p, 0).Lemmatize(CWideWord(word), lexemes);
       for (int i = 0; i < lexemes.GetSize(); ++i) lexemes[i]->GetPrimaryFormText(0);
     }},
    {"fuzzy prefix search",
     [](CLanguageDictionaries* p, const wchar_t* word) {
       CInternalFormArray forms;
       Zent::CArray<ULONGLONG> masks;
       FindFuzzyPrefixForms(*p, CWideWord(word), 1, forms, masks);
       for (int i = 0; i < forms.GetSize(); ++i) {
         Zent::CPtr<ILexeme> lexeme = forms[i]->GetLexeme();
         if (!lexeme.IsNull()) lexeme->GetPrimaryFormText(0);
       }
     }},
    {"fuzzy search",
     [](CLanguageDictionaries* p, const wchar_t* word) {
       std::vector<WORD> units(word, word + wcslen(word));
       CFuzzyFormArray found;
       FindFuzzyForms(*p, units.data(), static_cast<int>(units.size()), found);
       for (int i = 0; i < found.GetSize(); ++i) {
         Zent::CPtr<ILexeme> lexeme = found[i].form->GetLexeme();
         if (!lexeme.IsNull()) lexeme->GetPrimaryFormText(0);
       }
     }},
};

struct Damage {
  const char* name;
  std::function<void(Lexicon&)> make;
  const wchar_t* word;  // a word that reaches the damaged record
  const char* refused;  // the file the refusal names
  const char* quietIn = 0;  // an operation that passes the record over
};

// Stems "gnat" of G-classes the model does not have. The searches of the
// full format only tested membership and passed these over; those of the
// simple format asserted (GetElementOffset).
std::vector<Damage> gClassDamages() {
  auto coreStem = [](uint32_t gClass, bool simple) {
    return [=](Lexicon& l) {
      if (simple) l.editModel = MakeSimpleFormat;
      l.Part(DT_Core1).push_back({u"gnat", gClass, LPN});
    };
  };
  // Under the full format: the model's block holds only the given list.
  auto complexStem = [](std::string list) {
    return [=](Lexicon& l) {
      l.editModel = [=](ModelWriter& w) { w.sections[kComplexLists] = Block(list); };
      l.Part(DT_Core1).push_back({u"gnat", 0xC000, LPN});
    };
  };
  return {
      {"a stem's G-class past the model's", coreStem(LG9 + 1, false), L"gnats", "English.zmd"},
      {"a stem's G-class list past the model's", coreStem(LL0 + 1, false), L"gnats", "English.zmd"},
      {"a stem's G-class past a simple model's", coreStem(LG9 + 1, true), L"gnats", "English.zmd"},
      {"a complex list naming a G-class past the model's", complexStem(CountedList({LG9 + 1, LG0})), L"gnats",
       "English.zmd"},
      {"a complex list naming a G-class list past the model's", complexStem(CountedList({LL0 + 1, LG0})), L"gnats",
       "English.zmd"},
      {"a complex list naming a complex list", complexStem(CountedList({0xC000, LG0})), L"gnats", "English.zmd"},
  };
}

}  // namespace

TEST(DictionaryModelDamage, RecordsPastTheModelAreRefusedByFileName) {
  auto coreStem = [](uint32_t gClass, uint32_t paradigm) {
    return [=](Lexicon& l) { l.Part(DT_Core1).push_back({u"gnat", gClass, paradigm}); };
  };

  std::vector<Damage> damages = {
      {"a stem without a G-paradigm", coreStem(LG0, 32767), L"gnats", "English.zmd"},
      {"a stem's G-paradigm past the model's", coreStem(LG0, 9), L"gnats", "English.zmd"},
      {"an extension stem without a G-paradigm",
       [](Lexicon& l) { l.Part(DT_Extension).push_back({u"gnat", LG0, 32767}); }, L"gnats", "English.zme"},
      {"an inflexion past the model's",
       [](Lexicon& l) {
         l.editFiles = [](DictionaryFileLayout& main, DictionaryFileLayout&) { writeInflexions(main, 40); };
       },
       L"cats", "English.zmd"},
      {"a stem without a G-class", coreStem(0xFFFF, LPN), L"gnats", "English.zmd"},
      {"a complex G-class list past the model's", coreStem(0xC000 | 0x100, LPN), L"gnats", "English.zmd"},
      {"a complex G-class list running past the model's block",
       [](Lexicon& l) {
         l.editModel = [](ModelWriter& w) { w.sections[kComplexLists] = Block(Bytes().u16(2).u16(0).u32(LG0).str()); };
         l.Part(DT_Core1).push_back({u"gnat", 0xC000, LPN});
       },
       L"gnats", "English.zmd"},
      {"a noun stem under a verb's G-paradigm", coreStem(LG0, LPV), L"gnats", "English.zmd"},
      {"a noun stem with a verb's own value",
       [](Lexicon& l) {
         LexiconStem s = {u"gnat", LG0, LPN};
         s.ownLow = kVerb;
         l.Part(DT_Core1).push_back(s);
       },
       L"gnats", "English.zmd"},
      // The lemmatisation gives nothing for a stem without its primary stem.
      {"a stem whose primary stem is missing",
       [](Lexicon& l) {
         std::vector<LexiconStem>& core = l.Part(DT_Core1);
         core.erase(std::remove_if(core.begin(), core.end(), [](const LexiconStem& s) { return s.text == u"carry"; }),
                    core.end());
       },
       L"carries", "English.zmd", "lemmatisation"},
  };
  for (const Damage& damage : gClassDamages()) damages.push_back(damage);
  // The simple format's HasInflexion asserted on a list of two.
  damages.push_back({"a stem's list of two G-classes under a simple model",
                     [](Lexicon& l) {
                       l.editModel = MakeSimpleFormat;
                       l.Part(DT_Core1).push_back({u"gnat", LL0, LPN});
                     },
                     L"gnats", "English.zmd"});
  for (const Damage& damage : damages) {
    for (const Operation& operation : kOperations) {
      Lexicon lexicon;
      damage.make(lexicon);
      if (!lexicon.editFiles) {
        lexicon.editFiles = [](DictionaryFileLayout& main, DictionaryFileLayout&) { writeInflexions(main, 1); };
      }
      CLanguageDictionaries* p = lexicon.Load();
      const bool quiet = damage.quietIn && std::string(damage.quietIn) == operation.name;
      EXPECT_EQ(quiet ? std::string() : std::string("ERR_MX_INVALID_DICTIONARY_FILE ") + damage.refused,
                outcome([&] { operation.run(p, damage.word); }))
          << damage.name << ", " << operation.name;
    }
  }
}

// What a page or an exact lookup does with a stem: its dictionary forms, its
// lexeme and the lexeme's forms of a value. On a G-class the model lacks each
// asserted (GetElementOffset) in both formats.
TEST(DictionaryModelDamage, AStemsGClassIsCheckedByItsFormsAndPages) {
  const struct {
    const char* name;
    std::function<void(CLanguageDictionaries*, const CStem&)> run;
  } uses[] = {
      {"dictionary forms",
       [](CLanguageDictionaries* p, const CStem& stem) {
         CInternalFormArray forms;
         CDictionaryFormFactory(p, stem, EmptyInflexion(), DT_Core1, false, -1).CreateForms(forms);
       }},
      {"lexeme", [](CLanguageDictionaries* p, const CStem& stem) {
         CDictionaryLexeme(p, stem, DT_Core1).GetPrimaryFormText(0);
       }},
      // What the paradigm page asks of the lexeme for each of its cells.
      {"paradigm page forms", [](CLanguageDictionaries* p, const CStem& stem) {
         Zent::CPtr<CLexeme> lexeme(new CDictionaryLexeme(p, stem, DT_Core1));
         CInternalFormArray forms;
         lexeme->GetFormsByGrammarValue(lexeme->GetClassifyingGrammarValue().Get(), forms);
       }},
  };
  for (const Damage& damage : gClassDamages()) {
    for (const auto& use : uses) {
      Lexicon lexicon;
      damage.make(lexicon);
      CLanguageDictionaries* p = lexicon.Load();
      CSymbolVariants word;
      ASSERT_TRUE(InitLowerCaseSymbolVariants(word, Zent::CUnicodeString(L"gnat"), 1033, false));
      CPrefixSearchResult found;
      ASSERT_TRUE(p->GetPart(DT_Core1)->FindDictionaryWord(word, found));
      EXPECT_EQ("ERR_MX_INVALID_DICTIONARY_FILE English.zmd", outcome([&] { use.run(p, found.GetStem(0)); }))
          << damage.name << ", " << use.name;
    }
  }
}

// The guessing takes the G-paradigm lists of an ending's G-classes; a model
// whose list arrays stop short of its G-classes asserted (GetItem).
TEST(DictionaryModelDamage, AGuessPastTheModelsParadigmListsRefusesTheModel) {
  Lexicon lexicon;
  lexicon.editModel = [](ModelWriter& w) { w.sections[kGClassParadigms] = Array(2, WordList({0, 8})); };
  CLanguageDictionaries* p = lexicon.Load();
  EXPECT_EQ("ERR_MX_INVALID_MODEL_FILE English.zmm", outcome([&] {
    CLexemeArray lexemes;
    CPseudoLemmatization(p, 0).GetLexemes(CWideWord(L"blorks"), lexemes, DT_NoPart);
  }));
}

TEST(DictionaryModelDamage, TheWellFormedLexiconAnswersEverySearch) {
  for (const Operation& operation : kOperations) {
    Lexicon lexicon;
    lexicon.Part(DT_Core1).push_back({u"gnat", LG0, LPN});
    lexicon.Part(DT_Extension).push_back({u"gnu", LG0, LPN});
    lexicon.editFiles = [](DictionaryFileLayout& main, DictionaryFileLayout&) { writeInflexions(main, 1); };
    CLanguageDictionaries* p = lexicon.Load();
    for (const wchar_t* word : {L"gnats", L"gnus", L"cats", L"walked", L"dogs", L"boxes"}) {
      EXPECT_EQ("", outcome([&] { operation.run(p, word); })) << operation.name << " " << Narrow(word);
    }
  }
}

// The complex lists are addressed by offset: a block with bytes between its
// lists is well-formed (the model refused it at load before).
TEST(DictionaryModelDamage, AComplexListAfterAGapAnswersEverySearch) {
  Lexicon lexicon;
  lexicon.editModel = [](ModelWriter& w) {
    w.sections[kComplexLists] = Block(Bytes().u16(0x7777).u16(0).str() + CountedList({LG0}));
  };
  lexicon.Part(DT_Core1).push_back({u"gnat", 0xC000 | 4, LPN});
  lexicon.editFiles = [](DictionaryFileLayout& main, DictionaryFileLayout&) { writeInflexions(main, 1); };
  CLanguageDictionaries* p = lexicon.Load();
  for (const Operation& operation : kOperations) {
    EXPECT_EQ("", outcome([&] { operation.run(p, L"gnats"); })) << operation.name;
  }
  CAnalysisWord w(p, L"gnats");
  CInternalFormArray forms;
  CDictionaryFormMorphoAnalyser(w, forms, 0).Analyse();
  ASSERT_GT(forms.GetSize(), 0);
  EXPECT_EQ(L"gnat", forms[0]->GetLexeme()->GetPrimaryFormText(0));
}

TEST(DictionaryModelDamage, RandomDamageUnderTheModelIsRefusedCleanly) {
  Lexicon lexicon;
  lexicon.Part(DT_Extension).push_back({u"gnu", LG0, LPN});
  lexicon.editFiles = [](DictionaryFileLayout& main, DictionaryFileLayout&) { writeInflexions(main, 1); };
  lexicon.Load();
  const std::string original = lexicon.File(".zmd");
  ZentTest::TempFolder folder;
  folder.Write("English.zmm", lexicon.File(".zmm"));
  std::mt19937 random(1219);
  int refused = 0;
  for (int i = 0; i < 300; ++i) {
    std::string bytes = original;
    for (int k = 1 + random() % 4; k > 0; --k) {
      bytes[8532 + random() % (bytes.size() - 8532)] = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
    }
    folder.Write("English.zmd", bytes);
    Zent::CPtr<CLanguageDictionaries> p(new CLanguageDictionaries(
        folder.Wide("English.zmm"), folder.Wide("English.zmd"), Zent::CUnicodeString(), AutomaticDictionaryType,
        false, 1033));
    std::string answer = outcome([&] {
      p->load();
      for (const Operation& operation : kOperations) {
        for (const wchar_t* word : {L"cats", L"walked", L"carries", L"boxes"}) operation.run(p.Get(), word);
      }
    });
    if (!answer.empty()) ++refused;
    if (!answer.empty() && answer != "ERR_MX_INVALID_DICTIONARY_FILE English.zmd") {
      folder.Write("failing-" + std::to_string(i) + ".zmd", bytes);
      FAIL() << "damage #" << i << " answered " << answer;
    }
  }
  EXPECT_GT(refused, 40);
}
