// Lexemes of article text: longest match within the context, text runs,
// blanks, line breaks and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "CardTestUtil.h"
#include "DslLexemParser.h"

using CardTest::ws;
using namespace TavimoNamespace;

namespace {

// "kind:text" for each lexeme up to and including the end.
std::vector<std::wstring> lexemes(const std::wstring& text, int table = LT_Card, unsigned int mask = 16) {
  Zent::CUnicodeString source;
  source.SetString(text.c_str(), static_cast<int>(text.size()));  // NUL characters included
  CLexemDescription description(table);
  CUnicodeInputStream stream(source.GetText(), source.GetLength() * 4);
  CLexemParser parser(stream, description);
  parser.SetContextMask(mask);
  std::vector<std::wstring> out;
  for (int guard = 0; guard < 1000; ++guard) {
    CLexem lexem = parser.NextLexem();
    out.push_back(std::to_wstring(lexem.kind) + L":" + ws(lexem.text));
    if (lexem.kind == LK_End) break;
  }
  return out;
}

typedef std::vector<std::wstring> L;

TEST(DslLexemParser, CardTableInTheBodyContext) {
  struct {
    std::wstring text;
    L expected;
  } cases[] = {
      {L"[[x", {L"20:[[", L"23:x", L"24:"}},
      {L"[b", {L"18:[", L"23:b", L"24:"}},
      {L"<", {L"23:<", L"24:"}},
      {L"<<", {L"12:<<", L"24:"}},
      {L"a<b", {L"23:a", L"23:<b", L"24:"}},
      {L">>x]]", {L"13:>>", L"23:x", L"21:]]", L"24:"}},
      {L"a  b", {L"23:a", L"22: ", L"23:b", L"24:"}},
      {L"a\tb", {L"23:a", L"22: ", L"23:b", L"24:"}},
      {L"a \t  b", {L"23:a", L"22: ", L"23:b", L"24:"}},
      {std::wstring(L"a\0b", 3), {L"23:a", L"22: ", L"23:b", L"24:"}},
      {L"a\x00a0" L"b", {L"23:a\x00a0" L"b", L"24:"}},
      {L"a\r\nb", {L"23:a", L"4:\n", L"23:b", L"24:"}},
      {L"a\r", {L"23:a", L"24:"}},
      {L"\x4e2d\x6587", {L"23:\x4e2d\x6587", L"24:"}},
      {L"", {L"24:"}},
      {L"\\[", {L"6:\\", L"18:[", L"24:"}},
      {L"[[[", {L"20:[[", L"18:[", L"24:"}},
      {L"{{x}}", {L"23:{{x}}", L"24:"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lexemes(c.text), c.expected) << c.text;
}

TEST(DslLexemParser, FullTableBacksOffToWhatTheContextAccepts) {
  struct {
    std::wstring text;
    unsigned int mask;
    L expected;
  } cases[] = {
      {L"{", 16, {L"23:{", L"24:"}},
      {L"{{", 16, {L"16:{{", L"24:"}},
      {L"(", 16, {L"23:(", L"24:"}},
      {L"{x", 16, {L"23:{x", L"24:"}},
      {L"{", 4, {L"8:{", L"24:"}},
      {L"\n#", 1, {L"2:\n#", L"24:"}},
      {L"\n x", 1, {L"4:\n ", L"23:x", L"24:"}},
      {L"^x", 16, {L"23:^x", L"24:"}},
      {L"^~", 16, {L"15:^~", L"24:"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lexemes(c.text, LT_Full, c.mask), c.expected) << c.text;
}

TEST(DslLexemParser, NextTextLexemTakesOneCharacter) {
  struct {
    std::wstring text;
    L expected;  // NextTextLexem, then NextLexem
  } cases[] = {
      {L"[x", {L"23:[", L"23:x"}},
      {L"   x", {L"23: ", L"23:x"}},
      {L"", {L"24:", L"24:"}},
      {L"\r\n", {L"23:\n", L"24:"}},
  };
  for (const auto& c : cases) {
    Zent::CUnicodeString source(c.text.c_str(), static_cast<int>(c.text.size()));
    CLexemDescription description(LT_Card);
    CUnicodeInputStream stream(source.GetText(), source.GetLength() * 4);
    CLexemParser parser(stream, description);
    parser.SetContextMask(16);
    CLexem first = parser.NextTextLexem();
    CLexem second = parser.NextLexem();
    L got = {std::to_wstring(first.kind) + L":" + ws(first.text), std::to_wstring(second.kind) + L":" + ws(second.text)};
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

TEST(DslLexemParser, BadSizesAndTableChoicesAreInternalErrors) {
  const wchar_t text[] = L"ab";
  EXPECT_NE(ZentTest::FailedAssertion([&] { CUnicodeInputStream stream(text, 6); }), "");
  EXPECT_NE(ZentTest::FailedAssertion([] { CLexemDescription(2).Initialize(); }), "");
}

}  // namespace
