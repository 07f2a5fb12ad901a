// File names made from arbitrary texts, files of a folder by several masks,
// and the title test of the maker's own older dictionaries.
#ifndef SHARED_FILENAMES_H
#define SHARED_FILENAMES_H

#include "Array.h"
#include "UnicodeString.h"

// The text without * ? < > : " | \ and /, at most 4046 characters long.
Zent::CUnicodeString RemoveInvalidFileNameChars(const Zent::CUnicodeString& text);

// Full paths of the plain files of the folder matching any of the masks
// ("x.png;x.bmp"), mask by mask; true when there is any.
bool FindFilesByMasks(const Zent::CUnicodeString& folder, Zent::CArray<Zent::CUnicodeString>& paths,
                      const Zent::CUnicodeString& masks);

// True when the title is one of the maker's dictionary titles, case ignored.
bool IsZorimDictionaryTitle(const Zent::CUnicodeString& title);

// The title list in force; tests and product builds may put another in place
// (null restores the compiled-in one). The list must outlive its use.
struct CTitleList {
  const wchar_t* const* Titles;
  int Count;
};
CTitleList GetZorimDictionaryTitles();
void SetZorimDictionaryTitles(const wchar_t* const* titles, int count);

#endif
