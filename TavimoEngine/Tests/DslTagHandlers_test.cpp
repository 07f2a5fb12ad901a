// Tag handlers applied to a block one tag after the other: attributes,
// margins, colours, languages, string info and the nesting rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardTestUtil.h"
#include "DslTagHandlers.h"
#include "DslTags.h"

using namespace TavimoNamespace;
using CardTest::ws;

namespace {

// The fixture is built anew for each test, while a test makes its own blocks, since a block
// carries the state that one tag leaves for the next.
class DslTagHandlers : public CardTest::TextServicesTest {
 protected:
  void SetUp() override {
    description.Initialize();
    // The handlers are set up from the description, which therefore has to be initialised first.
    handlers.Initialize(description);
  }
  // Applies the tags in order to the block; the message of the first
  // handler that fails, or "" when all succeed.
  std::wstring apply(const std::vector<std::wstring>& tags, CWordBlock& block) {
    for (const std::wstring& text : tags) {
      // A new info for each tag keeps the extension, parameters and message of one tag from
      // reaching the next; only the block carries over.
      CTagInfo info;
      // The "parse " prefix sets a parser failure apart from a handler failure, so a case that
      // expects a handler's message cannot be met by the parser.
      if (!ParseTag(description, text.c_str(), info)) return L"parse " + ws(info.message);
      Zent::CUnicodeString message;
      if (!handlers.Get(info.id)->Process(info, block, message)) return ws(message);
    }
    return L"";
  }
  CTagDescription description;
  CTagHandlers handlers;
};

TEST_F(DslTagHandlers, RegistryFields) {
  struct {
    int id;
    // Whether CBA_Text is set, and counts as new, once the handler has run. Id 11 is the only row
    // where it is not.
    bool keepsMark;
    bool delimiter;
    // A character code: 32 is a blank and 10 a line break. A handler can be a word delimiter and
    // still have 0 here, as id 13 does.
    int delimiterChar;
    int attribute;
  } rows[] = {{1, true, false, 0, 9},   {4, true, false, 0, 8},   {5, true, false, 0, 12}, {8, true, false, 0, 10},
              {9, true, true, 32, 4},   {11, false, true, 32, 21}, {12, true, true, 32, 21}, {13, true, true, 0, 24},
              {15, true, true, 10, 2},  {16, true, true, 10, 2},   {17, true, true, 0, 3},  {19, true, true, 0, 13},
              {22, true, true, 0, 14},  {23, true, true, 0, 15},   {25, true, true, 0, 16}, {28, true, true, 0, 23},
              {29, true, true, 0, 22},  {32, true, true, 0, 17},   {33, true, false, 0, 18}, {36, true, false, 0, 19},
              {37, true, false, 0, 20}};
  for (const auto& r : rows) {
    const CTagHandler* h = handlers.Get(r.id);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->IsOpening(), r.id % 2 == 1) << r.id;
    EXPECT_EQ(h->IsWordDelimiter(), r.delimiter) << r.id;
    EXPECT_EQ(h->DelimiterChar(), r.delimiterChar) << r.id;
    EXPECT_EQ(h->GetAttribute(), r.attribute) << r.id;
    CWordBlock block;
    // Even ids are closing tags. Most of them fail on a block where their attribute is not set, as
    // a lone "/b" does, so the attribute is set by hand first.
    if (r.id % 2 == 0) block.SetAttribute(r.attribute, true);
    // This tag is accepted only inside a translation zone; "!trs" on an empty block fails in the
    // test below.
    if (r.id == DT_NotIndexed) block.SetAttribute(CBA_Translation, true);
    CTagInfo info;
    InitTagInfo(r.id, info);
    if (r.id == 31) continue;
    Zent::CUnicodeString message;
    ASSERT_TRUE(h->Process(info, block, message)) << r.id << " " << ws(message);
    EXPECT_EQ(block.HasAttribute(CBA_Text), r.keepsMark) << r.id;
    EXPECT_EQ(block.IsNewAttribute(CBA_Text), r.keepsMark) << r.id;
  }
  // Ids 0 and 39 lie just outside the tags, which run from 1 to 38, and have no handler.
  EXPECT_EQ(handlers.Get(0), nullptr);
  EXPECT_EQ(handlers.Get(39), nullptr);
}

