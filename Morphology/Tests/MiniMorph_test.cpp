// The kit's generator against what its description says, typed by hand
// here: the model's inflexions and G-classes as the loader reads them, the
// dictionary files' headers, every stem found again by the search, headers
// with one defect each refused with their one error, and the tables read.
#include "MiniMorph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CompoundAnalysis.h"
#include "DoubleForm.h"
#include "FixtureKit.h"
#include "FormCase.h"
#include "FormsFixture.h"
#include "GParadigmModel.h"
#include "LanguageDictionaries.h"
#include "Lemmatization.h"
#include "ModelClasses.h"
#include "ModelTestUtil.h"
#include "MorphoDictionary.h"
#include "MorphologyMessages.h"
#include "TemplateFormAnalysis.h"
#include "WordAnalysis.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const std::string kToy = std::string(ZENT_TEST_SOURCE_DIR) + "/Tests/minimorph/toy-en.txt";

uint32_t U32At(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return v;
}

std::string Text(const WORD* text, int length) { return std::string(text, text + length); }

class MiniMorphFiles_ : public ::testing::Test {
 protected:
  Zent::CPtr<ILanguageProcessor> Open(const MiniMorphFiles& files) { return OpenMiniMorph(*session, files, folder); }
  EngineSession session;
  ZentTest::TempFolder folder;
};

}  // namespace

TEST(MiniMorph, ToyModelLoadsWithItsDeclaredClasses) {
  const MiniMorphFiles files = MiniMorphFile(kToy);
  std::unique_ptr<LoadedModel> loaded = LoadModel(files.model);
  const CMorphologicalLanguageModel& model = loaded->model();
  const char* inflexions[] = {"", "s", "es", "ed", "ing"};
  for (DWORD id = 0; id < 5; ++id)
    EXPECT_EQ(Text(model.GetInflexionText(id), model.GetInflexionLength(id)), inflexions[id]) << id;
  // Noun 1, Verb 2, Invariable 3; a noun's number at bit 10, a verb's tense
  // at bit 10 and number at bit 12.
  struct GClass {
    std::vector<uint32_t> inflexions;
    uint32_t low, aClass;
  } gClasses[] = {
      {{0, 1}, 1, 0}, {{0, 2}, 1, 0}, {{0}, 1, 1}, {{2}, 1, 2}, {{0, 3, 4}, 0x402, 3}, {{0}, 3, 4},
  };
  for (DWORD g = 0; g < 6; ++g) {
    const BYTE* record = model.GetGClass(g);
    ASSERT_EQ(U32At(std::string(reinterpret_cast<const char*>(record), 4), 0), gClasses[g].inflexions.size()) << g;
    const std::string head(reinterpret_cast<const char*>(record), 24 + 4 * gClasses[g].inflexions.size());
    EXPECT_EQ(U32At(head, 8), gClasses[g].low) << g;
    EXPECT_EQ(U32At(head, 16), gClasses[g].aClass) << g;
    for (size_t i = 0; i < gClasses[g].inflexions.size(); ++i)
      EXPECT_EQ(U32At(head, 24 + 4 * i), gClasses[g].inflexions[i]) << g << " " << i;
    // The inflexion lists answer the same: each class takes its own endings only.
    for (DWORD id = 0; id < 5; ++id) {
      const std::vector<uint32_t>& own = gClasses[g].inflexions;
      EXPECT_EQ(model.HasInflexion(g, id), std::find(own.begin(), own.end(), id) != own.end()) << g << " " << id;
    }
  }
  // The noun forms: singular 0x401, plural 0x801.
  const std::string aClass(reinterpret_cast<const char*>(model.GetAClass(0)), 40);
  EXPECT_EQ(U32At(aClass, 16), 0x401u);
  EXPECT_EQ(U32At(aClass, 28), 0x801u);
  EXPECT_EQ(model.GetGParadigmModel().FindGParadigm("Ny"), 2);
  EXPECT_EQ(model.GetCompoundSeparatorsCount(), 1);
  EXPECT_TRUE(model.IsCompoundSeparator('-'));
  const WORD quoted[] = {'\'', '"', 'a'};
  EXPECT_EQ(model.GetPrefixSymbolsLength(quoted, 3), 2);
}

