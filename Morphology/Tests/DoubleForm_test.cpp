// Two-part and compound forms: bonus, grammar value, properties, bodies,
// letter case, the structure of nested parts, rule names, clones and the
// errors of misuse.
#include <gtest/gtest.h>

#include "CompoundFixture.h"
#include "CompoundLexeme.h"
#include "DictionaryForm.h"
#include "DoubleForm.h"
#include "MorphoLanguages.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// The defaults suit tests that look at neither bonus nor grammar value.
Zent::CPtr<CInternalForm> Stub(FormsProcessor& processor, const wchar_t* text, int bonus = 50, uint32_t value = kNoun) {
  return Zent::CPtr<CInternalForm>(new StubForm(processor.Get(), text, bonus, value));
}

// The default case type of -1 leaves the letters of the parts as stored.
Zent::CPtr<CDoubleForm> Double(CInternalForm* first, CInternalForm* second, DWORD separator, int caseType = -1) {
  return Zent::CPtr<CDoubleForm>(new CDoubleForm(first, second, separator, caseType));
}

// The rule is an index into the compound rules of the processor's model, so the options given to
// the processor must hold it.
Zent::CPtr<CCompoundForm> Compound(FormsProcessor& processor, CInternalForm* first, CInternalForm* second, int rule) {
  return Zent::CPtr<CCompoundForm>(new CCompoundForm(processor.Get(), first, second, rule));
}

// A separator of 0 means that the parts are written together.
CompoundRule Rule(int confidenceRule, uint32_t percentage, uint32_t separator = 0) {
  CompoundRule r;
  r.confidenceRule = confidenceRule;
  r.percentage = percentage;
  r.separator = separator;
  return r;
}

}  // namespace

TEST(CompoundForm, BonusByConfidenceRule) {
  // With parts of 40 and 90, confidence rule 0 gives 40, rule 1 the mean 65 and rule 2 gives 90;
  // the percentage then scales the result. At 1 percent, 40 would come to 0 in whole numbers, and
  // the expected bonus is 1. At 50 percent, 90 becomes 45.
  FormsProcessor processor(CompoundModelOptions(
      {Rule(0, 100), Rule(1, 100), Rule(2, 100), Rule(0, 1), Rule(2, 50), Rule(3, 100), Rule(1, 0xFFFFFFFF)}));
  Zent::CPtr<CInternalForm> a = Stub(processor, L"nord", 40), b = Stub(processor, L"ost", 90);
  struct Row {
    int rule;
    int bonus;
  } rows[] = {{0, 40}, {1, 65}, {2, 90}, {3, 1}, {4, 45}};
  for (const Row& row : rows) EXPECT_EQ(row.bonus, Compound(processor, a, b, row.rule)->GetBonus()) << row.rule;
  // The percentage is a word of the model: no overflow into a negative bonus.
  EXPECT_EQ(0x7FFFFFFF, Compound(processor, a, b, 6)->GetBonus());
  // No method is called on the form, so an unknown confidence rule has to fail while the form is
  // being built.
  EXPECT_EQ("ConfidenceRule", FailedIn([&] { Compound(processor, a, b, 5); }));
}

