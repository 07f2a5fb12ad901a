/*
 * Checks the XML parser in both directions, from text to a tree of nodes and from a tree back to
 * text. ParseDocument or NewDocument comes first; RootNode then gives a holder node named XMLROOT,
 * and the document's own elements are its children. A parser can be used for several documents,
 * and the tests fetch their nodes again after each parse. Syntax errors arrive as thrown exception
 * pointers, which a helper turns into plain text so that one comparison covers success and
 * failure. The round-trip test joins both directions by writing a tree with one parser and reading
 * it with another.
 */
#include "XMLParser.h"

#include <gtest/gtest.h>

#include <string>

#include "Throws.h"

using Zent::CUnicodeString;
using Zent::CXMLNode;
using Zent::CXMLParser;
using Zent::CXMLParserException;

namespace {

// The error text of a parse, or "" when it succeeds.
std::wstring parseError(CXMLParser& parser, const wchar_t* text) {
  // The exception is thrown by pointer, so the handler has to release it with Delete. The message
  // is copied into a string before that.
  try {
    parser.ParseDocument(text);
  } catch (CXMLParserException* e) {
    std::wstring message = e->GetErrorText().GetText();
    e->Delete();
    return message;
  }
  return L"";
}

std::wstring str(const CUnicodeString& s) { return s.GetText(); }

}  // namespace

TEST(XMLParser, ReadsElementsAttributesAndText) {
  CXMLParser parser;
  ASSERT_EQ(parseError(parser, L"<?xml version=\"1.0\"?>\n<!-- a comment -->\n<a x='1' y=\"2\"/>"), L"");
  CXMLNode* root = parser.RootNode();
  EXPECT_EQ(str(root->GetName()), L"XMLROOT");
  ASSERT_EQ(root->GetChildCount(), 1);
  CXMLNode* a = root->GetFirstChild();
  EXPECT_EQ(str(a->GetName()), L"a");
  ASSERT_EQ(a->GetAttributeCount(), 2);
  EXPECT_EQ(str(a->AttributeName(0)), L"x");
  EXPECT_EQ(str(a->AttributeValue(0)), L"1");
  EXPECT_EQ(str(a->AttributeName(1)), L"y");
  EXPECT_EQ(str(a->AttributeValue(1)), L"2");
  EXPECT_EQ(str(a->GetLabel()), L"Line 3 Node 'a'");

  ASSERT_EQ(parseError(parser, L"<a> one <b/> two </a>"), L"");
  a = parser.RootNode()->GetFirstChild();
  // The text on either side of the child is trimmed piece by piece and joined with a line break.
  EXPECT_EQ(str(a->GetText()), L"one\r\ntwo");
  EXPECT_EQ(a->GetChildCount(), 1);

  // Repeated attribute names keep the last value; values are trimmed;
  // lookups ignore case.
  ASSERT_EQ(parseError(parser, L"<r>\n <k T = ' x ' t=\"y\">\n</k>\n</r>"), L"");
  CXMLNode* k = parser.RootNode()->FindChild(L"R")->FindChild(L"K");
  ASSERT_NE(k, nullptr);
  // T and t count as one attribute, so the second value replaces the first.
  ASSERT_EQ(k->GetAttributeCount(), 1);
  EXPECT_EQ(str(k->AttributeValue(0)), L"y");
  EXPECT_EQ(k->FindAttributeIndex(L"t"), 0);
  EXPECT_EQ(k->FindAttributeIndex(L"u"), -1);
}

