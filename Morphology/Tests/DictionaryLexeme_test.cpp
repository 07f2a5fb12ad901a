// Dictionary lexemes over the toy lexicon: the primary form without the
// paradigm, the forms array, complex inflexions, grammar-value filters, the
// classifying value and the queries of the paradigm wizard.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "AssertionProbe.h"
#include "DictionaryLexeme.h"
#include "FormsFixture.h"
#include "LexiconFixture.h"
#include "ModelTestUtil.h"
#include "MorphologyMessages.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// The first stem stored under text in the part of kind.
CStem StoredStem(CLanguageDictionaries* processor, int kind, const std::u16string& text, int variant = 0) {
  // The word is built straight over the UTF-16 units of the string, with the length passed
  // explicitly, so no terminator is needed.
  CDictWord word(reinterpret_cast<const WORD*>(text.data()), static_cast<int>(text.size()));
  CSymbolVariants positions;
  InitSymbolVariantsByWord(positions, word);
  CPrefixSearchResult found;
  // An ASSERT macro returns without a value and cannot be used in a function that returns a stem.
  // A miss is therefore recorded as a failure and execution still goes on to GetStem.
  EXPECT_TRUE(processor->GetPart(kind)->FindDictionaryWord(positions, found));
  return found.GetStem(variant);
}

// Builds the lexeme from a stem assembled by MakeStem rather than looked up, so the text need not
// be stored in the part that kind names.
Zent::CPtr<CDictionaryLexeme> LexemeOf(CLanguageDictionaries* processor, const std::u16string& text,
                                       uint32_t gClass, uint32_t paradigm, int kind = DT_Core1) {
  return Zent::CPtr<CDictionaryLexeme>(
      new CDictionaryLexeme(processor, MakeStem(text, gClass, 0, 0, paradigm), kind));
}

// Keeps the order of the array and any repeated texts, so comparing the result with a list checks
// order and duplicates too.
std::vector<std::wstring> Texts(const CInternalFormArray& forms) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < forms.GetSize(); ++i) texts.push_back(Wide(forms[i]->GetText(CaseTypeNative)));
  return texts;
}

// The cast is unchecked, so it may be used only on forms that a dictionary lexeme produced, not on
// something like the CNumberForm of the filter test. The pointer is borrowed: the form must stay
// held elsewhere while it is used.
CDictionaryForm* Dict(const Zent::CPtr<CInternalForm>& form) { return static_cast<CDictionaryForm*>(form.Get()); }

}  // namespace

TEST(Lexemes, PrimaryFormFirstThenEveryForm) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  struct Row {
    std::u16string stem;
    uint32_t gClass, paradigm;
    std::wstring primary;
    std::vector<std::wstring> forms;
    // Stem count expected after GetForms. "carries" cannot be made by adding an ending to "carry",
    // so that row needs a second stem, while the other two manage with one.
    int stems;
  } rows[] = {
      {u"walk", LG1, LPV, L"walk", {L"walk", L"walked", L"walking", L"walks"}, 1},
      {u"carry", LG2, LPNY, L"carry", {L"carry", L"carries"}, 2},
      {u"fox", LG4, LPNC, L"fox", {L"fox", L"foxs", L"foxes", L"foxs"}, 1},
  };
  for (const Row& row : rows) {
    Zent::CPtr<CDictionaryLexeme> lexeme = LexemeOf(p, row.stem, row.gClass, row.paradigm);
    EXPECT_EQ(row.primary, Wide(lexeme->GetPrimaryFormText(CaseTypeAsStored)));
    EXPECT_EQ(row.primary, Wide(lexeme->GetPrimaryFormText(CaseTypeNative)));
    // The primary form has to be requested before GetForms here; otherwise the two checks below
    // could not show that this path works without the stems and the array.
    Zent::CPtr<IForm> primary = lexeme->GetPrimaryForm();
    ASSERT_FALSE(primary.IsNull());
    EXPECT_FALSE(lexeme->HasStems()) << "the fast path derives no other stem";
    EXPECT_FALSE(lexeme->HasFormsArray());
    CInternalFormArray forms, again;
    lexeme->GetForms(forms);
    EXPECT_EQ(row.forms, Texts(forms));
    EXPECT_EQ(row.stems, lexeme->GetStemCount());
    lexeme->GetForms(again);
    ASSERT_EQ(forms.GetSize(), again.GetSize());
    // Pointers are compared, not texts: a second call hands out the same form objects instead of
    // deriving new ones.
    for (int i = 0; i < forms.GetSize(); ++i) EXPECT_EQ(forms[i].Get(), again[i].Get());
    // Both ways to the primary form give the same value.
    EXPECT_EQ(Dict(forms[0])->GetGrammarValue(), static_cast<CInternalForm*>(primary.Get())->GetGrammarValue())
        << Wide(primary->GetText(0));
    // Once the array exists, GetPrimaryForm returns its first element itself, not an equal copy.
    EXPECT_EQ(forms[0].Get(), lexeme->GetPrimaryForm().Get());
  }
}

