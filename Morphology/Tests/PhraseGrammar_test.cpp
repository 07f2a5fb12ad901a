// The phrase grammar of the classes model: node "NP" (Noun, any word) with
// one condition: includes Noun, excludes Verb, merges Plural, agrees in
// Number, excludes the word "the".
#include <gtest/gtest.h>

#include "Archive.h"
#include "ModelTestUtil.h"
#include "ModelWriter.h"
#include "PhraseGrammar.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// The Number value starts at bit 10: Singular is 1 and Plural 2, so a plural noun is kNoun |
// 0x800.
const DWORD kSingular = 1u << 10, kPlural = 2u << 10;

}  // namespace

TEST(PhraseGrammar, NodesAndConditions) {
  std::unique_ptr<LoadedModel> loaded = LoadModel(ClassesModel().Build());
  const CPhraseGrammar& grammar = loaded->model().GetPhraseGrammar();
  const CGrammarCategoriesMasksTable* t = &loaded->table();
  // A set of node indices, one bit each: 1 means that node 0 alone is top-level.
  EXPECT_EQ(1u, grammar.GetTopLevelNodes());
  ASSERT_EQ(1, grammar.GetNodesCount());
  const CPhraseGrammarNode& node = *grammar.GetNode(0);
  EXPECT_EQ("NP", Narrow(node.name));
  EXPECT_TRUE(node.IsApplicable(L"cat", CGrammarValue(t, kNoun | kPlural)));
  EXPECT_FALSE(node.IsApplicable(L"cat", CGrammarValue(t, kVerb)));
  ASSERT_EQ(1, node.groups.GetSize());
  const Zent::CPointerArray<CPhraseCondition>& conditions = node.groups[0]->conditions;
  ASSERT_EQ(1, conditions.GetSize());
  const CPhraseCondition& c = *conditions[0];

  // The context is what the form must agree with. Agreement fails only when both sides have a
  // Number and the two differ: singular against plural is refused, but a noun without a Number
  // passes against plural, and an empty context lets either through.
  CGrammarValue empty(t), singular(t, kNoun | kSingular), plural(t, kNoun | kPlural);
  struct Case {
    const wchar_t* word;
    CGrammarValue form, context;
    bool accepted;
  } cases[] = {
      {L"cat", singular, empty, true},
      {L"The", singular, empty, false},  // excluded whatever its case
      {L"", singular, empty, true},
      {L"cat", CGrammarValue(t, kVerb), empty, false},
      {L"cat", singular, singular, true},
      {L"cat", singular, plural, false},  // disagrees in Number
      {L"cat", CGrammarValue(t, kNoun), plural, true},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.accepted, c.Accepts(k.word, k.form, k.context)) << Narrow(k.word);
  }
  // The result is an index into the conditions, so 0 is a match and -1 means that none accepts.
  EXPECT_EQ(0, CPhraseGrammar::FindAcceptingCondition(conditions, L"cat", singular, empty));
  EXPECT_EQ(-1, CPhraseGrammar::FindAcceptingCondition(conditions, L"the", singular, empty));
  // Starts with no Number; the merge fills in Plural and keeps the part of speech.
  CGrammarValue value(t, kNoun);
  c.MergeGrammarValue(value);
  EXPECT_EQ(plural, value);
}

TEST(PhraseGrammar, AgreementSetAndWordLists) {
  ModelWriter w = ClassesModel();
  PhraseConditionLayout anything;
  anything.includes = {kNoun, 0};
  PhraseNodeLayout listed{u"Det", {0, 0}, {u"the", u"a"}, {{anything}}};
  // The same node twice, with both bits of the top-level set (3). Reading node 1 below also shows
  // that the first record was read to its exact end.
  w.sections[kPhraseGrammar] = PhraseGrammarSection({listed, listed}, 3);
  std::unique_ptr<LoadedModel> loaded = LoadModel(w.Build());
  const CGrammarCategoriesMasksTable* t = &loaded->table();
  const CPhraseGrammar& grammar = loaded->model().GetPhraseGrammar();
  EXPECT_EQ(3u, grammar.GetTopLevelNodes());
  const CPhraseGrammarNode& node = *grammar.GetNode(1);
  // The node's value is {0, 0}, which asks for no part of speech, so a verb form passes and the
  // word list alone decides. "A" matches "a" whatever its case; "an" is not in the list.
  EXPECT_TRUE(node.IsApplicable(L"A", CGrammarValue(t, kVerb)));
  EXPECT_FALSE(node.IsApplicable(L"an", CGrammarValue(t, kVerb)));
  // No agreement: forms pass whatever the context.
  const CPhraseCondition& c = *node.groups[0]->conditions[0];
  EXPECT_TRUE(c.Accepts(L"x", CGrammarValue(t, kNoun | kSingular), CGrammarValue(t, kNoun | kPlural)));
}

// The lowest element above after, or -1 when there is none; an after of -1 starts the walk. 0x14
// holds 2 and 4, so after 2 comes 4. Positions 63 and 100 are there because shifting a 64-bit set
// by 64 or more is undefined.
TEST(PhraseGrammar, NextElementOfASet) {
  struct Case {
    ULONGLONG set;
    int after;
    int next;
  } cases[] = {{1, -1, 0}, {1, 0, -1}, {0x8000000000000001ull, 0, 63}, {0x8000000000000000ull, 63, -1},
               {0x8000000000000000ull, 62, 63}, {0, -1, -1}, {0x14, 2, 4}, {~0ull, 100, -1}};
  for (const Case& c : cases) EXPECT_EQ(c.next, FindNextElement(c.set, c.after)) << c.set << " " << c.after;
}

// Each damaged section goes into an otherwise sound model, so the error can come only from the
// phrase grammar. The slot cases claim 0x10000000 slots in a four-byte section, and start a list
// of 2 slots with index 5.
TEST(PhraseGrammar, DamagedSectionsAreRefused) {
  PhraseConditionLayout badBool;
  badBool.boolByte = 2;
  struct Case {
    const char* what;
    std::string section;
    const char* error;
  } cases[] = {
      {"a bool byte of 2", PhraseGrammarSection({{u"NP", {0, 0}, {}, {{badBool}}}}, 1), "ERR_BAD_ARCHIVE"},
      {"slots beyond the file", Bytes().i32(0x10000000).str(), "ERR_MX_INVALID_MODEL_FILE"},
      {"slot index out of order", Bytes().i32(2).i32(5).str(), "ERR_MX_INVALID_MODEL_FILE"},
      {"cut short", PhraseGrammarSection({{u"NP", {0, 0}, {}, {}}}, 1).substr(0, 20), "ERR_MX_INVALID_MODEL_FILE"},
  };
  for (const Case& c : cases) {
    ModelWriter w = ClassesModel();
    w.sections[kPhraseGrammar] = c.section;
    const Zent::CMessageName* error = CheckErrorOf([&] { LoadModel(w.Build()); });
    // Stops here when loading raised no error, since the name is read through the pointer next.
    ASSERT_NE(nullptr, error) << c.what;
    EXPECT_EQ(c.error, Narrow(error->GetName())) << c.what;
  }
}
