#include "HTMLParadigmBuilder.h"

#include "Assert.h"
#include "CompoundLexeme.h"
#include "DictionaryForm.h"
#include "DictionaryLexeme.h"
#include "Exception.h"
#include "FormCase.h"
#include "GParadigmModel.h"
#include "LanguageData.h"
#include "ModelClasses.h"
#include "MorphologyMessages.h"

namespace Morphology {

namespace {

// V-paradigm record: N, -, value {low, high}, A-class list, view, short
// view, then N values {low, high}.
enum { VParadigmCount = 0, VParadigmView = 5, VParadigmShortView = 6, VParadigmValues = 7 };

const wchar_t kPrimaryHeading[] = L"<h3>%P</h3>";
const wchar_t kGrammarHeading[] = L"<h3>%G</h3>";
const wchar_t kEmptyCell[] = L"-";
const wchar_t kVariantMark[] = L"*";

inline DWORD word(const BYTE* record, int i) { return ReadU32(record + i * 4); }

// Where what (n characters) starts at or after from, or -1: what the
// string's Find gives, without a library compare at every place.
int findText(const Zent::CUnicodeString& page, const wchar_t* what, int n, int from) {
  if (from < 0) from = 0;
  const wchar_t* text = page.GetText();
  for (int i = from, last = page.GetLength() - n; i <= last; ++i) {
    if (text[i] != what[0]) continue;
    int k = 1;
    while (k < n && text[i + k] == what[k]) ++k;
    if (k == n) return i;
  }
  return -1;
}

template <int N>
int findText(const Zent::CUnicodeString& page, const wchar_t (&what)[N], int from) {
  return findText(page, what, N - 1, from);
}

// Numbers kept for one page: on the stack, unless the page is unusually long.
class CPageNumbers {
 public:
  CPageNumbers(int count, int value) : m_data(count <= InlineNumbers ? m_inline : new int[count]) {
    for (int i = 0; i < count; ++i) m_data[i] = value;
  }
  ~CPageNumbers() {
    if (m_data != m_inline) delete[] m_data;
  }
  int& operator[](int i) { return m_data[i]; }
  int operator[](int i) const { return m_data[i]; }

 private:
  CPageNumbers(const CPageNumbers&) = delete;
  CPageNumbers& operator=(const CPageNumbers&) = delete;
  enum { InlineNumbers = 48 };
  int m_inline[InlineNumbers];
  int* m_data;
};

// A text that could join the digits around it into another marker.
bool onlyDigits(const Zent::CUnicodeString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
  }
  return true;
}

// The number of 1 to 9 decimal digits, or -1.
int markerDigits(const wchar_t* digits, int length) {
  if (length < 1 || length > 9) return -1;
  int value = 0;
  for (int i = 0; i < length; ++i) {
    if (digits[i] < L'0' || digits[i] > L'9') return -1;
    value = value * 10 + (digits[i] - L'0');
  }
  return value;
}

// The number a marker's inside spells as IntToString would, or -1.
int markerNumber(const wchar_t* digits, int length) {
  if (length > 1 && digits[0] == L'0') return -1;
  return markerDigits(digits, length);
}

Zent::CUnicodeString marker(int i) {
  Zent::CUnicodeString text(L"%");
  text += Zent::IntToString(i, 10);
  text += L'%';
  return text;
}

void appendReference(Zent::CUnicodeString& out, DWORD code) {
  out += L"&#";
  out += Zent::UIntToString(code, 10);
  out += L';';
}

}  // namespace

CVParadigmRecord::CVParadigmRecord(const CMorphologicalLanguageModel& model, int index)
    : m_model(model), m_record(0), m_count(0) {
  const CDataStorage& records = model.Storage(SectionVParadigms);
  if (index < 0 || index >= records.GetCount()) model.Refuse();
  m_record = records.GetElement(index);
  // The loader saw the seven fixed words; the values must fit too.
  const DWORD space = records.GetElementSpace(index);
  const DWORD count = word(m_record, VParadigmCount);
  if (count > (space - VParadigmValues * 4) / 8) model.Refuse();
  m_count = static_cast<int>(count);
}

