// Dictionary forms over the classes model: letter case from the stem,
// bonus, properties, laziness, and the forms the factory makes of a stem
// and an inflexion.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "DictionaryForm.h"
#include "FormsFixture.h"
#include "GParadigmApplication.h"
#include "MorphoLanguages.h"
#include "StageSpies.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// G-class list ids of the classes model: a single G-class, or a stem list.
const uint32_t G0 = 0, G2 = 2, G5 = 5, G6 = 6, G7 = 7, List0 = 0x8000;
// Inflexion ids: "" "s" "es" "ed" "ing".
const DWORD Empty = 0, S = 1, Es = 2, Ed = 3, Ing = 4;

// Just the id varies between tests; the other two fields stay the same.
CInflexionTriple Inflexion(DWORD id) {
  CInflexionTriple t = {id, 0, 0xFFFFFFFF};
  return t;
}

// The cast is unchecked: it holds for forms made by CDictionaryFormFactory or cloned from them,
// and a CNumberForm passed here would be undefined behaviour. The array or pointer that holds the
// form must outlive the result.
CDictionaryForm* AsDictionaryForm(const Zent::CPtr<CInternalForm>& form) {
  return static_cast<CDictionaryForm*>(form.Get());
}

// Counts the bodies built.
class CountingForm : public CDictionaryForm {
 public:
  CountingForm(CLanguageDictionaries* p, const CStem& stem, DWORD inflexion, const CGrammarValue& value)
      : CDictionaryForm(p, stem, inflexion, 0, 1, 0, value, 0, false, DT_Core1, -1) {}
  // Counts first, then forwards to the base, so the form behaves as usual while the test sees when
  // its text is really built.
  void InitializeBody() override {
    ++bodies;
    CDictionaryForm::InitializeBody();
  }
  Zent::CPtr<ILexeme> GetLexeme() override {
    ++lexemes;
    return CDictionaryForm::GetLexeme();
  }
  int bodies = 0, lexemes = 0;
};

}  // namespace

// Stems are given in lower case and the case type brings the capitals back: 2 turns nato into
// NATO, 1 turns paris into Paris, 0 leaves walk alone. The English ending stays small, so NATO
// plus s is mixed case; under language 1032 the ending is raised with the stem and the form
// remains all capitals. Stem and ending are simply joined, hence Pariss.
TEST(DictForm, CaseOfStem) {
  FormsModelOptions greekOptions;
  greekOptions.language = 1032;
  FormsProcessor english, greek(greekOptions);
  struct Row {
    const char* name;
    CLanguageDictionaries* processor;
    std::u16string stem;
    uint32_t gClass;
    int caseType;
    DWORD inflexion;
    std::wstring native;
    int formCaseType;
  } rows[] = {
      {"capital stem, small ending", english.Get(), u"nato", G0, 2, S, L"NATOs", CaseTypeMixed},
      {"capital stem alone", english.Get(), u"nato", G0, 2, Empty, L"NATO", CaseTypeAllCapitals},
      {"Greek follows the stem", greek.Get(), u"\u03B1\u03B2\u03B3", G0, 2, S, L"\u0391\u0392\u0393S",
       CaseTypeAllCapitals},
      {"first capital", english.Get(), u"paris", G0, 1, S, L"Pariss", CaseTypeFirstCapital},
      {"lower", english.Get(), u"walk", G2, 0, Ed, L"walked", CaseTypeNative},
  };
  for (const Row& row : rows) {
    CInternalFormArray forms;
    CDictionaryFormFactory(row.processor, MakeStem(row.stem, row.gClass, row.caseType),
                           Inflexion(row.inflexion), DT_Core1, true, -1)
        .CreateForms(forms);
    // Fatal on purpose: the checks below index forms[0], which an empty result would not have.
    ASSERT_EQ(1, forms.GetSize()) << row.name;
    EXPECT_EQ(row.native, Wide(forms[0]->GetText(CaseTypeNative))) << row.name;
    EXPECT_EQ(row.formCaseType, forms[0]->GetCaseInfo().GetCaseType()) << row.name;
    // This answer follows the stem's case type, not the form's: NATOs is mixed as a form, yet its
    // stem is not lower case.
    EXPECT_EQ(row.caseType == 0, forms[0]->IsLowerCaseStem()) << row.name;
  }
}

