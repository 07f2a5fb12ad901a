/*
 * Decides whether a word is a number in digits or a Roman numeral and adds the matching number
 * forms to the caller's results. The constructor pools the digit and punctuation sets of the
 * processors' languages. Process tries the digit reading first and stops there if it fits;
 * otherwise a word wholly of upper-case or wholly of lower-case Roman digits goes through a table
 * walk that enforces the order and repetition of symbols. The word and the results are held by
 * address, so both must outlive the recognizer.
 */
#include "RomanNumber.h"

#include "Assert.h"
#include "Languages.h"
#include "MorphoLanguages.h"

namespace Morphology {

namespace {

// Each row names the row from which the next symbol is searched: after a
// subtractive pair only smaller symbols may follow, after IX and IV nothing.
struct CRomanTableRow {
  const wchar_t* numeral;
  const wchar_t* next;
};

// Two-letter rows stand before the row of their first letter, so CM is matched before C could take
// its first symbol. The walk only moves down, so a next entry must name its own row or a later
// one; the empty numeral ends the table.
const CRomanTableRow UpperRomanTable[] = {
    {L"M", L"M"},  {L"CM", L"XC"}, {L"D", L"C"},  {L"CD", L"XC"}, {L"C", L"C"}, {L"XC", L"IX"}, {L"L", L"X"},
    {L"XL", L"IX"}, {L"X", L"X"},  {L"IX", L""},  {L"V", L"I"},   {L"IV", L""}, {L"I", L"I"},   {L"", L""}};
const CRomanTableRow LowerRomanTable[] = {
    {L"m", L"m"},  {L"cm", L"xc"}, {L"d", L"c"},  {L"cd", L"xc"}, {L"c", L"c"}, {L"xc", L"ix"}, {L"l", L"x"},
    {L"xl", L"ix"}, {L"x", L"x"},  {L"ix", L""},  {L"v", L"i"},   {L"iv", L""}, {L"i", L"i"},   {L"", L""}};
const int RomanRowCount = 14;

int textLength(const wchar_t* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

bool sameText(const wchar_t* a, const wchar_t* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

bool startsAt(const wchar_t* text, int length, int position, const wchar_t* numeral) {
  for (int i = 0; numeral[i]; ++i)
    if (position + i >= length || text[position + i] != numeral[i]) return false;
  return true;
}

}  // namespace

CRomanNumberRecognizer::CRomanNumberRecognizer(const Zent::CArray<Zent::CPtr<CLanguageData> >& processors,
                                               const CWideWord& word, CInternalFormArray& results)
    : m_word(&word), m_results(&results), m_language(EnglishLanguageId) {
  for (int i = 0; i < processors.GetSize(); ++i) {
    CLanguageData* processor = processors[i].Get();
    ZENT_ASSERT(processor != 0);
    LANGID id = processor->GetLanguageId();
    if (i == 0) m_language = id;
    m_digits |= LangInfo::GetDigits(id);
    m_numberPrefixes |= LangInfo::GetNumberPrefixes(id);
    m_numberSuffixes |= LangInfo::GetNumberSuffixes(id);
    m_numberSeparators |= LangInfo::GetNumberSeparators(id);
  }
}

// The first and last characters must be digits, and two separators may not touch: with a comma as
// separator, 1,234 passes while 1,,234 and 1, fail. A count of zero or less is refused, which
// covers a lone prefix or suffix.
bool CRomanNumberRecognizer::isNumber(const wchar_t* text, int count) const {
  if (count <= 0) return false;
  if (!m_digits.Has(text[0]) || !m_digits.Has(text[count - 1])) return false;
  for (int i = 1; i < count - 1; ++i) {
    if (m_digits.Has(text[i])) continue;
    if (!m_numberSeparators.Has(text[i]) || m_numberSeparators.Has(text[i + 1])) return false;
  }
  return true;
}

// MCMXCIV matches M, CM, XC and IV in turn and ends at the empty row with all text used. IXI fails
// because IX leads to the empty row while text remains. An empty word would return true, so
// Process leaves before asking.
bool CRomanNumberRecognizer::isRomanNumber(int table) const {
  const CRomanTableRow* rows = table == 0 ? UpperRomanTable : LowerRomanTable;
  const wchar_t* text = m_word->GetText();
  int length = m_word->GetTextLength();
  int position = 0, row = 0, previous = -1, repeats = 0;
  while (position < length) {
    if (!rows[row].numeral[0]) return false;
    int matched = row;
    while (rows[matched].numeral[0] && !startsAt(text, length, position, rows[matched].numeral)) ++matched;
    if (!rows[matched].numeral[0]) return false;
    position += textLength(rows[matched].numeral);
    if (matched == previous) {
      if (++repeats > 3) return false;
    } else {
      repeats = 1;
    }
    previous = matched;
    row = matched;
    while (row < RomanRowCount - 1 && !sameText(rows[row].numeral, rows[matched].next)) ++row;
  }
  return position == length;
}

// One numeral gives two forms with the same text and different case codes, both in English
// whatever the processors' languages are.
void CRomanNumberRecognizer::addRomanForms(int table) {
  if (!isRomanNumber(table)) return;
  m_results->Add(Zent::CPtr<CInternalForm>(new CNumberForm(m_word->GetText(), CaseCodeCapital, EnglishLanguageId)));
  m_results->Add(Zent::CPtr<CInternalForm>(new CNumberForm(m_word->GetText(), CaseCodeLowerOnly, EnglishLanguageId)));
}

void CRomanNumberRecognizer::Process() {
  const wchar_t* text = m_word->GetText();
  int n = m_word->GetTextLength();
  if (n == 0) return;
  // Only one of a prefix and a suffix is stripped.
  if (isNumber(text, n) || (m_numberPrefixes.Has(text[0]) && isNumber(text + 1, n - 1)) ||
      (m_numberSuffixes.Has(text[n - 1]) && isNumber(text, n - 1))) {
    m_results->Add(Zent::CPtr<CInternalForm>(new CNumberForm(text, CaseCodeNone, m_language)));
    return;
  }
  // Mixed case such as Xi clears both flags and gives no form.
  bool upper = true, lower = true;
  for (int i = 0; i < n; ++i) {
    upper = upper && UpperRomanDigits.Has(text[i]);
    lower = lower && LowerRomanDigits.Has(text[i]);
  }
  if (upper) addRomanForms(0);
  else if (lower) addRomanForms(1);
}

}  // namespace Morphology