TEST(XMLParser, SyntaxErrorsNameTheLine) {
  struct Case {
    const wchar_t* text;
    const wchar_t* error;
  } cases[] = {
      {L"<A></a>", L"Line 1: Opening and closing tags names do not match."},
      {L"<a>", L"Line 1: Unexpected end of XML."},
      {L"<a>\n<b>\n</b>", L"Line 3: Unexpected end of XML."},
      {L"</a>", L"Line 1: Unexpected closing tag."},
      {L"<a x=1/>", L"Line 1: Missing '''."},
      {L"<a x/>", L"Line 1: Missing '='."},
      {L"<a\n x='1", L"Line 2: Unexpected end of XML."},
      {L"<>", L"Line 1: Empty identifier."},
      {L"<a/> tail", L"Line 1: Missing '<'."},
      {L"<!-- open", L"Line 1: Missing '-->'."},
      {L"<! open", L"Line 1: Missing '--'."},
      {L"<a></a b>", L"Line 1: Missing '>'."},
  };
  for (const Case& c : cases) {
    CXMLParser parser;
    EXPECT_EQ(parseError(parser, c.text), c.error) << c.text;
  }
  // The elements read before the error stay; the names still match without case.
  CXMLParser parser;
  // Closing tags must match in case, while FindChild ignores it, so the element is found under
  // either spelling.
  parseError(parser, L"<A></a>");
  EXPECT_NE(parser.RootNode()->FindChild(L"a"), nullptr);
}

TEST(XMLParser, NestingIsBounded) {
  std::wstring deep;
  for (int i = 0; i < CXMLParser::MaxDepth; ++i) deep += L"<d>";
  for (int i = 0; i < CXMLParser::MaxDepth; ++i) deep += L"</d>";
  CXMLParser parser;
  EXPECT_EQ(parseError(parser, deep.c_str()), L"");
  // One more level around a document that was just accepted puts the nesting exactly one over the
  // limit.
  std::wstring deeper = L"<d>" + deep + L"</d>";
  EXPECT_EQ(parseError(parser, deeper.c_str()), L"Line 1: Elements nested too deeply.");
}

TEST(XMLParser, AttributesPerElementAreCapped) {
  // The names have to differ (x0, x1 and so on), because repeated names collapse into one
  // attribute and the cap would never be reached.
  auto element = [](int attributes) {
    std::wstring text = L"<a";
    for (int i = 0; i < attributes; ++i) text += L" x" + std::to_wstring(i) + L"='1'";
    return text + L"/>";
  };
  CXMLParser parser;
  EXPECT_EQ(parseError(parser, element(CXMLParser::MaxAttributes).c_str()), L"");
  EXPECT_EQ(parser.RootNode()->GetFirstChild()->GetAttributeCount(), CXMLParser::MaxAttributes);
  EXPECT_EQ(parseError(parser, (L"<b>\n" + element(CXMLParser::MaxAttributes + 1) + L"</b>").c_str()),
            L"Line 2: Too many attributes.");
}

// Text that is not a usable reference stays as written: an unknown name, code 0, 1114112
// (0x110000, one past the last code point) and a reference without its semicolon. Decoding happens
// once, so &amp;amp; becomes &amp; and not a bare ampersand. The DOCTYPE sits inside a comment, so
// its entity is not defined.
TEST(XMLParser, EntitiesAreDecodedButNeverDefined) {
  CXMLParser parser;
  ASSERT_EQ(parseError(parser,
                       L"<!-- <!DOCTYPE a [<!ENTITY e 'boom'>] -->"
                       L"<a v='&lt;&quot;&apos;&amp;&#65;&#x42;'>&e; &amp;amp; &#0; &#xD800; &#1114112; &lt</a>"),
            L"");
  CXMLNode* a = parser.RootNode()->GetFirstChild();
  EXPECT_EQ(str(a->AttributeValue(0)), L"<\"'&AB");
  // A lone surrogate is referred to, as the writer does for one it meets.
  EXPECT_EQ(str(a->GetText()), L"&e; &amp; &#0; \xD800 &#1114112; &lt");
}

