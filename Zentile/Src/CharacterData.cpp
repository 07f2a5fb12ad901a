// ASCII answers until the language tables are hooked up here.
#include "CharacterData.h"

namespace Zent {

namespace {

bool isAsciiLower(wchar_t c) { return c >= L'a' && c <= L'z'; }
bool isAsciiUpper(wchar_t c) { return c >= L'A' && c <= L'Z'; }

}  // namespace

wchar_t UpperCharOfDefaultLanguage(wchar_t c) { return isAsciiLower(c) ? c - 32 : c; }

wchar_t UpperCharRussian(wchar_t c) { return isAsciiLower(c) ? c - 32 : c; }

wchar_t LowerCharRussian(wchar_t c) { return isAsciiUpper(c) ? c + 32 : c; }

int CharKindOf(wchar_t c) {
  enum { L = 0, EN = 8, ET = 10, CS = 12, BN = 14, B = 15, S = 16, WS = 17, ON = 18 };
  if (c < 0 || c > 0x7F) return L;  // no record outside ASCII yet
  if (isAsciiLower(c) || isAsciiUpper(c)) return L;
  if (c >= L'0' && c <= L'9') return EN;
  if (c == 0x09 || c == 0x0B || c == 0x1F) return S;
  if (c == 0x0A || c == 0x0D || c == 0x1C || c == 0x1D || c == 0x1E) return B;
  if (c == 0x0C || c == 0x20) return WS;
  if (c < 0x20 || c == 0x7F) return BN;
  if (c == L'#' || c == L'$' || c == L'%' || c == L'+' || c == L'-') return ET;
  if (c == L',' || c == L'.' || c == L'/' || c == L':') return CS;
  return ON;
}

}  // namespace Zent