TEST(MiniMorph, DictionaryFilesHoldTheDeclaredParts) {
  const MiniMorphFiles files = MiniMorphFile(kToy);
  EXPECT_EQ(U32At(files.dictionary, 0), 422u);
  EXPECT_EQ(U32At(files.dictionary, 4), 1u);
  EXPECT_EQ(U32At(files.dictionary, 8), 7u | 1033u << 16);
  EXPECT_GE(files.dictionary.size(), 8532u);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(U32At(files.dictionary, 8212 + 8 * k) != 0, k != 7) << k;
    EXPECT_EQ(U32At(files.extension, 8212 + 8 * k) != 0, k == 7) << k;
  }
  EXPECT_NE(U32At(files.extension, 8272), 0u);
  EXPECT_EQ(U32At(files.dictionary, 8272), 0u);
  // Writing twice gives the same bytes.
  const MiniMorphFiles again = MiniMorphFile(kToy);
  EXPECT_EQ(files.model, again.model);
  EXPECT_EQ(files.dictionary, again.dictionary);
  EXPECT_EQ(files.extension, again.extension);
  // The model alone is the same model, for each of the kit's descriptions.
  EXPECT_EQ(files.model, MiniMorphModel(KitDescription("toy-en.txt")));
  EXPECT_EQ(MiniMorph(KitDescription("paradigms-en.txt")).model, MiniMorphModel(KitDescription("paradigms-en.txt")));
}

TEST_F(MiniMorphFiles_, ProcessorFindsEveryDeclaredStem) {
  Zent::CPtr<ILanguageProcessor> p = Open(MiniMorphFile(kToy));
  const CLanguageDictionaries& processor = *static_cast<const CLanguageDictionaries*>(p.Get());
  EXPECT_TRUE(processor.HasExtensionHeader());
  for (int k = 0; k < 7; ++k) EXPECT_TRUE(processor.GetPart(k) != 0) << k;
  struct Case {
    int kind;
    const wchar_t* word;
    std::vector<DWORD> gClasses;
  } cases[] = {
      {DT_Core1, L"cat", {0}}, {DT_Core1, L"city", {2}}, {DT_Core1, L"citi", {3}}, {DT_Core1, L"can", {0, 4}},
      {DT_Core1, L"walk", {4}}, {DT_Core2, L"the", {5}}, {DT_Periphery, L"zebra", {0}},
      {DT_FrequentForms, L"was", {5}}, {DT_Mixed, L"ok", {5}}, {DT_Core1, L"dog", {}}, {DT_Core2, L"cat", {}},
  };
  for (const Case& c : cases) {
    CSymbolVariants word;
    ASSERT_TRUE(InitLowerCaseSymbolVariants(word, c.word, 1033, false));
    CPrefixSearchResult found;
    const bool any = processor.GetPart(c.kind)->FindDictionaryWord(word, found);
    EXPECT_EQ(any, !c.gClasses.empty()) << Narrow(c.word);
    if (!any) continue;
    std::vector<DWORD> gClasses;
    for (int i = 0; i < found.GetStemCount(); ++i) gClasses.push_back(found.GetStem(i).GetAttributes().gClass);
    EXPECT_EQ(gClasses, c.gClasses) << Narrow(c.word);
  }
  CSymbolVariants zebra;
  InitLowerCaseSymbolVariants(zebra, L"zebra", 1033, false);
  CPrefixSearchResult found;
  ASSERT_TRUE(processor.GetPart(DT_Periphery)->FindDictionaryWord(zebra, found));
  EXPECT_EQ(found.GetStem(0).GetAttributes().confidenceClass, 2);
  // The inflexion parts hold every non-empty inflexion by its id.
  CSymbolVariants ing, gni;
  InitLowerCaseSymbolVariants(ing, L"ing", 1033, false);
  InitLowerCaseSymbolVariants(gni, L"gni", 1033, false);
  ASSERT_TRUE(processor.GetPart(DT_DirectInflexions)->FindDictionaryWord(ing, found));
  EXPECT_EQ(found.GetStem(0).GetAttributes().id0, 4u);
  ASSERT_TRUE(processor.GetPart(DT_ReverseInflexions)->FindDictionaryWord(gni, found));
  EXPECT_EQ(found.GetStem(0).GetAttributes().id0, 4u);
  // The tables beside the dictionary.
  EXPECT_EQ(processor.GetConfidenceScale(), 99);
  int value = 0;
  EXPECT_TRUE(processor.LookupStemConfidence(16, value));
  EXPECT_EQ(value, 50);
  EXPECT_TRUE(processor.LookupGClassConfidence(0, 1, value));
  EXPECT_EQ(value, 40);
}