CGrammarValue CVParadigmRecord::GetValue(int i) const {
  ZENT_ASSERT(i >= 0 && i < m_count);
  return CGrammarValue(&m_model.GetMasksTable(), word(m_record, VParadigmValues + 2 * i),
                       word(m_record, VParadigmValues + 2 * i + 1));
}

int CVParadigmRecord::GetView(bool shortView) const {
  DWORD view = word(m_record, VParadigmView);
  if (shortView && word(m_record, VParadigmShortView) != InvalidListId) view = word(m_record, VParadigmShortView);
  if (view >= static_cast<DWORD>(m_model.Storage(SectionVParadigmTexts).GetCount())) m_model.Refuse();
  return static_cast<int>(view);
}

Zent::CUnicodeString CVParadigmRecord::GetViewTemplate(bool shortView) const {
  const CDataStorage& texts = m_model.Storage(SectionVParadigmTexts);
  const int view = GetView(shortView);
  // The loader checked every text element against the storage.
  const BYTE* symbols = texts.GetElement(view) + 4;
  const int length = texts.GetTextLength(view);
  Zent::CUnicodeString text;
  wchar_t* out = text.GetBuffer(length);
  for (int i = 0; i < length; ++i) out[i] = static_cast<wchar_t>(ReadU16(symbols + 2 * i));
  text.SetLength(length);
  return text;
}

namespace {

CGrammarValue classifyingValue(CLexeme& lexeme) {
  Zent::CPtr<IGrammarValue> classifying = lexeme.GetClassifyingGrammarValue();
  const CGrammarValueImpl* impl = dynamic_cast<const CGrammarValueImpl*>(classifying.Get());
  ZENT_ASSERT(impl != 0);
  return impl->GetValue();
}

// The V-paradigm for the lexeme's classifying value.
int findVParadigm(const CMorphologicalLanguageModel& model, CLexeme& lexeme, const CGrammarValue& value) {
  if (dynamic_cast<CCompoundLexeme*>(&lexeme)) {
    const int paradigm = lexeme.GetParadigmIndex();
    if (paradigm == NoGParadigmIndex) return model.FindVParadigmByGParadigm(value, InvalidListId);
    if (paradigm < 0 || paradigm >= model.Array(SectionGParadigms).GetCount()) model.Refuse();
    return model.FindVParadigm(value, model.GetGParadigmModel().GetGParadigm(paradigm));
  }
  CDictionaryLexeme* dictionary = dynamic_cast<CDictionaryLexeme*>(&lexeme);
  ZENT_ASSERT(dictionary != 0);
  return model.FindVParadigm(value, model.GetGParadigmModel().GetGParadigm(dictionary->GetParadigmIndex()));
}

}  // namespace

int FindLexemeVParadigm(const CMorphologicalLanguageModel& model, CLexeme& lexeme) {
  return findVParadigm(model, lexeme, classifyingValue(lexeme));
}

namespace {

void appendEscaped(Zent::CUnicodeString& out, const Zent::CUnicodeString& text) {
  const wchar_t* chars = text.GetText();
  int run = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const wchar_t* reference;
    switch (chars[i]) {
      case L'&': reference = L"&amp;"; break;
      case L'<': reference = L"&lt;"; break;
      case L'>': reference = L"&gt;"; break;
      case L'"': reference = L"&quot;"; break;
      case L'%': reference = L"&#37;"; break;
      default: continue;
    }
    // The plain characters before it go in at once.
    out.Append(chars + run, i - run);
    out += reference;
    run = i + 1;
  }
  out.Append(chars + run, text.GetLength() - run);
}

}  // namespace

Zent::CUnicodeString EscapeMarkup(const Zent::CUnicodeString& text) {
  const wchar_t* chars = text.GetText();
  int plain = 0;
  while (plain < text.GetLength() && chars[plain] != L'&' && chars[plain] != L'<' && chars[plain] != L'>' &&
         chars[plain] != L'"' && chars[plain] != L'%') {
    ++plain;
  }
  // Most texts need nothing: the same string, shared.
  if (plain == text.GetLength()) return text;
  Zent::CUnicodeString out;
  out.Reserve(text.GetLength());
  appendEscaped(out, text);
  return out;
}

