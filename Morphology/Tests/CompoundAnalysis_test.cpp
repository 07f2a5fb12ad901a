// Compound-word analysis over the toy lexicon with composite rules: the
// separator and rule tests of arcs, the reading of words as compounds, the
// passes, the bound on the work, and the analysis through word analysis,
// the components of dictionary forms and the processor's compound slots.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "AnalysisStages.h"
#include "AssertionProbe.h"
#include "CompoundAnalysis.h"
#include "CompoundFixture.h"
#include "DictionaryForm.h"
#include "DoubleForm.h"
#include "FormsFixture.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const uint32_t kAny = SeparatorAny, kSome = SeparatorSome;

// A rule of two nouns making a noun, any text.
CompoundRule Rule(uint32_t separator = 0, bool separatedParts = false) {
  CompoundRule r;
  r.firstList = r.secondList = kListNoun;
  r.value = kNoun;
  r.firstTemplates = r.secondTemplates = kAnyTextTemplate;
  r.separator = separator;
  // This is the switch that the test names below call bit 13: it lets the rule join parts into a
  // piece of a longer word and not just into the whole word.
  r.separatedParts = separatedParts;
  return r;
}

// The first noun form of a word.
Zent::CPtr<CInternalForm> Noun(CLanguageDictionaries* p, const wchar_t* word) {
  // Runs the dictionary analysis alone, so a word that can only be read as a compound gives a null
  // pointer. Callers that go on to use the form must know the word is in the lexicon.
  CAnalysisWord w(p, word);
  CInternalFormArray forms;
  CDictionaryFormMorphoAnalyser(w, forms, 0).Analyse();
  // The part of speech sits in the low five bits of the grammar value, so a noun with further
  // categories set above them is still found.
  for (int i = 0; i < forms.GetSize(); ++i)
    if (forms[i]->HasGrammarValue() && (forms[i]->GetGrammarValue().GetLow() & 0x1F) == kNoun) return forms[i];
  return Zent::CPtr<CInternalForm>();
}

// A noun form of a stem with flag B (form property 0x400): it must stand
// apart.
Zent::CPtr<CInternalForm> ApartNoun(CLanguageDictionaries* p) {
  // Built by hand from a stem and not looked up in the lexicon. GetAttributes fills a separate
  // copy here, so setting the flag does not touch the first stem, and a second one is made from
  // its text and the changed attributes. Returns a null pointer if the factory gives no form.
  CStem stem = MakeStem(u"ost", LG0, 0, 0, LPN);
  CStemAttributes attributes = stem.GetAttributes();
  attributes.flags[3] = 1;
  CInternalFormArray forms;
  CDictionaryFormFactory(p, CStem(stem.GetText(), attributes), EmptyInflexion(), DT_Core1, false, -1)
      .CreateForms(forms);
  return forms.GetSize() ? forms[0] : Zent::CPtr<CInternalForm>();
}

// A two-part form is shown as its structure, such as "nord+ost", with brackets round inner joins.
// Any other form is marked "simple ", so a plain dictionary form that slipped into the results
// would fail a comparison.
std::vector<std::wstring> Structures(const CInternalFormArray& forms) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < forms.GetSize(); ++i) {
    CDoubleForm* form = dynamic_cast<CDoubleForm*>(forms[i].Get());
    texts.push_back(form ? Wide(form->describeStructure(0, 0, 0, 0)) : L"simple " + Wide(forms[i]->GetText(0)));
  }
  return texts;
}