// The road of a lookup: each stem carries the paradigm that builds its
// G-class, each inflexion lists its G-classes, so inflected words find
// their dictionary forms.
TEST_F(MiniMorphFiles_, InflectedWordsFindTheirDictionaryForms) {
  Zent::CPtr<ILanguageProcessor> p = Open(MiniMorphFile(kToy));
  CLanguageDictionaries* processor = static_cast<CLanguageDictionaries*>(p.Get());
  const CMorphologicalLanguageModel& model = *processor->GetModel();
  EXPECT_TRUE(model.HasInflexion(4, 3));   // V takes "ed"
  EXPECT_FALSE(model.HasInflexion(0, 3));  // N does not
  struct Paradigm {
    int kind;
    const wchar_t* word;
    std::vector<DWORD> paradigms;
  } paradigms[] = {
      {DT_Core1, L"walk", {1}}, {DT_Core1, L"can", {0, 1}},     {DT_Core1, L"citi", {2}},
      {DT_Core1, L"box", {4}},  {DT_Core2, L"the", {3}},         {DT_Extension, L"blog", {0}},
  };
  for (const Paradigm& c : paradigms) {
    CSymbolVariants word;
    ASSERT_TRUE(InitLowerCaseSymbolVariants(word, c.word, 1033, false));
    CPrefixSearchResult found;
    ASSERT_TRUE(processor->GetPart(c.kind)->FindDictionaryWord(word, found)) << Narrow(c.word);
    std::vector<DWORD> got;
    for (int i = 0; i < found.GetStemCount(); ++i) got.push_back(found.GetStem(i).GetAttributes().recordValue);
    EXPECT_EQ(got, c.paradigms) << Narrow(c.word);
  }
  struct Lookup {
    const wchar_t* word;
    std::vector<std::wstring> lemmas;
  } lookups[] = {
      {L"walked", {L"walk"}}, {L"Walking", {L"walk"}}, {L"boxes", {L"box"}}, {L"cans", {L"can"}},
      {L"canned", {}},        {L"the", {L"the"}},      {L"blogs", {L"blog"}}, {L"cated", {}},
  };
  for (const Lookup& c : lookups) {
    CLexemeArray lexemes;
    CLemmatization(processor, LF_CheckCase).Lemmatize(CWideWord(c.word), lexemes);
    std::vector<std::wstring> got;
    for (int i = 0; i < lexemes.GetSize(); ++i) got.push_back(Wide(lexemes[i]->GetPrimaryFormText(CaseTypeAsStored)));
    EXPECT_EQ(got, c.lemmas) << Narrow(c.word);
  }
}

// One defect a header: exactly its one error, naming the dictionary.
TEST_F(MiniMorphFiles_, HeaderDefectsGiveTheirOneError) {
  const std::string base = "model 7 1033\ncategory PartOfSpeech Noun\ncategory GrammaticalType\n"
                           "aclass A Noun\ninflexion -\ngclass N Noun A -\nstem core1 cat N\n";
  struct Case {
    const char* defect;
    const Zent::CMessageName* error;
  } cases[] = {
      {"", 0},
      {"size 8531", &ERR_MX_INVALID_DICTIONARY_FILE},
      {"header signature=421", &ERR_MX_INVALID_DICTIONARY_FILE},
      {"header version=2", &ERR_MX_INVALID_DICTIONARY_FILE},
      {"header language=1049", &ERR_MX_INVALID_DICTIONARY_FILE},
      {"header modelid=8", &ERR_MX_MODEL_DICTIONARY_CONFLICT},
      {"directory 3 8532 4096", &ERR_MX_INVALID_DICTIONARY_FILE},
  };
  for (const Case& c : cases) {
    std::string parameter;
    EXPECT_EQ(CheckErrorOf([&] { Open(MiniMorph(base + c.defect + "\n")); }, &parameter), c.error) << c.defect;
    if (c.error) {
      EXPECT_EQ(parameter, folder.File("toy.zmd")) << c.defect;
    }
  }
}

