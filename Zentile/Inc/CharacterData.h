// The few character facts the wide runtime and the strings take from the
// language information: upper and lower case and the bidirectional kind.
// The definitions in Zentile/Src/CharacterData.cpp answer for ASCII alone;
// the language information replaces their bodies with its tables.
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

}  // namespace Zent

#endif