// The bonus depends on the stem's confidence class and on the processor together. Class 3 gives 30
// on the plain one, 25 on the one built with both flags true and 81 with the confidence tables, so
// neither input alone settles the result.
TEST(DictForm, Bonus) {
  FormsProcessor plain;
  FormsProcessor noDictionary(FormsModelOptions(), true, true);
  FormsModelOptions scaled;
  scaled.tables = {{".confidence.txt", "99\n"}, {".stem.confidence.txt", "0 50\n"},
                   {".gclass.confidence.txt", "2 10 20 30\n"}};
  FormsProcessor tables(scaled);
  struct Row {
    CLanguageDictionaries* processor;
    int confidenceClass;
    int bonus;
  } rows[] = {{plain.Get(), 0, 100},        {plain.Get(), 3, 30},  {noDictionary.Get(), 0, 200},
              {noDictionary.Get(), 3, 25}, {tables.Get(), 3, 81}};
  for (const Row& row : rows) {
    CInternalFormArray forms;
    CDictionaryFormFactory(row.processor, MakeStem(u"walk", G2, 0, row.confidenceClass), Inflexion(Ing), DT_Core1,
                           false, -1)
        .CreateForms(forms);
    ASSERT_EQ(1, forms.GetSize());
    EXPECT_EQ(row.bonus, forms[0]->GetBonus()) << row.confidenceClass;
  }
  CInternalFormArray forms;
  // Class 4 passes through the factory without complaint. The assertion comes from GetBonus, when
  // the bonus is first asked for, which is why creation stands outside FailedIn.
  CDictionaryFormFactory(plain.Get(), MakeStem(u"walk", G2, 0, 4), Inflexion(Ing), DT_Core1, false, -1)
      .CreateForms(forms);
  EXPECT_EQ("GetBonus", FailedIn([&] { forms[0]->GetBonus(); }));
}

TEST(DictForm, Properties) {
  FormsModelOptions universal;
  universal.language = 0;
  FormsProcessor english;
  CStem plain = MakeStem(u"cat", G6);
  // Each variant starts as a copy of the plain stem and changes one flag, so a row's difference
  // from the plain row comes from that flag. Flag 0 works the other way round from flags 3 and 5:
  // clearing it is what adds a property.
  CStem noFlagA = plain, flagB = plain, marked = plain;
  CStemAttributes a = plain.GetAttributes();
  a.flags[0] = false;
  noFlagA = CStem(plain.GetText(), a);
  a = plain.GetAttributes();
  a.flags[3] = true;
  flagB = CStem(plain.GetText(), a);
  a = plain.GetAttributes();
  a.flags[5] = true;
  marked = CStem(plain.GetText(), a);
  // The mark can come from the stem or from the position, and the two are joined as bits. A marked
  // stem therefore marks the first form as well, and the second form, marked from both sides,
  // still shows the single bit.
  struct Row {
    const char* name;
    const CStem& stem;
    DWORD first, second;  // the two positions of "s" in G6, the second marked
  } rows[] = {
      {"plain", plain, 0, FormPropertyMarked},
      {"no flag A", noFlagA, FormPropertyNoFlagA, FormPropertyNoFlagA | FormPropertyMarked},
      {"flag B", flagB, FormPropertyFlagB, FormPropertyFlagB | FormPropertyMarked},
      {"stem marked", marked, FormPropertyMarked, FormPropertyMarked},
  };
  for (const Row& row : rows) {
    CInternalFormArray forms;
    CDictionaryFormFactory(english.Get(), row.stem, Inflexion(S), DT_Core1, true, -1).CreateForms(forms);
    ASSERT_EQ(2, forms.GetSize()) << row.name;
    EXPECT_EQ(row.first, forms[0]->GetProperties()) << row.name;
    EXPECT_EQ(row.second, forms[1]->GetProperties()) << row.name;
  }
  CInternalFormArray forms;
  // Case type 1 adds the capital property. The comparison is exact, so on the first, unmarked
  // position no other property may appear.
  CDictionaryFormFactory(english.Get(), MakeStem(u"cat", G6, 1), Inflexion(S), DT_Core1, true, -1).CreateForms(forms);
  EXPECT_EQ(FormPropertyCapital, forms[0]->GetProperties());
}

