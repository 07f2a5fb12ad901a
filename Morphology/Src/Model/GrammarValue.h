// Packed grammar values: one grammeme per category in 64 bits, laid out by
// the masks table row of the value's key; their algebra, text forms and the
// field reader of the text formats.
#ifndef MORPHOLOGY_GRAMMARVALUE_H
#define MORPHOLOGY_GRAMMARVALUE_H

#include "Array.h"
#include "GrammarCategories.h"
#include "MorphoForms.h"
#include "Object.h"
#include "UnicodeString.h"

namespace Morphology {

// A list of values as the model stores it: u32 count, 4 bytes, count
// values of {u32 low, u32 high}. The caller checks that it fits.
struct CGrammarValueList {
  CGrammarValueList() : data(0), count(0) {}
  CGrammarValueList(const BYTE* list) : data(list + 8), count(static_cast<int>(ReadU32(list))) {}
  const BYTE* data;
  int count;
  DWORD GetLow(int i) const { return ReadU32(data + i * 8); }
  DWORD GetHigh(int i) const { return ReadU32(data + i * 8 + 4); }
};

class CGrammarValue {
 public:
  CGrammarValue() : m_table(0), m_low(0), m_high(0) {}
  explicit CGrammarValue(const CGrammarCategoriesMasksTable* table, DWORD low = 0, DWORD high = 0)
      : m_table(table), m_low(low), m_high(high) {}
  // One value per category; key from entries 0 and 1.
  CGrammarValue(const CGrammarCategoriesMasksTable* table, const Zent::CArray<int>& values);

  const CGrammarCategoriesMasksTable* GetTable() const { return m_table; }
  DWORD GetLow() const { return m_low; }
  DWORD GetHigh() const { return m_high; }
  DWORD GetKey() const { return m_low & GrammarKeyMask; }
  bool IsEmpty() const { return m_low == 0 && m_high == 0; }
  bool operator==(const CGrammarValue& other) const { return m_low == other.m_low && m_high == other.m_high; }
  bool operator!=(const CGrammarValue& other) const { return !(*this == other); }

  // Whether the value's row has a descriptor for c, and c's field (0 when not).
  bool HasCategory(int c) const;
  DWORD GetField(int c) const;
  // -1 for c > 1 absent from the value's row, else the field.
  int GetGrammeme(int c) const;
  void SetGrammeme(int c, DWORD v);

  bool IsCompatible(const CGrammarValue& other) const;
  bool Includes(const CGrammarValue& other) const;
  bool IncludesAnyOf(const CGrammarValueList& list) const;
  void Merge(const CGrammarValue& other);
  // Whether Merge takes other: one of the two rows is the row of both keys.
  bool CanMerge(const CGrammarValue& other) const;
  void Intersect(const CGrammarValue& other);
  void Exclude(const CGrammarValue& first, const CGrammarValue& second);
  bool IsCompositePartOnly() const { return m_table->IsCompositePartOnly(*this); }

  // Field c of a value with these words, read through row (descriptor 0).
  static DWORD FieldAt(const BYTE* row, int c, DWORD low, DWORD high);
  // Clears and sets the field placed by descriptor d.
  void placeField(const BYTE* d, DWORD v);

 private:
  const CGrammarCategoriesMasksTable* m_table;
  DWORD m_low;
  DWORD m_high;
};

Zent::CUnicodeString GetGrammarValueText(const CGrammarValue& value);
Zent::CUnicodeString GetGrammarValueDisplayText(const CGrammarValue& value);

// One ';'-separated field after another of a text line.
class CTextFieldReader {
 public:
  explicit CTextFieldReader(const Zent::CUnicodeString& line) : m_position(0), m_line(line) {}
  Zent::CUnicodeString ReadField();
  int GetPosition() const { return m_position; }

 private:
  int m_position;
  Zent::CUnicodeString m_line;
};

CGrammarValue ParseGrammarValueField(CTextFieldReader& reader, const CGrammarCategoriesMasksTable& table,
                                     const CGrammarValue& base);

class CGrammarValueImpl : public IGrammarValue {
 public:
  explicit CGrammarValueImpl(const CGrammarValue& value) : m_value(value) {}
  CGrammarValueImpl(const CGrammarCategoriesMasksTable* table, int partOfSpeech, int grammaticalType)
      : m_value(table, static_cast<DWORD>(partOfSpeech | grammaticalType << 5)) {}

  int GetCategoriesCount() const override;
  Zent::CUnicodeString GetGrammemeName(int c) const override;
  Zent::CUnicodeString GetGrammemeDisplayName(int c) const override;
  Zent::CUnicodeString GetCategoryName(int c) const override;
  void GetGrammemes(Zent::CArray<int>& grammemes) const override;
  int GetGrammeme(int c) const override;
  void SetGrammeme(int c, int v) override;
  int Compare(const IGrammarValue* other) const override;
  unsigned int GetHashCode() const override;

  const CGrammarValue& GetValue() const { return m_value; }

 private:
  CGrammarValue m_value;
};

}  // namespace Morphology

#endif
