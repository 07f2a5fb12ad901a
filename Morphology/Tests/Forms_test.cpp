// Number and template forms and the common form record: properties, texts
// in case types, clones, and the errors of misuse.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "FormsFixture.h"
#include "InternalForm.h"
#include "MorphoLanguages.h"
#include "TemplateFormAnalysis.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const LANGID English = 1033;

}  // namespace

TEST(Forms, Properties) {
  InitMorphoLanguages();
  // Made before the rows, so the template forms that were given a bare pointer to it are released
  // first.
  FormsProcessor processor;
  // A number counts as capital with case type 2 and not with 1, so "Xii" lacks the property, while
  // the template "A1b" has it although its last letter is small.
  struct Row {
    const char* name;
    Zent::CPtr<CInternalForm> form;
    DWORD properties;
  } rows[] = {
      {"number", new CNumberForm(L"12", 0, English), FormPropertyNumber},
      {"capital number", new CNumberForm(L"XII", 2, English), FormPropertyNumber | FormPropertyCapital},
      {"first capital number", new CNumberForm(L"Xii", 1, English), FormPropertyNumber},
      {"Universal number", new CNumberForm(L"12", 0, UniversalLanguageId), FormPropertyNumber | FormPropertyUniversal},
      {"template", new CTemplateForm(processor.Get(), L"a1b", 1, 0), FormPropertyTemplate},
      {"capital template", new CTemplateForm(processor.Get(), L"A1b", 1, 0), FormPropertyTemplate | FormPropertyCapital},
  };
  for (Row& row : rows) {
    EXPECT_EQ(row.properties, row.form->GetProperties()) << row.name;
    EXPECT_EQ(-1.0, row.form->GetRelativeFrequency()) << row.name;
    EXPECT_EQ(50, row.form->GetBonus()) << row.name;
  }
}

TEST(Forms, TextsInCaseTypes) {
  FormsProcessor processor;
  // A template keeps the letters written small as small: "eTavimo" cannot be
  // written all in capitals.
  Zent::CPtr<CInternalForm> mixed(new CTemplateForm(processor.Get(), L"eTavimo", 1, 0));
  // The body is stored in small letters and the case apart from it: the stored text is "etavimo",
  // and the native one puts the capital T back.
  EXPECT_EQ(L"etavimo", Wide(mixed->GetText(CaseTypeAsStored)));
  EXPECT_EQ(L"eTavimo", Wide(mixed->GetText(CaseTypeNative)));
  CWideWord word;
  // The same impossible case type has two outcomes: GetBodyInCaseType answers false, while
  // GetText, which has no way to report failure, asserts.
  EXPECT_FALSE(mixed->GetBodyInCaseType(CaseTypeAllCapitals, word));
  EXPECT_EQ("GetText", FailedIn([&] { mixed->GetText(CaseTypeAllCapitals); }));

  Zent::CPtr<CInternalForm> number(new CNumberForm(L"XII", 2, English));
  EXPECT_EQ(L"xii", Wide(number->GetText(CaseTypeAsStored)));
  EXPECT_EQ(L"XII", Wide(number->GetText(CaseTypeNative)));
  CDictWord units;
  number->GetBodyInDictionaryFormat(units);
  EXPECT_EQ(3, units.GetTextLength());
  // The dictionary format holds the small letters too, although the number was made from "XII".
  EXPECT_EQ(L'x', units[0]);

  Zent::CArray<CWideWord> all;
  number->GetBodyInAllCases(all);
  EXPECT_GE(all.GetSize(), 1);
  // Changes the form itself: its native text is "xii" from here on, so this has to come after the
  // checks that expect "XII".
  number->SetCaseType(CaseTypeNative);
  EXPECT_EQ(L"xii", Wide(number->GetText(CaseTypeNative)));
}

