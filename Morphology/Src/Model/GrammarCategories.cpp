/*
 * Loads the categories of a packed grammar value and converts between value names and bit fields.
 * Attach must run before Serialize, since the row check that ends Serialize reads the arrays
 * Attach maps. Serialize reads the categories, builds the name maps from them and then checks each
 * key's row, so later calls index rows without repeating those bounds checks. Packing turns names
 * into value indexes, the first two indexes into a key, the key into a row, and the row's
 * descriptors into field positions; unpacking starts from the key held in the value.
 * FindGrammarCategory and FindGrammemeCategory report an unknown name in their result, while their
 * Get counterparts raise a check error.
 */
#include "GrammarCategories.h"

#include "Exception.h"
#include "GrammarValue.h"
#include "LanguageModel.h"
#include "MemoryManager.h"
#include "MorphologyMessages.h"

namespace Morphology {

// A model must spell value 0 of each category exactly like this, or createIndexes refuses it.
const wchar_t UndefinedGrammemeName[] = L"Undefined";

int ReadArchiveCount(Zent::CArchive& archive, const CModelImage& image, int itemSize) {
  int count;
  archive >> count;
  if (count < 0) archive.RaiseBadArchive();
  // The position is compared with the length before it is subtracted, so the unsigned difference
  // cannot wrap, and the product is taken in 64 bits so a large count cannot overflow. With 100
  // bytes left and items of 8 bytes, a count of 12 passes (96) and 13 is refused (104).
  ULONGLONG position = static_cast<ULONGLONG>(archive.GetPosition());
  // A damaged count meets the end of the file here instead of sizing arrays.
  if (position > image.GetLength() ||
      static_cast<ULONGLONG>(count) * itemSize > image.GetLength() - position) {
    image.Refuse();
  }
  return count;
}

namespace {

void readNames(Zent::CArchive& archive, const CModelImage& image, Zent::CArray<Zent::CUnicodeString>& names) {
  // A wide string takes at least its one-byte packed count.
  int count = ReadArchiveCount(archive, image, 1);
  names.SetSize(count);
  for (int i = 0; i < count; ++i) archive >> names[i];
}

// Gives the position of the highest set bit plus one, not the number of set bits: 0x1F and 0x14
// both give 5, and 0 gives 0.
int bitWidth(DWORD mask) {
  int width = 0;
  while (mask) {
    ++width;
    mask >>= 1;
  }
  return width;
}

}  // namespace

CGrammarCategoriesMasksTable::CGrammarCategoriesMasksTable(const CMorphologicalLanguageModel* model)
    : m_model(model),
      m_rowIndexArray(4),
      m_descriptorArray(MasksDescriptorSize),
      m_unusedArray(4),
      m_compositePartOnly(CompositePartOnlyItemSize),
      m_rowIndex(0),
      m_rows(0) {}

CGrammarCategoriesMasksTable::~CGrammarCategoriesMasksTable() {}

// The four arrays lie one after another, and each Attach returns where the next begins. The unused
// array is therefore still attached: without it the start of the last one would be unknown.
void CGrammarCategoriesMasksTable::Attach(const CModelImage& image, ULONGLONG start) {
  ULONGLONG next = m_rowIndexArray.Attach(image, start);
  next = m_descriptorArray.Attach(image, next);
  next = m_unusedArray.Attach(image, next);
  m_compositePartOnly.Attach(image, next);
  // Every key can occur in a value, so every key needs its row.
  if (m_rowIndexArray.GetCount() < GrammarKeyCount) image.Refuse();
  m_rowIndex = m_rowIndexArray.GetItem(0);
  // With no descriptors the row pointer stays null. checkRows then refuses the image before it
  // reads a row, because a row needs at least two descriptors.
  m_rows = m_descriptorArray.GetCount() ? m_descriptorArray.GetItem(0) : 0;
}

// The order matters: the indexes are built from the categories just read, and the row check needs
// the final number of categories to know how wide a row is.
void CGrammarCategoriesMasksTable::Serialize(Zent::CArchive& archive, const CModelImage& image) {
  readCategories(archive, image);
  createIndexes(image);
  checkRows(image);
}

void CGrammarCategoriesMasksTable::readCategories(Zent::CArchive& archive, const CModelImage& image) {
  m_categories.DeleteAt(0, m_categories.GetSize());
  // Each slot takes at least its index and four counts.
  int slots = ReadArchiveCount(archive, image, 4 + 4 * 1);
  for (;;) {
    int index;
    archive >> index;
    // The list ends with an index equal to the slot count, not after a fixed number of reads. With
    // 3 slots the indexes must run 0, 1, 2, 3; an early 3 leaves the loop but fails the size test
    // below. With no slots the first index is already the end mark.
    if (index == slots) break;
    // Categories are addressed by position: every slot must be present, in order.
    if (index != m_categories.GetSize()) image.Refuse();
    CGrammarCategory* category = new CGrammarCategory;
    m_categories.Add(category);
    archive >> category->name >> category->secondName;
    readNames(archive, image, category->valueNames);
    readNames(archive, image, category->displayNames);
  }
  if (m_categories.GetSize() != slots) image.Refuse();
}

// Builds three maps: category name to category, value name to value index, and value name to
// category. The value maps are shared by all categories, so a name alone must be enough to find
// both its index and its category.
void CGrammarCategoriesMasksTable::createIndexes(const CModelImage& image) {
  Zent::CMemoryManagerSwitcher heap(0);
  const Zent::CUnicodeString undefined(UndefinedGrammemeName);
  m_categoryByName.DeleteAll();
  m_valueByName.DeleteAll();
  m_categoryByValueName.DeleteAll();
  // "Undefined" belongs to no single category and is stored with -1. It is thus a known name with
  // a negative category, which FindGrammemeCategory tells from an unknown name by its found flag.
  m_categoryByValueName.Set(undefined, -1);
  for (int c = 0; c < m_categories.GetSize(); ++c) {
    const CGrammarCategory& category = *m_categories[c];
    m_categoryByName.Set(category.name, c);
    // Value 0 of every category is the undefined grammeme.
    if (category.valueNames.GetSize() == 0 || category.valueNames[0] != undefined) image.Refuse();
    m_valueByName.Set(undefined, 0);
    for (int v = 1; v < category.valueNames.GetSize(); ++v) {
      const Zent::CUnicodeString& name = category.valueNames[v];
      // A later value may also be named "Undefined". It is skipped so that the name keeps index 0;
      // otherwise the test below would see 0 against v and refuse the model.
      if (name == undefined) continue;
      int known;
      // A value name names one value of one category.
      if (m_valueByName.Lookup(name, known) && known != v) image.Refuse();
      m_valueByName.Set(name, v);
      // The index test above misses a name that stands at the same position in two categories,
      // such as value 2 of both category 3 and category 4. This one catches it.
      if (m_categoryByValueName.Lookup(name, known) && known != c) image.Refuse();
      m_categoryByValueName.Set(name, c);
    }
  }
}

void CGrammarCategoriesMasksTable::checkRows(const CModelImage& image) const {
  int count = GetCategoriesCount();
  // Part of speech and type hold five bits each.
  for (int c = 0; c < count && c < 2; ++c) {
    if (m_categories[c]->valueNames.GetSize() > 32) image.Refuse();
  }
  // Rows are read for the part of speech and the type even in a model
  // without categories.
  int width = count < 2 ? 2 : count;
  // Kept in 64 bits, like the row start below, so that a large row index from the file cannot wrap
  // when the width is added and slip under the limit.
  ULONGLONG descriptors = static_cast<ULONGLONG>(m_descriptorArray.GetCount());
  // A merge moves a field into another row's place for the category: every
  // row gives a category the same width, so a field always fits.
  Zent::CArray<int> widths;
  widths.SetSize(count);
  for (int c = 0; c < count; ++c) widths[c] = -1;
  for (DWORD key = 0; key < GrammarKeyCount; ++key) {
    ULONGLONG first = GetRowIndex(key);
    if (first + width > descriptors) image.Refuse();
    const BYTE* row = m_rows + first * MasksDescriptorSize;
    for (int c = 0; c < count; ++c) {
      const BYTE* d = row + c * MasksDescriptorSize;
      // A descriptor whose first two bytes are both zero means that the category does not occur
      // under this key, so it has no field to check.
      if (!IsPresent(d)) continue;
      // A field lies in one 32-bit word of the value.
      if (d[1] > 63 || (d[1] & 31) + bitWidth(d[0]) > 32) image.Refuse();
      // The first present descriptor of a category sets the mask that all later keys must repeat.
      // The mark -1 cannot be mistaken for a mask, which is a byte.
      if (widths[c] == -1) widths[c] = d[0];
      if (widths[c] != d[0]) image.Refuse();
    }
  }
  // IsCompositePartOnly uses these category numbers as offsets into a row without a bounds test,
  // so they are limited here.
  for (int i = 0; i < m_compositePartOnly.GetCount(); ++i) {
    DWORD c = ReadU32(m_compositePartOnly.GetItem(i));
    if (c >= static_cast<DWORD>(count)) image.Refuse();
  }
}

// The first two categories form the key itself and are not asked about here;
// IsValidPartOfSpeechKey answers for them.
bool CGrammarCategoriesMasksTable::IsValidGrammarCategory(int c, int partOfSpeech, int grammaticalType) const {
  ZENT_ASSERT(c > 1 && c < GetCategoriesCount());
  DWORD key = static_cast<DWORD>(partOfSpeech | grammaticalType << 5);
  return IsPresent(GetRow(key) + c * MasksDescriptorSize);
}

Zent::CUnicodeString CGrammarCategoriesMasksTable::GetGrammemeName(int c, int v) const {
  ZENT_ASSERT(c >= 0 && c < GetCategoriesCount());
  const Zent::CArray<Zent::CUnicodeString>& names = m_categories[c]->valueNames;
  // Values come from files too; one beyond the names has no name.
  return v >= 0 && v < names.GetSize() ? names[v] : Zent::CUnicodeString();
}

Zent::CUnicodeString CGrammarCategoriesMasksTable::GetGrammemeDisplayName(int c, int v) const {
  ZENT_ASSERT(c >= 0 && c < GetCategoriesCount());
  const Zent::CArray<Zent::CUnicodeString>& names = m_categories[c]->displayNames;
  return v >= 0 && v < names.GetSize() ? names[v] : Zent::CUnicodeString();
}

const Zent::CUnicodeString& CGrammarCategoriesMasksTable::GetCategoryName(int c) const {
  ZENT_ASSERT(c >= 0 && c < GetCategoriesCount());
  return m_categories[c]->name;
}

int CGrammarCategoriesMasksTable::GetGrammemesCount(int c) const {
  ZENT_ASSERT(c >= 0 && c < GetCategoriesCount());
  return m_categories[c]->valueNames.GetSize();
}

void CGrammarCategoriesMasksTable::GetGrammemeNamesOfCategory(int c, Zent::CArray<Zent::CUnicodeString>& names) const {
  ZENT_ASSERT(c >= 0 && c < GetCategoriesCount());
  names = m_categories[c]->valueNames;
}

// A key is valid when descriptor 0 of its row is present. Combinations that do not occur still
// have a row, so the row's existence proves nothing.
bool CGrammarCategoriesMasksTable::IsValidPartOfSpeechKey(int partOfSpeech, int grammaticalType) const {
  ZENT_ASSERT(partOfSpeech >= 0 && partOfSpeech < 32 && grammaticalType >= 0 && grammaticalType < 32);
  return IsPresent(GetRow(static_cast<DWORD>(partOfSpeech | grammaticalType << 5)));
}

void CGrammarCategoriesMasksTable::GetGrammarCategoriesNames(Zent::CArray<Zent::CUnicodeString>& names) const {
  names.SetSize(GetCategoriesCount());
  for (int c = 0; c < GetCategoriesCount(); ++c) names[c] = m_categories[c]->name;
}

int CGrammarCategoriesMasksTable::FindGrammarCategory(const Zent::CUnicodeString& name) const {
  int c;
  return m_categoryByName.Lookup(name, c) ? c : -1;
}

int CGrammarCategoriesMasksTable::GetGrammarCategory(const Zent::CUnicodeString& name) const {
  int c = FindGrammarCategory(name);
  if (c < 0) Zent::RaiseCheckError(ERR_MX_UNKNOWN_CATEGORY, name);
  return c;
}

// Returns -1 both for an unknown name and for "Undefined"; callers that must tell them apart read
// found.
int CGrammarCategoriesMasksTable::FindGrammemeCategory(const Zent::CUnicodeString& name, bool& found) const {
  int c;
  found = m_categoryByValueName.Lookup(name, c);
  return found ? c : -1;
}

int CGrammarCategoriesMasksTable::GetGrammemeCategory(const Zent::CUnicodeString& name) const {
  bool found;
  int c = FindGrammemeCategory(name, found);
  if (!found) Zent::RaiseCheckError(ERR_MX_BAD_VALUE_OF_CATEGORY, name);
  return c;
}

int CGrammarCategoriesMasksTable::GetGrammemeIndex(const Zent::CUnicodeString& name) const {
  int v;
  if (!m_valueByName.Lookup(name, v)) Zent::RaiseCheckError(ERR_MX_BAD_VALUE_OF_CATEGORY, name);
  return v;
}

int CGrammarCategoriesMasksTable::GetGrammemeIndexInCategory(int c, const Zent::CUnicodeString& name) const {
  // Once a category has been indexed the map holds at least "Undefined", so this path is taken and
  // c is ignored. The result may belong to another category, which indexOfNameInCategory checks
  // for its callers.
  if (m_valueByName.GetCount() > 0) return GetGrammemeIndex(name);
  // A model without the part of speech and the type it is asked for.
  if ((c < 0 || c >= GetCategoriesCount()) && m_model) m_model->Refuse();
  ZENT_ASSERT(c >= 0 && c < GetCategoriesCount());
  const Zent::CArray<Zent::CUnicodeString>& names = m_categories[c]->valueNames;
  for (int v = 0; v < names.GetSize(); ++v) {
    if (names[v] == name) return v;
  }
  return -1;
}

namespace {

// The value index of a name that must belong to category c ("Undefined"
// belongs to every category). A name of another category would land in a
// field that cannot hold it.
int indexOfNameInCategory(const CGrammarCategoriesMasksTable& table, int c, const Zent::CUnicodeString& name) {
  int v = table.GetGrammemeIndexInCategory(c, name);
  if (v == 0) return 0;
  bool found;
  if (table.FindGrammemeCategory(name, found) != c) Zent::RaiseCheckError(ERR_MX_BAD_VALUE_OF_CATEGORY, name);
  return v;
}

}  // namespace

int CGrammarCategoriesMasksTable::GetPartOfSpeechKey(const Zent::CUnicodeString& partOfSpeech,
                                                     const Zent::CUnicodeString& grammaticalType) const {
  int p = indexOfNameInCategory(*this, PartOfSpeechCategory, partOfSpeech);
  int t = indexOfNameInCategory(*this, GrammaticalTypeCategory, grammaticalType);
  // Each index is below 32, as checkRows limits both categories to 32 values, so the two halves
  // cannot overlap: indexes 3 and 2 give 3 | 64 = 67.
  return p | t << 5;
}

CGrammarValue CGrammarCategoriesMasksTable::GetPartOfSpeechBody(const Zent::CUnicodeString& partOfSpeech,
                                                                const Zent::CUnicodeString& grammaticalType) const {
  return CGrammarValue(this, static_cast<DWORD>(GetPartOfSpeechKey(partOfSpeech, grammaticalType)));
}

// Takes one name per category, in category order; an empty name leaves its field unset. The key
// must be known first, because it selects the row that says where every field goes.
CGrammarValue CGrammarCategoriesMasksTable::GetGrammarValueBody(const Zent::CArray<Zent::CUnicodeString>& names) const {
  int count = GetCategoriesCount();
  ZENT_ASSERT(count >= 2 && names.GetSize() == count);
  const Zent::CUnicodeString undefined(UndefinedGrammemeName);
  DWORD key = static_cast<DWORD>(GetPartOfSpeechKey(names[0].IsEmpty() ? undefined : names[0],
                                                    names[1].IsEmpty() ? undefined : names[1]));
  const BYTE* row = GetRow(key);
  if (!IsPresent(row)) Zent::RaiseCheckError(ERR_MX_INCOMPATIBLE_CATEGORY, L"GrammaticalType");
  CGrammarValue value(this);
  for (int c = 0; c < count; ++c) {
    if (names[c].IsEmpty()) continue;
    const BYTE* d = row + c * MasksDescriptorSize;
    // A name given for a category that this key does not have is an error, not ignored, since
    // there is no field to hold it.
    if (!IsPresent(d)) Zent::RaiseCheckError(ERR_MX_INCOMPATIBLE_CATEGORY, GetCategoryName(c));
    int category = GetGrammarCategory(GetCategoryName(c));
    int v = indexOfNameInCategory(*this, category, names[c]);
    value.placeField(d, static_cast<DWORD>(v));
  }
  // Holds only if the row places the first two categories in the key's own ten bits. Otherwise the
  // finished value would select a different row from the one it was packed with.
  ZENT_ASSERT(value.GetKey() == key);
  return value;
}

// Keeps two cases apart: -1 for a category that the value's key does not have, and 0 for one that
// is present but undefined.
void CGrammarCategoriesMasksTable::GetGrammemes(const CGrammarValue& value, Zent::CArray<int>& grammemes) const {
  int count = GetCategoriesCount();
  grammemes.SetSize(count);
  const BYTE* row = GetRow(value.GetKey());
  for (int c = 0; c < count; ++c) {
    grammemes[c] = IsPresent(row + c * MasksDescriptorSize)
                       ? static_cast<int>(CGrammarValue::FieldAt(row, c, value.GetLow(), value.GetHigh()))
                       : -1;
  }
}

void CGrammarCategoriesMasksTable::GetGrammemeNames(const CGrammarValue& value,
                                                    Zent::CArray<Zent::CUnicodeString>& names) const {
  int count = GetCategoriesCount();
  names.SetSize(count);
  const BYTE* row = GetRow(value.GetKey());
  for (int c = 0; c < count; ++c) {
    DWORD v = CGrammarValue::FieldAt(row, c, value.GetLow(), value.GetHigh());
    // A zero field gives an empty name, not "Undefined", which is also how GetGrammarValueBody
    // expects an unset category.
    names[c] = v ? GetGrammemeName(c, static_cast<int>(v)) : Zent::CUnicodeString();
  }
}

bool CGrammarCategoriesMasksTable::IsCompositePartOnly(const CGrammarValue& value) const {
  const BYTE* row = GetRow(value.GetKey());
  for (int i = 0; i < m_compositePartOnly.GetCount(); ++i) {
    const BYTE* item = m_compositePartOnly.GetItem(i);
    int c = static_cast<int>(ReadU32(item));
    if (!IsPresent(row + c * MasksDescriptorSize)) continue;
    DWORD v = CGrammarValue::FieldAt(row, c, value.GetLow(), value.GetHigh());
    // After the category number an item holds 256 bits in eight 32-bit words, one bit per value
    // index. Value 37 is bit 5 of word 1, read at byte 8 of the item. The limit of 256 keeps the
    // read inside the item, and an undefined field never matches.
    if (v != 0 && v < 256 && (ReadU32(item + 4 + (v / 32) * 4) >> (v % 32) & 1)) return true;
  }
  return false;
}

}  // namespace Morphology