// The readings come back in the order in which the analysis added them, and the tests that compare
// whole vectors depend on it.
std::vector<std::wstring> Compounds(CLanguageDictionaries* p, const wchar_t* word, DWORD flags = 0) {
  CInternalFormArray results;
  CCompoundFormMorphoAnalyser(CAnalysisWord(p, word), 0, flags, results).Analyse();
  return Structures(results);
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

// Tests every pairing of a rule's separator with what an arc knows of its own. Both sides are not
// treated alike: the rule without separator refuses '-' and kSome on the first part but accepts
// them on the second. The hyphen rule refuses 0 and '/' on either side and accepts both open
// values.
TEST(CompoundArcs, SeparatorTests) {
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {Rule(0), Rule('-')});
  CLanguageDictionaries* p = lexicon.Load();
  const CMorphologicalLanguageModel& model = *p->GetModel();
  CCompositeRule together(model, 0), hyphen(model, 1);
  Zent::CPtr<CInternalForm> noun = Noun(p, L"ost"), apart = ApartNoun(p);
  ASSERT_FALSE(noun.IsNull());
  ASSERT_FALSE(apart.IsNull());
  ASSERT_NE(0u, apart->GetProperties() & FormPropertyFlagB);
  struct Row {
    const CCompositeRule* rule;
    uint32_t separator;
    bool first, second;
  } rows[] = {
      {&together, 0, true, true},    {&together, kAny, true, true}, {&together, kSome, false, true},
      {&together, '-', false, true}, {&hyphen, '-', true, true},    {&hyphen, kSome, true, true},
      {&hyphen, kAny, true, true},   {&hyphen, 0, false, false},    {&hyphen, '/', false, false},
  };
  for (const Row& row : rows) {
    // The same separator is given on both sides of the arc, so one arc serves the test of the
    // first part and of the second.
    CCompoundArc arc(1, row.separator, noun.Get(), row.separator, 4);
    EXPECT_EQ(row.first, arc.separatorFitsFirstPart(*row.rule)) << (row.rule == &hyphen) << " " << row.separator;
    EXPECT_EQ(row.second, arc.separatorFitsSecondPart(*row.rule)) << (row.rule == &hyphen) << " " << row.separator;
    // A form that must stand apart fits no rule without separator.
    CCompoundArc stranded(1, row.separator, apart.Get(), row.separator, 4);
    if (row.rule == &together) {
      EXPECT_FALSE(stranded.separatorFitsFirstPart(*row.rule)) << row.separator;
      EXPECT_FALSE(stranded.separatorFitsSecondPart(*row.rule)) << row.separator;
    } else {
      // Under the hyphen rule the flag changes nothing for the first part: the expected value is
      // the one of the ordinary noun.
      EXPECT_EQ(row.first, stranded.separatorFitsFirstPart(*row.rule)) << row.separator;
    }
  }
}

// An arc keeps one rule for each side: the first in the list that accepts it as a second part, and
// the first that accepts it as a first part. The two are independent, which is why rule 0 and rule
// 3 can both be noted on one arc.
TEST(CompoundArcs, FirstApplicableRulesOfEachSide) {
  // Rule 0 takes a noun only second, rule 3 only first; 1 and 2 neither.
  CompoundRule secondOnly = Rule(), firstOnly = Rule(), neither = Rule();
  secondOnly.firstList = kListVerb;
  firstOnly.secondList = kListVerb;
  neither.firstList = neither.secondList = kListVerb;
  // A rule whose lists are missing fails an assertion when it is tested.
  CompoundRule broken = Rule();
  broken.firstList = broken.secondList = 0xFFFFFFFF;
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {secondOnly, neither, neither, firstOnly, broken});
  CLanguageDictionaries* p = lexicon.Load();
  const CMorphologicalLanguageModel& model = *p->GetModel();
  Zent::CPtr<CInternalForm> ost = Noun(p, L"ost");
  CDictWord word = CreateDictWord(L"nordostwind");

  CCompositeRuleList rules;
  for (int i = 0; i < 5; ++i) rules.Add(i);
  // In "nordostwind" nord covers 0 to 4, ost 4 to 7 and wind 7 to 11, so this arc has neighbours
  // on both sides and can be either part.
  CCompoundArc inner(4, 0, ost.Get(), 0, 7);
  // Rule 4 would fail an assertion if it were tried. The search must therefore end at rule 3, when
  // both sides have their rule.
  EXPECT_TRUE(inner.FindApplicableRules(word, model, rules, false));
  EXPECT_EQ(0, inner.GetSecondPartRule());
  EXPECT_EQ(3, inner.GetFirstPartRule());
  EXPECT_FALSE(inner.GetText() != CreateDictWord(L"ost")) << "read from the word at the arc's start";

  // From 0 to the end of the word the arc is neither part: no rule is tried.
  CCompoundArc whole(0, 0, ost.Get(), 0, 11);
  CCompositeRuleList onlyBroken;
  onlyBroken.Add(4);
  // An empty text means that no assertion failed, which shows that the broken rule was not even
  // tried.
  EXPECT_EQ("", ZentTest::FailedAssertion([&] { EXPECT_FALSE(whole.FindApplicableRules(word, model, onlyBroken, true)); }));
  EXPECT_EQ(-1, whole.GetFirstPartRule());
  EXPECT_EQ(-1, whole.GetSecondPartRule());
  // Any other arc tries it.
  CCompoundArc middle(4, 0, ost.Get(), 0, 7);
  EXPECT_NE("", ZentTest::FailedAssertion([&] { middle.FindApplicableRules(word, model, onlyBroken, false); }));
  // No candidates: nothing is found.
  CCompoundArc none(4, 0, ost.Get(), 0, 7);
  EXPECT_FALSE(none.FindApplicableRules(word, model, CCompositeRuleList(), false));
}