// The G-class index counts entries of the stem's list, not forms returned: List0 holds G0 and G2,
// "ing" fits G2 alone at position 2, and its one form is {2, 2, 1}. The simple format knows no
// positions and gives -1. With a model an ending that fits no G-class yields nothing, while
// without a model the same stem and ending yield one form with -1 for both position and index.
TEST(DictFormFactory, Order) {
  FormsProcessor full;
  FormsModelOptions simpleOptions;
  simpleOptions.simple = true;
  FormsProcessor simple(simpleOptions);
  FormsModelOptions partOnly;
  partOnly.pluralPartOnly = true;
  FormsProcessor compounds(partOnly);
  FormsProcessor none(FormsModelOptions(), false);
  struct Row {
    const char* name;
    CLanguageDictionaries* processor;
    uint32_t gClass;
    DWORD inflexion;
    bool allowPartOnly;
    // {G-class id, position, G-class index} per form
    std::vector<std::vector<int>> forms;
  } rows[] = {
      {"two G-classes of the list", full.Get(), List0, Empty, false, {{0, 0, 0}, {2, 0, 1}}},
      {"one G-class of the list", full.Get(), List0, Ing, false, {{2, 2, 1}}},
      {"two positions", full.Get(), G6, S, false, {{6, 0, 0}, {6, 1, 0}}},
      {"through a complex inflexion", full.Get(), G7, Es, false, {{7, 1, 0}}},
      {"no G-class admits it", full.Get(), G0, Ed, false, {}},
      {"simple format", simple.Get(), List0, Empty, false, {{0, -1, 0}, {2, -1, 1}}},
      {"simple format, one", simple.Get(), G0, S, false, {{0, -1, 0}}},
      {"part-only dropped", compounds.Get(), G0, S, false, {}},
      {"part-only allowed", compounds.Get(), G0, S, true, {{0, 1, 0}}},
      {"no model", none.Get(), G0, Ed, false, {{0, -1, -1}}},
  };
  for (const Row& row : rows) {
    CInternalFormArray forms;
    forms.Add(Zent::CPtr<CInternalForm>(new CNumberForm(L"1", 0, 1033)));  // emptied first
    CDictionaryFormFactory(row.processor, MakeStem(u"walk", row.gClass), Inflexion(row.inflexion), DT_Core2, row.allowPartOnly, 7)
        .CreateForms(forms);
    // Fatal, because the loop below reads row.forms by the index of the form and would run past
    // its end if the factory made too many.
    ASSERT_EQ(static_cast<int>(row.forms.size()), forms.GetSize()) << row.name;
    for (int i = 0; i < forms.GetSize(); ++i) {
      CDictionaryForm* f = AsDictionaryForm(forms[i]);
      EXPECT_EQ(FormKindDictionary, f->GetKind()) << row.name;
      EXPECT_EQ(row.forms[i][0], f->GetGClassId()) << row.name << i;
      EXPECT_EQ(row.forms[i][1], f->GetFormPosition()) << row.name << i;
      EXPECT_EQ(row.forms[i][2], f->GetGClassIndex()) << row.name << i;
      EXPECT_EQ(row.inflexion, f->GetInflexion()) << row.name;
      EXPECT_EQ(DT_Core2, f->GetDictionaryKind()) << row.name;
      // The result index 7 handed to the factory reaches the forms when there is a model; the form
      // made without one carries -1 instead.
      EXPECT_EQ(row.processor->GetModel() ? 7 : -1, f->GetResultIndex()) << row.name;
    }
  }
  CInternalFormArray forms;
  // Without a model the form still exists and gives its stem as text, but it has no grammar value,
  // so asking for one fails an assertion. As the ending adds no text, the form also equals its
  // primary form.
  CDictionaryFormFactory(none.Get(), MakeStem(u"walk", G0), Inflexion(Ed), DT_Core1, false, -1).CreateForms(forms);
  EXPECT_EQ("GrammarValue", FailedIn([&] { forms[0]->GrammarValue(); }));
  EXPECT_EQ(L"walk", Wide(forms[0]->GetText(CaseTypeNative))) << "no model, no inflexion text";
  EXPECT_TRUE(AsDictionaryForm(forms[0])->IsFormTextEqualToPrimaryForm());
}

