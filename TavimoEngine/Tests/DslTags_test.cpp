// The parse of a tag text: name, extension, parameters, and every failure
// with the message it leaves.
#include <gtest/gtest.h>

#include "CardTestUtil.h"
#include "DslTags.h"

using namespace TavimoNamespace;
using CardTest::ws;

namespace {

// ParseTag looks names up in the description, so it is initialised before each test; the tests of
// the bare table do not depend on it.
class DslTags : public CardTest::TextServicesTest {
 protected:
  void SetUp() override { description.Initialize(); }
  CTagDescription description;
};

TEST_F(DslTags, TableHasPairsAtOddAndEvenIds) {
  const CTagTableEntry* table = GetTagTable();
  EXPECT_EQ(ws(table[0].name), L"");
  // Steps over the opening tags and reads the entry after each one, so the table must end with a
  // closing tag: the last step, 37, also reads 38.
  for (int id = 1; id < TagTableSize; id += 2) {
    EXPECT_EQ(table[id].id, id);
    EXPECT_EQ(ws(table[id + 1].name), L"/" + ws(table[id].name)) << id;
  }
  EXPECT_EQ(ws(table[25].name), L"!trs");
  EXPECT_EQ(ws(table[37].name), L"'");
  CTagInfo info;
  // Fills the info from the id alone, with the name taken from the table and no parameters.
  InitTagInfo(DT_ReferenceEnd, info);
  EXPECT_EQ(info.id, 30);
  EXPECT_EQ(ws(info.name), L"/ref");
  EXPECT_TRUE(info.parameters.IsEmpty());
}

// Blanks and tabs around the name are dropped, and digits at its end become the extension, so
// "m10" is "m" with "10". The parse does not judge whether a tag may have an extension: "b2"
// succeeds here and is refused later by its handler.
TEST_F(DslTags, NamesAndExtensions) {
  struct {
    const wchar_t* text;
    int id;
    const wchar_t* name;
    const wchar_t* extension;
  } cases[] = {
      {L"b", 1, L"b", L""},        {L"/b", 2, L"/b", L""},       {L"!trs", 25, L"!trs", L""},
      {L"'", 37, L"'", L""},       {L"*", 9, L"*", L""},         {L" b ", 1, L"b", L""},
      {L"m1", 15, L"m", L"1"},     {L"/m2", 16, L"/m", L"2"},    {L"b2", 1, L"b", L"2"},
      {L"/!trs", 26, L"/!trs", L""}, {L"\tsup\t", 35, L"sup", L""}, {L"m10", 15, L"m", L"10"},
  };
  for (const auto& c : cases) {
    CTagInfo info;
    ASSERT_TRUE(ParseTag(description, c.text, info)) << ws(info.message);
    EXPECT_EQ(info.id, c.id) << c.text;
    EXPECT_EQ(ws(info.name), c.name) << c.text;
    EXPECT_EQ(ws(info.extension), c.extension) << c.text;
    EXPECT_TRUE(info.message.IsEmpty());
  }
}

TEST_F(DslTags, FailuresCarryTheirMessage) {
  struct {
    const wchar_t* text;
    // The message name is followed by the part at fault. That is the whole parameter string when
    // the parameters do not fit together, as in "red green", and the single parameter when only
    // its own form is wrong, as in "id=a=b".
    const wchar_t* message;
  } cases[] = {
      {L"B", L"MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_NAME B"},
      {L"b\x00e9", L"MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_NAME b\x00e9"},
      {L"\x4e2d", L"MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_NAME \x4e2d"},
      {L"x", L"MSG_DSL_UNKNOWN_TAG_NAME x"},
      {L"bold", L"MSG_DSL_UNKNOWN_TAG_NAME bold"},
      {L"1b", L"MSG_DSL_UNKNOWN_TAG_NAME 1b"},
      {L"b1x", L"MSG_DSL_UNKNOWN_TAG_NAME b1x"},
      {L"", L"MSG_DSL_TAG_NAME_MISSED"},
      {L"   ", L"MSG_DSL_TAG_NAME_MISSED"},
      {L"ref dict=\"Big", L"MSG_DSL_UNCLOSED_QUOTATION_MARKS_IN_TAG_PARAMETERS_STRING dict=\"Big"},
      {L"c red green", L"MSG_DSL_INVALID_FORMAT_OF_TAG_PARAMETERS red green"},
      {L"c id=1 red", L"MSG_DSL_INVALID_FORMAT_OF_TAG_PARAMETERS id=1 red"},
      {L"c red id=1", L"MSG_DSL_INVALID_FORMAT_OF_TAG_PARAMETERS red id=1"},
      {L"c Red", L"MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_PARAMETER_VALUE Red"},
      {L"lang id=", L"MSG_DSL_EMPTY_TAG_PARAMETER_VALUE id="},
      {L"lang =5", L"MSG_DSL_EMPTY_TAG_PARAMETER_NAME =5"},
      {L"lang id=a=b", L"MSG_DSL_INVALID_FORMAT_OF_ONE_TAG_PARAMETER id=a=b"},
      {L"lang I=5", L"MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_PARAMETER_NAME I=5"},
      {L"ref dict=x\"y\"", L"MSG_DSL_PROHIBITED_USE_OF_QUOTE_MARKS_IN_TAG_PARAMETER dict=x\"y\""},
      {L"ref d\"x\"=y", L"MSG_DSL_PROHIBITED_USE_OF_QUOTE_MARKS_IN_TAG_PARAMETER d\"x\"=y"},
      {L"ref dict=\"\"", L"MSG_DSL_EMPTY_TAG_PARAMETER_VALUE dict=\"\""},
      {L"c \"red\"", L"MSG_DSL_PROHIBITED_USE_OF_QUOTE_MARKS_IN_TAG_PARAMETER \"red\""},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so the message compared below comes from this case and not from an
    // earlier one.
    CTagInfo info;
    EXPECT_FALSE(ParseTag(description, c.text, info)) << c.text;
    EXPECT_EQ(ws(info.message), c.message) << c.text;
  }
}

// Blanks around "=" are ignored. Quotes are removed from the value but protect what they enclose,
// so "A=B [x]" keeps its "=", blank and brackets. A value without "=" becomes a parameter with an
// empty name.
TEST_F(DslTags, Parameters) {
  struct {
    const wchar_t* text;
    const wchar_t* name;
    const wchar_t* value;
  } cases[] = {
      {L"lang id=1049", L"id", L"1049"},
      {L"lang id = 1049", L"id", L"1049"},
      {L"lang id =1049", L"id", L"1049"},
      {L"ref dict=\"Big Dict\"", L"dict", L"Big Dict"},
      {L"ref dict = \"A=B [x]\"", L"dict", L"A=B [x]"},
      {L"c red", L"", L"red"},
      {L"lang name=\"English\"", L"name", L"English"},
  };
  for (const auto& c : cases) {
    CTagInfo info;
    ASSERT_TRUE(ParseTag(description, c.text, info)) << c.text << " " << ws(info.message);
    ASSERT_EQ(info.parameters.GetSize(), 1) << c.text;
    EXPECT_EQ(ws(info.parameters[0].name), c.name) << c.text;
    EXPECT_EQ(ws(info.parameters[0].value), c.value) << c.text;
    EXPECT_EQ(info.parameters[0].flag, 1);
  }
  CTagInfo two;
  // There is no tag named "x", so this parse may fail, but the id must then be 0. The info is used
  // again on the next line and has to end up with the two parameters of that tag alone.
  ASSERT_TRUE(ParseTag(description, L"x1 a=1 b=\"2 3\"", two) || two.id == 0);
  ASSERT_TRUE(ParseTag(description, L"lang a=1 b=\"2 3\"", two)) << ws(two.message);
  ASSERT_EQ(two.parameters.GetSize(), 2);
  // The blank inside the quotes does not start a third parameter.
  EXPECT_EQ(ws(two.parameters[1].value), L"2 3");
}

}  // namespace
