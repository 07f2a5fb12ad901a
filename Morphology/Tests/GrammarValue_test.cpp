// Grammar values over the toy grammar: categories PartOfSpeech {Noun, Verb,
// Invariable}, GrammaticalType {Common}, Number {Singular, Plural}, Tense
// {Present, Past}. Noun keeps Number at bit 10, Verb keeps Tense at 10 and
// Number at 12, Invariable neither; key 0 has a row (Number at 10) only in
// the first variant.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "GrammarValue.h"
#include "ModelTestUtil.h"
#include "ModelWriter.h"
#include "MorphologyMessages.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const CGrammarCategoriesMasksTable& toy() {
  static std::unique_ptr<LoadedModel> model = LoadModel(ToyModel().Build());
  return model->table();
}

const CGrammarCategoriesMasksTable& toyWithoutRowZero() {
  static std::unique_ptr<LoadedModel> model = LoadModel(ToyModel(ToyWithoutRowZero).Build());
  return model->table();
}

CGrammarValue parse(const wchar_t* text, const CGrammarValue& base) {
  CTextFieldReader reader(text);
  return ParseGrammarValueField(reader, *base.GetTable(), base);
}

CGrammarValue parse(const wchar_t* text) { return parse(text, CGrammarValue(&toy())); }

std::string text(const CGrammarValue& value) { return Narrow(GetGrammarValueText(value)); }

const DWORD kNounPlural = kNoun | 2u << 10;
const DWORD kVerbPlural = kVerb | 2u << 12;

}  // namespace

TEST(GrammarValue, ParsesAndPrints) {
  CGrammarValue value = parse(L"Noun Plural");
  EXPECT_EQ(kNounPlural, value.GetLow());
  EXPECT_EQ(0u, value.GetHigh());
  EXPECT_EQ(1u, value.GetField(0));
  EXPECT_EQ(2u, value.GetField(2));
  EXPECT_EQ("Noun Plural", text(value));
  EXPECT_EQ("noun, plural", Narrow(GetGrammarValueDisplayText(value)));
  EXPECT_EQ("", text(CGrammarValue(&toy())));
  // Blanks of every kind separate words; a field names grammemes in any order.
  EXPECT_EQ("Verb Plural Past", text(parse(L" Plural\tPast \r\nVerb ;rest")));
  // Tense "Past" has no display name: it is left out.
  EXPECT_EQ("verb, plural", Narrow(GetGrammarValueDisplayText(parse(L"Verb Past Plural"))));
  // A blank field is the empty value, not the base.
  CGrammarValue base = parse(L"Noun Singular");
  EXPECT_TRUE(parse(L"  \t ", base).IsEmpty());
  // The base's grammemes may be repeated, and empty categories filled.
  EXPECT_EQ("Noun Singular", text(parse(L"Noun Singular", base)));
  EXPECT_EQ("Noun Plural", text(parse(L"Plural", parse(L"Noun"))));
}

TEST(GrammarValue, ParseErrors) {
  struct Case {
    const wchar_t* field;
    const wchar_t* base;
    const Zent::CMessageName* error;
    const char* parameter;
  } cases[] = {
      {L"Noun Number=Plural", L"", &ERR_MX_OLD_FORMAT_NOT_SUPPORTED, ""},
      {L"Noun Verb", L"", &ERR_MX_REPEATED_GRAMMAR_CATEGORY, "PartOfSpeech"},
      {L"Foo", L"", &ERR_MX_BAD_VALUE_OF_CATEGORY, "Foo"},
      {L"Noun Past", L"", &ERR_MX_INCOMPATIBLE_CATEGORY, "Tense"},
      {L"Noun Plural", L"Noun Singular", &ERR_MX_REPEATED_GRAMMAR_CATEGORY, "Number"},
      {L"Verb", L"Noun", &ERR_MX_REPEATED_GRAMMAR_CATEGORY, "PartOfSpeech"},
      // "Undefined" names no category: it has no slot to fill.
      {L"Undefined", L"", &ERR_MX_BAD_VALUE_OF_CATEGORY, "Undefined"},
      {L"Noun Undefined", L"", &ERR_MX_BAD_VALUE_OF_CATEGORY, "Undefined"},
      // A type without a part of speech: key 32 has no row.
      {L"Common", L"", &ERR_MX_INCOMPATIBLE_CATEGORY, "GrammaticalType"},
  };
  for (const Case& c : cases) {
    CGrammarValue base = *c.base ? parse(c.base) : CGrammarValue(&toy());
    std::string parameter;
    const Zent::CMessageName* error = CheckErrorOf([&] { parse(c.field, base); }, &parameter);
    ASSERT_NE(nullptr, error) << Narrow(c.field);
    EXPECT_STREQ(c.error->GetName(), error->GetName()) << Narrow(c.field);
    EXPECT_EQ(c.parameter, parameter) << Narrow(c.field);
  }
}