// Template statements become the model's rule table over its template
// strings, and the analysis of the generated files reads words by them.
TEST_F(MiniMorphFiles_, TemplateStatementsWriteTheRuleTable) {
  const std::string description = KitDescription("toy-en.txt") + KitDescription("ordinals-en.txt");
  Zent::CPtr<ILanguageProcessor> p = Open(MiniMorph(description));
  CLanguageDictionaries* processor = static_cast<CLanguageDictionaries*>(p.Get());
  const CMorphologicalLanguageModel& model = *processor->GetModel();
  // Strings "" 0123456789 st nd rd th km kmh; lists after an empty one at
  // offset 0: the endings at 4, the fixed words at 24.
  const CTemplateRuleTable& rules = model.GetTemplateRules();
  ASSERT_EQ(2, rules.GetCount());
  struct Rule {
    DWORD low, prefixes, suffixes, symbols, flags;
  } expected[] = {{1, 0, 0x80000004, 1, 3}, {3, 0x80000000, 0x80000018, 0, 1}};
  for (int i = 0; i < 2; ++i) {
    const CTemplateRule rule = rules.GetRule(i);
    EXPECT_EQ(expected[i].low, rule.grammarLow) << i;
    EXPECT_EQ(0u, rule.grammarHigh) << i;
    EXPECT_EQ(expected[i].prefixes, rule.prefixList) << i;
    EXPECT_EQ(expected[i].suffixes, rule.suffixList) << i;
    EXPECT_EQ(expected[i].symbols, rule.symbolList) << i;
    EXPECT_EQ(expected[i].flags, rule.flags) << i;
  }
  CGTemplateStringsList endings(model, 0x80000004), words(model, 0x80000018), digits(model, 1);
  ASSERT_EQ(4, endings.Size());
  EXPECT_EQ("th", Text(endings[3], endings.GetLength(3)));
  ASSERT_EQ(2, words.Size());
  EXPECT_EQ("kmh", Text(words[1], words.GetLength(1)));
  EXPECT_EQ("0123456789", Text(digits[0], digits.GetLength(0)));
  struct Word {
    const wchar_t* text;
    DWORD status;
  } analysed[] = {{L"21st", 0}, {L"1000th", 0}, {L"th", 0}, {L"2x1st", 3}, {L"21sth", 3},
                  // Flag bit 1 clear: not a rule of ordinary word analysis.
                  {L"km", 3}};
  for (const Word& w : analysed) {
    CAnalysisResult result = {};
    processor->AnalyseWord(w.text, result);
    EXPECT_EQ(w.status, result.Status) << Narrow(w.text);
    if (w.status == 0) {
      EXPECT_TRUE(result.Properties & FormPropertyTemplate) << Narrow(w.text);
    }
  }
  CAnalysisWord ordinal(processor, L"21st");
  CInternalFormArray forms;
  CTemplateFormMorphoAnalyser(ordinal, 0, forms).processWordRules();
  ASSERT_EQ(1, forms.GetSize());
  EXPECT_EQ(1u, forms[0]->GetGrammarValue().GetLow());
  CAnalysisWord unit(processor, L"kmh");
  forms.RemoveAll();
  CTemplateFormMorphoAnalyser(unit, AF_OnlyFlag0Rules | AF_CompositePartOnly, forms).processWordRules();
  ASSERT_EQ(1, forms.GetSize());
  EXPECT_EQ(3u, forms[0]->GetGrammarValue().GetLow());
}