TEST(Lexemes, ComplexInflexionsAndPositionsWithoutForms) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  Zent::CPtr<CDictionaryLexeme> fox = LexemeOf(p, u"fox", LG4, LPNC);
  CInternalFormArray forms;
  fox->GetForms(forms);
  ASSERT_EQ(4, forms.GetSize());
  // The second position of the paradigm expands into three forms, at indexes 1 to 3. They share
  // position 1 and one grammar value, and are told apart by class index 0, 1 and 2.
  for (int k = 0; k < 3; ++k) {
    CDictionaryForm* part = Dict(forms[1 + k]);
    EXPECT_EQ(1, part->GetFormPosition());
    EXPECT_EQ(k, part->GetGClassIndex());
    EXPECT_EQ(Dict(forms[1])->GetGrammarValue(), part->GetGrammarValue());
  }
  // The inflexions differ even where the texts agree: "foxs" arises from inflexion 1 and again
  // from 5, and both forms are kept. Merging forms by text would lose one of them.
  EXPECT_EQ((std::vector<DWORD>{1, 4, 5}),
            (std::vector<DWORD>{Dict(forms[1])->GetInflexion(), Dict(forms[2])->GetInflexion(),
                                Dict(forms[3])->GetInflexion()}));

  Zent::CArray<CStem> yak;
  yak.Add(MakeStem(u"yak", LG7, 0, 0, LPNX));
  Zent::CPtr<CDictionaryLexeme> complexPrimary(new CDictionaryLexeme(p, yak, DT_Core1));
  // This paradigm is refused on both routes to the primary form, each with its own assertion:
  // while the array is built, and in the direct request on a fresh lexeme below.
  EXPECT_EQ("InitializeFormsArray", FailedIn([&] { complexPrimary->GetForms(forms); }));
  EXPECT_EQ("GetPrimaryForm", FailedIn([&] { LexemeOf(p, u"yak", LG7, LPNX)->GetPrimaryForm(); }));

  // A paradigm may have forms and yet no primary one. The result is then null, before and after
  // the array is built, and "emus" is not promoted in its place, so callers must handle null.
  Zent::CPtr<CDictionaryLexeme> none = LexemeOf(p, u"emu", LG8, LPNI);
  EXPECT_TRUE(none->GetPrimaryForm().IsNull());
  none->GetForms(forms);
  EXPECT_EQ((std::vector<std::wstring>{L"emus"}), Texts(forms));
  EXPECT_TRUE(none->GetPrimaryForm().IsNull()) << "no form of the array is primary";
}

