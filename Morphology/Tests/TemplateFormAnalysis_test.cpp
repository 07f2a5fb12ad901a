// Template forms over a lexicon whose model holds template strings, prefix
// symbols and a rule table: the whole-word pass, the prefix pass, rule
// selection and the template lexeme.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "FormsFixture.h"
#include "LexiconFixture.h"
#include "TemplateFormAnalysis.h"
#include "WordAnalysis.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Strings: 0 "", 1 the toy model's, 2 "st", 3 the digits, 4 "km", 5 "kmh".
// List at 8: ["km", "kmh"]; list 0 is a placeholder.
const DWORD kEmpty = 0, kSt = 2, kDigits = 3, kKmList = 0x80000008;

// The second argument is the low value plus 0x100. Each record of kRules has its own low value,
// and a form carries it in its grammar value, so a low value found in a test tells which rule made
// the form.
std::string Rule(DWORD low, DWORD prefix, DWORD suffix, DWORD symbols, unsigned flags) {
  return TemplateRuleRecord(low, 0x100 + low, prefix, suffix, symbols, flags);
}

// R0 digits + "st" (both flags); R1 the fixed words km, kmh; R2 as R0
// without flags; R3 as R0 with flag bit 1 only.
const std::string kRules = Rule(0x11, kEmpty, kSt, kDigits, 3) + Rule(0x55, FixedFormRule, kKmList, 0, 3) +
                           Rule(0x33, kEmpty, kSt, kDigits, 0) + Rule(0x44, kEmpty, kSt, kDigits, 2);

// The rules in the model file, beside the strings they name.
struct TemplateLexicon {
  // The edit has to be in place before Load, the call that makes the processor from the lexicon.
  TemplateLexicon() {
    lexicon.editModel = [](ModelWriter& w) {
      // The position in this list is the index that the constants above and the lists below refer
      // to, so a new string belongs at the end: put before "st", it would shift kSt, kDigits and
      // the two list entries.
      w.sections[kTemplateStrings] = Storage({TextElement(u""), TextElement(u"\uFFFD\uFFFD\uFFFDy"),
                                              TextElement(u"st"), TextElement(u"0123456789"), TextElement(u"km"),
                                              TextElement(u"kmh")});
      // The first list, a count and one index, takes the first 8 bytes and so puts the second at
      // offset 8, which is the low part of kKmList. A longer first list would need another
      // kKmList.
      w.sections[kTemplateStringLists] = Block(CountedList({0}) + CountedList({4, 5}));
      // The count is given apart from the records and must follow kRules when a rule is added or
      // removed.
      w.sections[kTemplateRules] = Array(4, kRules);
      // These are the characters the model counts as template symbols. "x" and "a" are among them,
      // so "2a1st" and "kmhx" fail on the rules themselves, while "21st!" already holds a
      // character from outside the set.
      std::u16string symbols = u"0123456789stkmhxa";
      Bytes b;
      for (char16_t c : symbols) b.u16(c);
      w.sections[kPrefixes] = Array(static_cast<uint32_t>(symbols.size()), b.str());
    };
    processor = lexicon.Load();
  }
  Lexicon lexicon;
  CLanguageDictionaries* processor;
};

// Both parts are compared because several rules can give the same text: "21st" with 0x11 and with
// 0x44 are two results. The ordering is what std::set needs, the equality what EXPECT_EQ needs.
struct Found {
  std::wstring body;
  DWORD low;
  bool operator<(const Found& o) const { return body != o.body ? body < o.body : low < o.low; }
  bool operator==(const Found& o) const { return body == o.body && low == o.low; }
};
std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << std::string(f.body.begin(), f.body.end()) << "/" << f.low;
}

// Order and repeats are lost in the set, so a rule that gave the same form twice would go
// unnoticed here. Tests that depend on the number of forms ask the array for its size instead.
std::set<Found> Collect(CInternalFormArray& forms) {
  std::set<Found> found;
  for (int i = 0; i < forms.GetSize(); ++i) {
    EXPECT_TRUE(forms[i]->GetProperties() & FormPropertyTemplate);
    found.insert({forms[i]->GetBody().GetText(), forms[i]->GetGrammarValue().GetLow()});
  }
  return found;
}

