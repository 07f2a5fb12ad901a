/*
 * Sorts dictionary files by their names alone and judges packed version numbers, without opening a
 * file.
 */
#include "TavimoDictionary.h"

#include "FileSystem.h"

namespace TavimoNamespace {

static bool hasExtension(const Zent::CUnicodeString& path, const wchar_t* extension) {
  return Zent::GetPathExtension(path).CompareNoCase(extension) == 0;
}

bool IsTsdFileName(const Zent::CUnicodeString& path) { return hasExtension(path, L".tsd"); }

bool IsTudFileName(const Zent::CUnicodeString& path) { return hasExtension(path, L".tud"); }

bool IsAbbreviationDictionaryFileName(const Zent::CUnicodeString& path) {
  Zent::CUnicodeString title = Zent::GetPathTitle(path);
  int n = title.GetLength();
  // The length test keeps the start given to Mid from going negative. A title of "Law_abrv"
  // passes, in either case of letters.
  return n >= 5 && title.Mid(n - 5, 5).CompareNoCase(L"_abrv") == 0;
}

bool IsDictionaryFileName(const Zent::CUnicodeString& path) {
  return IsTudFileName(path) || (IsTsdFileName(path) && !IsAbbreviationDictionaryFileName(path));
}

bool IsSupportedDictionaryVersion(unsigned int version) {
  unsigned int major = version >> 16, kind = (version >> 12) & 15, minor = version & 0xFFF;
  // Majors 7 and 9 to 18 pass whatever the low bits hold. 0x00131001 splits into major 19, kind 1,
  // minor 1 and passes; 0x00130001 has kind 0 and fails.
  if (major != 7 && major < 9) return false;
  if (major < 19) return true;
  return kind >= 1 && kind <= 3 && minor <= 1;
}

Zent::CUnicodeString GetAbbreviationDictionaryPath(const Zent::CUnicodeString& path) {
  // The empty result keeps a second "_abrv" from being appended.
  if (IsAbbreviationDictionaryFileName(path)) return Zent::CUnicodeString();
  Zent::CUnicodeString drive, folder, name, extension;
  Zent::SplitPath(path, drive, folder, name, extension);
  return Zent::MergePathParts(drive, folder, name + L"_abrv", extension);
}

}  // namespace TavimoNamespace