CHTMLParadigmBuilder::CHTMLParadigmBuilder(CLexeme* lexeme, bool shortView)
    : m_lexeme(lexeme), m_shortView(shortView), m_record(0) {}

CHTMLParadigmBuilder::~CHTMLParadigmBuilder() {}

Zent::CUnicodeString CHTMLParadigmBuilder::Process() {
  ZENT_ASSERT(!m_lexeme.IsNull());
  CLanguageData* processor = m_lexeme->GetProcessor();
  ZENT_ASSERT(processor != 0);
  const CMorphologicalLanguageModel* model = processor->GetModel();
  if (!model || model->Storage(SectionVParadigms).GetCount() < 1) return Zent::CUnicodeString();
  // Asked once: the V-paradigm and the page's heading both come from it.
  const CGrammarValue value = classifyingValue(*m_lexeme);
  const int v = findVParadigm(*model, *m_lexeme, value);
  if (v == -1) return Zent::CUnicodeString();
  const CVParadigmRecord record(*model, v);
  m_record = &record;
  m_forms.RemoveAll();
  m_fetched.RemoveAll();
  m_textForms.RemoveAll();
  m_texts.RemoveAll();
  m_forms.SetSize(record.GetValueCount());
  m_fetched.InsertAt(0, 0, record.GetValueCount());
  Zent::CUnicodeString page = record.GetViewTemplate(m_shortView);
  putHeadings(page, value);
  preprocessString(page);
  fillFormPlaceholders(page);
  m_record = 0;
  m_forms.RemoveAll();
  m_textForms.RemoveAll();
  m_texts.RemoveAll();
  return escapeNonAscii(page);
}

void CHTMLParadigmBuilder::putHeadings(Zent::CUnicodeString& page, const CGrammarValue& value) {
  // A missing heading goes in front, the primary form's before the value's;
  // neither heading holds the other's marker, and both end in '>', so the
  // markers of the page keep their places after them.
  const bool addPrimary = findText(page, L"%P", 0) < 0;
  const bool addGrammar = findText(page, L"%G", 0) < 0;
  Zent::CPtr<IForm> primary = m_lexeme->GetPrimaryForm();
  // The model's classes give the lexeme no primary form.
  if (primary.IsNull()) m_lexeme->GetProcessor()->GetModel()->Refuse();
  const Zent::CUnicodeString heading = EscapeMarkup(GetGrammarValueDisplayText(value));
  const Zent::CUnicodeString primaryText = EscapeMarkup(formText(primary.Get()));
  const int primaryLength = addPrimary ? -1 + sizeof kPrimaryHeading / sizeof(wchar_t) : 0;
  const int grammarLength = addGrammar ? -1 + sizeof kGrammarHeading / sizeof(wchar_t) : 0;
  const int front = primaryLength + grammarLength;
  const int g = addGrammar ? primaryLength + 4 : front + findText(page, L"%G", 0);
  const int p = addPrimary ? 4 : front + findText(page, L"%P", 0);
  Zent::CUnicodeString out;
  out.Reserve(front + page.GetLength() - 4 + heading.GetLength() + primaryText.GetLength());
  // Both markers replaced at once, in the order they stand.
  const int first = g < p ? g : p, second = g < p ? p : g;
  const Zent::CUnicodeString& firstText = g < p ? heading : primaryText;
  const Zent::CUnicodeString& secondText = g < p ? primaryText : heading;
  Zent::CUnicodeString whole;
  const wchar_t* text = page.GetText();
  if (front) {
    whole.Reserve(front + page.GetLength());
    if (addPrimary) whole.Append(kPrimaryHeading, primaryLength);
    if (addGrammar) whole.Append(kGrammarHeading, grammarLength);
    whole.Append(text, page.GetLength());
    text = whole.GetText();
  }
  const int length = front + page.GetLength();
  out.Append(text, first);
  out += firstText;
  out.Append(text + first + 2, second - first - 2);
  out += secondText;
  out.Append(text + second + 2, length - second - 2);
  page = out;
}

