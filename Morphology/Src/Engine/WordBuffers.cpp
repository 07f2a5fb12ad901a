/*
 * Builds and converts the word values: slices of words, wide words filled in place, UTF-16 and
 * lower-cased dictionary words, and the word under analysis. Analysis lower-cases a text one unit
 * per character and marks each changed position in a bit mask; GetText later raises just the
 * marked positions again. This works because unit i, mask bit i and character i of the text stay
 * aligned, so a text that would break the alignment or outgrow the mask becomes the empty word.
 */
#include "WordBuffers.h"

#include "Assert.h"
#include "LanguageData.h"
#include "Unicode.h"

namespace Morphology {

namespace {

int wideLength(const wchar_t* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

CDictWord::CDictWord(const CDictWord& word, int count) {
  int textLength = word.GetTextLength();
  if (count > textLength) count = textLength;
  if (count < 0) count = 0;
  // The ending starts at length minus count: 3 units of a 7-unit word begin at unit 4. A count
  // beyond the length has been cut to the whole word.
  Assign(word.GetText() + textLength - count, count);
}

CDictWord CDictWord::Mid(int start) const {
  int textLength = GetTextLength();
  if (start < 0) start = 0;
  if (start > textLength) start = textLength;
  return CDictWord(GetText() + start, textLength - start);
}

CWideWord::CWideWord(const wchar_t* text) {
  if (text != 0) Assign(text, wideLength(text));
}

CWideWord::CWideWord(wchar_t ch, int count) {
  if (count < 1) return;
  // The length set here leaves out the terminator, which AppendTerminator adds afterwards. The
  // buffer is fetched after resizing because growth may move it.
  SetLength(count);
  wchar_t* data = GetBuffer();
  for (int i = 0; i < count; ++i) data[i] = ch;
  AppendTerminator();
}

CWideWord::CWideWord(const CWideWord& word, int start) {
  int textLength = word.GetTextLength();
  if (start < 0) start = 0;
  if (start > textLength) start = textLength;
  Assign(word.GetText() + start, textLength - start);
}

CWideWord& CWideWord::operator+=(const wchar_t* text) {
  if (text != 0) Append(text, wideLength(text));
  return *this;
}

void AppendUnits(CWideWord& word, const WORD* units, int count) {
  if (count <= 0) return;
  // The first new unit lands on the old terminator, so start must be read before the length
  // changes.
  int start = word.GetTextLength();
  word.SetLength(start + count);
  wchar_t* data = word.GetBuffer();
  for (int i = 0; i < count; ++i) data[start + i] = units[i];
  word.AppendTerminator();
}

CDictWord CreateDictWord(const wchar_t* text) {
  ZENT_ASSERT(text != 0);
  CDictWord word;
  for (const wchar_t* p = text; *p != 0; ++p) {
    DWORD c = static_cast<DWORD>(*p);
    WORD units[2];
    int count = 1;
    if (c > 0x10FFFF) {
      units[0] = 0xFFFD;  // not a character: the replacement stands for it
    } else if (c > 0xFFFF) {
      // U+1F600 leaves 0xF600 here; its upper bits give 0xD83D and its low ten bits 0xDE00.
      c -= 0x10000;
      units[0] = static_cast<WORD>(0xD800 + (c >> 10));
      units[1] = static_cast<WORD>(0xDC00 + (c & 0x3FF));
      count = 2;
    } else {
      units[0] = static_cast<WORD>(c);
    }
    word.Append(units, count);
  }
  return word;
}

UINT WordPositionMode(int index, int count) {
  // The only character of a one-character word gets both marks.
  UINT mode = CaseModeInside;
  if (index == 0) mode |= CaseModeFirst;
  if (index == count - 1) mode |= CaseModeLast;
  return mode;
}

bool ConvertToDictWord(const wchar_t* text, LANGID language, CDictWord& word) {
  word.Assign(0, 0);
  if (text == 0) return true;
  int count = wideLength(text);
  for (int i = 0; i < count; ++i) {
    // One unit per character: a character above U+FFFF would lose its high
    // bits and match an unrelated word, so it cannot be converted.
    if (static_cast<DWORD>(text[i]) > 0xFFFF) return false;
    wchar_t lower = ::ConvertToLowerCase(text[i], language, WordPositionMode(i, count));
    if (lower == 0 || static_cast<DWORD>(lower) > 0xFFFF) return false;
    WORD unit = static_cast<WORD>(lower);
    word.Append(&unit, 1);
  }
  return true;
}

CAnalysisWord::CAnalysisWord(CLanguageData* processor, const wchar_t* text) : m_processor(processor) {
  m_changed[0] = m_changed[1] = m_changed[2] = 0;
  if (text == 0 || text[0] == 0) return;
  LANGID language = m_processor->GetLanguageId();
  int count = wideLength(text);
  // The mask has room for so many positions; longer texts are refused.
  if (count > AnalysisWordMaxLength || !ConvertToDictWord(text, language, m_word)) {
    m_word.Assign(0, 0);
    return;
  }
  for (int i = 0; i < count; ++i) {
    // Compares with the original, as m_word holds only the lowered form. "Paris" sets bit 0; a
    // change at position 40 would set bit 8 of the second mask word.
    if (::ConvertToLowerCase(text[i], language, WordPositionMode(i, count)) != text[i])
      m_changed[i / 32] |= 1u << (i % 32);
  }
}

CAnalysisWord::CAnalysisWord(CLanguageData* processor, const CDictWord& word, const DWORD* changed)
    : m_word(word), m_processor(processor) {
  for (int i = 0; i < AnalysisMaskWords; ++i) m_changed[i] = changed != 0 ? changed[i] : 0;
  if (m_word.GetTextLength() > AnalysisWordMaxLength) {
    m_word.Assign(0, 0);
    m_changed[0] = m_changed[1] = m_changed[2] = 0;
  }
}

CAnalysisWord::~CAnalysisWord() {}

bool CAnalysisWord::IsChanged(int position) const {
  // Positions outside the mask count as unchanged, so they never index past it.
  if (position < 0 || position >= AnalysisWordMaxLength) return false;
  return (m_changed[position / 32] >> (position % 32) & 1u) != 0;
}

CAnalysisWord CAnalysisWord::Mid(int start, int count) const {
  int textLength = m_word.GetTextLength();
  if (start < 0) start = 0;
  if (start > textLength) start = textLength;
  if (count < 0) count = 0;
  if (count > textLength - start) count = textLength - start;
  DWORD changed[AnalysisMaskWords] = {0, 0, 0};
  // Bits are renumbered from the new start: with start 2, a mark at position 5 becomes bit 3.
  for (int i = 0; i < count; ++i)
    if (IsChanged(start + i)) changed[i / 32] |= 1u << (i % 32);
  return CAnalysisWord(m_processor.Get(), CDictWord(m_word.GetText() + start, count), changed);
}

Zent::CUnicodeString CAnalysisWord::GetText() const {
  int textLength = m_word.GetTextLength();
  // Without marks the stored units already are the text, and no case conversion is needed.
  if ((m_changed[0] | m_changed[1] | m_changed[2]) == 0)
    return Zent::Utf16ToUnicodeString(m_word.GetText(), textLength);
  LANGID language = m_processor->GetLanguageId();
  Zent::CUnicodeString text;
  for (int i = 0; i < textLength; ++i) {
    wchar_t c = static_cast<wchar_t>(m_word[i]);
    if (IsChanged(i)) c = ::ConvertToUpperCase(c, language, WordPositionMode(i, textLength));
    text += c;
  }
  return text;
}

void InitSymbolVariantsByWord(CSymbolVariants& variants, const CDictWord& word) {
  int textLength = word.GetTextLength();
  variants.SetSize(textLength);
  for (int i = 0; i < textLength; ++i) {
    // A reused array may still hold lists from an earlier word, so each is emptied first.
    variants[i].SetSize(0);
    variants[i].Add(word[i]);
  }
}

}  // namespace Morphology
