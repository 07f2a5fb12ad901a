/*
 * Reads, writes and combines grammemes packed into two 32-bit words: the key bits of the low word
 * pick a masks table row, and that row says where a category's field lies. Operations on two
 * values fetch both rows and work category by category, because the same category may sit at
 * different bits in each; words are combined directly where the rows are the same. A zero field
 * counts as unset when values are compared, merged or printed. The text functions turn values into
 * grammeme names and back, and CGrammarValueImpl serves the IGrammarValue calls from one stored
 * value.
 */
#include "GrammarValue.h"

#include <cwchar>

#include "Exception.h"
#include "HashTable.h"
#include "LanguageModel.h"
#include "MorphologyMessages.h"

namespace Morphology {

namespace {

// Byte 0 of a descriptor is the field's mask before shifting; byte 1 is its bit position, below 32
// in the low word and from 32 up in the high one.
inline const BYTE* descriptor(const BYTE* row, int c) { return row + c * MasksDescriptorSize; }

}  // namespace

// Does not test presence, so callers check IsPresent first. With mask 7 at position 37 the field
// is (high >> 5) & 7.
DWORD CGrammarValue::FieldAt(const BYTE* row, int c, DWORD low, DWORD high) {
  const BYTE* d = descriptor(row, c);
  DWORD word = d[1] < 32 ? low : high;
  return (word >> (d[1] & 31)) & d[0];
}

void CGrammarValue::placeField(const BYTE* d, DWORD v) {
  // A value wider than the field would spill into its neighbours.
  ZENT_ASSERT((v & ~static_cast<DWORD>(d[0])) == 0);
  DWORD& word = d[1] < 32 ? m_low : m_high;
  int shift = d[1] & 31;
  // The old field is cleared before the new one is put in, so a smaller value leaves no stale bits
  // behind.
  word = (word & ~(static_cast<DWORD>(d[0]) << shift)) | v << shift;
}

// The key has to be built by hand first, because no row, and so no field position, is known
// without it: values 3 and 2 give 3 | 2 << 5 = 67. Entries for categories the row lacks are
// dropped silently.
CGrammarValue::CGrammarValue(const CGrammarCategoriesMasksTable* table, const Zent::CArray<int>& values)
    : m_table(table), m_low(0), m_high(0) {
  int count = table->GetCategoriesCount();
  ZENT_ASSERT(values.GetSize() == count);
  ZENT_ASSERT(values[0] >= 0 && values[0] < 32 && values[1] >= 0 && values[1] < 32);
  const BYTE* row = table->GetRow(static_cast<DWORD>(values[0] | values[1] << 5));
  for (int c = 0; c < count; ++c) {
    const BYTE* d = descriptor(row, c);
    if (CGrammarCategoriesMasksTable::IsPresent(d)) placeField(d, static_cast<DWORD>(values[c]));
  }
}

bool CGrammarValue::HasCategory(int c) const {
  return CGrammarCategoriesMasksTable::IsPresent(descriptor(m_table->GetRow(GetKey()), c));
}

DWORD CGrammarValue::GetField(int c) const {
  const BYTE* row = m_table->GetRow(GetKey());
  return CGrammarCategoriesMasksTable::IsPresent(descriptor(row, c)) ? FieldAt(row, c, m_low, m_high) : 0;
}

// Categories 0 and 1 never give -1: when the row lacks them the result is 0, the same as for an
// unset field.
int CGrammarValue::GetGrammeme(int c) const {
  ZENT_ASSERT(c >= 0 && c < m_table->GetCategoriesCount());
  if (c > 1 && !HasCategory(c)) return -1;
  return static_cast<int>(GetField(c));
}

// A category absent from the row is ignored without an error. A write that alters the key bits
// makes later calls use the new key's row, while the other fields keep their old bit positions.
void CGrammarValue::SetGrammeme(int c, DWORD v) {
  ZENT_ASSERT(c >= 0 && c < m_table->GetCategoriesCount());
  const BYTE* d = descriptor(m_table->GetRow(GetKey()), c);
  if (CGrammarCategoriesMasksTable::IsPresent(d)) placeField(d, v);
}

// Two values conflict only in a category that both rows have and both set to different values: 2
// against 0 passes, 2 against 3 fails.
bool CGrammarValue::IsCompatible(const CGrammarValue& other) const {
  if (other.IsEmpty() || other == *this) return true;
  const BYTE* mine = m_table->GetRow(GetKey());
  const BYTE* theirs = m_table->GetRow(other.GetKey());
  int count = m_table->GetCategoriesCount();
  for (int c = 0; c < count; ++c) {
    if (!CGrammarCategoriesMasksTable::IsPresent(descriptor(theirs, c))) continue;
    DWORD o = FieldAt(theirs, c, other.m_low, other.m_high);
    if (o == 0 || !CGrammarCategoriesMasksTable::IsPresent(descriptor(mine, c))) continue;
    DWORD t = FieldAt(mine, c, m_low, m_high);
    if (t != 0 && t != o) return false;
  }
  return true;
}

// Stricter than IsCompatible: what other sets must be set here to the same value. Fields 1, 2, 3
// include 1, 0, 3, but 1, 0, 3 do not include 1, 2, 3.
bool CGrammarValue::Includes(const CGrammarValue& other) const {
  if (other.IsEmpty()) return true;
  const BYTE* mine = m_table->GetRow(GetKey());
  const BYTE* theirs = m_table->GetRow(other.GetKey());
  int count = m_table->GetCategoriesCount();
  for (int c = 0; c < count; ++c) {
    if (!CGrammarCategoriesMasksTable::IsPresent(descriptor(theirs, c))) continue;
    DWORD o = FieldAt(theirs, c, other.m_low, other.m_high);
    if (o == 0) continue;
    if (!CGrammarCategoriesMasksTable::IsPresent(descriptor(mine, c))) return false;
    if (FieldAt(mine, c, m_low, m_high) != o) return false;
  }
  return true;
}

// An empty list gives false, while a list holding an all-zero value gives true, since Includes
// accepts the empty value.
bool CGrammarValue::IncludesAnyOf(const CGrammarValueList& list) const {
  for (int i = 0; i < list.count; ++i) {
    if (Includes(CGrammarValue(m_table, list.GetLow(i), list.GetHigh(i)))) return true;
  }
  return false;
}

// Takes the row of the two keys ORed together as the third row and wants at least two of the three
// to coincide. Keys 3 and 0 give 3 | 0 = 3, so the first row is also the joint one. Merge refuses
// exactly the pairs rejected here.
bool CGrammarValue::CanMerge(const CGrammarValue& other) const {
  if (other.IsEmpty() || other == *this) return true;
  DWORD r1 = m_table->GetRowIndex(GetKey());
  DWORD r2 = m_table->GetRowIndex(other.GetKey());
  DWORD r3 = m_table->GetRowIndex(GetKey() | other.GetKey());
  return r1 == r2 || r2 == r3 || r1 == r3;
}

void CGrammarValue::Merge(const CGrammarValue& other) {
  if (other.IsEmpty() || other == *this) return;
  DWORD r1 = m_table->GetRowIndex(GetKey());
  DWORD r2 = m_table->GetRowIndex(other.GetKey());
  DWORD r3 = m_table->GetRowIndex(GetKey() | other.GetKey());
  // With one common layout the words can be ORed directly. Fields come out right when they agree
  // or one is zero; differing ones mix their bits, 1 and 2 giving 3.
  if (r1 == r2) {
    m_low |= other.m_low;
    m_high |= other.m_high;
    return;
  }
  // From here the value keeps the layout of the joint row and source supplies the fields to add.
  // When the joint row is other's, the two swap roles, so this value first becomes other and its
  // former fields are added afterwards.
  CGrammarValue source = other;
  if (r2 == r3) {
    source = *this;
    m_low = other.m_low;
    m_high = other.m_high;
  } else if (r1 != r3) {
    // Three rows apart: the masks table of the file gives the two values
    // no common row.
    if (m_table->GetModel()) m_table->GetModel()->Refuse();
    ZENT_ASSERT(r1 == r3);
  }
  const BYTE* sourceRow = m_table->GetRow(source.GetKey());
  const BYTE* row3 = m_table->GetRow(GetKey() | source.GetKey());
  int count = m_table->GetCategoriesCount();
  for (int c = 0; c < count; ++c) {
    if (!CGrammarCategoriesMasksTable::IsPresent(descriptor(sourceRow, c))) continue;
    DWORD v = FieldAt(sourceRow, c, source.m_low, source.m_high);
    // A field already set is kept, so on a conflict the side that owns the joint row wins.
    if (v == 0 || GetField(c) != 0) continue;
    if (CGrammarCategoriesMasksTable::IsPresent(descriptor(row3, c))) placeField(descriptor(row3, c), v);
  }
}

// The two key parts are compared separately and one that differs becomes 0, which selects the row
// for the result. Keys 0x43 and 0x63 share 3 but not 0x40 and 0x60, so the row is that of key 3.
void CGrammarValue::Intersect(const CGrammarValue& other) {
  DWORD partOfSpeech = (m_low & 0x1F) == (other.m_low & 0x1F) ? (m_low & 0x1F) : 0;
  DWORD type = (m_low & 0x3E0) == (other.m_low & 0x3E0) ? (m_low & 0x3E0) : 0;
  const BYTE* row = m_table->GetRow(partOfSpeech | type);
  // Built apart from this value, whose fields must still be read through its old key until the
  // loop ends.
  CGrammarValue result(m_table);
  int count = m_table->GetCategoriesCount();
  for (int c = 0; c < count; ++c) {
    DWORD t = GetField(c);
    // GetField gives 0 for an absent category, so absent matches unset here and a harmless zero is
    // placed.
    if (t == other.GetField(c) && CGrammarCategoriesMasksTable::IsPresent(descriptor(row, c))) {
      result.placeField(descriptor(row, c), t);
    }
  }
  *this = result;
}

// Takes away the bits of first, except those that second also has. A field of 5 with first 5 and
// second 4 becomes 5 & ~(5 & ~4) = 4.
void CGrammarValue::Exclude(const CGrammarValue& first, const CGrammarValue& second) {
  DWORD r = m_table->GetRowIndex(GetKey());
  if (r == m_table->GetRowIndex(first.GetKey()) && r == m_table->GetRowIndex(second.GetKey())) {
    m_low &= ~(first.m_low & ~second.m_low);
    m_high &= ~(first.m_high & ~second.m_high);
    return;
  }
  const BYTE* row = m_table->GetRow(GetKey() & ~first.GetKey());
  CGrammarValue result(m_table);
  int count = m_table->GetCategoriesCount();
  for (int c = 0; c < count; ++c) {
    const BYTE* d = descriptor(row, c);
    if (!CGrammarCategoriesMasksTable::IsPresent(d)) continue;
    DWORD t = GetField(c);
    DWORD x = first.GetField(c);
    // A category that second lacks protects nothing, so the mask is all ones and first's bits go
    // entirely.
    DWORD m = second.HasCategory(c) ? ~second.GetField(c) : ~0u;
    result.placeField(d, t & ~(x & m) & d[0]);
  }
  *this = result;
}

// Unset categories leave no mark, and the names are parted by spaces, which is how
// ParseGrammarValueField splits a field.
Zent::CUnicodeString GetGrammarValueText(const CGrammarValue& value) {
  const CGrammarCategoriesMasksTable* table = value.GetTable();
  Zent::CUnicodeString text;
  if (!table) return text;
  for (int c = 0; c < table->GetCategoriesCount(); ++c) {
    DWORD v = value.GetField(c);
    if (v == 0) continue;
    text += table->GetGrammemeName(c, static_cast<int>(v));
    text += L' ';
  }
  text.Trim();
  return text;
}

Zent::CUnicodeString GetGrammarValueDisplayText(const CGrammarValue& value) {
  const CGrammarCategoriesMasksTable* table = value.GetTable();
  Zent::CUnicodeString text;
  if (!table) return text;
  for (int c = 0; c < table->GetCategoriesCount(); ++c) {
    DWORD v = value.GetField(c);
    if (v == 0) continue;
    Zent::CUnicodeString name = table->GetGrammemeDisplayName(c, static_cast<int>(v));
    // A grammeme without a display name is skipped before the comma is added, so no empty item
    // appears.
    if (name.IsEmpty()) continue;
    if (!text.IsEmpty()) text += L", ";
    text += name;
  }
  return text;
}

// The position moves one past the separator or the end of the line, so a read after the last field
// raises the format error. "a;b" gives two fields and leaves position 4, beyond length 3; "a;"
// gives "a" and then one empty field.
Zent::CUnicodeString CTextFieldReader::ReadField() {
  int length = m_line.GetLength();
  if (m_position > length) Zent::RaiseCheckError(ERR_MX_SRC_FORMAT);
  int end = m_line.FindChar(L';', m_position);
  if (end < 0) end = length;
  Zent::CUnicodeString field = m_line.Mid(m_position, end - m_position);
  m_position = end + 1;
  field.Trim();
  return field;
}

CGrammarValue ParseGrammarValueField(CTextFieldReader& reader, const CGrammarCategoriesMasksTable& table,
                                     const CGrammarValue& base) {
  Zent::CUnicodeString text = reader.ReadField();
  Zent::CArray<Zent::CUnicodeString> words;
  for (int i = 0; i < text.GetLength();) {
    while (i < text.GetLength() && std::wcschr(L" \t\n\r", text[i])) ++i;
    int start = i;
    while (i < text.GetLength() && !std::wcschr(L" \t\n\r", text[i])) ++i;
    if (i > start) words.Add(text.Mid(start, i - start));
  }
  // A blank field gives the empty value, even when base sets something.
  if (words.IsEmpty()) return CGrammarValue(&table);
  Zent::CArray<Zent::CUnicodeString> names;
  // The slots start with base's names, so a word that contradicts base is reported as a repeated
  // category. The same word given twice is accepted.
  table.GetGrammemeNames(base.GetTable() ? base : CGrammarValue(&table), names);
  for (int i = 0; i < words.GetSize(); ++i) {
    const Zent::CUnicodeString& word = words[i];
    if (word.FindChar(L'=') >= 0) Zent::RaiseCheckError(ERR_MX_OLD_FORMAT_NOT_SUPPORTED);
    int c = table.GetGrammemeCategory(word);
    // "Undefined" is a name of no category: it has no slot to fill.
    if (c < 0) Zent::RaiseCheckError(ERR_MX_BAD_VALUE_OF_CATEGORY, word);
    if (!names[c].IsEmpty() && names[c] != word) {
      Zent::RaiseCheckError(ERR_MX_REPEATED_GRAMMAR_CATEGORY, table.GetCategoryName(c));
    }
    names[c] = word;
  }
  CGrammarValue value = table.GetGrammarValueBody(names);
  if (base.GetTable() && !base.IsCompatible(value)) Zent::RaiseCheckError(ERR_MX_AMBIGUOUS_GRAMMAR_VALUE);
  return value;
}

int CGrammarValueImpl::GetCategoriesCount() const { return m_value.GetTable()->GetCategoriesCount(); }

Zent::CUnicodeString CGrammarValueImpl::GetGrammemeName(int c) const {
  int v = GetGrammeme(c);
  return v < 0 ? Zent::CUnicodeString() : m_value.GetTable()->GetGrammemeName(c, v);
}

Zent::CUnicodeString CGrammarValueImpl::GetGrammemeDisplayName(int c) const {
  int v = GetGrammeme(c);
  return v < 0 ? Zent::CUnicodeString() : m_value.GetTable()->GetGrammemeDisplayName(c, v);
}

Zent::CUnicodeString CGrammarValueImpl::GetCategoryName(int c) const { return m_value.GetTable()->GetCategoryName(c); }

void CGrammarValueImpl::GetGrammemes(Zent::CArray<int>& grammemes) const {
  m_value.GetTable()->GetGrammemes(m_value, grammemes);
}

int CGrammarValueImpl::GetGrammeme(int c) const { return m_value.GetGrammeme(c); }

void CGrammarValueImpl::SetGrammeme(int c, int v) {
  // The -1 that GetGrammeme returns for an absent category must not be passed back: as a DWORD it
  // would be all ones.
  ZENT_ASSERT(v >= 0);
  m_value.SetGrammeme(c, static_cast<DWORD>(v));
}

// Orders by the packed words as unsigned numbers, high word first, which says nothing about
// grammatical closeness. The tables are not compared, and GetHashCode leaves them out too, so
// values that compare equal hash alike.
int CGrammarValueImpl::Compare(const IGrammarValue* other) const {
  const CGrammarValueImpl* impl = dynamic_cast<const CGrammarValueImpl*>(other);
  ZENT_ASSERT(impl != 0);
  const CGrammarValue& o = impl->m_value;
  if (m_value.GetHigh() != o.GetHigh()) return m_value.GetHigh() > o.GetHigh() ? 1 : -1;
  if (m_value.GetLow() != o.GetLow()) return m_value.GetLow() > o.GetLow() ? 1 : -1;
  return 0;
}

unsigned int CGrammarValueImpl::GetHashCode() const {
  DWORD words[2] = {m_value.GetLow(), m_value.GetHigh()};
  return Zent::HashKeyBytes(words, sizeof words);
}

}  // namespace Morphology
