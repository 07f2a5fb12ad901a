// The word values that carry texts through the morphology: 16-bit dictionary
// words, 32-bit wide words, the lower-cased word under analysis with the
// positions lower-casing changed, and per-position lists of acceptable units.
// A word's length counts its terminating zero; the first 20 elements live
// inside the object, so words built on the stack in the inner loops touch the
// heap only when they are long.
#ifndef MORPHOLOGY_WORDBUFFERS_H
#define MORPHOLOGY_WORDBUFFERS_H

#include "Array.h"
#include "FastArray.h"
#include "MorphoDictionary.h"  // CSymbolVariants
#include "Object.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Morphology {

class CLanguageData;

enum { WordInlineLength = 20 };

// Shared storage of both word types: a zero-terminated text whose length
// includes the terminator, so an empty word has length 1.
template <class T>
class CWordBuffer {
 public:
  CWordBuffer() { m_units.SetSize(1); }

  int GetLength() const { return m_units.GetSize(); }
  int GetTextLength() const { return m_units.GetSize() - 1; }
  int GetCapacity() const { return m_units.GetCapacity(); }
  bool IsInline() const { return m_units.IsInline(); }
  bool IsEmpty() const { return m_units.GetSize() <= 1; }
  const T* GetText() const { return m_units.GetData(); }
  T operator[](int index) const { return m_units[index]; }

  // Replaces the text by count elements (negative counts as 0).
  void Assign(const T* elements, int count) {
    if (count < 0 || elements == 0) count = 0;
    if (count > 0 && isInside(elements)) {
      Zent::CFastArray<T, WordInlineLength> copy;  // growing would free the source
      copy.SetSize(count);
      for (int i = 0; i < count; ++i) copy[i] = elements[i];
      Assign(copy.GetData(), count);
      return;
    }
    m_units.SetSize(count + 1);
    T* data = m_units.GetData();
    for (int i = 0; i < count; ++i) data[i] = elements[i];
    data[count] = 0;
  }

  // Inserts count elements at position of the text (clamped to the text).
  void InsertAt(const T* elements, int count, int position) {
    if (count <= 0 || elements == 0) return;
    int textLength = GetTextLength();
    if (position < 0) position = 0;
    if (position > textLength) position = textLength;
    Zent::CFastArray<T, WordInlineLength> copy;  // the source may lie in this buffer
    copy.SetSize(count);
    for (int i = 0; i < count; ++i) copy[i] = elements[i];
    m_units.SetSize(textLength + 1 + count);
    T* data = m_units.GetData();
    for (int i = textLength; i >= position; --i) data[i + count] = data[i];
    for (int i = 0; i < count; ++i) data[position + i] = copy[i];
    data[textLength + count] = 0;
  }

  void Append(const T* elements, int count) { InsertAt(elements, count, GetTextLength()); }

  // The buffer for callers that write characters straight into it: set the
  // length to the number of characters, write them, then AppendTerminator.
  T* GetBuffer() { return m_units.GetData(); }
  void SetLength(int length) { m_units.SetSize(length < 0 ? 0 : length); }
  void AppendTerminator() { m_units.Add(T(0)); }

  // Capacity change: more than the inline room goes to a heap block of exactly
  // that size; at most the inline room moves back inline.
  void reallocateBuffer(int capacity) { m_units.reallocateBuffer(capacity); }

 protected:
  bool isInside(const T* p) const {
    return p >= m_units.GetData() && p < m_units.GetData() + m_units.GetCapacity();
  }
  bool sameText(const CWordBuffer& other) const {
    if (GetLength() != other.GetLength()) return false;
    for (int i = 0; i < GetTextLength(); ++i)
      if (m_units[i] != other.m_units[i]) return false;
    return true;
  }

  Zent::CFastArray<T, WordInlineLength> m_units;
};

// A word as 16-bit units: the form the morphological dictionaries store.
class CDictWord : public CWordBuffer<WORD> {
 public:
  CDictWord() {}
  CDictWord(const WORD* units, int count) { Assign(units, count); }
  // The last count units of word (its ending).
  CDictWord(const CDictWord& word, int count);
  CDictWord(const CDictWord& other) : CWordBuffer<WORD>(other) {}
  CDictWord& operator=(const CDictWord& other) {
    m_units = other.m_units;
    return *this;
  }

  // The units from start to the end of the text.
  CDictWord Mid(int start) const;
  bool operator!=(const CDictWord& other) const { return !sameText(other); }
};

// A word as 32-bit characters: form bodies, templates, generated variants.
class CWideWord : public CWordBuffer<wchar_t> {
 public:
  CWideWord() {}
  explicit CWideWord(const wchar_t* text);
  CWideWord(const wchar_t* characters, int count) { Assign(characters, count); }
  // count copies of ch; count < 1 gives an empty word.
  CWideWord(wchar_t ch, int count);
  // The characters of word from start to its end.
  CWideWord(const CWideWord& word, int start);
  CWideWord(const CWideWord& other) : CWordBuffer<wchar_t>(other) {}
  CWideWord& operator=(const CWideWord& other) {
    m_units = other.m_units;
    return *this;
  }

  CWideWord& operator+=(const wchar_t* text);
  bool operator==(const CWideWord& other) const { return sameText(other); }
};

// Appends count 16-bit units to word, one character each.
void AppendUnits(CWideWord& word, const WORD* units, int count);

// The UTF-16 form of text. A null text is an internal error.
CDictWord CreateDictWord(const wchar_t* text);

// The lower-cased text, one unit per character. False when a character has no
// lower-case form or lies above U+FFFF (one unit cannot hold it); the word then
// keeps the units converted so far.
bool ConvertToDictWord(const wchar_t* text, LANGID language, CDictWord& word);

// The case-conversion position mode of character index of a count-character
// text: 1 first, 2 last, 3 both, 0 inside.
UINT WordPositionMode(int index, int count);

enum { AnalysisWordMaxLength = 96, AnalysisMaskWords = 3 };

// The word under analysis: lower-cased, with its processor and a mask of the
// positions lower-casing changed.
class CAnalysisWord {
 public:
  // Texts that cannot be lower-cased, or longer than the mask covers, give
  // the empty word with an empty mask.
  CAnalysisWord(CLanguageData* processor, const wchar_t* text);
  CAnalysisWord(CLanguageData* processor, const CDictWord& word, const DWORD* changed);
  ~CAnalysisWord();

  // Units start .. start + count - 1 with their mask bits moved down.
  CAnalysisWord Mid(int start, int count) const;
  // The word with the capitalisation of the text it was built from.
  Zent::CUnicodeString GetText() const;

  const CDictWord& GetWord() const { return m_word; }
  CLanguageData* GetProcessor() const { return m_processor.Get(); }
  const DWORD* GetChanged() const { return m_changed; }
  bool IsChanged(int position) const;

 private:
  CDictWord m_word;
  Zent::CPtr<CLanguageData> m_processor;
  DWORD m_changed[AnalysisMaskWords];
};

// One list per unit of word, list i holding unit i.
void InitSymbolVariantsByWord(CSymbolVariants& variants, const CDictWord& word);

}  // namespace Morphology

#endif
