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
  // The stream takes its size in bytes, four to a character, so the length is multiplied here; the
  // last test shows that a size of 6 fails an assertion.
  CUnicodeInputStream stream(source.GetText(), source.GetLength() * 4);
  CLexemParser parser(stream, description);
  parser.SetContextMask(mask);
  std::vector<std::wstring> out;
  // The bound keeps a parser that never reaches the end from hanging the test: after 1000 lexemes
  // the list is returned without its "24:" and the comparison fails.
  for (int guard = 0; guard < 1000; ++guard) {
    CLexem lexem = parser.NextLexem();
    out.push_back(std::to_wstring(lexem.kind) + L":" + ws(lexem.text));
    if (lexem.kind == LK_End) break;
  }
  return out;
}

typedef std::vector<std::wstring> L;

// Kind 23 is text and 24 the end, which always has an empty text. Blanks, tabs and NULs in a row
// come out as one blank, while a no-break space stays inside the text run. The braces of "{{x}}"
// are plain text with this table; the full table knows them.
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

// The same characters change kind with the mask: "{" is text under mask 16 but kind 8 under mask
// 4. Under mask 1 a line break takes the blank after it along, so "\n x" gives "\n " as one lexeme
// and then "x".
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

// Asked for text, the parser gives even "[" as kind 23. Blanks are still joined and carriage
// returns dropped first, so three blanks count as the one character taken. At the end of the text
// the end lexeme can be asked for again.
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

// Lexemes as the reader asks for them: after a backslash the next
// character comes as text.
std::vector<std::wstring> readerLexemes(const std::wstring& text, int table, unsigned int mask) {
  Zent::CUnicodeString source;
  source.SetString(text.c_str(), static_cast<int>(text.size()));
  CLexemDescription description(table);
  CUnicodeInputStream stream(source.GetText(), source.GetLength() * 4);
  CLexemParser parser(stream, description);
  parser.SetContextMask(mask);
  std::vector<std::wstring> out;
  bool escaped = false;
  for (int guard = 0; guard < 1000; ++guard) {
    // The flag holds for one lexeme only, because the forced text has kind 23 and clears it. Two
    // backslashes therefore give an escape and a text backslash, and the character after them is
    // lexed normally.
    const CLexem& lexem = escaped ? parser.NextTextLexem() : parser.NextLexem();
    out.push_back(std::to_wstring(lexem.kind) + L":" + ws(lexem.text));
    if (lexem.kind == LK_End) break;
    escaped = lexem.kind == LK_Escape;
  }
  return out;
}

