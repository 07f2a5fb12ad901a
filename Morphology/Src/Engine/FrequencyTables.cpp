// The frequency and confidence tables that may lie beside a dictionary.
// They are outside text: a confidence table with values it cannot hold is
// shown and left out, a damaged frequency table fails the processor.
#include <string>

#include "ErrorBoundary.h"
#include "Exception.h"
#include "File.h"
#include "FileSystem.h"
#include "LanguageData.h"
#include "MorphologyMessages.h"
#include "TextEncoding.h"

namespace Morphology {

namespace {

// The lines of a text file: UTF-16 LE after its mark FF FE, else UTF-8
// (plain ASCII digits and names in practice). Line ends CR LF or LF.
void readTextLines(const Zent::CUnicodeString& path, Zent::CArray<Zent::CUnicodeString>& lines) {
  lines.SetSize(0);
  Zent::CFile file(path, Zent::CFile::OF_Read | Zent::CFile::OF_ShareDenyWrite);
  LONGLONG length = file.GetLength();
  // Tables of a few thousand lines; anything this large is not one.
  if (length < 0 || length > (64 << 20)) Zent::RaiseLastError(27);  // EFBIG
  std::string bytes(static_cast<size_t>(length), '\0');
  if (length > 0 && file.Read(&bytes[0], static_cast<int>(length)) != static_cast<int>(length)) {
    Zent::RaiseLastError(5);  // EIO
  }
  file.Close();
  Zent::CUnicodeString text;
  bool bigEndian = false;
  const int mark = Zent::DetectByteOrderMark(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<int>(bytes.size()), bigEndian);
  // FF FE 00 00 too: the tables are UTF-16 after FF FE, never UTF-32.
  if (!bigEndian && (mark == Zent::TE_Utf16 || mark == Zent::TE_Utf32)) {
    size_t units = (bytes.size() - 2) / 2;
    std::basic_string<unsigned short> wide(units, 0);
    for (size_t i = 0; i < units; ++i) {
      wide[i] = static_cast<unsigned short>(static_cast<BYTE>(bytes[2 + 2 * i]) |
                                            static_cast<BYTE>(bytes[3 + 2 * i]) << 8);
    }
    text = Zent::Utf16ToUnicodeString(wide.c_str(), static_cast<int>(units));
  } else {
    text = Zent::Utf8ToUnicode(bytes.c_str());
  }
  int start = 0;
  const int n = text.GetLength();
  for (int i = 0; i <= n; ++i) {
    if (i == n || text[i] == L'\n') {
      int end = i;
      if (end > start && text[end - 1] == L'\r') --end;
      if (i < n || end > start) lines.Add(text.Mid(start, end - start));
      start = i + 1;
    }
  }
}

void tokens(const Zent::CUnicodeString& line, Zent::CArray<Zent::CUnicodeString>& pieces) {
  Zent::SplitStringsByDelimiter(pieces, line, Zent::CUnicodeString(L" "), false);
}

bool exists(const Zent::CUnicodeString& path) { return Zent::FileExists(path); }

int readModelId(const Zent::CArray<Zent::CUnicodeString>& lines) {
  ZENT_ASSERT(lines.GetSize() > 0);
  Zent::CArray<Zent::CUnicodeString> parts;
  Zent::SplitStringsByDelimiter(parts, lines[0], Zent::CUnicodeString(L"="), false);
  int id = 0;
  ZENT_ASSERT(parts.GetSize() == 2 && parts[0] == Zent::CUnicodeString(L"ModelId") &&
              Zent::StringToInt(parts[1], id, 10));
  return id;
}

int integerToken(const Zent::CUnicodeString& token, bool& ok) {
  int value = 0;
  ok = Zent::StringToInt(token, value, 10);
  return value;
}

// Counts are outside input: a sum past 2^31 saturates rather than wrap.
int saturatingSum(int total, int count) {
  LONGLONG sum = static_cast<LONGLONG>(total) + count;
  return sum > 0x7FFFFFFF ? 0x7FFFFFFF : sum < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<int>(sum);
}

}  // namespace

void CLanguageData::declareTablesModelId(int modelId, const Zent::CUnicodeString& dictionaryPath) {
  if (m_tablesModelId != -1 && m_tablesModelId != modelId)
    Zent::RaiseCheckError(ERR_MX_MODEL_DICTIONARY_CONFLICT, dictionaryPath);
  m_tablesModelId = modelId;
}

bool CLanguageData::readFrequencyTable(const Zent::CUnicodeString& dictionaryPath, const wchar_t* suffix,
                                       Zent::CArray<Zent::CUnicodeString>& lines) {
  Zent::CUnicodeString path = dictionaryPath + suffix;
  if (!exists(path)) return false;
  readTextLines(path, lines);
  declareTablesModelId(readModelId(lines), dictionaryPath);
  return true;
}

namespace {

// A confidence table whose values the scale cannot hold is shown by name and
// left out whole: half a table would weigh its stems against the others'
// wrongly, and the lookup does without it.
void reportUnusableTable(const Zent::CUnicodeString& path) {
  Zent::CCheckException error(ERR_MX_INVALID_DICTIONARY_FILE, path);
  Zent::ReportException(&error);
}

bool withinScale(int value, int scale) { return value >= 0 && value <= scale; }

}  // namespace

void CLanguageData::loadExternalConfidence(const Zent::CUnicodeString& dictionaryPath) {
  m_confidenceScale = 0;
  // An unreadable or missing file: the tables keep what was read, the
  // scale keeps its value.
  Zent::CatchErrors([&] {
    Zent::CUnicodeString scalePath = dictionaryPath + L".confidence.txt";
    if (!exists(scalePath)) return;
    Zent::CArray<Zent::CUnicodeString> lines;
    readTextLines(scalePath, lines);
    int scale = 0;
    if (lines.GetSize() == 0 || !Zent::StringToInt(lines[0], scale, 10)) return;
    // No value lies between 0 and a negative scale.
    if (scale < 0) {
      reportUnusableTable(scalePath);
      return;
    }
    m_confidenceScale = scale;
    // A missing stem table throws from the open and so ends the loading
    // before the G-class table.
    Zent::CUnicodeString stemPath = dictionaryPath + L".stem.confidence.txt";
    readTextLines(stemPath, lines);
    Zent::CMap<DWORD, int> stems(31);
    bool usable = true;
    Zent::CArray<Zent::CUnicodeString> t;
    for (int i = 0; i < lines.GetSize() && usable; ++i) {
      tokens(lines[i], t);
      bool ok1 = false, ok2 = false;
      if (t.GetSize() < 2) continue;
      int id = integerToken(t[0], ok1);
      int value = integerToken(t[1], ok2);
      if (!ok1 || !ok2) continue;
      usable = id >= 0 && withinScale(value, scale);
      stems.Set(static_cast<DWORD>(id), value);
    }
    if (usable) {
      for (int p = stems.GetFirst(); p >= 0; p = stems.GetNext(p))
        m_stemConfidences.Set(stems.GetKeyAt(p), stems.GetValueAt(p));
    } else {
      reportUnusableTable(stemPath);
    }
    Zent::CUnicodeString classPath = dictionaryPath + L".gclass.confidence.txt";
    readTextLines(classPath, lines);
    Zent::CMap<ULONGLONG, int, CClassColumnHash> classes(31);
    usable = true;
    for (int i = 0; i < lines.GetSize() && usable; ++i) {
      tokens(lines[i], t);
      bool ok = false;
      if (t.GetSize() < 2) continue;
      int gClass = integerToken(t[0], ok);
      if (!ok) continue;
      usable = gClass >= 0;
      for (int j = 0; j + 1 < t.GetSize() && usable; ++j) {
        int value = integerToken(t[j + 1], ok);
        if (!ok) break;
        usable = withinScale(value, scale);
        classes.Set(ClassColumnKey(static_cast<DWORD>(gClass), static_cast<DWORD>(j)), value);
      }
    }
    if (usable) {
      for (int p = classes.GetFirst(); p >= 0; p = classes.GetNext(p))
        m_gClassConfidences.Set(classes.GetKeyAt(p), classes.GetValueAt(p));
    } else {
      reportUnusableTable(classPath);
    }
  });
}

void CLanguageData::loadRelativeParadigmFrequencies(const Zent::CUnicodeString& dictionaryPath) {
  Zent::CArray<Zent::CUnicodeString> lines;
  if (!readFrequencyTable(dictionaryPath, L".GParadigm.freq.txt", lines)) return;
  Zent::CArray<Zent::CUnicodeString> t;
  for (int i = 1; i < lines.GetSize(); ++i) {
    tokens(lines[i], t);
    ZENT_ASSERT(t.GetSize() >= 3);
    Zent::CString name = Zent::CString::CreateFromUnicode(t[0].GetText(), t[0].GetLength(), 0);
    int variant = 0, total = 0, p = 1;
    while (p < t.GetSize()) {
      ZENT_ASSERT(t[p] == Zent::CUnicodeString(L"("));
      ++p;
      for (;;) {
        ZENT_ASSERT(p < t.GetSize());
        if (t[p] == Zent::CUnicodeString(L")")) break;
        bool ok = false;
        int gClass = integerToken(t[p], ok);
        ZENT_ASSERT(ok && p + 1 < t.GetSize());
        int count = integerToken(t[p + 1], ok);
        ZENT_ASSERT(ok);
        CParadigmVariantKey key = {name, variant, gClass};
        m_paradigmVariantCounts.Set(key, count);
        total = saturatingSum(total, count);
        p += 2;
      }
      ++p;
      ++variant;
    }
    m_paradigmTotals.Set(name, total);
  }
}

void CLanguageData::loadRelativeGClassFrequencies(const Zent::CUnicodeString& dictionaryPath) {
  Zent::CArray<Zent::CUnicodeString> lines;
  if (!readFrequencyTable(dictionaryPath, L".GClass.freq.txt", lines)) return;
  Zent::CArray<Zent::CUnicodeString> t;
  for (int i = 1; i < lines.GetSize(); ++i) {
    tokens(lines[i], t);
    ZENT_ASSERT(t.GetSize() >= 2);
    bool ok = false;
    int gClass = integerToken(t[0], ok);
    ZENT_ASSERT(ok);
    int total = 0;
    for (int j = 1; j < t.GetSize(); ++j) {
      int count = integerToken(t[j], ok);
      ZENT_ASSERT(ok);
      m_gClassColumnCounts.Set(ClassColumnKey(static_cast<DWORD>(gClass), static_cast<DWORD>(j - 1)), count);
      total = saturatingSum(total, count);
    }
    m_gClassTotals.Set(static_cast<DWORD>(gClass), total);
  }
}

bool CLanguageData::LookupParadigmCount(const Zent::CString& name, int variant, int gClass, int& count) const {
  CParadigmVariantKey key = {name, variant, gClass};
  return m_paradigmVariantCounts.Lookup(key, count);
}

double CLanguageData::GetRelativeFrequency(const CDictionaryFormInfo& form) const {
  // Without tables, or for a form without a G-paradigm, the frequency is
  // unknown rather than an error: no table file is the normal case.
  if (m_paradigmVariantCounts.GetCount() == 0 || form.paradigmName.GetLength() == 0) return -1.0;
  int a = 0, b = 0, c = 0, d = 0;
  if (!LookupParadigmCount(form.paradigmName, form.variant, static_cast<int>(form.gClass), a)) return -1.0;
  if (!m_paradigmTotals.Lookup(form.paradigmName, b)) return -1.0;
  if (!LookupGClassCount(form.gClass, form.column, c)) return -1.0;
  if (!m_gClassTotals.Lookup(form.gClass, d)) return -1.0;
  // A total of 0 would give infinity or not-a-number.
  if (b == 0 || d == 0) return -1.0;
  return (static_cast<double>(a) / b) * (static_cast<double>(c) / d);
}

int CLanguageData::GetExternalConfidence(DWORD stemId, DWORD gClass, DWORD column) const {
  int s = 0, g = 0;
  m_stemConfidences.Lookup(stemId, s);
  m_gClassConfidences.Lookup(ClassColumnKey(gClass, column), g);
  // In 64 bits: the scale comes from a file and (s + g + 1) x 100 must not
  // overflow; results in range are those of 32-bit arithmetic.
  LONGLONG numerator = (static_cast<LONGLONG>(s) + g + 1) * 100;
  LONGLONG divisor = static_cast<LONGLONG>(m_confidenceScale) + 1;
  if (divisor == 0) return 0;  // a scale of -1 read from the file
  LONGLONG quotient = numerator / divisor;
  if (quotient > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (quotient < -0x7FFFFFFF) return -0x7FFFFFFF;
  return static_cast<int>(quotient);
}

}  // namespace Morphology
