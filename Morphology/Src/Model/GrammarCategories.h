// The grammar categories of a model with their value names, and the masks
// table that places each category's field in a packed grammar value by the
// value's key (part of speech | grammatical type << 5).
#ifndef MORPHOLOGY_GRAMMARCATEGORIES_H
#define MORPHOLOGY_GRAMMARCATEGORIES_H

#include "Archive.h"
#include "Array.h"
#include "Map.h"
#include "ModelStorage.h"
#include "PointerArray.h"
#include "UnicodeString.h"

namespace Morphology {

class CGrammarValue;
class CMorphologicalLanguageModel;

enum {
  PartOfSpeechCategory = 0,
  GrammaticalTypeCategory = 1,
  GrammarKeyCount = 1024,
  GrammarKeyMask = 0x3FF,
  MasksDescriptorSize = 4,
  CompositePartOnlyItemSize = 36
};

extern const wchar_t UndefinedGrammemeName[];

struct CGrammarCategory {
  Zent::CUnicodeString name;
  Zent::CUnicodeString secondName;
  Zent::CArray<Zent::CUnicodeString> valueNames;
  Zent::CArray<Zent::CUnicodeString> displayNames;
};

class CGrammarCategoriesMasksTable {
 public:
  explicit CGrammarCategoriesMasksTable(const CMorphologicalLanguageModel* model);
  ~CGrammarCategoriesMasksTable();

  // The four arrays of the masks section.
  void Attach(const CModelImage& image, ULONGLONG start);
  // Reads the categories, builds the indexes and checks the rows against them.
  void Serialize(Zent::CArchive& archive, const CModelImage& image);

  const CMorphologicalLanguageModel* GetModel() const { return m_model; }
  int GetCategoriesCount() const { return m_categories.GetSize(); }
  bool IsValidGrammarCategory(int c, int partOfSpeech, int grammaticalType) const;
  Zent::CUnicodeString GetGrammemeName(int c, int v) const;
  Zent::CUnicodeString GetGrammemeDisplayName(int c, int v) const;
  const Zent::CUnicodeString& GetCategoryName(int c) const;
  int GetGrammemesCount(int c) const;
  void GetGrammemeNamesOfCategory(int c, Zent::CArray<Zent::CUnicodeString>& names) const;
  bool IsValidPartOfSpeechKey(int partOfSpeech, int grammaticalType) const;
  void GetGrammarCategoriesNames(Zent::CArray<Zent::CUnicodeString>& names) const;
  int FindGrammarCategory(const Zent::CUnicodeString& name) const;
  int GetGrammarCategory(const Zent::CUnicodeString& name) const;
  int FindGrammemeCategory(const Zent::CUnicodeString& name, bool& found) const;
  int GetGrammemeCategory(const Zent::CUnicodeString& name) const;
  int GetGrammemeIndex(const Zent::CUnicodeString& name) const;
  int GetGrammemeIndexInCategory(int c, const Zent::CUnicodeString& name) const;
  CGrammarValue GetPartOfSpeechBody(const Zent::CUnicodeString& partOfSpeech,
                                    const Zent::CUnicodeString& grammaticalType) const;
  int GetPartOfSpeechKey(const Zent::CUnicodeString& partOfSpeech, const Zent::CUnicodeString& grammaticalType) const;
  CGrammarValue GetGrammarValueBody(const Zent::CArray<Zent::CUnicodeString>& names) const;
  void GetGrammemes(const CGrammarValue& value, Zent::CArray<int>& grammemes) const;
  void GetGrammemeNames(const CGrammarValue& value, Zent::CArray<Zent::CUnicodeString>& names) const;
  bool IsCompositePartOnly(const CGrammarValue& value) const;

  // Descriptor 0 of the row of a key; rows are checked at load.
  const BYTE* GetRow(DWORD key) const { return m_rows + ReadU32(m_rowIndex + (key & GrammarKeyMask) * 4) * 4; }
  DWORD GetRowIndex(DWORD key) const { return ReadU32(m_rowIndex + (key & GrammarKeyMask) * 4); }
  static bool IsPresent(const BYTE* descriptor) { return descriptor[0] != 0 || descriptor[1] != 0; }

 private:
  CGrammarCategoriesMasksTable(const CGrammarCategoriesMasksTable&);
  CGrammarCategoriesMasksTable& operator=(const CGrammarCategoriesMasksTable&);
  void readCategories(Zent::CArchive& archive, const CModelImage& image);
  void createIndexes(const CModelImage& image);
  void checkRows(const CModelImage& image) const;

  const CMorphologicalLanguageModel* m_model;
  CMappedArray m_rowIndexArray;
  CMappedArray m_descriptorArray;
  CMappedArray m_unusedArray;
  CMappedArray m_compositePartOnly;
  const BYTE* m_rowIndex;
  const BYTE* m_rows;
  Zent::CPointerArray<CGrammarCategory> m_categories;
  Zent::CMap<Zent::CUnicodeString, int> m_categoryByName;
  Zent::CMap<Zent::CUnicodeString, int> m_valueByName;
  Zent::CMap<Zent::CUnicodeString, int> m_categoryByValueName;
};

// Reads an i32 count of items of at least itemSize bytes each and refuses a
// count that the rest of the file cannot hold.
int ReadArchiveCount(Zent::CArchive& archive, const CModelImage& image, int itemSize);

}  // namespace Morphology

#endif
