// The lexeme vocabulary of the DSL article markup: its kinds and the full
// description table (kind, text, context mask). Article headings are shown
// with a backslash before the texts of the table whose mask has any of the
// bits 4, 8, 16, 32, except the blank (kind 22).
#ifndef TAVIMOENGINE_LEXEMDESCRIPTION_H
#define TAVIMOENGINE_LEXEMDESCRIPTION_H

#include "UnicodeString.h"

namespace TavimoNamespace {

enum TLexemKind {
  LK_None = 0,
  LK_LineBreak = 1,
  LK_LineBreakHash = 2,
  LK_Hash = 3,
  LK_BodyLineBreak = 4,
  LK_At = 5,
  LK_Escape = 6,
  LK_Control01 = 7,
  LK_OpenBrace = 8,
  LK_CloseBrace = 9,
  LK_OpenParenthesis = 10,
  LK_CloseParenthesis = 11,
  LK_OpenReference = 12,
  LK_CloseReference = 13,
  LK_HeadingSubstitute = 14,
  LK_HeadingSubstituteCapitalised = 15,
  LK_OpenComment = 16,
  LK_CloseComment = 17,
  LK_OpenTag = 18,
  LK_CloseTag = 19,
  LK_OpenBracketText = 20,
  LK_CloseBracketText = 21,
  LK_Space = 22,
  LK_Text = 23,
  LK_End = 24
};

struct CLexemDescriptionEntry {
  int kind;
  Zent::CUnicodeString text;  // empty for the kinds the parser produces itself
  unsigned int flags;         // one bit per parsing context (bits 0 to 5)
};

// Rows in kind order; built when the library is loaded.
const CLexemDescriptionEntry* GetFullLexemTable();
const int FullLexemTableSize = 25;
// The card data reader's table.
const CLexemDescriptionEntry* GetCardLexemTable();
const int CardLexemTableSize = 12;

}  // namespace TavimoNamespace

#endif