// A dash or no separator gives 30 whatever the parts are worth. The other separators give a third
// of the smaller bonus, in whole numbers and raised to 1 where that would be 0: 50 and 50 give 16,
// 2 and 50 give 1, 90 and 60 give 20.
TEST(DoubleForm, BonusBySeparator) {
  FormsProcessor processor;
  struct Row {
    DWORD separator;
    int first, second;
    int bonus;
  } rows[] = {{'-', 2, 2, 30}, {0, 2, 2, 30}, {'/', 50, 50, 16}, {'/', 2, 50, 1}, {'\\', 90, 60, 20}};
  for (const Row& row : rows) {
    Zent::CPtr<CInternalForm> a = Stub(processor, L"ab", row.first), b = Stub(processor, L"cd", row.second);
    EXPECT_EQ(row.bonus, Double(a, b, row.separator)->GetBonus()) << row.separator << " " << row.first;
  }
  // Two words of one automatic dictionary are two words, whatever joins them.
  CInternalFormArray ab, cd;
  CDictionaryFormFactory(processor.Get(), MakeStem(u"ab", 0, 0, 3), EmptyInflexion(), DT_Core1, false, -1)
      .CreateForms(ab);
  CDictionaryFormFactory(processor.Get(), MakeStem(u"cd", 0, 0, 3), EmptyInflexion(), DT_Core1, false, -1)
      .CreateForms(cd);
  // The forms are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(1, ab.GetSize());
  ASSERT_EQ(1, cd.GetSize());
  // A precondition of the next check: a third of the bonus must stay below 30, or the 30 expected
  // for '/' could come from the ordinary calculation.
  ASSERT_LT(ab[0]->GetBonus() / 3, 30);
  EXPECT_EQ(30, Double(ab[0], cd[0], '/')->GetBonus());
  // Starts at 0 so that the 1033 below shows that the call wrote the language.
  LANGID language = 0;
  EXPECT_TRUE(isFormOfAutomaticDictionary(ab[0], language));
  EXPECT_EQ(1033, language);
  EXPECT_FALSE(isFormOfAutomaticDictionary(Stub(processor, L"ab"), language));
  EXPECT_EQ("isFormOfAutomaticDictionary", FailedIn([&] { isFormOfAutomaticDictionary(0, language); }));
}

TEST(CompoundForm, GrammarValueByMajorPart) {
  CompoundRule none, first, second, three;
  none.value = kNounPl;
  // The major field picks the part whose value is merged with the value of the rule: 1 takes the
  // first and 2 the second. The rule that leaves it unset uses its own value alone, and 3 is
  // refused.
  first.major = 1;
  first.value = kNounPl;
  second.major = 2;
  second.value = kVerbPast;
  three.major = 3;
  FormsProcessor processor(CompoundModelOptions({none, first, second, three}));
  Zent::CPtr<CInternalForm> noun = Stub(processor, L"nord", 50, kNoun), verb = Stub(processor, L"ost", 50, kVerbSg);
  EXPECT_EQ(kNounPl, Compound(processor, noun, verb, 0)->GetGrammarValue().GetLow()) << "the rule's value alone";
  EXPECT_EQ(kNounPl, Compound(processor, noun, verb, 1)->GetGrammarValue().GetLow()) << "first part's, merged";
  // The merge joins the bits of both values, so the singular of the part stays beside the past of
  // the rule.
  EXPECT_EQ(kVerbSg | kVerbPast, Compound(processor, noun, verb, 2)->GetGrammarValue().GetLow())
      << "second part's, merged";
  EXPECT_EQ("setGrammarValue", FailedIn([&] { Compound(processor, noun, verb, 3); }));
}

TEST(DoubleForm, Properties) {
  InitMorphoLanguages();
  FormsProcessor processor(CompoundModelOptions({CompoundRule()}));
  Zent::CPtr<CInternalForm> a = Stub(processor, L"ab"), b = Stub(processor, L"cd");
  // Three marks go in on the second part, and the row for marks expects two of them on the whole:
  // FormPropertyFlagB is not passed on.
  static_cast<StubForm*>(b.Get())->extraProperties = FormPropertyNoFlagA | FormPropertyFlagB | FormPropertyMarked;
  Zent::CPtr<CInternalForm> capital = Stub(processor, L"Ab");
  // A part of no processor takes a language of its own.
  Zent::CPtr<CInternalForm> number(new CNumberForm(L"12", 0, 1031));
  // Rows built with Double expect FormPropertyNotCompound and rows built with Compound do not. The
  // rest comes from the parts: a capital in the first part, marks of the second, and languages
  // that differ, here 1031 against the processor's 1033.
  struct Row {
    const char* name;
    Zent::CPtr<CInternalForm> form;
    DWORD properties;
  } rows[] = {
      {"two-part", Double(a, a, '-').Get(), FormPropertyTwoPart | FormPropertyNotCompound},
      {"compound", Compound(processor, a, a, 0).Get(), FormPropertyTwoPart},
      {"marks of the parts' words", Double(a, b, '-').Get(),
       FormPropertyTwoPart | FormPropertyNotCompound | FormPropertyNoFlagA | FormPropertyMarked},
      {"capital", Double(capital, a, '-').Get(), FormPropertyTwoPart | FormPropertyNotCompound | FormPropertyCapital},
      {"two languages", Double(number, a, '-').Get(),
       FormPropertyTwoPart | FormPropertyNotCompound | FormPropertyMixedLanguages},
      {"two languages, compound", Compound(processor, a, number, 0).Get(),
       FormPropertyTwoPart | FormPropertyMixedLanguages},
  };
  for (Row& row : rows) EXPECT_EQ(row.properties, row.form->GetProperties()) << row.name;
  // The number comes first and has language 1031, yet the whole answers 1033, so the order of the
  // parts does not decide the language.
  EXPECT_EQ(1033, Double(number, a, '-')->GetLanguage()) << "the processor's part is the primary part";
}