TEST(CompoundArcs, AgreementAndCaseOfTheParts) {
  // Rule 0: the parts agree in Number (category 2); rule 1: the first part
  // written with a capital.
  CompoundRule agree = Rule(), capital = Rule();
  // The agreement field has one bit for each category, so 1 << 2 asks for category 2 alone.
  agree.agreement = 1u << 2;
  capital.firstCase = 1;
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {agree, capital});
  CLanguageDictionaries* p = lexicon.Load();
  const CMorphologicalLanguageModel& model = *p->GetModel();
  CCompositeRule agreeRule(model, 0), capitalRule(model, 1);
  CDictWord word = CreateDictWord(L"catcats");
  Zent::CPtr<CInternalForm> cat = Noun(p, L"cat"), cats = Noun(p, L"cats"), cat2 = Noun(p, L"cat");
  // cats covers 3 to 7 of "catcats", while the singular covers 3 to 6 and ends inside the word.
  // Both start where the first cat ends, so either can be its second part.
  CCompoundArc a(0, 0, cat.Get(), 0, 3), plural(3, 0, cats.Get(), 0, 7), singular(3, 0, cat2.Get(), 0, 6);
  CCompositeRuleList rules;
  rules.Add(0);
  // Run on each arc before the matching tests for what it leaves in the arc; the result is not
  // looked at. Only rule 0 is in the list, and the capital rule is tested directly below.
  for (CCompoundArc* arc : {&a, &plural, &singular}) arc->FindApplicableRules(word, model, rules, false);
  EXPECT_FALSE(a.MatchesRule(plural, agreeRule, model)) << "singular and plural";
  EXPECT_TRUE(a.MatchesRule(singular, agreeRule, model));
  // The capital is looked for in the word as written, and "catcats" begins with a small letter.
  EXPECT_FALSE(a.MatchesFirstPart(capitalRule, model)) << "cat is written small";
  EXPECT_TRUE(a.MatchesFirstPart(agreeRule, model));
}

// Each row gives the rules, a word and the full list of readings in order. An empty list means
// that the word has no compound reading, which is a normal result and not an error. Two equal
// rules each give a reading of their own, so readings are not merged by structure.
TEST(CompoundAnalysis, WordsReadAsCompounds) {
  struct Row {
    const char* name;
    std::vector<CompoundRule> rules;
    const wchar_t* word;
    std::vector<std::wstring> readings;
  } rows[] = {
      {"written together", {Rule(0)}, L"nordost", {L"nord+ost"}},
      {"with a hyphen", {Rule('-')}, L"nord-ost", {L"nord+ost"}},
      {"a hyphen rule does not join parts written together", {Rule('-')}, L"nordost", {}},
      {"a rule without separator does not join across one", {Rule(0)}, L"nord-ost", {}},
      {"a hyphen at the start is no separator", {Rule('-')}, L"-nordost", {}},
      {"nor at the end", {Rule('-')}, L"nordost-", {}},
      {"written in capitals", {Rule(0)}, L"NORDOST", {L"nord+ost"}},
      {"a one-character word", {Rule(0)}, L"a", {}},
      {"two one-character parts", {Rule(0)}, L"ab", {L"a+b"}},
      {"no such part", {Rule(0)}, L"nordxyz", {}},
      {"without bit 13 no inner join", {Rule(0)}, L"nordostwind", {}},
      {"with bit 13 both ways", {Rule(0, true)}, L"nordostwind", {L"nord+(ost+wind)", L"(nord+ost)+wind"}},
      {"two rules give two readings", {Rule(0), Rule(0)}, L"nordost", {L"nord+ost", L"nord+ost"}},
  };
  for (const Row& row : rows) {
    // The rules are part of the lexicon's model, so each row needs a lexicon of its own.
    Lexicon lexicon;
    UseCompoundLexicon(lexicon, row.rules);
    CLanguageDictionaries* p = lexicon.Load();
    EXPECT_EQ(row.readings, Compounds(p, row.word)) << row.name;
  }
}

// For "nordostwind" the join nord+(ost+wind) would need ost+wind as an inner piece. Rule 0 refuses
// it because its second part is not "ost", and rule 1 may not build inner pieces. So rule 0 makes
// nord+ost first and rule 1 adds wind to finish the word.
TEST(CompoundAnalysis, OnlyABitThirteenRuleBuildsTheInnerJoin) {
  // Rule 0 joins nord and ost inside a word (its second part must be
  // "ost"); rule 1 joins only whole words.
  CompoundRule inner = Rule(0, true), whole = Rule(0);
  inner.secondTemplates = kOstTextTemplate;
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {inner, whole});
  CLanguageDictionaries* p = lexicon.Load();
  EXPECT_EQ(std::vector<std::wstring>({L"(nord+ost)+wind"}), Compounds(p, L"nordostwind"));
  // Here nord+ost is the whole word, so both rules apply and each gives a reading.
  EXPECT_EQ(std::vector<std::wstring>({L"nord+ost", L"nord+ost"}), Compounds(p, L"nordost"));
  // Only rule 1 is left, since wind does not pass rule 0's template.
  EXPECT_EQ(std::vector<std::wstring>({L"ost+wind"}), Compounds(p, L"ostwind"));
}

