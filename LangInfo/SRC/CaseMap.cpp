// Case conversion by language and position, and the optional accents.
#include "CaseMapTables.h"
#include "LangInfoAssert.h"
#include "Unicode.h"

using namespace LangInfo;

namespace {


// The function name and line are those of the public caller, so a failed assertion points there
// and not at this helper. The limit on mode keeps the table index, at most 3 * 2 + 1 = 7, inside
// the eight tables of a kind.
const CCharCaseRow& charRow(LANGID language, UINT mode, const char* function, int line) {
  const CCharCaseRow* row = kCharCaseMap.Lookup(language);
  LANGINFO_ASSERT(row != 0, function, "LangInfo/SRC/Unicode", line);
  // Modes outside 0..3 have no tables.
  LANGINFO_ASSERT(mode <= 3, function, "LangInfo/SRC/Unicode", line);
  return *row;
}

const CStringCaseRow& stringRow(LANGID language, UINT mode, const char* function, int line) {
  const CStringCaseRow* row = kStringCaseMap.Lookup(language);
  LANGINFO_ASSERT(row != 0, function, "LangInfo/SRC/Unicode", line);
  LANGINFO_ASSERT(mode <= 3, function, "LangInfo/SRC/Unicode", line);
  return *row;
}

// The tables hold only exceptions to identity: a character without an entry comes back unchanged.
wchar_t mapChar(const CPagedTable<int>& table, wchar_t c) {
  const int* entry = table.Find(static_cast<unsigned>(c));
  return entry ? static_cast<wchar_t>(*entry) : c;
}

// The pointer is tested and not the offset, so an entry of 0 still counts as a text. The caller
// doesn't own the returned string.
const wchar_t* mapString(const CPagedTable<unsigned>& table, wchar_t c) {
  const unsigned* entry = table.Find(static_cast<unsigned>(c));
  if (entry) return kCaseMapTexts + *entry;
  if (static_cast<unsigned>(c) < 0x10000) return CharacterString(static_cast<unsigned>(c));
  // Characters above the tables stay themselves; their string lives until the
  // thread's next such call.
  thread_local wchar_t outside[2];
  outside[0] = c;
  outside[1] = 0;
  return outside;
}

}  // namespace

wchar_t ConvertToUpperCase(wchar_t c, LANGID language, UINT mode) {
  return mapChar(charRow(language, mode, "ConvertToUpperCase", 436).Table(mode * 2), c);
}

wchar_t ConvertToLowerCase(wchar_t c, LANGID language, UINT mode) {
  return mapChar(charRow(language, mode, "ConvertToLowerCase", 462).Table(mode * 2 + 1), c);
}

// Bit 0 of the mode belongs to the first character and bit 1 to the last. Mode 3 over four
// characters gives 1, 0, 0, 2, while a lone character is both first and last and keeps 3.
UINT CaseModeOfCharacter(int index, int count, UINT mode) {
  if (count == 1) return mode;
  if (index == 0) return mode & ~2u;
  if (index == count - 1) return mode & ~1u;
  return 0;
}

// One character is written for each one read, and each is read before its place is written, so dst
// may be src. The language and mode are checked even when count is 0.
void ConvertToLowerCase(const wchar_t* src, wchar_t* dst, int count, LANGID language, UINT mode) {
  const CCharCaseRow& row = charRow(language, mode, "ConvertToLowerCase", 444);
  for (int i = 0; i < count; ++i)
    dst[i] = mapChar(row.Table(CaseModeOfCharacter(i, count, mode) * 2 + 1), src[i]);
}

// Returns a string where ConvertToUpperCase returns a character, so a result can be longer than
// one. Copy it before the next call if c may lie above 0xFFFF, since such results can share one
// buffer per thread.
const wchar_t* MakeUpper(wchar_t c, LANGID language, UINT mode) {
  return mapString(stringRow(language, mode, "MakeUpper", 479).Table(mode * 2), c);
}

const wchar_t* MakeLower(wchar_t c, LANGID language, UINT mode) {
  return mapString(stringRow(language, mode, "MakeLower", 505).Table(mode * 2 + 1), c);
}

// Accent rows have a single table, so no mode is involved. A letter without an entry gives itself
// as a string, but a language without a row fails the assertion.
const wchar_t* DropOptionalAccent(wchar_t c, LANGID language) {
  const CAccentRow* row = kDropAccentMap.Lookup(language);
  LANGINFO_ASSERT(row != 0, "DropOptionalAccent", "LangInfo/SRC/Unicode", 558);
  return mapString(row->Table(), c);
}

const wchar_t* GetLettersWithOptionalAccents(wchar_t c, LANGID language) {
  const CAccentRow* row = kLettersWithAccentsMap.Lookup(language);
  LANGINFO_ASSERT(row != 0, "GetLettersWithOptionalAccents", "LangInfo/SRC/Unicode", 600);
  return mapString(row->Table(), c);
}