TEST(DictFormFactory, GrammarValues) {
  FormsProcessor full;
  const CGrammarCategoriesMasksTable& table = full.Model().GetMasksTable();
  CInternalFormArray forms;
  // G1 = {"", "es"} over A0 {Sg, Pl} with its own per-form values {Noun, Noun Pl}.
  CDictionaryFormFactory(full.Get(), MakeStem(u"box", 1), Inflexion(Es), DT_Core1, false, -1).CreateForms(forms);
  ASSERT_EQ(1, forms.GetSize());
  // The number field starts at bit 10, where 1 is singular and 2 is plural, so 2u << 10 (2048)
  // makes this the noun's plural.
  CGrammarValue plural(&table, kNoun | 2u << 10);
  EXPECT_EQ(plural, forms[0]->GetGrammarValue());
  // The stem's own value joins the G-class's.
  CStemAttributes a = MakeStem(u"ran", G2).GetAttributes();
  // The stem's own grammeme sits at bit 12, outside bits 10-11 that the position fills, so joining
  // loses neither: 4096 | 1024 gives 5120 beside kVerb.
  a.flags[1] = true;
  a.pair.first = kVerb | 1u << 12;
  CDictionaryFormFactory(full.Get(), CStem(MakeStem(u"ran", G2).GetText(), a), Inflexion(Empty), DT_Core1, false, -1)
      .CreateForms(forms);
  ASSERT_EQ(1, forms.GetSize());
  // Verb, the stem's own grammeme (bits 12-13) and position 0's Present (bits 10-11).
  EXPECT_EQ(CGrammarValue(&table, kVerb | 1u << 12 | 1u << 10), forms[0]->GetGrammarValue());
}

TEST(DictForm, Lazy) {
  FormsProcessor processor;
  CGrammarValue value(&processor.Model().GetMasksTable(), kNoun | 1u << 10);  // Sg
  Zent::CPtr<CountingForm> form(new CountingForm(processor.Get(), MakeStem(u"walk", G0), S, value));
  // The length is the four units of the stem plus one of the ending, found without building the
  // body; the counter on the next line proves it.
  EXPECT_EQ(5, form->GetBodyLength());
  EXPECT_EQ(0, form->bodies);
  CDictWord units;
  // The dictionary format is also put together from stem and ending without the body, so the
  // counter must still be 0 afterwards.
  form->GetBodyInDictionaryFormat(units);
  EXPECT_EQ(5, units.GetTextLength());
  EXPECT_EQ(L's', units[4]);
  EXPECT_EQ(0, form->bodies);
  // The first request for text builds the body. The length asked for again below must not build it
  // a second time.
  EXPECT_EQ(L"walks", Wide(form->GetText(CaseTypeAsStored)));
  EXPECT_EQ(1, form->bodies);
  EXPECT_EQ(5, form->GetBodyLength());
  EXPECT_EQ(1, form->bodies);

  // The primary inflexion's form is its own normal form; no lexeme is built.
  Zent::CPtr<CountingForm> primary(new CountingForm(processor.Get(), MakeStem(u"walk", G0, 1, 0, 0), Empty, value));
  // Case type 1 gives the capital W, so the form's own text must already be in its proper case to
  // serve as the normal form.
  EXPECT_EQ(L"Walk", Wide(primary->GetNormalFormText()));
  EXPECT_EQ(0, primary->lexemes);
  EXPECT_TRUE(primary->IsPrimaryForm());
  // Another form's normal form is its lexeme's.
  Zent::CPtr<CountingForm> plural(new CountingForm(processor.Get(), MakeStem(u"walk", G0, 1, 0, 0), S, value));
  EXPECT_FALSE(plural->IsPrimaryForm());
  EXPECT_EQ(L"Walk", Wide(plural->GetNormalFormText()));
  // The count covers both calls above: together they may build one lexeme, no more.
  EXPECT_EQ(1, plural->lexemes);
}

TEST(DictForm, CloneKeepsEveryField) {
  FormsProcessor processor;
  FormsProcessor none(FormsModelOptions(), false);
  // The form without a model is cloned too, since it has no grammar value to copy and Clone must
  // cope with that.
  for (CLanguageDictionaries* p : {processor.Get(), none.Get()}) {
    CInternalFormArray forms;
    CDictionaryFormFactory(p, MakeStem(u"cat", G6, 1), Inflexion(S), DT_Extension, false, 4).CreateForms(forms);
    ASSERT_GE(forms.GetSize(), 1);
    // With a model G6 gives two forms for "s", and the last is the one at the marked position, so
    // the mark is a set value that a careless copy would lose. Without a model there is one form.
    CDictionaryForm* source = AsDictionaryForm(forms.GetLast());
    Zent::CPtr<CInternalForm> copy = source->Clone();
    CDictionaryForm* c = AsDictionaryForm(copy);
    EXPECT_EQ(Wide(source->GetText(CaseTypeNative)), Wide(c->GetText(CaseTypeNative)));
    EXPECT_EQ(source->GetProperties(), c->GetProperties());
    EXPECT_EQ(source->GetGClassId(), c->GetGClassId());
    EXPECT_EQ(source->GetFormPosition(), c->GetFormPosition());
    EXPECT_EQ(source->GetGClassIndex(), c->GetGClassIndex());
    EXPECT_EQ(source->GetDictionaryKind(), c->GetDictionaryKind());
    EXPECT_EQ(source->GetResultIndex(), c->GetResultIndex());
    EXPECT_EQ(source->IsMarkedForm(), c->IsMarkedForm());
    // Whether a value exists is compared, not the value itself, because reading it from the form
    // without a model would fail an assertion.
    EXPECT_EQ(source->HasGrammarValue(), c->HasGrammarValue());
  }
}