// Runs the whole-word pass alone, without the word analyser around it, so that no dictionary form
// can mix with the template forms.
std::set<Found> WholeWord(CLanguageDictionaries* p, const wchar_t* word, DWORD flags) {
  CAnalysisWord w(p, word);
  CInternalFormArray forms;
  CTemplateFormMorphoAnalyser(w, flags, forms).processWordRules();
  return Collect(forms);
}

// The counterpart of WholeWord for the prefix pass: the bodies it returns are beginnings of the
// word, such as "21st" for "21stx".
std::set<Found> Beginnings(CLanguageDictionaries* p, const wchar_t* word, DWORD flags) {
  CAnalysisWord w(p, word);
  CInternalFormArray forms;
  CTemplateFormMorphoAnalyser(w, flags, forms).processPrefixRules();
  return Collect(forms);
}

}  // namespace

// The flags choose among the three rules of the same pattern. With 0, bit 1 is required, which
// leaves 0x11 (flags 3) and 0x44 (flags 2). AF_CompositePartOnly lets in 0x33 (flags 0) too, and
// AF_OnlyFlag0Rules keeps only 0x11, the one with bit 0. The row "st" shows that the pattern needs
// no digit at all.
TEST(TemplateForms, WholeWord) {
  TemplateLexicon t;
  struct Row {
    const wchar_t* word;
    DWORD flags;
    std::set<Found> forms;
  } rows[] = {
      // Ordinary word analysis: only rules with flag bit 1.
      {L"21st", 0, {{L"21st", 0x11}, {L"21st", 0x44}}},
      {L"21st", AF_CompositePartOnly, {{L"21st", 0x11}, {L"21st", 0x33}, {L"21st", 0x44}}},
      {L"21st", AF_OnlyFlag0Rules | AF_CompositePartOnly, {{L"21st", 0x11}}},
      {L"2st", 0, {{L"2st", 0x11}, {L"2st", 0x44}}},
      {L"st", 0, {{L"st", 0x11}, {L"st", 0x44}}},
      // A letter among the digits; a character that is no template symbol.
      {L"2a1st", 0, {}},
      {L"21st!", 0, {}},
      {L"21sth", 0, {}},
      {L"21", 0, {}},
      // Fixed words are whole words.
      {L"km", 0, {{L"km", 0x55}}},
      {L"kmh", 0, {{L"kmh", 0x55}}},
      {L"kmhx", 0, {}},
      {L"KM", 0, {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.forms, WholeWord(t.processor, row.word, row.flags))
        << std::string(row.word, row.word + wcslen(row.word)) << " " << row.flags;
}

// The flags select rules as in the whole-word pass, but text may follow the match. In "21st21st"
// the pattern stops after the first "st", since a digit cannot follow the suffix, and in "yz21st"
// nothing matches because a match must start at the first character.
TEST(TemplateForms, Beginnings) {
  TemplateLexicon t;
  struct Row {
    const wchar_t* word;
    DWORD flags;
    std::set<Found> forms;
  } rows[] = {
      // The fixed words each give a form; a pattern gives the longest beginning.
      {L"kmhx", AF_CompositePartOnly, {{L"km", 0x55}, {L"kmh", 0x55}}},
      {L"21stx", AF_CompositePartOnly, {{L"21st", 0x11}, {L"21st", 0x33}, {L"21st", 0x44}}},
      {L"21stxyz", 0, {{L"21st", 0x11}, {L"21st", 0x44}}},
      {L"21st21st", AF_OnlyFlag0Rules, {{L"21st", 0x11}}},
      {L"yz21st", AF_CompositePartOnly, {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.forms, Beginnings(t.processor, row.word, row.flags))
        << std::string(row.word, row.word + wcslen(row.word)) << " " << row.flags;
}

TEST(TemplateForms, InWordAnalysis) {
  TemplateLexicon t;
  CAnalysisResult result = {};
  t.processor->AnalyseWord(L"21st", result);
  EXPECT_EQ(0u, result.Status);
  EXPECT_TRUE(result.Properties & FormPropertyTemplate);
  // No template analysis asked for.
  CAnalysisWord w(t.processor, L"21st");
  CInternalFormArray forms;
  // This run must leave the array empty, because the next one appends to the same array and its
  // count of 2 stands for rules 0x11 and 0x44 alone.
  CLanguageMorphoAnalyser(AF_NoTemplates | AF_NoCompounds, w, forms).Analyse();
  EXPECT_EQ(0, forms.GetSize());
  CLanguageMorphoAnalyser(AF_NoCompounds, w, forms).Analyse();
  EXPECT_EQ(2, forms.GetSize());
  // The prefix search of compounds finds template beginnings too.
  CAnalysisWord start(t.processor, L"21stcat");
  CInternalFormArray beginnings;
  // The three beginnings are "21st" from 0x11, 0x33 and 0x44. The last needs only bit 1, and 0x33
  // comes in through AF_CompositePartOnly.
  CLanguageMorphoAnalyser(AF_NoCompounds | AF_CompositePartOnly, start, beginnings).GetPrefixes();
  EXPECT_EQ(3, beginnings.GetSize());
}

// Rule 0 is a pattern and rule 1 a list of fixed words, and each method takes only one of the two
// kinds. The caller has to look at the kind first, as a wrong one ends in an assertion.
TEST(TemplateForms, RuleKindsThatDoNotFit) {
  TemplateLexicon t;
  CAnalysisWord w(t.processor, L"21st");
  CInternalFormArray forms;
  CTemplateFormMorphoAnalyser a(w, 0, forms);
  const CTemplateRuleTable& rules = t.processor->GetModel()->GetTemplateRules();
  ASSERT_EQ(4, rules.GetCount());
  EXPECT_ASSERTION(a.checkFixedFormRuleApplicability(rules.GetRule(0)));
  EXPECT_ASSERTION(a.checkRuleApplicability(rules.GetRule(1)));
  EXPECT_ASSERTION(a.getFixedFormPrefixes(rules.GetRule(0)));
  EXPECT_ASSERTION(a.getPrefixes(rules.GetRule(1)));
  // The length of a beginning must lie within the word: for the four characters of "21st", 0 and 5
  // are the values just outside.
  EXPECT_ASSERTION(a.processPrefixResult(0, rules.GetRule(0)));
  EXPECT_ASSERTION(a.processPrefixResult(5, rules.GetRule(0)));
  EXPECT_EQ(0, forms.GetSize());
}

TEST(TemplateForms, Lexeme) {
  TemplateLexicon t;
  CInternalFormArray forms;
  CAnalysisWord w(t.processor, L"21st");
  CTemplateFormMorphoAnalyser(w, AF_CompositePartOnly, forms).processWordRules();
  ASSERT_EQ(3, forms.GetSize());
  // Each call of GetLexeme gives a new object, so lexemes have to be compared with IsSameLexeme
  // and not by pointer.
  Zent::CPtr<ILexeme> first = forms[0]->GetLexeme(), again = forms[0]->GetLexeme(), other = forms[1]->GetLexeme();
  ASSERT_TRUE(first.Get() && again.Get() && other.Get());
  EXPECT_NE(first.Get(), again.Get());
  EXPECT_EQ(LexemeByAnalysis, first->GetLexemeType());
  EXPECT_EQ(L"", Wide(first->GetParadigmId()));
  EXPECT_EQ(0, first->GetParadigmNumber());
  CLexeme* lexeme = dynamic_cast<CLexeme*>(first.Get());
  ASSERT_TRUE(lexeme);
  EXPECT_EQ(static_cast<int>(NoGParadigmIndex), lexeme->GetParadigmIndex());
  EXPECT_TRUE(lexeme->IsSameLexeme(Zent::CPtr<CLexeme>(dynamic_cast<CLexeme*>(again.Get()))));
  // Same text, another grammar value.
  EXPECT_FALSE(lexeme->IsSameLexeme(Zent::CPtr<CLexeme>(dynamic_cast<CLexeme*>(other.Get()))));
  CInternalFormArray own;
  first->GetForms(own);
  // A template lexeme has no paradigm to inflect by, so its only form is the one it was made from,
  // with the same text and grammar value.
  ASSERT_EQ(1, own.GetSize());
  EXPECT_EQ(L"21st", std::wstring(own[0]->GetBody().GetText()));
  EXPECT_EQ(forms[0]->GetGrammarValue().GetLow(), own[0]->GetGrammarValue().GetLow());
  EXPECT_EQ(L"21st", Wide(first->GetPrimaryFormText(CaseTypeAsStored)));
}
