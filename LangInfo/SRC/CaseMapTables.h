// Generated constant case and accent maps (see LangInfo/gen/gen_casemaps.py).
#ifndef LANGINFO_CASEMAPTABLES_H
#define LANGINFO_CASEMAPTABLES_H

#include "LangInfoTypes.h"
#include "localdef.h"

namespace LangInfo {

// The tables of each kind of row: for modes 0 to 3 in turn, the upper-case
// table, then the lower-case table. String tables give offsets into
// kCaseMapTexts of NUL-terminated texts.
extern const CPagedTable<int>* const kCharCaseTables[][8];
extern const CPagedTable<unsigned>* const kStringCaseTables[][8];
extern const CPagedTable<unsigned>* const kAccentTables[];

// The rows name their tables by number (no pointers in the rows).
struct CCharCaseRow {
  LANGID Id;
  unsigned char Kind;
  const CPagedTable<int>& Table(unsigned i) const { return *kCharCaseTables[Kind][i]; }
};
struct CStringCaseRow {
  LANGID Id;
  unsigned char Kind;
  const CPagedTable<unsigned>& Table(unsigned i) const { return *kStringCaseTables[Kind][i]; }
};
struct CAccentRow {
  LANGID Id;
  unsigned char Kind;
  const CPagedTable<unsigned>& Table() const { return *kAccentTables[Kind]; }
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
