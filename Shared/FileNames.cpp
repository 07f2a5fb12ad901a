/*
 * Cleans text for use in a file name, lists a folder's files by several masks and looks titles up
 * in a replaceable list. The title test and the two list functions share currentTitles, so a new
 * list affects every later lookup. The other functions keep nothing between calls but the set of
 * forbidden characters.
 */
#include "FileNames.h"

#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileSystem.h"
#include "UnicodeSet.h"

extern const wchar_t* const ZorimDictionaryTitles[];
extern const int ZorimDictionaryTitleCount;

namespace {

const int MaxFileNameLength = 4045;

// Built on first use; its page comes from the process-wide set pages.
const Zent::CUnicodeSet& invalidFileNameChars() {
  static const Zent::CUnicodeSet* set = new Zent::CUnicodeSet(L"*?<>:\"|\\/");
  return *set;
}

CTitleList currentTitles = {ZorimDictionaryTitles, ZorimDictionaryTitleCount};

}  // namespace

Zent::CUnicodeString RemoveInvalidFileNameChars(const Zent::CUnicodeString& text) {
  const Zent::CUnicodeSet& invalid = invalidFileNameChars();
  Zent::CUnicodeString result;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (invalid.Has(text[i])) continue;
    result += text[i];
    // Checked after the append, so the result can reach 4046 characters, one above the constant;
    // dropped characters do not count.
    if (result.GetLength() > MaxFileNameLength) break;
  }
  return result;
}

bool FindFilesByMasks(const Zent::CUnicodeString& folder, Zent::CArray<Zent::CUnicodeString>& paths,
                      const Zent::CUnicodeString& masks) {
  paths.SetSize(0);
  int position = 0;
  int length = masks.GetLength();
  while (position < length) {
    int end = masks.FindChar(L';', position);
    if (end < 0) end = length;
    // For x.png;x.bmp the first mask is the 5 characters from 0 and position moves to 6; the
    // second ends at the length, 11, and position 12 ends the loop. A file matching two masks is
    // added twice.
    Zent::CUnicodeString mask = masks.Mid(position, end - position);
    position = end + 1;
    Zent::CArray<Zent::CUnicodeString> names;
    // A folder that cannot be listed contributes nothing.
    if (!Zent::CatchErrors([&] { Zent::GetFileNames(folder, names, mask); })) continue;
    for (int i = 0; i < names.GetSize(); ++i) paths.Add(Zent::MakePath(folder, names[i]));
  }
  return paths.GetSize() > 0;
}

bool IsZorimDictionaryTitle(const Zent::CUnicodeString& title) {
  for (int i = 0; i < currentTitles.Count; ++i)
    if (title.CompareNoCase(currentTitles.Titles[i]) == 0) return true;
  return false;
}

CTitleList GetZorimDictionaryTitles() { return currentTitles; }

void SetZorimDictionaryTitles(const wchar_t* const* titles, int count) {
  // With null titles the count is ignored.
  if (titles) {
    currentTitles.Titles = titles;
    currentTitles.Count = count;
  } else {
    currentTitles.Titles = ZorimDictionaryTitles;
    currentTitles.Count = ZorimDictionaryTitleCount;
  }
}