TEST(CompoundAnalysis, SeparatorsAndArcs) {
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {Rule('-')});
  lexicon.Part(DT_Core1).push_back({u"nordost", LG0, LPN});
  CLanguageDictionaries* p = lexicon.Load();
  CInternalFormArray results;
  CCompoundFormMorphoAnalyser analyser(CAnalysisWord(p, L"nord-ost"), 0, 0, results);
  ASSERT_TRUE(analyser.Analyse());
  // The positions run from 0 to the word's length, 8, and the end position is a valid question
  // with the answer no. 9 is out of range and fails an assertion.
  for (int v = 0; v <= 8; ++v) EXPECT_EQ(v == 4, analyser.isSeparatorSymbol(v)) << v;
  EXPECT_NE("", ZentTest::FailedAssertion([&] { analyser.isSeparatorSymbol(9); }));
  // nord ends before the hyphen and after it; ost starts after it.
  EXPECT_EQ(0, analyser.GetGraph().GetIncomingCount(4)) << "nothing goes on from before the hyphen";
  // The arc of nord takes the hyphen with it: four letters and the sign bring it to node 5, where
  // ost starts. That is how the two parts meet at one node although a sign stands between them.
  ASSERT_EQ(1, analyser.GetGraph().GetIncomingCount(5));
  CCompoundArc* nord = analyser.GetGraph().GetNode(5)->GetIncoming(0);
  EXPECT_EQ(static_cast<DWORD>('-'), nord->GetSeparatorAfter());
  ASSERT_EQ(1, analyser.GetGraph().GetOutgoingCount(5));
  // The same hyphen is noted on both neighbours, as the separator after nord and before ost, so
  // that a rule can test it from either side.
  EXPECT_EQ(static_cast<DWORD>('-'), analyser.GetGraph().GetNode(5)->GetOutgoing(0)->GetSeparatorBefore());

  // The dictionary holds "nordost": a piece from 0 never covers the word.
  Lexicon together;
  UseCompoundLexicon(together, {Rule(0)});
  together.Part(DT_Core1).push_back({u"nordost", LG0, LPN});
  CLanguageDictionaries* q = together.Load();
  CInternalFormArray readings;
  CCompoundFormMorphoAnalyser whole(CAnalysisWord(q, L"nordost"), 0, 0, readings);
  whole.Analyse();
  EXPECT_EQ(std::vector<std::wstring>({L"nord+ost"}), Structures(readings));
  // Only the arc of ost, from 4 to 7, enters the last node. Neither the dictionary's "nordost" nor
  // the finished compound is there as an arc from 0.
  ASSERT_EQ(1, whole.GetGraph().GetIncomingCount(7));
  EXPECT_EQ(4, whole.GetGraph().GetNode(7)->GetIncoming(0)->GetStart());
}

// "abc" has three one-letter pieces: the first pass can join two of them, and the second can
// complete the word. Flag 0x40 ends the work after a pass if the result array is not empty.
// Without results from the first pass the second still runs, and without the flag a filled array
// makes no difference.
TEST(CompoundAnalysis, PassesStopAtTheFirstResultsWhenAsked) {
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {Rule(0, true)});
  CLanguageDictionaries* p = lexicon.Load();
  struct Row {
    DWORD flags;
    bool prefilled;
    int passes;
  } rows[] = {{0, false, 2}, {0x40, false, 2}, {0x40, true, 1}, {0, true, 2}};
  for (const Row& row : rows) {
    CInternalFormArray results;
    // Stands for results that were there before the analysis; they count for flag 0x40 like its
    // own.
    if (row.prefilled) results.Add(Noun(p, L"cat"));
    CCompoundFormMorphoAnalyser analyser(CAnalysisWord(p, L"abc"), 0, row.flags, results);
    analyser.Analyse();
    EXPECT_EQ(row.passes, analyser.GetPassCount()) << row.flags << " " << row.prefilled;
  }
}

TEST(CompoundAnalysis, NoModelNoRulesNoReading) {
  Lexicon bare;
  bare.Part(DT_Core1).push_back({u"nord", LG0, LPN});
  bare.Part(DT_Core1).push_back({u"ost", LG0, LPN});
  EXPECT_TRUE(Compounds(bare.Load(), L"nordost").empty()) << "a model without composite rules";
  Lexicon noModel;
  UseCompoundLexicon(noModel, {Rule(0)});
  // The rules are set up first and the model is then left out, so the analysis must cope with a
  // processor that has no model at all.
  noModel.withModel = false;
  EXPECT_TRUE(Compounds(noModel.Load(), L"nordost").empty()) << "no model";
}