TEST(Lexemes, KindsAndErrors) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  CStem cat = StoredStem(p, DT_Core1, u"cat");
  Zent::CPtr<CDictionaryLexeme> main(new CDictionaryLexeme(p, cat, DT_Core1));
  Zent::CPtr<CDictionaryLexeme> again(new CDictionaryLexeme(p, cat, DT_Core1));
  // Same stem as the two above and a different kind, so the kind alone makes IsSameLexeme answer
  // false.
  Zent::CPtr<CDictionaryLexeme> extension(new CDictionaryLexeme(p, cat, DT_Extension));
  EXPECT_EQ(LexemeMainDictionary, main->GetLexemeType());
  EXPECT_EQ(LexemeExtensionDictionary, extension->GetLexemeType());
  EXPECT_FALSE(main->IsSameLexeme(Zent::CPtr<CLexeme>(extension.Get())));
  EXPECT_TRUE(main->IsSameLexeme(Zent::CPtr<CLexeme>(again.Get())));
  EXPECT_FALSE(main->IsSameLexeme(Zent::CPtr<CLexeme>()));
  EXPECT_FALSE(main->IsSameLexeme(Zent::CPtr<CLexeme>(LexemeOf(p, u"dog", LG5, LPN5).Get())));
  EXPECT_EQ(L"N", Wide(main->GetParadigmId()));
  EXPECT_EQ(10, main->GetParadigmNumber());
  EXPECT_EQ(LPN, main->GetParadigmIndex());
  EXPECT_EQ(0u, main->GetParadigmFlags());
  EXPECT_TRUE(Wide(LexemeOf(p, u"qi", LG9, LPEmpty)->GetParadigmId()).empty()) << "a paradigm without a name";
  EXPECT_TRUE(Wide(main->GetParadigmAsHtml(1)).empty());

  // With one stem the sole valid index is 0; both neighbours of the range are rejected.
  EXPECT_EQ("Stem", FailedIn([&] { main->Stem(1); }));
  EXPECT_EQ("Stem", FailedIn([&] { main->Stem(-1); }));
  EXPECT_EQ(1, main->GetStemCount());
  CInternalFormArray forms;
  main->GetForms(forms);
  // Remembered to show that a rejected case type leaves the existing forms as they were.
  int before = forms[0]->GetCaseInfo().GetCaseType();
  EXPECT_EQ("SetCaseType", FailedIn([&] { main->SetFormsCaseType(3); }));
  EXPECT_EQ(before, forms[0]->GetCaseInfo().GetCaseType());
  main->SetCaseType(CaseTypeAllCapitals);
  // The array was fetched before SetCaseType, so the change reaches forms already handed out. It
  // is also written to the stem's recordForm, checked next.
  EXPECT_EQ((std::vector<std::wstring>{L"CAT", L"CATS"}), Texts(forms));
  EXPECT_EQ(static_cast<DWORD>(CaseTypeAllCapitals), main->Stem(0).GetAttributes().recordForm);

  // Stems of which none gives the primary form: the model's classes are
  // damaged, and the model file is refused by name.
  std::string refused;
  // The lambda does nothing beyond constructing the lexeme, so the error has to come from
  // construction and not from a later request for forms.
  auto lexemeOfStems = [&] {
    Zent::CArray<CStem> stems;
    stems.Add(MakeStem(u"carri", LG3, 0, 0, LPNY));
    Zent::CPtr<CDictionaryLexeme> l(new CDictionaryLexeme(p, stems, DT_Core1));
  };
  EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE, CheckErrorOf(lexemeOfStems, &refused));
  EXPECT_NE(std::string::npos, refused.find(".zmm")) << refused;
}

TEST(Lexemes, GrammarValueFilters) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  const CGrammarCategoriesMasksTable* table = &p->GetModel()->GetMasksTable();
  Zent::CPtr<CDictionaryLexeme> walk = LexemeOf(p, u"walk", LG1, LPV);
  // Verb: Number at bits 12-13, Tense at bits 10-11.
  Zent::CPtr<IGrammarValue> third(new CGrammarValueImpl(CGrammarValue(table, kVerb | 1u << 12)));
  Zent::CPtr<IGrammarValue> past(new CGrammarValueImpl(CGrammarValue(table, kVerb | 2u << 10)));
  Zent::CPtr<IGrammarValue> noun(new CGrammarValueImpl(CGrammarValue(table, kNoun)));
  // Compatible means that no category conflicts; included means that the form itself carries the
  // requested value. "walk" leaves Number and Tense open, so it is compatible with both verb
  // filters and included in neither. "walks" conflicts with the past value and drops out. A null
  // value filters nothing.
  struct Row {
    const char* name;
    IGrammarValue* value;
    std::vector<std::wstring> compatible, included;
  } rows[] = {
      {"none", 0, {L"walk", L"walked", L"walking", L"walks"}, {L"walk", L"walked", L"walking", L"walks"}},
      {"third person", third.Get(), {L"walk", L"walked", L"walking", L"walks"}, {L"walks"}},
      {"past", past.Get(), {L"walk", L"walked", L"walking"}, {L"walked"}},
      {"noun", noun.Get(), {}, {}},
  };
  for (const Row& row : rows) {
    CInternalFormArray forms;
    // A foreign form is put in first: if the call appended instead of replacing the contents, "1"
    // would show up in the texts. The second call likewise starts from the results of the first.
    forms.Add(Zent::CPtr<CInternalForm>(new CNumberForm(L"1", 0, 1033)));
    walk->GetCompatibleForms(row.value, forms);
    EXPECT_EQ(row.compatible, Texts(forms)) << row.name;
    walk->GetFormsByGrammarValue(row.value, forms);
    EXPECT_EQ(row.included, Texts(forms)) << row.name;
  }
}

TEST(Lexemes, FormsByGrammarValueList) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  Zent::CPtr<CDictionaryLexeme> walk = LexemeOf(p, u"walk", LG1, LPV);
  struct Row {
    DWORD list;
    std::vector<std::wstring> forms;
    // Index of the primary form within the filtered result, or -1 when the filter removed it, as
    // the past list does by leaving just "walked".
    int primary;
  } rows[] = {
      {0xFFFFFFFF, {L"walk", L"walked", L"walking", L"walks"}, 0},
      {kLexiconPastList, {L"walked"}, -1},
      {kLexiconVerbList, {L"walk", L"walked", L"walking", L"walks"}, 0},
  };
  for (const Row& row : rows) {
    CInternalFormArray forms;
    // Starts at a value no row expects, so a call that leaves the output untouched is noticed.
    int primary = 7;
    walk->GetFormsByGrammarValuesList(row.list, forms, primary);
    EXPECT_EQ(row.forms, Texts(forms)) << row.list;
    EXPECT_EQ(row.primary, primary) << row.list;
  }
}