// The same, the slow way: the whole text read first (carriage returns
// dropped, NUL and tab as blanks, a run of blanks as one), then cut one
// character at a time through the table.
std::vector<std::wstring> slowLexemes(const std::wstring& text, int table, unsigned int mask) {
  std::wstring chars;
  for (wchar_t c : text) {
    // Dropped before the blanks are compared, so blanks on both sides of a carriage return still
    // form one run: "word\r \t  end" becomes "word end".
    if (c == L'\r') continue;
    // NUL and tab turn into blanks before the next line looks for a run, which lets a mixed run
    // shrink to one blank.
    if (c == 0 || c == L'\t') c = L' ';
    if (c == L' ' && !chars.empty() && chars[chars.size() - 1] == L' ') continue;
    chars += c;
  }
  CLexemDescription d(table);
  // No parser is involved on this path, so the table is initialised here before it is queried.
  d.Initialize();
  std::vector<std::wstring> out;
  bool escaped = false;
  for (size_t i = 0;;) {
    // Tested before the escape flag: a backslash that ends the text is followed by the end, not by
    // an empty text lexeme.
    if (i == chars.size()) {
      out.push_back(L"24:");
      return out;
    }
    if (escaped) {
      out.push_back(L"23:" + ws(Zent::CUnicodeString(chars.substr(i, 1).c_str())));
      ++i;
      escaped = false;
      continue;
    }
    // Holds the table state after each matched character, so its size is also the length of the
    // match.
    std::vector<WORD> path;
    if (d.Start(chars[i]) != CLexemDescription::Invalid()) {
      path.push_back(d.Start(chars[i]));
      // Walks as far as the table allows, without asking yet whether a lexeme ends there or
      // whether the context accepts it.
      while (i + path.size() < chars.size()) {
        const WORD to = d.Transition(path.back(), chars[i + path.size()]);
        if (to == CLexemDescription::Invalid()) break;
        path.push_back(to);
      }
      // Gives characters back until the match ends on a lexeme that the mask accepts. For "{" in
      // the full table under mask 16 the only state is dropped, the path becomes empty and the
      // character is read as text.
      while (!path.empty()) {
        const int t = d.Terminal(path.back());
        // NoTerminal has to be ruled out first, since the terminal is used to look up the entry.
        if (t != CLexemDescription::NoTerminal && (d.Entry(t).flags & mask)) break;
        path.pop_back();
      }
    }
    size_t end = i + path.size();
    int kind = path.empty() ? LK_Text : d.Entry(d.Terminal(path.back())).kind;
    // A text run takes its first character unconditionally, so the loop always advances, and then
    // stops before a character that could start a lexeme. "a<b" gives "a" and then "<b": the lone
    // "<" matches nothing and opens a run of its own.
    if (path.empty())
      for (end = i + 1; end < chars.size() && !d.CanStart(chars[end]);) ++end;
    Zent::CUnicodeString piece;
    piece.SetString(chars.data() + i, static_cast<int>(end - i));
    out.push_back(std::to_wstring(kind) + L":" + ws(piece));
    escaped = kind == LK_Escape;
    i = end;
  }
}

// Runs are read where they lie when nothing was put back: every cut of the
// markup, at its start and at its end, lexes as one character at a time.
TEST(DslLexemParser, MarkupCutAnywhereLexesAsOneCharacterAtATime) {
  // The third text is built with its length of 11, because a plain literal would end at its first
  // NUL.
  const std::wstring texts[] = {
      L"[m1][trn]the [b]first[/b] meaning[/trn][/m]\n[m2][ex]an  example[/ex][/m]",
      L"word\r\nnext \r word\r \t  end \r",
      std::wstring(L"a\0\0b\t\x00a0" L"c \0 d", 11),
      L"\\[x\\] \\  y\\\n<<ref>> <x> >>[[z]]]] \\\\",
      L"\x4e2d\x6587[i]\x4e2d[/i] caf\x00e9\r\x4e2d",
      L"{{c}} {x} (y) ~ ^~ \n#h @a \n  z \x0001",
  };
  const struct {
    int table;
    unsigned int mask;
  } contexts[] = {{LT_Card, 16}, {LT_Full, 16}, {LT_Full, 1}, {LT_Full, 4}};
  for (const std::wstring& text : texts) {
    for (const auto& context : contexts) {
      // Cuts 0 and text.size() are included, so one half is empty and has to give the end alone.
      // Cuts in between split pairs such as "[[" or a backslash from the character it escapes.
      for (size_t cut = 0; cut <= text.size(); ++cut) {
        for (const std::wstring& part : {text.substr(0, cut), text.substr(cut)}) {
          EXPECT_EQ(readerLexemes(part, context.table, context.mask), slowLexemes(part, context.table, context.mask))
              << "table " << context.table << " mask " << context.mask << " cut " << cut;
        }
      }
    }
  }
}

TEST(DslLexemParser, BadSizesAndTableChoicesAreInternalErrors) {
  const wchar_t text[] = L"ab";
  // Six bytes lie within the array but are not a whole number of four-byte characters.
  EXPECT_NE(ZentTest::FailedAssertion([&] { CUnicodeInputStream stream(text, 6); }), "");
  EXPECT_NE(ZentTest::FailedAssertion([] { CLexemDescription(2).Initialize(); }), "");
}

}  // namespace