TEST(GrammarValue, ValueBodyOfNames) {
  Zent::CArray<Zent::CUnicodeString> names;
  names.SetSize(4);
  // All empty: the value of key 0 where that row exists...
  CGrammarValue value = toy().GetGrammarValueBody(names);
  EXPECT_TRUE(value.IsEmpty());
  // ...and the missing row is reported as the type's, not the part of speech's.
  std::string parameter;
  EXPECT_EQ(&ERR_MX_INCOMPATIBLE_CATEGORY,
            CheckErrorOf([&] { toyWithoutRowZero().GetGrammarValueBody(names); }, &parameter));
  EXPECT_EQ("GrammaticalType", parameter);
  // A name of another category in a category's place would spill into the
  // neighbouring fields: refused.
  names[0] = L"Noun";
  names[2] = L"Past";
  EXPECT_EQ(&ERR_MX_BAD_VALUE_OF_CATEGORY, CheckErrorOf([&] { toy().GetGrammarValueBody(names); }, &parameter));
  EXPECT_EQ("Past", parameter);
  names[2] = L"Singular";
  EXPECT_EQ("Noun Singular", text(toy().GetGrammarValueBody(names)));
  EXPECT_EQ(kNoun, toy().GetPartOfSpeechKey(L"Noun", L"Undefined"));
  EXPECT_EQ(kVerb | 1 << 5, toy().GetPartOfSpeechBody(L"Verb", L"Common").GetLow());
}

