// The few character facts the wide runtime and the strings take from the
// language information: upper and lower case and the bidirectional kind.
// The bodies here answer for ASCII alone; the language information installs
// its tables in their place when the program loads.
#ifndef ZENTILE_CHARACTERDATA_H
#define ZENTILE_CHARACTERDATA_H

namespace Zent {

// First character of the upper-case form under the system default language.
wchar_t UpperCharOfDefaultLanguage(wchar_t c);
// First character of the upper- and lower-case forms under the Russian map.
wchar_t UpperCharRussian(wchar_t c);
wchar_t LowerCharRussian(wchar_t c);
// Bidirectional kind (0 L ... 18 ON, 19 JIS kanji); 0 without a record.
int CharKindOf(wchar_t c);

// The answers of the functions above, one member each.
struct CharacterTables {
  wchar_t (*UpperOfDefaultLanguage)(wchar_t c);
  wchar_t (*UpperRussian)(wchar_t c);
  wchar_t (*LowerRussian)(wchar_t c);
  int (*KindOf)(wchar_t c);
};

// Replaces the answers; called while the program loads, before any thread
// starts.
void InstallCharacterTables(const CharacterTables& tables);

}  // namespace Zent

#endif