void CHTMLParadigmBuilder::preprocessString(Zent::CUnicodeString& page) {
  int p = findText(page, L"<td", 0);
  while (p >= 0) {
    const int e = findText(page, L"</td>", p + 3);
    if (e < 0) return;
    for (int q = findText(page, L"<td", p + 3); q >= 0 && q < e; q = findText(page, L"<td", p + 3)) p = q;
    const int c = page.FindChar(L'>', p + 3);
    ZENT_ASSERT(c >= 0);
    if (isEmptyCell(page, c + 1, e)) page.Replace(c + 1, e - c - 1, kEmptyCell, 1);
    p = findText(page, L"<td", c + 1);
  }
}

bool CHTMLParadigmBuilder::isEmptyCell(const Zent::CUnicodeString& page, int start, int end) {
  bool result = false;
  int q = page.FindChar(L'%', start);
  for (;;) {
    if (q < 0 || q >= end) return result;
    const int r = page.FindChar(L'%', q + 1);
    if (r < 0 || r > end) return result;
    // Plain digits are read in place; anything else as a number would be.
    int i = r - q - 1 <= 9 ? markerDigits(page.GetText() + q + 1, r - q - 1) : -1;
    if (i < 0 && !Zent::StringToInt(page.Mid(q + 1, r - q - 1), i, 10)) i = -1;
    if (i >= 0 && i < m_record->GetValueCount()) {
      if (formsOf(i).GetSize() > 0) return false;
      result = true;
    }
    // The closing sign of one marker opens the next pair.
    q = r;
  }
}

const CInternalFormArray& CHTMLParadigmBuilder::formsOf(int i) {
  if (!m_fetched[i]) {
    Zent::CPtr<IGrammarValue> value(new CGrammarValueImpl(m_record->GetValue(i)));
    m_lexeme->GetFormsByGrammarValue(value.Get(), m_forms[i]);
    m_fetched[i] = 1;
  }
  return m_forms[i];
}

void CHTMLParadigmBuilder::fillFormPlaceholders(Zent::CUnicodeString& page) {
  // A marker lies between one '%' and the next, so the page is read once:
  // marker i takes the first of its places whose signs an earlier marker
  // has not used. That is the page filled one marker after another, as
  // long as no text put in is digits only (or empty) and could make a new
  // marker with the digits around it; such a page is filled step by step.
  const int count = m_record->GetValueCount();
  const wchar_t* text = page.GetText();
  const int length = page.GetLength();
  int signCount = 0;
  for (int i = 0; i < length; ++i) signCount += text[i] == L'%';
  const int pairs = signCount > 0 ? signCount - 1 : 0;
  if (pairs == 0) return;
  CPageNumbers signs(signCount, 0);
  for (int i = 0, n = 0; i < length; ++i) {
    if (text[i] == L'%') signs[n++] = i;
  }
  // Pair k runs from sign k to sign k + 1; the places of each number in
  // page order, chained from first[number].
  CPageNumbers first(count, -1), next(pairs, -1);
  for (int k = pairs - 1; k >= 0; --k) {
    const int v = markerNumber(text + signs[k] + 1, signs[k + 1] - signs[k] - 1);
    if (v < 0 || v >= count) continue;
    next[k] = first[v];
    first[v] = k;
  }
  // The value whose text fills pair k, -1 for a pair left as it is.
  CPageNumbers filler(pairs, -1);
  Zent::CArray<Zent::CUnicodeString> filled;
  filled.SetSize(count);
  for (int i = 0; i < count; ++i) {
    int k = first[i];
    while (k >= 0 && ((k > 0 && filler[k - 1] >= 0) || (k + 1 < pairs && filler[k + 1] >= 0))) k = next[k];
    if (k < 0) continue;
    const CInternalFormArray& forms = formsOf(i);
    filled[i] = forms.GetSize() > 0 ? getFormsText(forms) : Zent::CUnicodeString(kEmptyCell);
    if (onlyDigits(filled[i])) {
      fillFormPlaceholdersInTurn(page);
      return;
    }
    filler[k] = i;
  }
  Zent::CUnicodeString out;
  out.Reserve(length);
  int at = 0;
  for (int k = 0; k < pairs; ++k) {
    if (filler[k] < 0) continue;
    out.Append(text + at, signs[k] - at);
    out += filled[filler[k]];
    at = signs[k + 1] + 1;
  }
  out.Append(text + at, length - at);
  page = out;
}