TEST(Lexemes, ClassifyingValue) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  const CGrammarCategoriesMasksTable* table = &p->GetModel()->GetMasksTable();
  // The classifying value keeps what the forms have in common. The forms of "walk" differ in
  // Number and Tense, which leaves the part of speech; the single form of "emu" keeps its whole
  // value, including the 2 at bit 10.
  struct Row {
    const char* name;
    Zent::CPtr<CDictionaryLexeme> lexeme;
    CGrammarValue value;
  } rows[] = {
      {"only the part of speech is shared", LexemeOf(p, u"walk", LG1, LPV), CGrammarValue(table, kVerb)},
      {"nothing shared: the paradigm's value, not a later form's", LexemeOf(p, u"qi", LG9, LPEmpty),
       CGrammarValue(table)},
      {"one form", LexemeOf(p, u"emu", LG8, LPNI), CGrammarValue(table, kNoun | 2u << 10)},
  };
  for (const Row& row : rows) {
    Zent::CPtr<IGrammarValue> value = row.lexeme->GetClassifyingGrammarValue();
    // The reference points into the object held by value, which therefore has to live until both
    // halves are compared.
    const CGrammarValue& v = static_cast<CGrammarValueImpl*>(value.Get())->GetValue();
    EXPECT_EQ(row.value.GetLow(), v.GetLow()) << row.name;
    EXPECT_EQ(row.value.GetHigh(), v.GetHigh()) << row.name;
  }
}

TEST(Lexemes, WizardQueries) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  const CGrammarCategoriesMasksTable* table = &p->GetModel()->GetMasksTable();
  Zent::CPtr<CDictionaryLexeme> walk = LexemeOf(p, u"walk", LG1, LPV);
  // Forms flagged by their A-class: walk, walked, walks (walking is not).
  CGrammarValue flagged = walk->getPrimaryFormsGrammarValue();
  EXPECT_EQ(CGrammarValue(table, kVerb).GetLow(), flagged.GetLow());
  EXPECT_TRUE(walk->hasFormText(Zent::CUnicodeString(L"walked"), false));
  // "walking" is a form of the lexeme but not a flagged one, so the text search passes over it.
  // The second argument turns on matching regardless of letter case.
  EXPECT_FALSE(walk->hasFormText(Zent::CUnicodeString(L"walking"), false));
  EXPECT_FALSE(walk->hasFormText(Zent::CUnicodeString(L"WALKED"), false));
  EXPECT_TRUE(walk->hasFormText(Zent::CUnicodeString(L"WALKED"), true));
  EXPECT_TRUE(walk->hasCompatibleFormWithText(Zent::CUnicodeString(L"walks"), CGrammarValue(table, kVerb | 1u << 12)));
  // The text matches but the value conflicts: "walked" has Tense 2 and the request asks for Tense
  // 1.
  EXPECT_FALSE(walk->hasCompatibleFormWithText(Zent::CUnicodeString(L"walked"), CGrammarValue(table, kVerb | 1u << 10)));
  CDictWord primary = walk->getPrimaryFormDictWord();
  EXPECT_EQ(4, primary.GetTextLength());

  // A separate object with the same stem and paradigm, so the match must come from the contents
  // and not from identity.
  Zent::CPtr<CDictionaryLexeme> other = LexemeOf(p, u"walk", LG1, LPV);
  CGrammarValue found;
  EXPECT_TRUE(walk->findFormGrammarValue(*other, found));
  Zent::CPtr<CDictionaryLexeme> cat = LexemeOf(p, u"cat", LG0, LPN);
  EXPECT_FALSE(walk->findFormGrammarValue(*cat, found));

  // Without flagged forms: no masks table, every bit set.
  CGrammarValue all = LexemeOf(p, u"emu", LG8, LPNI)->getPrimaryFormsGrammarValue();
  // A null table marks this result as no real value of the model; callers have to test for it
  // before reading the bits.
  EXPECT_TRUE(all.GetTable() == 0);
  EXPECT_EQ(0xFFFFFFFFu, all.GetLow());
  EXPECT_EQ(0xFFFFFFFFu, all.GetHigh());
}