TEST(DictForm, RelativeFrequency) {
  // Without tables, and for a stem without a G-paradigm, the frequency is
  // unknown rather than an error.
  FormsProcessor plain;
  FormsModelOptions withTables;
  // The numbers are counts turned into shares. Variant 0 of N1 has 10 of 10 + 30, which is 0.25;
  // the two columns of G-class 0 have 20 and 80 of 100, which is 0.2 and 0.8. A form's frequency
  // is the product of its two shares.
  withTables.tables = {{".GParadigm.freq.txt", "ModelId=7\nN1 ( 0 10 3 30 )\n"},
                       {".GClass.freq.txt", "ModelId=7\n0 20 80\n"}};
  FormsProcessor tables(withTables);
  // A stem of G-paradigm N1 (one rule, the identity into G0) made by its rule.
  const CGParadigmModel& paradigms = tables.Model().GetGParadigmModel();
  CStem made;
  // The text is passed as 16-bit units with its length of 4 given apart. The literal lives for the
  // whole program, so the pointer stays valid however long the string is used.
  CGString walk(reinterpret_cast<const WORD*>(u"walk"), 4);
  // The stem comes back through the last argument, so a rule that did not apply has to stop the
  // test before the rows use it.
  ASSERT_TRUE(ApplyRule(paradigms.GetGParadigm(0), 0, walk, MakeStem(u"walk", G0, 0, 0, 0).GetAttributes(), made));
  // Forms of the primary inflexion: their normal form is their own text.
  struct Row {
    const char* name;
    CLanguageDictionaries* processor;
    CStem stem;
    double frequency;
  } rows[] = {
      {"no tables", plain.Get(), made, -1.0},
      {"no G-paradigm", tables.Get(), MakeStem(u"walk", G0), -1.0},
      {"no rule gives the stem back", tables.Get(), MakeStem(u"walk", G0, 0, 0, 1), -1.0},
      {"variant 0, G-class 0, column 0", tables.Get(), made, 0.25 * 0.2},
  };
  for (const Row& row : rows) {
    CInternalFormArray forms;
    CDictionaryFormFactory(row.processor, row.stem, Inflexion(Empty), DT_Core1, true, -1).CreateForms(forms);
    ASSERT_EQ(1, forms.GetSize()) << row.name;
    EXPECT_DOUBLE_EQ(row.frequency, forms[0]->GetRelativeFrequency()) << row.name;
  }
  CInternalFormArray forms;
  // A form of another position takes its normal form from its lexeme.
  CDictionaryFormFactory(tables.Get(), made, Inflexion(S), DT_Core1, true, -1).CreateForms(forms);
  ASSERT_EQ(1, forms.GetSize());
  // "s" stands at position 1 of G0 and so takes the second column: 0.25 * 0.8 = 0.2, against 0.25
  // * 0.2 = 0.05 for the bare stem.
  EXPECT_DOUBLE_EQ(0.25 * 0.8, forms[0]->GetRelativeFrequency());
  // The array still holds the form of "s"; CreateForms empties it first, so forms[0] below is the
  // bare stem again.
  CDictionaryFormFactory(tables.Get(), made, Inflexion(Empty), DT_Core1, true, -1).CreateForms(forms);
  CDictionaryFormFullInfo info;
  ASSERT_TRUE(AsDictionaryForm(forms[0])->GetFormInfo(info));
  EXPECT_EQ(L"walk", Wide(info.stemText));
  EXPECT_EQ(L"walk", Wide(info.normalFormText));
  EXPECT_EQ(L"N1", Wide(info.paradigmName));
  EXPECT_EQ(0, info.variant);
  EXPECT_EQ(0, info.formPosition);
  EXPECT_EQ(0, info.gClassIndex);
}