TEST(GrammarValue, NamesAndCategories) {
  const CGrammarCategoriesMasksTable& t = toy();
  EXPECT_EQ(4, t.GetCategoriesCount());
  bool found = false;
  EXPECT_EQ(-1, t.FindGrammemeCategory(L"Undefined", found));
  EXPECT_TRUE(found);
  EXPECT_EQ(-1, t.FindGrammemeCategory(L"Foo", found));
  EXPECT_FALSE(found);
  EXPECT_EQ(2, t.GetGrammemeCategory(L"Plural"));
  EXPECT_EQ(2, t.GetGrammemeIndex(L"Past"));
  EXPECT_EQ(3, t.FindGrammarCategory(L"Tense"));
  EXPECT_EQ(-1, t.FindGrammarCategory(L"Case"));
  std::string parameter;
  EXPECT_EQ(&ERR_MX_UNKNOWN_CATEGORY, CheckErrorOf([&] { t.GetGrammarCategory(L"Case"); }, &parameter));
  EXPECT_EQ("Case", parameter);
  EXPECT_EQ("Number", Narrow(t.GetCategoryName(2)));
  EXPECT_EQ(3, t.GetGrammemesCount(2));
  EXPECT_EQ("plural", Narrow(t.GetGrammemeDisplayName(2, 2)));
  EXPECT_TRUE(t.IsValidGrammarCategory(2, kNoun, 0));
  EXPECT_FALSE(t.IsValidGrammarCategory(3, kNoun, 0));
  EXPECT_TRUE(t.IsValidPartOfSpeechKey(kInvariable, 0));
  EXPECT_FALSE(t.IsValidPartOfSpeechKey(kNoun, 1));
  EXPECT_NE("", ZentTest::FailedAssertion([&] { t.IsValidGrammarCategory(1, kNoun, 0); }));
  EXPECT_NE("", ZentTest::FailedAssertion([&] { t.IsValidGrammarCategory(4, kNoun, 0); }));

  Zent::CArray<int> grammemes;
  t.GetGrammemes(CGrammarValue(&t, kNounPlural), grammemes);
  ASSERT_EQ(4, grammemes.GetSize());
  EXPECT_EQ(1, grammemes[0]);
  EXPECT_EQ(2, grammemes[2]);
  EXPECT_EQ(-1, grammemes[3]);
  Zent::CArray<Zent::CUnicodeString> names;
  t.GetGrammemeNames(CGrammarValue(&t, kNoun), names);
  EXPECT_EQ("Noun", Narrow(names[0]));
  EXPECT_EQ("", Narrow(names[2]));

  CGrammarValueImpl noun(CGrammarValue(&t, kNoun));
  EXPECT_EQ(-1, noun.GetGrammeme(3));
  EXPECT_EQ(0, noun.GetGrammeme(2));
  EXPECT_EQ("Undefined", Narrow(noun.GetGrammemeName(2)));
  EXPECT_EQ("", Narrow(noun.GetGrammemeName(3)));
  CGrammarValueImpl invariable(&t, kInvariable, 0);
  EXPECT_EQ(-1, invariable.GetGrammeme(2));
  noun.SetGrammeme(2, 2);
  EXPECT_EQ(kNounPlural, noun.GetValue().GetLow());
  // Setting a category the row lacks changes nothing.
  noun.SetGrammeme(3, 1);
  EXPECT_EQ(kNounPlural, noun.GetValue().GetLow());
  // A value wider than its field is refused, not ORed into the neighbours.
  EXPECT_NE("", ZentTest::FailedAssertion([&] { noun.SetGrammeme(2, 4); }));
}

TEST(GrammarValue, HashAndOrder) {
  EXPECT_EQ(35u, CGrammarValueImpl(CGrammarValue(&toy(), 1, 2)).GetHashCode());
  EXPECT_EQ(0xFFFFFFDFu, CGrammarValueImpl(CGrammarValue(&toy(), 0xFFFFFFFF, 0)).GetHashCode());
  CGrammarValueImpl low5(CGrammarValue(&toy(), 5, 0)), high1(CGrammarValue(&toy(), 0, 1));
  EXPECT_EQ(-1, low5.Compare(&high1));
  EXPECT_EQ(1, high1.Compare(&low5));
  EXPECT_EQ(0, low5.Compare(&low5));
}