// Composite statements become the model's rule table, their parts' lists
// the value block, and the analysis of the generated files reads
// compounds by them.
TEST_F(MiniMorphFiles_, CompositeStatementsWriteTheRuleTable) {
  const std::string description =
      "category PartOfSpeech Noun Verb\ncategory Type Common\ncategory Number Singular Plural\n"
      "row Noun Number\nsymbols abcdefghijklmnopqrstuvwxyz-\nseparators -\ninflexion - s\n"
      "aclass A Noun+Singular Noun+Plural\naclass V Verb\n"
      "gclass N Noun A - s\ngclass W Verb V -\n"
      "function f0 |\nrule r0 f0 N\nrule r1 f0 W\nparadigm p0 Noun r0\nparadigm p1 Verb r1\n"
      "stem core1 nord N\nstem core1 ost N\nstem core1 wind N\nstem core1 go W\n"
      // A noun and a singular noun, written together, the second part
      // deciding; nouns joined by a hyphen, also inside longer words.
      "composite Noun Noun+Singular value=Noun major=2 result=1 percent=80\n"
      "composite Noun,Verb Noun separator=- apart first=0 confidence=2\n";
  Zent::CPtr<ILanguageProcessor> p = Open(MiniMorph(description));
  CLanguageDictionaries* processor = static_cast<CLanguageDictionaries*>(p.Get());
  const CMorphologicalLanguageModel& model = *processor->GetModel();
  Zent::CArray<int> all;
  model.GetAllCompositeRules(all);
  ASSERT_EQ(2, all.GetSize());
  // Lists in the value block: {Noun} at 0, {Noun+Singular} at 16, {Noun,
  // Verb} at 32, {Noun} at 56 (a count, a word, 8 bytes a value).
  const DWORD words[2][15] = {
      {0, 16, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 | 7 << 4 | 7 << 7 | 1 << 10, 80, 0},
      {32, 56, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 | 0 << 4 | 7 << 7 | 7 << 10 | 1 << 13 | 2 << 14,
       100, '-'},
  };
  for (int r = 0; r < 2; ++r) {
    CCompositeRule rule(model, r);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(words[r][i], rule.GetWord(i)) << "rule " << r << " word " << i;
  }
  CCompositeRule together(model, 0), hyphen(model, 1);
  EXPECT_EQ(2, together.GetMajorPart());
  EXPECT_EQ(1, together.GetResultCaseType());
  EXPECT_EQ(-1, together.GetFirstPartCaseType());
  EXPECT_EQ(0, hyphen.GetFirstPartCaseType());
  EXPECT_TRUE(hyphen.AllowsSeparatedParts());
  EXPECT_EQ(2, hyphen.ConfidenceRule());
  const DWORD noun = 1, verb = 2, plural = 2u << 10;
  EXPECT_TRUE(together.GetGrammarValuesList(CompositeSecondPart, CGrammarValue(&model.GetMasksTable(), noun | 1u << 10, 0)));
  EXPECT_FALSE(together.GetGrammarValuesList(CompositeSecondPart, CGrammarValue(&model.GetMasksTable(), noun | plural, 0)));
  EXPECT_TRUE(hyphen.GetGrammarValuesList(CompositeFirstPart, CGrammarValue(&model.GetMasksTable(), verb, 0)));
  struct Word {
    const wchar_t* text;
    int readings;
  } words2[] = {{L"nordost", 1}, {L"nordosts", 0} /* the second part singular */, {L"nord-ost", 1},
                {L"go-wind", 1}, {L"gowind", 0} /* no verb before a noun written together */, {L"nordxyz", 0}};
  for (const Word& w : words2) {
    CInternalFormArray results;
    CCompoundFormMorphoAnalyser(CAnalysisWord(processor, w.text), 0, 0, results).Analyse();
    EXPECT_EQ(w.readings, results.GetSize()) << Narrow(w.text);
  }
}

// haus: a word and a first part; tuer: only a last part, singular or plural.
const char* const kCompoundParts =
    "category PartOfSpeech Noun\ncategory Type Common Whole\ncategory Number Singular Plural\n"
    "category Compound First Last\nrow Noun Number Compound\npartonly Compound First Last\n"
    "symbols abcdefghijklmnopqrstuvwxyz\ninflexion - s\n"
    "aclass A Noun+Singular Noun+Plural\naclass F Noun+First\naclass L Noun+Singular+Last Noun+Plural+Last\n"
    "gclass N Noun A - s\ngclass F Noun F -\ngclass L Noun L - s\n"
    "function f0 |\nrule r0 f0 N\nrule r1 f0 F\nrule r2 f0 L\n"
    "paradigm p0 Noun r0\nparadigm p1 Noun r1\nparadigm p2 Noun r2\n"
    "stem core1 haus N\nstem core1 haus F\nstem core1 tuer L\n";

// The compounds a word reads as, "first+second" each, with "=value>primary
// form" when asked; no compound may be a part only.
std::string CompoundReadings(CLanguageDictionaries* processor, const wchar_t* word, bool values) {
  CInternalFormArray results;
  CCompoundFormMorphoAnalyser(CAnalysisWord(processor, word), 0, 0, results).Analyse();
  std::string got;
  for (int i = 0; i < results.GetSize(); ++i) {
    CDoubleForm* compound = static_cast<CDoubleForm*>(results[i].Get());
    EXPECT_FALSE(compound->IsCompositePartOnly()) << Narrow(word);
    got += (got.empty() ? "" : " ") + Narrow(compound->GetFirstPart()->GetText(0)) + "+" +
           Narrow(compound->GetSecondPart()->GetText(0));
    if (values)
      got += "=" + Narrow(GetGrammarValueText(compound->GetGrammarValue())) + ">" +
             Narrow(compound->GetLexeme()->GetPrimaryFormText(0));
  }
  return got;
}