TEST(DoubleForm, BodiesAndComponents) {
  FormsProcessor processor(CompoundModelOptions({CompoundRule()}));
  Zent::CPtr<CInternalForm> ab = Stub(processor, L"ab"), cd = Stub(processor, L"cd");
  struct Row {
    DWORD separator;
    const wchar_t* body;
  } rows[] = {{'-', L"ab-cd"}, {0, L"abcd"}, {'/', L"ab/cd"}};
  // A separator of 0 adds no symbol, so the body length is 4 there and 5 in the other rows.
  for (const Row& row : rows) {
    Zent::CPtr<CDoubleForm> form = Double(ab, cd, row.separator);
    CDictWord word;
    form->GetBodyInDictionaryFormat(word);
    EXPECT_EQ(std::wstring(row.body), Wide(Zent::Utf16ToUnicodeString(word.GetText(), word.GetTextLength())));
    EXPECT_EQ(row.body, Wide(form->GetText(CaseTypeAsStored)));
    EXPECT_EQ(static_cast<int>(wcslen(row.body)), form->GetBodyLength());
    // A plain two-part form has neither a lexeme nor a rule name, unlike the compound forms tested
    // further down.
    EXPECT_TRUE(form->GetLexeme().IsNull());
    EXPECT_EQ(L"", Wide(form->GetRuleName()));
    CFormComponentArray components;
    // The array starts with one element so that the count of 1 below shows that GetComponents
    // replaces the old content and does not append to it.
    components.Add(CFormComponent());
    form->GetComponents(0, components);
    ASSERT_EQ(1, components.GetSize());
    EXPECT_EQ(ab.Get(), components[0].first.Get());
    EXPECT_EQ(cd.Get(), components[0].second.Get());
    EXPECT_EQ(0, components[0].value0);
    EXPECT_EQ(static_cast<int>(row.separator), components[0].value1);
  }
}

TEST(DoubleForm, LetterCaseOfTheWhole) {
  FormsProcessor processor;
  Zent::CPtr<CInternalForm> nord = Stub(processor, L"nord"), ost = Stub(processor, L"ost");
  Zent::CPtr<CInternalForm> paris = Stub(processor, L"Paris"), nato = Stub(processor, L"NATO");
  // Case type 1 raises the first letter of the whole, 2 raises every letter and -1 changes
  // nothing. Type 0 keeps the capitals that the first part has of its own.
  struct Row {
    CInternalForm* first;
    CInternalForm* second;
    int caseType;
    const wchar_t* text;
  } rows[] = {
      {nord, ost, 1, L"Nord-ost"},  // the first part capitalised, the second as stored
      {nord, ost, 2, L"NORD-OST"},
      {nord, ost, -1, L"nord-ost"},
      {paris, ost, 0, L"Paris-ost"},  // an inherent capital of the first part stays
      {nato, ost, 0, L"NATO-ost"},
  };
  for (const Row& row : rows) {
    Zent::CPtr<CDoubleForm> form = Double(row.first, row.second, '-', row.caseType);
    EXPECT_EQ(row.text, Wide(form->GetText(CaseTypeNative))) << row.caseType;
  }
  // A letter after a separator of an inner join counts as a letter after a dash.
  Zent::CPtr<CDoubleForm> inner = Double(nord, ost, '-');
  // The inner join holds the dash and the outer one is written together, so the text is nord-ost
  // followed by ost. With dash capitals the O after the inner dash is raised, but the last ost
  // stays small because no separator stands before it.
  Zent::CPtr<CDoubleForm> outer = Double(inner, ost, 0, 1);
  EXPECT_EQ(L"Nord-ostost", Wide(outer->GetText(CaseTypeNative)));
  EXPECT_EQ(L"Nord-Ostost", Wide(outer->GetText(CaseTypeDashCapitals)));
  // A case type of 3 is refused with an error and is not treated as one of the known types.
  EXPECT_EQ("InitializeCaseInfo", FailedIn([&] { Double(nord, ost, '-', 3)->GetText(CaseTypeNative); }));
}