// Both rules join nord and ost, but only the reading of rule 1 may remain. The value of rule 0 has
// a 2 in the bits from 10 upwards in addition to the noun.
TEST(CompoundAnalysis, ReadingsOfPartOnlyRuleValuesAreDropped) {
  CompoundRule plural = Rule();
  plural.value = kNoun | 2u << 10;
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {plural, Rule()}, u"-/", true);
  CLanguageDictionaries* p = lexicon.Load();
  CInternalFormArray results;
  CCompoundFormMorphoAnalyser(CAnalysisWord(p, L"nordost"), 0, 0, results).Analyse();
  ASSERT_EQ(1, results.GetSize());
  // The index is the rule's place in the list given to the lexicon, so it tells which of two
  // readings of equal structure was kept.
  EXPECT_EQ(1, dynamic_cast<CCompoundForm*>(results[0].Get())->GetRuleIndex());
}

// Rule 0 makes a verb and rule 1 a noun out of the same two parts, so the rule index shows what
// the filter let through. A rule stays if its value fits at least one of the filter's values; with
// no fitting value there is no reading.
TEST(CompoundAnalysis, TheFilterChoosesTheRulesOfWholeWords) {
  CompoundRule verb = Rule();
  verb.value = kVerb;
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {verb, Rule()});
  CLanguageDictionaries* p = lexicon.Load();
  const CGrammarCategoriesMasksTable* table = &p->GetModel()->GetMasksTable();
  struct Row {
    std::vector<CGrammarValue> filter;
    std::vector<int> rules;
  } rows[] = {
      {{CGrammarValue(table, kNoun)}, {1}},
      {{CGrammarValue(table, kVerb)}, {0}},
      {{CGrammarValue(table, kInvariable)}, {}},
      {{CGrammarValue(table, kInvariable), CGrammarValue(table, kNoun | 1u << 10)}, {1}},
  };
  for (const Row& row : rows) {
    CGrammarValueFilter filter;
    for (const CGrammarValue& v : row.filter) filter.Add(v);
    CInternalFormArray results;
    CCompoundFormMorphoAnalyser(CAnalysisWord(p, L"nordost"), &filter, 0, results).Analyse();
    std::vector<int> rules;
    for (int i = 0; i < results.GetSize(); ++i) rules.push_back(dynamic_cast<CCompoundForm*>(results[i].Get())->GetRuleIndex());
    EXPECT_EQ(row.rules, rules);
  }
}

// A run of one-letter pieces can be joined in a number of ways that grows very fast with its
// length, so the analysis counts its rule tests and its joined arcs and stops at a maximum of
// either. Words of up to 80 characters are analysed; from 81 on no pass is made.
TEST(CompoundAnalysis, ManyShortPiecesFinishWithinTheBound) {
  Lexicon lexicon;
  // Two rules that join anything anywhere, written together or not.
  UseCompoundLexicon(lexicon, {Rule(0, true), Rule(0, true), Rule('-', true)});
  CLanguageDictionaries* p = lexicon.Load();
  struct Row {
    std::wstring word;
    bool analysed, bounded;
  } rows[] = {
      {std::wstring(80, L'a'), true, true},
      {std::wstring(40, L'a') + L"-" + std::wstring(39, L'b'), true, true},
      {std::wstring(6, L'a'), true, false},
      {std::wstring(81, L'a'), false, false},
      {std::wstring(200, L'a'), false, false},
  };
  for (const Row& row : rows) {
    CInternalFormArray results;
    CCompoundFormMorphoAnalyser analyser(CAnalysisWord(p, row.word.c_str()), 0, 0, results);
    analyser.Analyse();
    EXPECT_LE(analyser.GetRuleTestCount(), static_cast<int>(CompoundRuleTestsMax)) << row.word.size();
    EXPECT_LE(analyser.GetJoinedArcCount(), static_cast<int>(CompoundJoinedArcsMax)) << row.word.size();
    // bounded means that at least one of the two counts ended exactly at its maximum. Six letters
    // finish before either does.
    EXPECT_EQ(row.bounded, analyser.GetJoinedArcCount() == CompoundJoinedArcsMax ||
                               analyser.GetRuleTestCount() == CompoundRuleTestsMax)
        << row.word.size();
    EXPECT_EQ(row.analysed, analyser.GetPassCount() > 0) << row.word.size();
    if (row.word.size() > 16) {
      EXPECT_EQ(0, results.GetSize()) << "four passes never cover so many pieces";
    }
  }
}