// Part-only grammemes: a form that carries one is no word by itself, only
// a part of a compound; a compound of such parts is a word.
TEST_F(MiniMorphFiles_, PartOnlyGrammemesKeepFormsToCompounds) {
  const std::string description = std::string(kCompoundParts) + "composite Noun+First Noun+Last value=Noun\n";
  Zent::CPtr<ILanguageProcessor> p = Open(MiniMorph(description));
  CLanguageDictionaries* processor = static_cast<CLanguageDictionaries*>(p.Get());
  const CGrammarCategoriesMasksTable& masks = processor->GetModel()->GetMasksTable();
  // Number from bit 10, two bits; Compound from bit 12.
  const DWORD noun = 1, singular = 1u << 10, first = 1u << 12, last = 2u << 12;
  EXPECT_TRUE(CGrammarValue(&masks, noun | first, 0).IsCompositePartOnly());
  EXPECT_TRUE(CGrammarValue(&masks, noun | singular | last, 0).IsCompositePartOnly());
  EXPECT_FALSE(CGrammarValue(&masks, noun | singular, 0).IsCompositePartOnly());
  struct Lookup {
    const wchar_t* word;
    int lexemes;
  } lookups[] = {{L"haus", 1}, {L"tuer", 0}, {L"tuers", 0}};
  for (const Lookup& c : lookups) {
    CLexemeArray lexemes;
    CLemmatization(processor, 0).Lemmatize(CWideWord(c.word), lexemes);
    EXPECT_EQ(c.lexemes, lexemes.GetSize()) << Narrow(c.word);
  }
  struct Word {
    const wchar_t* text;
    const char* parts;  // "" when no reading
  } words[] = {{L"haustuer", "haus+tuer"}, {L"haustuers", "haus+tuers"}, {L"tuerhaus", ""}, {L"haushaus", ""}};
  for (const Word& w : words) EXPECT_EQ(w.parts, CompoundReadings(processor, w.text, false)) << Narrow(w.text);
}

// A compound whose end part is its major part takes that part's number;
// the rule's value is of a type whose row has no Compound category, so the
// end part's part-only grammeme stays behind and the compound is a word.
TEST_F(MiniMorphFiles_, ACompoundOfItsOwnTypeTakesItsEndPartsNumber) {
  const std::string description =
      std::string(kCompoundParts) + "row Noun+Whole Number\ncomposite Noun+First Noun+Last value=Noun+Whole major=2\n";
  Zent::CPtr<ILanguageProcessor> p = Open(MiniMorph(description));
  CLanguageDictionaries* processor = static_cast<CLanguageDictionaries*>(p.Get());
  struct Word {
    const wchar_t* text;
    const char* reading;  // parts=value>the lexeme's primary form; "" when none
  } words[] = {{L"haustuer", "haus+tuer=Noun Whole Singular>haustuer"},
               {L"haustuers", "haus+tuers=Noun Whole Plural>haustuer"},
               {L"tuerhaus", ""},
               {L"haus", ""}};
  for (const Word& w : words) EXPECT_EQ(w.reading, CompoundReadings(processor, w.text, true)) << Narrow(w.text);
}

TEST(MiniMorph, BadStatementsNameTheirLine) {
  const char* cases[] = {
      "model x 1033",
      "category PartOfSpeech Noun\ncategory T\ngclass N Verb - -",
      "category PartOfSpeech Noun\ncategory T\naclass A Noun+Plural",
      "stem core9 cat N",
      "inflexion s\ngclass N Noun A es",
      "function f cutstringbackwards \"y\"",
      "category PartOfSpeech Noun\ncategory T\ntemplate Noun - 0123456789",
      "category PartOfSpeech Noun\ncategory T\ntemplate Noun st,,nd 0123456789 -",
      "category PartOfSpeech Noun\ncategory T\nfixedtemplate Noun km flags=65536",
      "category PartOfSpeech Noun\ncategory T\ncomposite Noun Noun separator=--",
      "category PartOfSpeech Noun\ncategory T\ncomposite Noun Noun major=3",
      "category PartOfSpeech Noun\ncategory T\ncomposite Noun,,Noun Noun",
      "category PartOfSpeech Noun\ncategory T\ncomposite Noun",
      "category PartOfSpeech Noun\ncategory T\ncategory Compound First\npartonly Part First",
      "category PartOfSpeech Noun\ncategory T\ncategory Compound First\npartonly Compound Last",
      "category PartOfSpeech Noun\ncategory T\npartonly PartOfSpeech Noun",
      "frobnicate",
  };
  for (const char* description : cases) {
    try {
      MiniMorph(description);
      ADD_FAILURE() << description;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("line ", 0), 0u) << e.what();
    }
  }
}