TEST(DoubleForm, StructureOfNestedParts) {
  FormsProcessor processor(CompoundModelOptions({CompoundRule(), Rule(0, 100, '-')}, {u"N+N", u"N-N"}));
  Zent::CPtr<CInternalForm> ab = Stub(processor, L"ab"), cd = Stub(processor, L"cd"), ef = Stub(processor, L"ef");
  Zent::CPtr<CCompoundForm> inner = Compound(processor, ab, cd, 0);
  Zent::CPtr<CCompoundForm> outer = Compound(processor, inner, ef, 1);
  EXPECT_EQ(L"abcd-ef", Wide(outer->GetText(CaseTypeAsStored)));
  // Brackets go round a nested join but not round the outermost one, and the sign is a plus even
  // where the text has a dash.
  EXPECT_EQ(L"(ab+cd)+ef", Wide(outer->describeStructure(0, 0, 0, 0)));
  Zent::CPtr<CCompoundForm> right = Compound(processor, ef, inner, 1);
  EXPECT_EQ(L"ef+(ab+cd)", Wide(right->describeStructure(0, 0, 0, 0)));

  CRecognitionVariant variant;
  // Sized to 3 beforehand so that the count of 2 below shows that old elements are dropped.
  variant.components.SetSize(3);
  outer->SetVariantIndex(4);
  outer->GetRecognitionVariant(variant);
  EXPECT_EQ(outer->GetBonus(), variant.bonus);
  EXPECT_EQ(4, variant.variantIndex);
  EXPECT_EQ(0, variant.kind);
  ASSERT_EQ(2, variant.components.GetSize());
  // The inner join first: written together at 2; then the '-' at 4.
  EXPECT_EQ(0u, variant.components[0].kind);
  EXPECT_EQ(2u, variant.components[0].position);
  EXPECT_EQ(0u, variant.components[0].length);
  EXPECT_EQ(1u, variant.components[1].kind);
  EXPECT_EQ(4u, variant.components[1].position);
  EXPECT_EQ(1u, variant.components[1].length);

  // The same record is filled again. The text is now ef-abcd: the dash stands at 2 and the inner
  // join at 2 + 1 + 2 = 5, so the joins are listed in text order and not from the inside out.
  right->GetRecognitionVariant(variant);
  ASSERT_EQ(2, variant.components.GetSize());
  EXPECT_EQ(2u, variant.components[0].position) << "the outer '-' after ef";
  EXPECT_EQ(5u, variant.components[1].position) << "the inner join counted from after the '-'";

  CRecognitionVariantWithParts parts;
  outer->GetRecognitionVariantWithParts(parts);
  EXPECT_EQ(L"(ab+cd)+ef", Wide(parts.structure));
  ASSERT_EQ(2, parts.components.GetSize());
  ASSERT_EQ(2, parts.joinNames.GetSize());
  EXPECT_EQ(L"N+N/0", Wide(parts.joinNames[0]));
  EXPECT_EQ(L"N-N/1", Wide(parts.joinNames[1]));
  // There is one name for each simple part, taken from the join directly above it: ab and cd
  // belong to rule 0, ef to rule 1.
  ASSERT_EQ(3, parts.leafNames.GetSize());
  EXPECT_EQ(L"N+N/0", Wide(parts.leafNames[0]));
  EXPECT_EQ(L"N+N/0", Wide(parts.leafNames[1]));
  EXPECT_EQ(L"N-N/1", Wide(parts.leafNames[2]));
  outer->GetRecognitionVariantWithParts(parts);
  EXPECT_EQ(2, parts.joinNames.GetSize()) << "a record filled again holds one walk";
  EXPECT_EQ(3, parts.leafNames.GetSize());
  // The depth counts joins on the way down, so a simple form has depth 0.
  EXPECT_EQ(2, GetDoubleFormDepth(outer));
  EXPECT_EQ(0, GetDoubleFormDepth(ab));
}