// A pass can join two pieces that earlier passes made, so the longest piece at best doubles each
// time: 2, 4, 8 and 16 letters after four passes. A seventeenth letter would need a fifth.
TEST(CompoundAnalysis, FourPassesJoinAtMostSixteenPieces) {
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {Rule(0, true)});
  CLanguageDictionaries* p = lexicon.Load();
  EXPECT_FALSE(Compounds(p, std::wstring(16, L'a').c_str()).empty());
  EXPECT_TRUE(Compounds(p, std::wstring(17, L'a').c_str()).empty());
}

TEST(CompoundAnalysis, ThroughWordAnalysisAndTheProcessor) {
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {Rule(0)});
  CLanguageDictionaries* p = lexicon.Load();
  CFormArray forms;
  p->GetWordForms(L"nordost", 0, forms);
  ASSERT_EQ(1, forms.GetSize());
  EXPECT_EQ(L"nordost", Wide(forms[0]->GetText(0)));
  // The property marks a reading made of two parts; the dictionary word below must not have it.
  EXPECT_NE(0u, forms[0]->GetProperties() & FormPropertyTwoPart);
  // Not with compounds switched off, and not for words of the dictionary.
  p->GetWordForms(L"nordost", AF_NoCompounds, forms);
  // The array still held the form of the call before, so the call empties it even when it finds
  // nothing.
  EXPECT_EQ(0, forms.GetSize());
  p->GetWordForms(L"nord", 0, forms);
  ASSERT_EQ(1, forms.GetSize());
  EXPECT_EQ(0u, forms[0]->GetProperties() & FormPropertyTwoPart);
  CAnalysisResult result;
  p->AnalyseWord(L"Nordost", result);
  // Status 0 is given to a word that was read, here as a compound with a capital at its start, and
  // 3 to one with no reading.
  EXPECT_EQ(0u, result.Status);
  p->AnalyseWord(L"nordxyz", result);
  EXPECT_EQ(3u, result.Status);
}

// "nordwind" is itself in the dictionary as a noun, and both rules could join nord and wind. Its
// components are limited to rules that make the word's own grammar value, so the verb rule adds no
// second pair.
TEST(CompoundAnalysis, ComponentsOfADictionaryWordInItsOwnValue) {
  CompoundRule verb = Rule();
  verb.value = kVerb;
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {verb, Rule()});
  lexicon.Part(DT_Core1).push_back({u"nordwind", LG0, LPN});
  CLanguageDictionaries* p = lexicon.Load();
  Zent::CPtr<CInternalForm> nordwind = Noun(p, L"nordwind");
  ASSERT_FALSE(nordwind.IsNull());
  CFormComponentArray components;
  nordwind->GetComponents(0, components);
  ASSERT_EQ(1, components.GetSize()) << "the noun rule only";
  EXPECT_EQ(L"nord", Wide(components[0].first->GetText(0)));
  EXPECT_EQ(L"wind", Wide(components[0].second->GetText(0)));
  Noun(p, L"cat")->GetComponents(0, components);
  // components held a pair until this call; a word that is no compound empties the array.
  EXPECT_EQ(0, components.GetSize());
}

TEST(CompoundAnalysis, EachProcessorReadsCompoundsThroughItsOwnStages) {
  Lexicon withStages, without;
  for (Lexicon* lexicon : {&withStages, &without}) {
    UseCompoundLexicon(*lexicon, {Rule()});
    lexicon->Part(DT_Core1).push_back({u"nordwind", LG0, LPN});
  }
  CLanguageDictionaries* p = withStages.Load();
  CLanguageDictionaries* bare = without.Load();
  // Replaces the processor's stages with none and returns the ones it had, which are needed again
  // below. The other processor keeps its own: the setting belongs to one processor and is not
  // shared.
  const CAnalysisStages* own = bare->UseAnalysisStages(nullptr);
  ASSERT_TRUE(own != nullptr) << "a processor is made with its stages";
  struct Row {
    CLanguageDictionaries* processor;
    int compounds, components;
  } rows[] = {{p, 1, 1}, {bare, 0, 0}};
  // Without stages the processor still finds dictionary words, as Noun shows, but gives no
  // compounds and no components. Neither is an error.
  for (const Row& row : rows) {
    CFormArray forms;
    row.processor->GetWordForms(L"nordost", 0, forms);
    EXPECT_EQ(row.compounds, forms.GetSize());
    CFormComponentArray components;
    Noun(row.processor, L"nordwind")->GetComponents(0, components);
    EXPECT_EQ(row.components, components.GetSize());
  }
  // Putting the old stages back restores the compounds at once, without loading the lexicon again.
  bare->UseAnalysisStages(own);
  CFormArray forms;
  bare->GetWordForms(L"nordost", 0, forms);
  EXPECT_EQ(1, forms.GetSize()) << "its own stages back";
}