// The last tag of each case is the one meant to fail, and those before it open the zone it fails
// in. The cases also fix which check wins: "/b" after "t" is reported as a tag inside a
// transcription, not as a closing tag without its opening one. A margin too big for 32 bits is an
// illegal extension, while "m10" is only too large.
TEST_F(DslTagHandlers, FailuresAndTheirMessages) {
  struct {
    std::vector<std::wstring> tags;
    const wchar_t* message;
  } cases[] = {
      {{L"b", L"b"}, L"MSG_DSL_DOUBLE_OPEN_TAG b"},
      {{L"/b"}, L"MSG_DSL_ALONE_CLOSE_TAG /b"},
      {{L"b2"}, L"MSG_DSL_TAG_NAME_EXTENSION_PROHIBITED b"},
      {{L"i x=1"}, L"MSG_DSL_TAG_MUST_HAVE_NO_PARAMETERS i"},
      {{L"t", L"b"}, L"MSG_DSL_TAG_INSIDE_TRANSCRIPTION"},
      {{L"t", L"/b"}, L"MSG_DSL_TAG_INSIDE_TRANSCRIPTION"},
      {{L"s", L"/i"}, L"MSG_DSL_TAG_INSIDE_MULTIMEDIA"},
      {{L"ref", L"b"}, L"MSG_DSL_TAG_INSIDE_REFERENCE"},
      {{L"url", L"m1"}, L"MSG_DSL_TAG_INSIDE_URL"},
      {{L"m10"}, L"MSG_DSL_TOO_LARGE_MARGIN 9"},
      {{L"/m2"}, L"MSG_DSL_TAG_NAME_EXTENSION_PROHIBITED /m"},
      {{L"m x=1"}, L"MSG_DSL_TAG_MUST_HAVE_NO_PARAMETERS m"},
      {{L"m99999999999"}, L"MSG_DSL_ILLEGAL_TAG_NAME_EXTENSION m99999999999"},
      {{L"c name=red"}, L"MSG_DSL_UNKNOWN_NAME_OF_TAG_PARAMETER"},
      {{L"c nosuchcolour"}, L"MSG_DSL_UNKNOWN_COLOR_NAME nosuchcolour"},
      {{L"c grey"}, L"MSG_DSL_UNKNOWN_COLOR_NAME grey"},
      {{L"c red", L"c"}, L"MSG_DSL_DOUBLE_OPEN_TAG c"},
      {{L"c1"}, L"MSG_DSL_TAG_NAME_EXTENSION_PROHIBITED c"},
      {{L"lang id=27"}, L"MSG_DSL_USER_LANGUGE_ID_NOT_SUPPORTED"},
      {{L"lang id=0"}, L"MSG_DSL_NOT_SUPPORTED_LANGUAGE_ID 0"},
      {{L"lang id=65536"}, L"MSG_DSL_NOT_SUPPORTED_LANGUAGE_ID 65536"},
      {{L"lang id=9999"}, L"MSG_DSL_NOT_SUPPORTED_LANGUAGE_ID 9999"},
      {{L"lang id=12a"}, L"MSG_DSL_LANGUGE_ID_IS_NOT_NUMBER 12a"},
      {{L"lang"}, L"MSG_DSL_NO_TAG_PARAMETERS"},
      {{L"lang x=1"}, L"MSG_DSL_WRONG_TAG_PARAMETER_NAME x=1 lang"},
      {{L"lang 1049"}, L"MSG_DSL_EMPTY_TAG_PARAMETER_NAME 1049"},
      {{L"lang id=1 name=english"}, L"MSG_DSL_TAG_MAY_HAVE_ONLY_ONE_PARAMETER lang"},
      {{L"lang name=\"Klingon\""}, L"MSG_DSL_NOT_SUPPORTED_LANGUAGE Klingon"},
      {{L"ref x=\"a\""}, L"MSG_DSL_WRONG_TAG_PARAMETER_NAME x=a ref"},
      {{L"ref big"}, L"MSG_DSL_EMPTY_TAG_PARAMETER_NAME big"},
      {{L"ref dict=\"\x00c9t\x00e9\""}, L"MSG_DSL_NOT_ASCII_DICTIONARY_NAME \x00c9t\x00e9"},
      {{L"!trs"}, L"MSG_DSL_TAG_MUST_BE_IN_INDEX_ZONE !trs"},
      {{L"ex", L"!trs", L"trn"}, L"MSG_DSL_TAG_CANT_BE_IN_NON_INDEX_ZONE trn"},
      {{L"com", L"!trs", L"/com"}, L"MSG_DSL_TAG_CANT_BE_IN_NON_INDEX_ZONE /com"},
      {{L"sub", L"sup"}, L"MSG_DSL_TAG2_CANT_BE_IN_TAG1_ZONE sub sup"},
      {{L"sup", L"sub"}, L"MSG_DSL_TAG2_CANT_BE_IN_TAG1_ZONE sup sub"},
  };
  for (const auto& c : cases) {
    CWordBlock block;
    EXPECT_EQ(apply(c.tags, block), c.message) << ws(Zent::CUnicodeString(c.tags.back().c_str()));
  }
  CWordBlock block;
  // One character over the limit: 256 are refused, and the 255 left by substr(1) below are
  // accepted.
  const std::wstring longName(256, L'a');
  EXPECT_EQ(apply({L"ref dict=\"" + longName + L"\""}, block), L"MSG_DSL_TOO_LONG_DICTIONARY_NAME " + longName);
  // A second block, so that nothing left by the refused tag can affect the accepted one.
  CWordBlock shorter;
  EXPECT_EQ(apply({L"ref dict=\"" + longName.substr(1) + L"\""}, shorter), L"");
}