TEST(CompoundForm, RuleNames) {
  std::vector<CompoundRule> rules(13);
  std::vector<std::u16string> names(13, u"other");
  // The named rule is the last of 13, so the index behind the slash has two digits and a
  // neighbouring name would show up as "other".
  names[12] = u"N+N";
  FormsProcessor processor(CompoundModelOptions(rules, names));
  Zent::CPtr<CInternalForm> a = Stub(processor, L"ab");
  EXPECT_EQ(L"N+N/12", Wide(Compound(processor, a, a, 12)->GetRuleName()));
  EXPECT_EQ(L"other/3", Wide(Compound(processor, a, a, 3)->GetRuleName()));
  // No names are passed here, so the name before the slash is empty while the slash and the index
  // remain.
  FormsProcessor unnamed(CompoundModelOptions({CompoundRule()}));
  Zent::CPtr<CInternalForm> b = Stub(unnamed, L"ab");
  EXPECT_EQ(L"/0", Wide(Compound(unnamed, b, b, 0)->GetRuleName())) << "a rule the model names not";
}

TEST(DoubleForm, ClonesAnswerLikeTheirSource) {
  FormsProcessor processor(CompoundModelOptions({Rule(1, 100, '-')}));
  Zent::CPtr<CInternalForm> nord = Stub(processor, L"nord", 40), ost = Stub(processor, L"ost", 90);
  // One form of each class, with a case type on the first and a confidence rule on the second, so
  // that a clone that lost either would answer differently.
  Zent::CPtr<CInternalForm> forms[] = {Double(nord, ost, '/', 1).Get(), Compound(processor, nord, ost, 0).Get()};
  for (Zent::CPtr<CInternalForm>& form : forms) {
    Zent::CPtr<CInternalForm> copy = form->Clone();
    EXPECT_NE(form.Get(), copy.Get());
    EXPECT_EQ(Wide(form->GetText(CaseTypeNative)), Wide(copy->GetText(CaseTypeNative)));
    EXPECT_EQ(form->GetProperties(), copy->GetProperties());
    EXPECT_EQ(form->GetBonus(), copy->GetBonus());
    EXPECT_EQ(Wide(form->GetRuleName()), Wide(copy->GetRuleName()));
  }
  // Fixed values for the sources, since the loop above would also pass if source and copy were
  // wrong in the same way. The bonus is (40 + 90) / 2 = 65.
  EXPECT_EQ(L"Nord/ost", Wide(forms[0]->GetText(CaseTypeNative)));
  EXPECT_EQ(65, forms[1]->GetBonus());
}

TEST(CompoundForm, LexemeOfTheParts) {
  FormsProcessor processor(CompoundModelOptions({CompoundRule()}));
  Zent::CPtr<StubLexeme> first(new StubLexeme(processor.Get(), {{L"nord", kNoun}}, 0));
  Zent::CPtr<StubLexeme> second(new StubLexeme(processor.Get(), {{L"ost", kNoun}}, 0));
  Zent::CPtr<CCompoundForm> form = Compound(processor, first->Form(0), second->Form(0), 0);
  Zent::CPtr<ILexeme> lexeme = form->GetLexeme();
  CCompoundLexeme* compound = dynamic_cast<CCompoundLexeme*>(lexeme.Get());
  ASSERT_NE(nullptr, compound);
  // The compound lexeme refers to the very lexemes of its parts, so the pointers are compared and
  // not the texts.
  EXPECT_EQ(first.Get(), compound->GetFirstComponent());
  EXPECT_EQ(second.Get(), compound->GetSecondComponent());
  EXPECT_EQ(0, compound->GetRuleIndex());
  // The first lexeme is still held here, so its address cannot be used again for the second one.
  EXPECT_NE(lexeme.Get(), form->GetLexeme().Get()) << "a new lexeme at every call";
  EXPECT_EQ(L"nordost", Wide(form->GetNormalFormText()));
}