void CHTMLParadigmBuilder::fillFormPlaceholdersInTurn(Zent::CUnicodeString& page) {
  for (int i = 0; i < m_record->GetValueCount(); ++i) {
    const Zent::CUnicodeString mark = marker(i);
    const int at = findText(page, mark.GetText(), mark.GetLength(), 0);
    if (at < 0) continue;
    const CInternalFormArray& forms = formsOf(i);
    const Zent::CUnicodeString text = forms.GetSize() > 0 ? getFormsText(forms) : Zent::CUnicodeString(kEmptyCell);
    page.Replace(at, mark.GetLength(), text.GetText(), text.GetLength());
  }
}

Zent::CUnicodeString CHTMLParadigmBuilder::getFormsText(const CInternalFormArray& forms) {
  Zent::CUnicodeString plain, variants;
  for (int i = 0; i < forms.GetSize(); ++i) {
    const Zent::CUnicodeString text = formText(forms[i].Get());
    // A text an earlier form of the cell had goes in once; the texts are
    // kept for the page, so asking again costs no form anything.
    bool seen = false;
    for (int k = 0; k < i && !seen; ++k) seen = formText(forms[k].Get()).Compare(text) == 0;
    if (seen) continue;
    CDictionaryForm* dictionary = dynamic_cast<CDictionaryForm*>(forms[i].Get());
    if (dictionary && (dictionary->GetProperties() & FormPropertyMarked)) {
      if (!variants.IsEmpty()) variants += L", ";
      variants += kVariantMark;
      appendEscaped(variants, text);
    } else {
      if (!plain.IsEmpty()) plain += L", ";
      appendEscaped(plain, text);
    }
  }
  if (!plain.IsEmpty() && !variants.IsEmpty()) plain += L", ";
  plain += variants;
  return plain;
}

Zent::CUnicodeString CHTMLParadigmBuilder::formText(IForm* form) {
  for (int i = 0; i < m_textForms.GetSize(); ++i) {
    if (m_textForms[i].Get() == form) return m_texts[i];
  }
  m_textForms.Add(Zent::CPtr<IForm>(form));
  m_texts.Add(form->GetText(CaseTypeNative));
  return m_texts.GetLast();
}

Zent::CUnicodeString CHTMLParadigmBuilder::escapeNonAscii(const Zent::CUnicodeString& text) {
  int plain = 0;
  while (plain < text.GetLength() && static_cast<DWORD>(text[plain]) < 128) ++plain;
  // Most pages are 7-bit already: the same string, shared.
  if (plain == text.GetLength()) return text;
  Zent::CUnicodeString out;
  out.Reserve(text.GetLength());
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    const DWORD c = static_cast<DWORD>(text[i]);
    if (c < 128) {
      out += static_cast<wchar_t>(c);
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && static_cast<DWORD>(text[i + 1]) >= 0xDC00 &&
               static_cast<DWORD>(text[i + 1]) <= 0xDFFF) {
      // A pair from UTF-16 text (Java's strings) is one character.
      appendReference(out, 0x10000 + ((c - 0xD800) << 10) + (static_cast<DWORD>(text[i + 1]) - 0xDC00));
      ++i;
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      appendReference(out, 0xFFFD);
    } else {
      appendReference(out, c);
    }
  }
  return out;
}

Zent::CUnicodeString GetParadigmPage(CLexeme& lexeme, int shortView) {
  CHTMLParadigmBuilder builder(&lexeme, shortView != 0);
  return builder.Process();
}

}  // namespace Morphology