TEST(CompoundAnalysis, CompoundSlotsOfGivenParts) {
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {Rule(0), Rule('-')});
  // 40 + 40 + 1 is 81, one more than the 80 characters that can be analysed, while 40 + 39 + 1 is
  // just 80. One place is counted for a separator even if the reading has none. Different letters
  // show in the joined text which part came first.
  const std::u16string long40(40, u'q'), long39(39, u'r');
  lexicon.Part(DT_Core1).push_back({long40, LG0, LPN});
  lexicon.Part(DT_Core1).push_back({long39, LG0, LPN});
  CLanguageDictionaries* p = lexicon.Load();
  Zent::CPtr<CInternalForm> nord = Noun(p, L"nord"), ost = Noun(p, L"ost");
  Zent::CPtr<CInternalForm> q40 = Noun(p, std::wstring(40, L'q').c_str()), r39 = Noun(p, std::wstring(39, L'r').c_str());
  ASSERT_FALSE(q40.IsNull());
  ASSERT_FALSE(r39.IsNull());

  // Slot 15: 40 + 40 + 1 is too long and leaves the output alone.
  CFormArray forms;
  // Something is put into the array beforehand, so that a call that leaves it alone can be told
  // from one that empties it.
  forms.Add(Zent::CPtr<IForm>(nord.Get()));
  p->GetCompoundForms(q40.Get(), q40.Get(), 0, forms);
  EXPECT_EQ(1, forms.GetSize());
  EXPECT_EQ(L"nord", Wide(forms[0]->GetText(0)));
  p->GetCompoundForms(q40.Get(), r39.Get(), 0, forms);
  ASSERT_EQ(1, forms.GetSize()) << "emptied, then the one reading without separator";
  EXPECT_EQ(std::wstring(40, L'q') + std::wstring(39, L'r'), Wide(forms[0]->GetText(0)));
  // Two rules are loaded, but only the one without separator gives a reading here.
  p->GetCompoundForms(nord.Get(), ost.Get(), 0, forms);
  ASSERT_EQ(1, forms.GetSize());
  EXPECT_EQ(L"nordost", Wide(forms[0]->GetText(0)));

  // Slot 14: the text is made of the parts and the pair's separator.
  struct Row {
    DWORD separator;
    std::wstring text;
  } rows[] = {{0, L"nordost"}, {'-', L"nord-ost"}, {'/', L""}};
  for (const Row& row : rows) {
    CCompoundPartPair pair = {nord.Get(), ost.Get(), row.separator};
    // A leftover for the call to clear: the counts below are right only if old contents are
    // replaced, also when no rule fits.
    forms.Add(Zent::CPtr<IForm>(nord.Get()));
    p->GetCompoundFormsOfPair(pair, forms);
    if (row.text.empty()) {
      EXPECT_EQ(0, forms.GetSize()) << "no rule joins with '/'";
      continue;
    }
    ASSERT_EQ(1, forms.GetSize()) << row.separator;
    EXPECT_EQ(row.text, Wide(forms[0]->GetText(0)));
  }
  CCompoundPartPair tooLong = {q40.Get(), q40.Get(), '-'};
  p->GetCompoundFormsOfPair(tooLong, forms);
  // The array was already empty after the last row, so this shows only that a pair of 81
  // characters adds nothing.
  EXPECT_EQ(0, forms.GetSize());
}

TEST(CompoundAnalysis, GivenFormsJoinedByASlashReadTheSecondPartAfterIt) {
  // The second part must read "ost" exactly: with the '/' in the text it
  // is read from after the '/'.
  CompoundRule slash = Rule('/');
  slash.secondTemplates = kOstTextTemplate;
  Lexicon lexicon;
  UseCompoundLexicon(lexicon, {slash});
  CLanguageDictionaries* p = lexicon.Load();
  Zent::CPtr<CInternalForm> nord = Noun(p, L"nord"), ost = Noun(p, L"ost"), wind = Noun(p, L"wind");
  CInternalFormArray results;
  // No word is given: the analyser builds it from the two forms with the sign between them. The
  // second part then starts at 5 in "nord/ost", not at 4, and its template is tested on the text
  // from there.
  CCompoundFormMorphoAnalyser given(p, nord.Get(), ost.Get(), 0, results, '/');
  EXPECT_EQ("nord/ost", Narrow(Wide(given.GetWord().GetText())));
  EXPECT_TRUE(given.Analyse());
  ASSERT_EQ(1, results.GetSize());
  EXPECT_EQ(L"nord/ost", Wide(results[0]->GetText(0)));
  CInternalFormArray none;
  EXPECT_FALSE(CCompoundFormMorphoAnalyser(p, nord.Get(), wind.Get(), 0, none, '/').Analyse());

  // Two lists of candidates of two words behave the same.
  CInternalFormArray firsts, seconds, found;
  firsts.Add(nord);
  seconds.Add(wind);
  seconds.Add(ost);
  // The word is built with the first candidate of each list, here "nord/wind". Later candidates
  // are laid over the same text, so the order within a list decides what they are read from.
  CCompoundFormMorphoAnalyser lists(p, firsts, seconds, 0, found, Zent::CUnicodeString(L"/"));
  EXPECT_FALSE(lists.Analyse()) << "ost lies where wind's extent ends: its text is wind's";
  seconds.RemoveAll();
  seconds.Add(ost);
  // Two signs are offered here, but the rule takes only '/', so one reading comes out. found was
  // left empty by the failed analysis above, which is why a single entry is expected.
  CCompoundFormMorphoAnalyser ostFirst(p, firsts, seconds, 0, found, Zent::CUnicodeString(L"-/"));
  EXPECT_TRUE(ostFirst.Analyse());
  EXPECT_EQ(std::vector<std::wstring>({L"nord+ost"}), Structures(found));
}