TEST(CompoundForm, RuleValueOfCompoundPartsOnly) {
  FormsModelOptions options;
  CompoundRule plural, empty, singular;
  plural.value = kNounPl;
  singular.value = kNounSg;
  options = CompoundModelOptions({plural, empty, singular});
  // Set after the assignment above, which replaces the whole options object, and before the
  // processor is built from it.
  options.pluralPartOnly = true;
  FormsProcessor processor(options);
  Zent::CPtr<CInternalForm> a = Stub(processor, L"ab");
  // With the option on, the rule with the plural value answers true; an empty value and the
  // singular answer false.
  EXPECT_TRUE(Compound(processor, a, a, 0)->isRuleValuePartOnly());
  EXPECT_FALSE(Compound(processor, a, a, 1)->isRuleValuePartOnly());
  EXPECT_FALSE(Compound(processor, a, a, 2)->isRuleValuePartOnly());
}

TEST(DoubleForm, Errors) {
  FormsProcessor processor, other;
  Zent::CPtr<CInternalForm> a = Stub(processor, L"ab"), b = Stub(other, L"cd");
  // Each part belongs to a processor of its own, so no primary part can be chosen between them.
  EXPECT_EQ("getPrimaryForm", FailedIn([&] { Double(a, b, '-'); })) << "two ordinary processors";
  EXPECT_EQ("CDoubleForm", FailedIn([&] { Double(a, 0, '-'); }));
  EXPECT_EQ("CDoubleForm", FailedIn([&] { Double(0, a, '-'); }));
  Zent::CPtr<CInternalForm> n1(new CNumberForm(L"1", 0, 1033)), n2(new CNumberForm(L"2", 0, 1033));
  // One part without a processor is accepted, as the Properties test shows; two leave the whole
  // with none to take.
  EXPECT_EQ("CInternalForm", FailedIn([&] { Double(n1, n2, '-'); })) << "no part has a processor";
}

TEST(DoubleForm, DeepNestingStaysLinear) {
  // A chain of joins as long as a word can be: every walk is one step a join.
  FormsProcessor processor(CompoundModelOptions({CompoundRule()}));
  Zent::CPtr<CInternalForm> leaf = Stub(processor, L"a");
  Zent::CPtr<CInternalForm> form = leaf;
  // The chain grows to the left and uses the same leaf each time: 79 joins make 80 letters, 79
  // components and a depth of 79.
  for (int i = 0; i < 79; ++i) form = Compound(processor, form, leaf, 0).Get();
  EXPECT_EQ(79, GetDoubleFormDepth(form));
  EXPECT_EQ(80, form->GetBodyLength());
  CRecognitionVariant variant;
  form->GetRecognitionVariant(variant);
  EXPECT_EQ(79, variant.components.GetSize());
  EXPECT_EQ(std::wstring(80, L'a'), Wide(form->GetText(CaseTypeNative)));
  // The properties do not pile up along the chain: the outermost join has the same single mark as
  // a join of two simple forms.
  EXPECT_EQ(FormPropertyTwoPart, form->GetProperties());
}

TEST(DoubleForm, TreesOfSharedPartsAreBounded) {
  // Each level joins the level below with itself: 2^n simple forms from n
  // objects. Walks would double with every level; the tree is refused first.
  FormsProcessor processor;
  Zent::CPtr<CInternalForm> form = Stub(processor, L"a");
  int levels = 0;
  while (levels < 7) {
    form = Double(form, form, '-').Get();
    ++levels;
  }
  // Seven doublings give 2^7 = 128 parts, exactly the limit, so a tree of that size is still
  // accepted.
  EXPECT_EQ(DoubleFormMaxParts, static_cast<CDoubleForm*>(form.Get())->GetPartCount());
  EXPECT_EQ(7, GetDoubleFormDepth(form));
  // The 128 letters are joined by 127 dashes, which makes 255 symbols.
  EXPECT_EQ(2 * DoubleFormMaxParts - 1, form->GetBodyLength());
  // Six brackets open before the first letter: seven levels less the outermost, which has none.
  EXPECT_EQ(L"((((((a+a)+(a+a))", Wide(static_cast<CDoubleForm*>(form.Get())->describeStructure(0, 0, 0, 0)).substr(0, 17));
  EXPECT_EQ("CDoubleForm", FailedIn([&] { Double(form, form, '-'); }));
  // One more simple form makes 129 parts and is refused too, so the limit applies to the sum of
  // both sides and not just to doubling.
  EXPECT_EQ("CDoubleForm", FailedIn([&] { Double(form, Stub(processor, L"b"), 0); }));
}
