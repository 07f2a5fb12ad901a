// The lexeme description tables of the article markup.
#include <gtest/gtest.h>

#include "LexemDescription.h"

using namespace TavimoNamespace;

namespace {

// A row's kind equals its position, so the table can be indexed by kind and a new row must not
// shift the others.
TEST(LexemDescription, FullTableRowsInKindOrder) {
  const CLexemDescriptionEntry* rows = GetFullLexemTable();
  struct {
    const wchar_t* text;
    unsigned int flags;
  } expected[FullLexemTableSize] = {
      {L"", 0},    {L"\n", 63}, {L"\n#", 63}, {L"#", 63},  {L"\n ", 63}, {L"@", 63},  {L"\\", 63},
      {L"\x01", 12}, {L"{", 12}, {L"}", 12},  {L"(", 12},  {L")", 12},   {L"<<", 48}, {L">>", 48},
      {L"~", 60},  {L"^~", 60}, {L"{{", 63},  {L"}}", 63}, {L"[", 48},   {L"]", 48},  {L"[[", 48},
      {L"]]", 48}, {L" ", 60},  {L"", 0},     {L"", 0}};
  for (int i = 0; i < FullLexemTableSize; ++i) {
    EXPECT_EQ(rows[i].kind, i);
    EXPECT_EQ(rows[i].text, expected[i].text) << i;
    EXPECT_EQ(rows[i].flags, expected[i].flags) << i;
  }
  // The rows a heading escapes: any of the bits 4..32, except the blank.
  int escaped = 0;
  for (int i = 0; i < FullLexemTableSize; ++i)
    if ((rows[i].flags & (4 | 8 | 16 | 32)) && rows[i].kind != LK_Space) ++escaped;
  // Of the 25 rows, three have an empty text and no flags, and the blank is excluded, which leaves
  // 21.
  EXPECT_EQ(escaped, 21);
}

// The card table is a subset, so position and kind differ here: row 1 holds kind 4. Rows with a
// text carry the single flag 16, and empty ones carry 0.
TEST(LexemDescription, CardTableKeepsOnlyTheBodyContext) {
  const CLexemDescriptionEntry* rows = GetCardLexemTable();
  const int kinds[CardLexemTableSize] = {0, 4, 6, 12, 13, 18, 19, 20, 21, 22, 23, 24};
  for (int i = 0; i < CardLexemTableSize; ++i) {
    EXPECT_EQ(rows[i].kind, kinds[i]);
    EXPECT_EQ(rows[i].flags, rows[i].text.IsEmpty() ? 0u : 16u) << i;
  }
  // The full table has a line feed and a blank for this kind; here it is the line feed alone.
  EXPECT_EQ(rows[1].text, L"\n");
}

}  // namespace
