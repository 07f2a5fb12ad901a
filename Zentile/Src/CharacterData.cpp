// The character facts of the wide runtime and the strings: ASCII until the
// language information installs its tables.
#include "CharacterData.h"

namespace Zent {

namespace {

wchar_t asciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 0x20) : c; }

wchar_t asciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 0x20) : c; }

// The bidirectional classes of ASCII, numbered as CharKindOf answers.
int asciiKind(wchar_t c) {
  enum { L = 0, EN = 8, ES = 9, ET = 10, CS = 12, BN = 14, B = 15, S = 16, WS = 17, ON = 18 };
  if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) return L;
  if (c >= L'0' && c <= L'9') return EN;
  switch (c) {
    case L'+': case L'-': return ES;
    case L'#': case L'$': case L'%': return ET;
    case L',': case L'.': case L'/': case L':': return CS;
    case 0x0A: case 0x0D: case 0x1C: case 0x1D: case 0x1E: return B;
    case 0x09: case 0x0B: case 0x1F: return S;
    case 0x0C: case L' ': return WS;
    default: break;
  }
  if (c < 0x20 || c == 0x7F) return BN;
  return c < 0x80 ? ON : L;
}

// Constant-initialised: in place before any constructor of the program runs.
CharacterTables tables = {asciiUpper, asciiUpper, asciiLower, asciiKind};

}  // namespace

void InstallCharacterTables(const CharacterTables& installed) { tables = installed; }

wchar_t UpperCharOfDefaultLanguage(wchar_t c) { return tables.UpperOfDefaultLanguage(c); }

wchar_t UpperCharRussian(wchar_t c) { return tables.UpperRussian(c); }

wchar_t LowerCharRussian(wchar_t c) { return tables.LowerRussian(c); }

int CharKindOf(wchar_t c) { return tables.KindOf(c); }

}  // namespace Zent