TEST(XMLParser, WritesIndentedElements) {
  CXMLParser parser;
  parser.NewDocument();
  CXMLNode* top = parser.RootNode()->AddChild(L"top");
  CXMLNode* a = top->AddChild(L"a", L"v");
  a->SetAttribute(L"t", L"str");
  top->AddChild(L"empty");
  EXPECT_EQ(str(parser.WriteDocument(parser.RootNode())),
            L"<top>\r\n\t<a t=\"str\">v</a>\r\n\t<empty/>\r\n</top>\r\n");
  // Path helpers: both separators, case ignored, missing parts created once.
  CXMLNode* deep = parser.RootNode()->AddDescendants(L"TOP\\x/y");
  EXPECT_EQ(parser.RootNode()->FindDescendant(L"top/X\\Y"), deep);
  EXPECT_EQ(parser.RootNode()->FindDescendant(L""), parser.RootNode());
  EXPECT_EQ(parser.RootNode()->FindDescendant(L"top/z"), nullptr);
  EXPECT_EQ(parser.RootNode()->GetChildCount(), 1);
  // This deletes x, the parent of y, and takes it off the child list of top, which is left with a
  // and empty.
  deep->GetParent()->Delete();
  EXPECT_EQ(parser.RootNode()->FindDescendant(L"top/x"), nullptr);
  EXPECT_EQ(top->GetChildCount(), 2);
}

// Whatever text, value or name code puts into a document, a write and a
// read give it back, and nothing in it can open or close elements.
TEST(XMLParser, WriteAndReadRoundTrip) {
  // These hold what a careless writer would lose or misread: markup, outer blanks, line breaks,
  // control characters, and text that already looks like an escape.
  const wchar_t* strings[] = {
      L"a<b&\"c",      L"</v><injected type=\"str\">x</injected><v>", L"  lead and trail\t",
      L"line\r\nnext", L"x > y ' z",  L"\x01\x1f ctl", L"&amp; stays literal", L"\U0001F600 wide",
      L"_x0020_ look-alike",
  };
  const wchar_t* names[] = {L"Zentile Kit", L"a<b", L"x=y/z", L"?pi", L"!bang", L"_x0041_", L"#default", L"tab\there"};
  for (const wchar_t* s : strings) {
    for (const wchar_t* n : names) {
      CXMLParser writer;
      writer.NewDocument();
      CXMLNode* key = writer.RootNode()->AddChild(n);
      // The same name is used on both levels, so a closing tag paired with the wrong element would
      // show up in the tree that is read back.
      CXMLNode* value = key->AddChild(n, s);
      value->SetAttribute(L"type", s);
      // A sibling after the tested value shows that the value neither swallowed nor closed what
      // follows it.
      key->AddChild(L"after", L"z");
      CUnicodeString text = writer.WriteDocument(writer.RootNode());

      CXMLParser reader;
      ASSERT_EQ(parseError(reader, text), L"") << str(text);
      CXMLNode* k = reader.RootNode()->GetFirstChild();
      ASSERT_NE(k, nullptr);
      EXPECT_EQ(reader.RootNode()->GetChildCount(), 1) << str(text);
      EXPECT_EQ(str(k->GetName()), n);
      ASSERT_EQ(k->GetChildCount(), 2) << str(text);
      CXMLNode* v = k->GetFirstChild();
      EXPECT_EQ(str(v->GetName()), n);
      EXPECT_EQ(str(v->GetText()), s) << str(text);
      ASSERT_EQ(v->GetAttributeCount(), 1);
      EXPECT_EQ(str(v->AttributeValue(0)), s);
      EXPECT_EQ(str(v->GetNextSibling()->GetText()), L"z");
    }
  }
}

TEST(XMLParser, NodeErrorsCarryTheLabel) {
  CXMLNode node(L"v", 7);
  // Without this flag the test would pass if nothing were thrown, since the checks in the handler
  // would simply not run.
  bool thrown = false;
  try {
    CXMLParser::ThrowNodeError(false, &node, L"bad value %d", 3);
  } catch (CXMLParserException* e) {
    thrown = true;
    EXPECT_EQ(str(e->GetErrorText()), L"Line 7 Node 'v': bad value 3");
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  // The first argument is the condition that must hold: true returns quietly, false throws.
  CXMLParser::ThrowNodeError(true, &node, L"never");
  // A node made without a line number has no line in its label.
  CXMLNode made(L"m");
  EXPECT_EQ(str(made.GetLabel()), L"Node 'm'");
}
