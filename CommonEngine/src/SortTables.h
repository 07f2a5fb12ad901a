// The compiled-in sort tables and diacritics records (generated).
#ifndef COMMONENGINE_SORTTABLES_H
#define COMMONENGINE_SORTTABLES_H

#include "StringsCompare.h"

// Declares the constant data the collation is built from: sort tables, diacritics records and the
// language rows. Each sort table has at least 256 entries because a byte of 8-bit text indexes it
// directly; entries from 256 on have no byte form. The sort records point into these tables
// instead of copying them.
extern const CSymbolInfo SortTableS1[259];
extern const CSymbolInfo SortTableS2[256];
extern const CSymbolInfo SortTableS3[256];
extern const CSymbolInfo SortTableS4[256];
extern const CSymbolInfo SortTableS5[265];
extern const CSymbolInfo SortTableS6[256];
extern const CSymbolInfo SortTableS7[256];
extern const CSymbolInfo SortTableS8[256];
extern const CSymbolInfo SortTableS9[256];
extern const CSymbolInfo SortTableS10[256];
extern const CSymbolInfo SortTableS11[256];
extern const CSymbolInfo SortTableS12[268];
extern const CSymbolInfo SortTableS13[274];
extern const CSymbolInfo SortTableS14[256];
extern const CSymbolInfo SortTableS15[256];
extern const CSymbolInfo SortTableS16[256];
extern const CSymbolInfo SortTableS17[256];
extern const CSymbolInfo SortTableS18[256];
extern const CSymbolInfo SortTableS19[262];
extern const CSymbolInfo SortTableS20[256];
extern const CSymbolInfo SortTableS21[284];

// Loaded into a map by character at start-up; if a character occurs twice, the later record wins.
extern const CDiacriticInfo DiacriticsTable[530];

// The compiled-in language table (39 rows).
extern const CSortLanguage SortLanguages[39];

#endif