TEST(DictForm, Errors) {
  FormsProcessor processor;
  CStem stem = MakeStem(u"walk", G0);
  CGrammarValue value(&processor.Model().GetMasksTable(), kNoun);
  // FailedIn gives the name of the function whose assertion failed. Here the null processor is
  // already refused by the base class constructor.
  EXPECT_EQ("CInternalForm", FailedIn([&] {
              Zent::CPtr<CInternalForm> f(new CDictionaryForm(0, stem, S, 0, 1, DT_Core1));
            }));
  CInternalFormArray forms;
  // The factory's constructor accepts a null processor; the refusal comes later, from CreateForms.
  EXPECT_EQ("CreateForms", FailedIn([&] {
              CDictionaryFormFactory(0, stem, Inflexion(S), DT_Core1, false, -1).CreateForms(forms);
            }));
  // This shorter constructor takes no grammar value. The form can be made that way, but with a
  // model present both cloning it and asking for its components need the value and fail in
  // GetGrammarValue.
  Zent::CPtr<CInternalForm> form(new CDictionaryForm(processor.Get(), stem, S, 0, 1, DT_Core1));
  EXPECT_EQ("GetGrammarValue", FailedIn([&] { form->Clone(); }));
  EXPECT_EQ("GetGrammarValue", FailedIn([&] {
              CFormComponentArray components;
              form->GetComponents(0, components);
            }));
}

namespace {

// A compound analysis that reads the form's text as two forms, each made
// of one component.
class ComponentForm : public CNumberForm {
 public:
  explicit ComponentForm(int value) : CNumberForm(L"1", 0, 1033), value(value) {}
  // The caller's array is emptied on each call, so whoever gathers the components of several forms
  // has to collect them between calls; passing one array along would keep the last form's
  // component alone.
  void GetComponents(DWORD, CFormComponentArray& components) override {
    components.RemoveAll();
    // The component holds a counted pointer to this very form, so a ComponentForm must live on the
    // heap under a CPtr, as TwoParts creates it.
    CFormComponent c = {Zent::CPtr<IForm>(this), Zent::CPtr<IForm>(), value, 0};
    components.Add(c);
  }
  int value;
};
// The stage is a free function with a fixed signature, so the text it was given can reach the test
// only through a variable outside it.
std::wstring g_analysedText;
// Stands in for the compound stage: it records the text and adds two forms with values 1 and 2,
// whose order the test checks later.
void TwoParts(CLanguageData&, const Zent::CUnicodeString& text, const CGrammarValue&, DWORD,
              CInternalFormArray& forms) {
  g_analysedText = Wide(text);
  forms.Add(Zent::CPtr<CInternalForm>(new ComponentForm(1)));
  forms.Add(Zent::CPtr<CInternalForm>(new ComponentForm(2)));
}

}  // namespace

TEST(DictForm, ComponentsComeFromTheCompoundAnalysis) {
  FormsProcessor processor;
  CInternalFormArray forms;
  CDictionaryFormFactory(processor.Get(), MakeStem(u"cat", G6, 1), Inflexion(S), DT_Core1, false, -1).CreateForms(forms);
  ASSERT_EQ(2, forms.GetSize());
  CFormComponentArray components;
  // Passing null takes the stages away and returns the previous set, which must be put back before
  // the processor is used further.
  const CAnalysisStages* own = processor->UseAnalysisStages(nullptr);
  forms[0]->GetComponents(0, components);
  processor->UseAnalysisStages(own);
  EXPECT_EQ(0, components.GetSize()) << "without the compound analysis a form has none";
  {
    // The empty braces leave the other stages null, so the components can come from TwoParts
    // alone. The inner scope ends the spy's life right after the one call that needs it.
    CAnalysisStages spies = {};
    spies.formCompounds = TwoParts;
    StageSpies spy({processor.Get()}, spies);
    forms[0]->GetComponents(0, components);
  }
  EXPECT_EQ(L"Cats", g_analysedText) << "the analysis reads the native-case text";
  // Each of the two forms gave one component, and both must arrive in the order the stage added
  // them.
  ASSERT_EQ(2, components.GetSize());
  EXPECT_EQ(1, components[0].value0);
  EXPECT_EQ(2, components[1].value0);
}