TEST(CompoundAnalysis, RulesOfAnyContentRaiseOrReadButNeverCrash) {
  // Fixed-seed rules with values of every kind in every field: the
  // analysis either reads the words or raises the library's errors, and
  // frees what it made either way (the sanitizer build checks the heap).
  std::mt19937 random(20261219);
  // Each any() inside a list draws a number even when another value is picked. Adding, removing or
  // moving one changes the rules that come after it.
  auto any = [&] { return static_cast<uint32_t>(random()); };
  auto pick = [&](std::initializer_list<uint32_t> values) {
    return *(values.begin() + random() % values.size());
  };
  const wchar_t* words[] = {L"nordost", L"nord-ost", L"nordostwind", L"abc", L"a/b-c", L"ostnord"};
  int analysed = 0, raised = 0;
  for (int model = 0; model < 12; ++model) {
    std::vector<CompoundRule> rules;
    for (int i = 0; i < 6; ++i) {
      CompoundRule r;
      r.firstList = pick({kListNoun, kListVerb, kListNounOrVerb, kListAll, 12, 100000, any()});
      r.secondList = pick({kListNoun, kListNounSg, kListAll, 3, any()});
      r.value = pick({kNoun, kNounPl, kVerb, 0, any()});
      r.major = static_cast<int>(random() % 4);
      // Gives -1 to 6.
      r.firstCase = static_cast<int>(random() % 8) - 1;
      r.secondCase = static_cast<int>(random() % 8) - 1;
      r.resultCase = static_cast<int>(random() % 8) - 1;
      r.confidenceRule = static_cast<int>(random() % 4);
      r.percentage = pick({0, 1, 100, 1000, any()});
      r.separator = pick({0, '-', '/', 0xFFFFFFFE, any()});
      r.firstTemplates = pick({kAnyTextTemplate, kOstTextTemplate, 2, 0x7FFFFFFF, 0xFFFFFFFF, 0x80000000u | any()});
      r.secondTemplates = pick({kAnyTextTemplate, kOstTextTemplate, 0x80000000u, any()});
      r.agreement = static_cast<uint64_t>(any()) << 32 | any();
      r.separatedParts = random() % 2 == 0;
      rules.push_back(r);
    }
    Lexicon lexicon;
    UseCompoundLexicon(lexicon, rules);
    CLanguageDictionaries* p = 0;
    // A model may be refused as early as loading. It then counts neither as analysed nor as
    // raised, and the next one is tried.
    try {
      p = lexicon.Load();
    } catch (Zent::CException* e) {
      Zent::CException::Delete(e);
      continue;
    }
    for (const wchar_t* word : words) {
      AssertionLog quiet;
      try {
        // The array lives inside the try block, so its forms are released before the handler runs.
        CInternalFormArray results;
        CCompoundFormMorphoAnalyser(CAnalysisWord(p, word), 0, 0, results).Analyse();
        // Reading the text is part of the trial: it may raise as well, and the word then counts as
        // raised and not as analysed.
        for (int i = 0; i < results.GetSize(); ++i) results[i]->GetText(CaseTypeNative);
        ++analysed;
      } catch (Zent::CException* e) {
        // The exceptions are thrown as pointers, so the handler has to release them itself.
        Zent::CException::Delete(e);
        ++raised;
      }
    }
  }
  EXPECT_GT(analysed, 0);
  // Twelve models with six words give 72 trials at most. More than 40 means that at least seven
  // models must load, since six would give only 36; otherwise the test could pass having tried
  // almost nothing.
  EXPECT_GT(analysed + raised, 40);
}