TEST_F(DslTagHandlers, ValuesThatReachTheBlock) {
  struct {
    std::vector<std::wstring> tags;
    // "m" and "m0" both leave 0 here, as "/m" does; attribute 2 tells an open margin of 0 from a
    // closed one.
    int margin;
    // Red is in the lowest byte and blue in the third: cornflower, 0x00ED9564, is red 0x64, green
    // 0x95 and blue 0xED.
    DWORD color;
    // The value can differ from the one in the tag: id=1 names a language without a sublanguage
    // and reaches the block as 1033. Closing the tag sets it back to 0.
    LANGID language;
    const wchar_t* stringInfo;
    // Bit numbers of the attributes that must be set at the end; no others may be.
    std::vector<int> attributes;
  } cases[] = {
      {{L"m"}, 0, 0, 0, L"", {1, 2}},
      {{L"m0"}, 0, 0, 0, L"", {1, 2}},
      {{L"m9"}, 9, 0, 0, L"", {1, 2}},
      {{L"m1", L"m3"}, 3, 0, 0, L"", {1, 2}},
      {{L"m4", L"/m"}, 0, 0, 0, L"", {1}},
      {{L"/m"}, 0, 0, 0, L"", {1}},
      {{L"c red"}, 0, 0x000000FF, 0, L"", {1, 10}},
      {{L"c blue"}, 0, 0x00FF0000, 0, L"", {1, 10}},
      {{L"c cornflower"}, 0, 0x00ED9564, 0, L"", {1, 10}},
      {{L"c"}, 0, 0, 0, L"", {1, 10}},
      {{L"c red", L"/c"}, 0, 0, 0, L"", {1}},
      {{L"lang id=1049"}, 0, 0, 1049, L"", {1, 17}},
      {{L"lang id=1"}, 0, 0, 1033, L"", {1, 17}},
      {{L"lang name=\"Russian\""}, 0, 0, 1049, L"", {1, 17}},
      {{L"lang id=1031", L"/lang"}, 0, 0, 0, L"", {1}},
      {{L"ref"}, 0, 0, 0, L"", {1, 22}},
      {{L"ref dict=\"Big Dict\""}, 0, 0, 0, L"Big Dict", {1, 22}},
      {{L"b", L"/b"}, 0, 0, 0, L"", {1}},
      {{L"s"}, 0, 0, 0, L"", {21}},
      {{L"s", L"/s"}, 0, 0, 0, L"", {1}},
      {{L"trn", L"!trs", L"/!trs", L"/trn"}, 0, 0, 0, L"", {1}},
      {{L"sub", L"/sub", L"sup"}, 0, 0, 0, L"", {1, 19}},
  };
  for (const auto& c : cases) {
    CWordBlock block;
    ASSERT_EQ(apply(c.tags, block), L"") << ws(Zent::CUnicodeString(c.tags.back().c_str()));
    EXPECT_EQ(block.Margin(), c.margin);
    EXPECT_EQ(block.Color(), c.color);
    EXPECT_EQ(block.Language(), c.language);
    EXPECT_EQ(ws(block.StringInfo()), c.stringInfo);
    DWORD expected = 0;
    // Attributes 1 and 10 give 0x2 + 0x400 = 0x402. The whole word is compared, so a stray
    // attribute fails the case as much as a lacking one.
    for (int a : c.attributes) expected |= 1u << a;
    EXPECT_EQ(*block.Attributes(), expected) << ws(Zent::CUnicodeString(c.tags.back().c_str()));
  }
}

TEST_F(DslTagHandlers, OnlyClosingHandlersOfOpenTagsAreNotClosed) {
  CWordBlock block;
  ASSERT_EQ(apply({L"b", L"m2"}, block), L"");
  std::vector<int> open;
  // Starts at 1 because id 0 has no handler to ask. With "b" and "m2" open only handler 2, the
  // closing "/b", reports an open tag; the opening handler 1 does not, although its attribute is
  // set.
  for (int id = 1; id < TagTableSize; ++id)
    if (!handlers.Get(id)->IsClosed(block)) open.push_back(id);
  EXPECT_EQ(open, std::vector<int>({2}));  // a margin needs no closing tag
}

}  // namespace
