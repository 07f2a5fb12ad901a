/*
 * Builds the two lexeme tables once, in one static object, and hands out pointers to their first
 * rows. A load-time reference triggers the build, and both getters go through the same accessor,
 * so the pointers stay valid until the static is destroyed at exit.
 */
#include "LexemDescription.h"

namespace TavimoNamespace {

namespace {

// In the full table a row's index equals its kind. The card table leaves kinds out, so there
// LK_Escape, kind 6, sits at index 2 and a row must be found by its kind field.
struct CLexemTables {
  CLexemDescriptionEntry full[FullLexemTableSize];
  CLexemDescriptionEntry card[CardLexemTableSize];

  CLexemTables()
      : full{{LK_None, L"", 0},
             {LK_LineBreak, L"\n", 63},
             {LK_LineBreakHash, L"\n#", 63},
             {LK_Hash, L"#", 63},
             {LK_BodyLineBreak, L"\n ", 63},
             {LK_At, L"@", 63},
             {LK_Escape, L"\\", 63},
             {LK_Control01, L"\x0001", 12},
             {LK_OpenBrace, L"{", 12},
             {LK_CloseBrace, L"}", 12},
             {LK_OpenParenthesis, L"(", 12},
             {LK_CloseParenthesis, L")", 12},
             {LK_OpenReference, L"<<", 48},
             {LK_CloseReference, L">>", 48},
             {LK_HeadingSubstitute, L"~", 60},
             {LK_HeadingSubstituteCapitalised, L"^~", 60},
             {LK_OpenComment, L"{{", 63},
             {LK_CloseComment, L"}}", 63},
             {LK_OpenTag, L"[", 48},
             {LK_CloseTag, L"]", 48},
             {LK_OpenBracketText, L"[[", 48},
             {LK_CloseBracketText, L"]]", 48},
             {LK_Space, L" ", 60},
             {LK_Text, L"", 0},
             {LK_End, L"", 0}},
        // Here a bare line feed is a line break inside the body.
        card{{LK_None, L"", 0},
             {LK_BodyLineBreak, L"\n", 16},
             {LK_Escape, L"\\", 16},
             {LK_OpenReference, L"<<", 16},
             {LK_CloseReference, L">>", 16},
             {LK_OpenTag, L"[", 16},
             {LK_CloseTag, L"]", 16},
             {LK_OpenBracketText, L"[[", 16},
             {LK_CloseBracketText, L"]]", 16},
             {LK_Space, L" ", 16},
             {LK_Text, L"", 0},
             {LK_End, L"", 0}} {}
};

// The static is local to the function so that an initialiser running earlier in another source
// file still gets finished tables: the first call builds them.
CLexemTables& tables() {
  static CLexemTables instance;
  return instance;
}

// Built at load, as the article code expects.
const CLexemTables& builtAtLoad = tables();

}  // namespace

const CLexemDescriptionEntry* GetFullLexemTable() { return tables().full; }
const CLexemDescriptionEntry* GetCardLexemTable() { return tables().card; }

}  // namespace TavimoNamespace