TEST(GrammarValue, Algebra) {
  const CGrammarCategoriesMasksTable* t = &toy();
  CGrammarValue empty(t);
  CGrammarValue nounPlural(t, kNounPlural), verbPlural(t, kVerbPlural);
  CGrammarValue nounSingular = parse(L"Noun Singular");

  // Same row: the words are ORed, also where two grammemes differ.
  CGrammarValue merged = nounSingular;
  merged.Merge(nounPlural);
  EXPECT_EQ(3u, merged.GetField(2));
  // Across rows into the row of both keys: the value takes the other's words
  // and keeps its own grammemes where the other has none.
  CGrammarValue singular(t, 1u << 10);  // key 0, Number Singular
  singular.Merge(CGrammarValue(t, kNoun));
  EXPECT_EQ("Noun Singular", text(singular));
  CGrammarValue noun(t, kNoun);
  noun.Merge(CGrammarValue(t, 2u << 10));
  EXPECT_EQ("Noun Plural", text(noun));
  CGrammarValue unchanged = nounPlural;
  unchanged.Merge(empty);
  EXPECT_EQ(nounPlural, unchanged);
  // Noun and Verb meet in Invariable's row, which is neither of theirs: the
  // model's masks table leaves the merge nowhere to go.
  EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE, CheckErrorOf([&] {
    CGrammarValue v = nounPlural;
    v.Merge(verbPlural);
  }));

  // Intersection: part of speech dropped, Number kept where key 0's row has it.
  CGrammarValue common = nounPlural;
  common.Intersect(verbPlural);
  EXPECT_EQ(2u << 10, common.GetLow());
  common = nounPlural;
  common.Intersect(nounSingular);
  EXPECT_EQ(CGrammarValue(t, kNoun), common);

  // Exclude through the same-row shortcut and through the category loop.
  CGrammarValue excluded = nounPlural;
  excluded.Exclude(nounPlural, nounSingular);
  EXPECT_EQ(CGrammarValue(t, kNoun), excluded);
  excluded = parse(L"Verb Past Plural");
  excluded.Exclude(nounPlural, empty);
  EXPECT_EQ("Verb Past", text(excluded));
  excluded = parse(L"Verb Past Plural");
  excluded.Exclude(nounPlural, parse(L"Verb Plural"));
  EXPECT_EQ("Verb Plural Past", text(excluded));

  // Inclusion and compatibility.
  EXPECT_TRUE(nounPlural.Includes(empty));
  EXPECT_TRUE(nounPlural.IsCompatible(empty));
  EXPECT_TRUE(nounPlural.Includes(CGrammarValue(t, kNoun)));
  EXPECT_FALSE(CGrammarValue(t, kNoun).Includes(nounPlural));
  EXPECT_FALSE(nounPlural.Includes(CGrammarValue(t, kVerb)));
  EXPECT_FALSE(CGrammarValue(t, kInvariable).Includes(CGrammarValue(t, 2u << 10)));
  EXPECT_TRUE(CGrammarValue(t, kNoun).IsCompatible(nounPlural));
  EXPECT_FALSE(nounSingular.IsCompatible(nounPlural));
  EXPECT_FALSE(nounPlural.IsCompatible(verbPlural));
  EXPECT_TRUE(nounPlural.IsCompatible(CGrammarValue(t, 2u << 10)));
}

TEST(GrammarValue, CompositePartOnlyGrammemes) {
  ModelWriter w = ToyModel();
  // Number's Plural (bit 2) only in parts of compounds.
  std::vector<Descriptor> d = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0x1F, 0}, {0x1F, 5}, {3, 10}, {0, 0}};
  std::vector<uint32_t> rows(1024, 0);
  rows[kNoun] = 4;
  w.sections[kMasks] = MasksSection(rows, d, {{2, {1u << 2}}});
  std::unique_ptr<LoadedModel> model = LoadModel(w.Build());
  const CGrammarCategoriesMasksTable* t = &model->table();
  EXPECT_TRUE(CGrammarValue(t, kNounPlural).IsCompositePartOnly());
  EXPECT_FALSE(CGrammarValue(t, kNoun | 1u << 10).IsCompositePartOnly());
  EXPECT_FALSE(CGrammarValue(t, kVerb).IsCompositePartOnly());
}

TEST(TextFieldReader, FieldsToTheEndOfTheLine) {
  CTextFieldReader two(L"a;b");
  EXPECT_EQ("a", Narrow(two.ReadField()));
  EXPECT_EQ("b", Narrow(two.ReadField()));
  EXPECT_EQ(&ERR_MX_SRC_FORMAT, CheckErrorOf([&] { two.ReadField(); }));
  CTextFieldReader trailing(L" a ;");
  EXPECT_EQ("a", Narrow(trailing.ReadField()));
  EXPECT_EQ("", Narrow(trailing.ReadField()));
  EXPECT_EQ(&ERR_MX_SRC_FORMAT, CheckErrorOf([&] { trailing.ReadField(); }));
}
