// Lookups over the language table.
#include "Languages.h"

#include "CodePages.h"
#include "LangInfoAssert.h"
#include "LanguageTables.h"
#include "Kernel32.h"
#include "Unicode.h"


using namespace LangInfo;

namespace {

const CLanguageInfo* findRow(LANGID id) { return kLanguageMap.Lookup(id); }

// For callers that require a row: the result is a reference, and an unknown id fails under the
// function name and line the caller hands in.
const CLanguageInfo& knownRow(LANGID id, const char* function, int line) {
  const CLanguageInfo* row = findRow(id);
  LANGINFO_ASSERT(row != 0, function, "LangInfo/SRC/Languages", line);
  return *row;
}

// Whether a code page is registered and of the given kind (0 ANSI, 1 OEM,
// 2 Macintosh).
bool isCodePageOfKind(DWORD codePage, unsigned kind) {
  // The order matters: the type is asked only of a code page already found to be registered.
  return IsCodePageSupported(codePage) && CheckCodePageType(codePage, kind);
}

bool isSpace(wchar_t c) { return c == ' ' || (c >= 9 && c <= 13); }

// The code page of a kind that the locale emulation gives for a locale; 0
// unless it is one registered decimal number of that kind.
DWORD getCodePageFromLCID(DWORD lcid, unsigned kind) {
  DWORD infoKind = 0;
  if (kind == 0)
    infoKind = 0x1004;  // LOCALE_IDEFAULTANSICODEPAGE
  else if (kind == 1)
    infoKind = 11;  // LOCALE_IDEFAULTCODEPAGE
  else if (kind == 2)
    infoKind = 0x1011;  // LOCALE_IDEFAULTMACCODEPAGE
  else
    LANGINFO_FAIL("getCodePageFromLCID", "LangInfo/SRC/Languages", 105);
  // One element more than the size passed below, and all zero, so a NUL follows even an answer
  // that fills all 10 characters.
  wchar_t buffer[11] = {};
  int length = GetLocaleInfoW(lcid, infoKind, buffer, 10);
  if (length <= 0) return 0;
  const wchar_t* p = buffer;
  // A length that counts the terminator and one that does not both work. For "1252" with length 5
  // the parse stops at the NUL, with length 4 it stops at end; the last check accepts either.
  const wchar_t* end = buffer + (length < 10 ? length : 10);
  while (p != end && isSpace(*p)) ++p;
  if (p == end || *p < '0' || *p > '9') return 0;
  unsigned long long value = 0;
  while (p != end && *p >= '0' && *p <= '9') {
    value = value * 10 + static_cast<unsigned>(*p - '0');
    // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication by
    // ten and cannot overflow 64 bits.
    if (value > 0xFFFFFFFFull) return 0;
    ++p;
  }
  while (p != end && isSpace(*p)) ++p;
  if (p != end && *p != 0) return 0;
  DWORD codePage = static_cast<DWORD>(value);
  return isCodePageOfKind(codePage, kind) ? codePage : 0;
}

// Tries three steps, from exact to approximate: a row for the low 16 bits, then the same primary
// language with sublanguage 1, then the best match by code pages. For 0x0C09 without a row, the
// second step tries 0x400 | 0x009 = 0x0409.
LANGID getLanguageFromLCID(DWORD lcid) {
  LANGID id = GetIdFromLCID(lcid);
  if (id != 0) return id;
  LANGID primary = static_cast<LANGID>(0x400 | (lcid & 0x3FF));
  if (IsKnownLanguage(primary)) return primary;
  // getCodePageFromLCID returns 0 or a registered code page of the kind asked for, which is what
  // the assertions of GetNearestFromCodePages demand.
  return GetNearestFromCodePages(getCodePageFromLCID(lcid, 0), getCodePageFromLCID(lcid, 1));
}

}  // namespace

namespace LangInfo {

// Binary search over the half-open range [low, high); it finds names only while kLanguageNameIndex
// is sorted in CompareNames order.
LANGID GetId(const char* name) {
  unsigned low = 0, high = kLanguageNameCount;
  while (low < high) {
    unsigned mid = low + (high - low) / 2;
    int order = CompareNames(kLanguageNameIndex[mid].Name(), name);
    if (order == 0) return kLanguageNameIndex[mid].Id;
    if (order < 0)
      low = mid + 1;
    else
      high = mid;
  }
  LANGINFO_FAIL("GetId", "LangInfo/SRC/Languages", 64);
}

LANGID GetIdFromLCID(DWORD lcid) {
  // Checked before masking, which would turn this value into the ordinary-looking identifier
  // 0xFFFF.
  LANGINFO_ASSERT(lcid != 0xFFFFFFFFu, "GetIdFromLCID", "LangInfo/SRC/Languages", 83);
  LANGID id = static_cast<LANGID>(lcid & 0xFFFF);
  return findRow(id) ? id : 0;
}

bool IsKnownLanguage(LANGID id) { return findRow(id) != 0; }

LANGID GetPrimaryLanguage(LANGID id) { return knownRow(id, "GetPrimaryLanguage", 250).Primary; }

DWORD GetCodePage(LANGID id, unsigned kind) {
  const CLanguageInfo& row = knownRow(id, "GetCodePage", 257);
  LANGINFO_ASSERT(kind <= 4, "GetCodePage", "LangInfo/SRC/Languages", 257);
  return row.CodePages[kind];
}

// Scores each row and keeps the best. The weights rank the criteria: an ANSI match (64) beats all
// the others together (32 + 16 + 4 + 2 = 54), and an OEM match (32) beats the remaining 22. With
// both pages matching and no tie to the user language, a primary language gets 98 and a
// sublanguage 96.
LANGID GetNearestFromCodePages(DWORD ansi, DWORD oem) {
  LANGINFO_ASSERT(ansi == 0 || isCodePageOfKind(ansi, 0), "GetNearestFromCodePages", "LangInfo/SRC/Languages", 142);
  LANGINFO_ASSERT(oem == 0 || isCodePageOfKind(oem, 1), "GetNearestFromCodePages", "LangInfo/SRC/Languages", 144);
  LANGID user = GetUserDefaultLangID();
  LANGID best = 0;
  int bestScore = 0;
  for (unsigned i = 0; i < kLanguageCount; ++i) {
    const CLanguageInfo& row = kLanguageRows[i];
    int score = 0;
    if (ansi != 0 && ansi == row.CodePages[0]) score += 64;
    if (oem != 0 && oem == row.CodePages[1]) score += 32;
    if (row.Id == user) score += 16;
    if (row.Primary == user) score += 4;
    if (row.Primary == row.Id) score += 2;
    // Strictly greater, so among equal scores the row that comes first in the table wins;
    // reordering the table can change the result.
    if (score > bestScore) {
      bestScore = score;
      best = row.Id;
    }
  }
  // A row that is its own primary language scores 2 even without a code page match, so English by
  // name is needed only if no row scored.
  return best != 0 ? best : GetId("English");
}

LANGID GetSystemDefaultLanguage() {
  LANGID id = getLanguageFromLCID(GetSystemDefaultLangID());
  LANGINFO_ASSERT(IsKnownLanguage(id), "GetSystemDefaultLanguage", "LangInfo/SRC/Languages", 182);
  return id;
}

unsigned GetLanguageCount() { return kLanguageCount; }

LANGID GetLanguageAt(unsigned index) {
  ZENT_ASSERT(index < kLanguageCount);
  return kLanguageRows[index].Id;
}

const Zent::CMessageName& GetDisplayNameMessage(LANGID id) { return knownRow(id, "GetDisplayName", 243).Message(); }

}  // namespace LangInfo
