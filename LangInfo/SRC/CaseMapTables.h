// Generated constant case and accent maps (see LangInfo/gen/gen_casemaps.py).
#ifndef LANGINFO_CASEMAPTABLES_H
#define LANGINFO_CASEMAPTABLES_H

#include "LangInfoTypes.h"
#include "localdef.h"

namespace LangInfo {

// For modes 0 to 3 in turn: the upper-case table, then the lower-case table.
struct CCharCaseRow {
  LANGID Id;
  const CPagedTable<int>* Tables[8];
};
// String tables give offsets into kCaseMapTexts of NUL-terminated texts.
struct CStringCaseRow {
  LANGID Id;
  const CPagedTable<unsigned>* Tables[8];
};
struct CAccentRow {
  LANGID Id;
  const CPagedTable<unsigned>* Table;
};
extern const wchar_t* const kCaseMapTexts;

extern const CStaticMap<LANGID, CCharCaseRow> kCharCaseMap;
extern const CStaticMap<LANGID, CStringCaseRow> kStringCaseMap;
extern const CStaticMap<LANGID, CAccentRow> kDropAccentMap;
extern const CStaticMap<LANGID, CAccentRow> kLettersWithAccentsMap;

// The constant one-character string of a BMP character.
const wchar_t* CharacterString(unsigned c);

}  // namespace LangInfo

#endif