TEST(Forms, ClonesAnswerLikeTheirSource) {
  FormsProcessor processor;
  Zent::CPtr<CInternalForm> number(new CNumberForm(L"Xii", 1, English));
  Zent::CPtr<CInternalForm> template_(new CTemplateForm(processor.Get(), L"a1b", 1, 0));
  // Both kinds go through the common base, so Clone must give an object of the right kind without
  // being told which.
  for (CInternalForm* form : {number.Get(), template_.Get()}) {
    Zent::CPtr<CInternalForm> copy = form->Clone();
    // A form that returned itself would pass all the comparisons below, so this is checked first.
    ASSERT_TRUE(copy.Get() != form);
    EXPECT_EQ(Wide(form->GetText(CaseTypeNative)), Wide(copy->GetText(CaseTypeNative)));
    EXPECT_EQ(form->GetProperties(), copy->GetProperties());
    Zent::CArray<int> a, b;
    EXPECT_EQ(form->GetCaseTypes(a), copy->GetCaseTypes(b));
    for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a[i], b[i]);
    EXPECT_EQ(form->GetKind(), copy->GetKind());
  }
  Zent::CPtr<CInternalForm> copy = template_->Clone();
  // The value 1 given to the constructor is copied along, and the clone refers to the model's own
  // masks table, at the same address, not to a copy of it.
  EXPECT_EQ(1u, copy->GetGrammarValue().GetLow());
  EXPECT_EQ(&processor.Model().GetMasksTable(), copy->GetGrammarValue().GetTable());
}

TEST(Forms, RecognitionVariantAndComponents) {
  FormsProcessor processor;
  Zent::CPtr<CInternalForm> number(new CNumberForm(L"12", 0, English));
  Zent::CPtr<CInternalForm> template_(new CTemplateForm(processor.Get(), L"a1b", 1, 0));
  // Set on the number alone, so the template's row shows the index of a form that never got one,
  // -1.
  number->SetVariantIndex(3);
  struct Row {
    CInternalForm* form;
    int kind, variant;
  } rows[] = {{number.Get(), 6, 3}, {template_.Get(), 5, -1}};
  for (const Row& row : rows) {
    CRecognitionVariant variant;
    // Two components are put in beforehand, so that the size of 0 below proves that the call
    // empties the array and doesn't just leave it alone.
    variant.components.SetSize(2);
    row.form->GetRecognitionVariant(variant);
    EXPECT_EQ(50, variant.bonus);
    EXPECT_EQ(row.kind, variant.kind);
    EXPECT_EQ(row.variant, variant.variantIndex);
    EXPECT_EQ(0, variant.components.GetSize());

    CFormComponentArray components;
    // A filler for the same reason: GetComponents must clear what the caller's array already
    // holds.
    CFormComponent some = {row.form, row.form, 1, 2};
    components.Add(some);
    row.form->GetComponents(0, components);
    EXPECT_EQ(0, components.GetSize());
    EXPECT_TRUE(Wide(row.form->GetRuleName()).empty());
  }
}

TEST(Forms, Errors) {
  FormsProcessor processor;
  Zent::CPtr<CInternalForm> number(new CNumberForm(L"12", 0, English));
  Zent::CPtr<CInternalForm> template_(new CTemplateForm(processor.Get(), L"a1b", 1, 0));
  // A valid value over the model's own table, so the refusal below is due to the form, which got
  // its value when it was made, and not to the argument.
  CGrammarValue value(&processor.Model().GetMasksTable(), 1, 0);
  CStem stem = MakeStem(u"walk", 0);
  // The expected text is the function whose assertion fails, which may lie below the one called: a
  // template made without a processor fails in the constructor of its base, CInternalForm. The
  // number has no lexeme and no grammar value to give, and its case type can't be set to 3.
  struct Row {
    const char* expected;
    std::function<void()> body;
  } rows[] = {
      {"SetGrammarValue", [&] { template_->SetGrammarValue(value); }},
      {"GetLexeme", [&] { number->GetLexeme(); }},
      {"InitializeCaseInfo", [&] { template_->InitializeCaseInfo(); }},
      {"InitializeCaseInfo", [&] { number->InitializeCaseInfo(); }},
      {"GrammarValue", [&] { number->GrammarValue(); }},
      {"IsCompositePartOnly", [&] { number->IsCompositePartOnly(); }},
      {"GetGrammarValue", [&] { number->GetGrammarValue(); }},
      {"SetCaseType", [&] { number->SetCaseType(3); }},
      {"SetBody", [&] { number->SetBody(0, English, false); }},
      {"SetBody", [&] { number->SetBody(L"", English, false); }},
      {"CInternalForm", [&] { Zent::CPtr<CInternalForm> f(new CTemplateForm(0, L"a", 1, 0)); }},
  };
  // The rows share two forms, so a refused call must leave its form fit for the rows after it.
  for (const Row& row : rows) EXPECT_EQ(row.expected, FailedIn(row.body)) << row.expected;
  // The value set once stays.
  EXPECT_EQ(1u, template_->GetGrammarValue().GetLow());
}
