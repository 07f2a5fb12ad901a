#include "DictionaryTextFile.h"

#include <cwchar>

#include "Assert.h"
#include "CloseOwned.h"
#include "CodePages.h"
#include "Exception.h"
#include "FileSystem.h"
#include "TempFile.h"
#include "ZentString.h"

namespace Morphology {

ZENT_MESSAGE(ERR_MX_CANNOT_TRANSLATE_TO_CODE_PAGE, 0);

namespace {

const wchar_t separators[] = L" !\"()*,./:;<=>?[]{}\x201E\x2039\x2018\x2019\x201C\x201D\x2022\x2013\x2014\x203A"
                             L"\x00A0\x00AB\x00B7\x00BB";

bool isWhite(wchar_t c) { return (c >= 1 && c <= 0x20) || c == 0xA0; }

const wchar_t headerStart[] = L"DICTIONARY_PROPERTIES";
const wchar_t confidenceWord[] = L"USE_CONFIDENCE";

// A decimal integer, spaces around it allowed; false for anything else.
bool parseNumber(const Zent::CUnicodeString& text, int& value) {
  const Zent::CUnicodeString t = TrimLine(text);
  int i = 0;
  bool negative = false;
  if (i < t.GetLength() && (t[i] == L'-' || t[i] == L'+')) negative = t[i++] == L'-';
  if (i >= t.GetLength()) return false;
  long long v = 0;
  for (; i < t.GetLength(); ++i) {
    if (t[i] < L'0' || t[i] > L'9') return false;
    v = v * 10 + (t[i] - L'0');
    if (v > 0x80000000LL) return false;  // outside 32 bits
  }
  if (negative) v = -v;
  if (v > 0x7FFFFFFFLL) return false;
  value = static_cast<int>(v);
  return true;
}

// The copy is registered while the file lives; after the library's shutdown
// the registry has already deleted it.
void removeCopy(const Zent::CUnicodeString& copy) {
  if (Zent::CTempFile::IsRegistered(copy)) Zent::CTempFile::Delete(copy);
}

}  // namespace

bool IsWordSeparator(wchar_t c) {
  if (c >= 1 && c <= 0x1F) return true;
  for (const wchar_t* s = separators; *s; ++s)
    if (*s == c) return true;
  return false;
}

bool HasWordSeparator(const Zent::CUnicodeString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (IsWordSeparator(text[i])) return true;
  return false;
}

Zent::CUnicodeString TrimLine(const Zent::CUnicodeString& line) {
  int begin = 0, end = line.GetLength();
  while (begin < end && isWhite(line[begin])) ++begin;
  while (end > begin && isWhite(line[end - 1])) --end;
  return line.Mid(begin, end - begin);
}

CDictionaryTextFile::CDictionaryTextFile(const Zent::CUnicodeString& path, int mode, UINT codePage)
    : m_codePage(codePage), m_mode(mode), m_path(path), m_readPath(path), m_prepared(false), m_opened(false),
      m_text(0), m_archive(0) {
  const int encoding = mode & (TFM_CodePage | TFM_Unicode | TFM_ByContent);
  ZENT_ASSERT(encoding == TFM_CodePage || encoding == TFM_Unicode || encoding == TFM_ByContent);
  ZENT_ASSERT(!(encoding == TFM_ByContent && (mode & TFM_Write)));
}

CDictionaryTextFile::~CDictionaryTextFile() {
  try {
    Close();
  } catch (Zent::CException* e) {
    e->Delete();
  }
}

void CDictionaryTextFile::Close() {
  CloseOwned(m_text);
  try {
    CloseOwned(m_archive);
  } catch (...) {
    m_file.Close();
    throw;
  }
  if (m_file.IsOpen()) m_file.Close();
  m_opened = false;
  if (m_readPath != m_path) {
    removeCopy(m_readPath);
    m_readPath = m_path;
    m_prepared = false;
  }
}

void CDictionaryTextFile::convertToCopy() {
  // In the private temporary folder: the user's words never pass through a
  // name another user could have planted.
  const Zent::CUnicodeString copy = Zent::CTempFile::CreateTempName(L"words");
  try {
    Zent::CFile source(m_path, Zent::CFile::OF_Read);
    Zent::CArchive in(&source, Zent::CArchive::load);
    CUnicodeTextFile out(copy, CUnicodeTextFile::WriteMode);
    out.Open();  // an empty file still gets its byte-order word
    Zent::CString bytes;
    while (in.ReadLine(bytes)) out.WriteLine(bytes.ToUnicode(m_codePage));
    out.Close();
  } catch (...) {
    removeCopy(copy);
    throw;
  }
  m_readPath = copy;
}

void CDictionaryTextFile::prepareReading() {
  if (m_mode & TFM_ByContent) {
    m_mode = (m_mode & ~TFM_ByContent) | (IsUnicodeFile(m_path) ? TFM_Unicode : TFM_CodePage);
  }
  if (m_mode & TFM_CodePage) {
    convertToCopy();
  } else {
    ZENT_ASSERT(m_mode & TFM_Unicode);
  }
  m_prepared = true;
}

void CDictionaryTextFile::Reset() {
  ZENT_ASSERT(!isWriting());
  if (m_text) {
    delete m_text;
    m_text = 0;
  }
  m_opened = false;
  if (!m_prepared) prepareReading();
  m_text = new CUnicodeTextFile(m_readPath, CUnicodeTextFile::ReadMode);
  m_text->Open();
  m_opened = true;
}

bool CDictionaryTextFile::readLine(Zent::CUnicodeString& line) {
  ZENT_ASSERT(!isWriting());
  if (!m_opened) Reset();
  return m_text->ReadLine(line);
}

void CDictionaryTextFile::ensureWriting() {
  ZENT_ASSERT(isWriting());
  if (m_opened) return;
  if (m_mode & TFM_CodePage) {
    m_file.Open(m_path, Zent::CFile::OF_Write | Zent::CFile::OF_Create);
    m_archive = new Zent::CArchive(&m_file, Zent::CArchive::store, 4096);
  } else {
    m_text = new CUnicodeTextFile(m_path, CUnicodeTextFile::WriteMode);
    m_text->Open();
  }
  m_opened = true;
  WriteHeader();
}

void CDictionaryTextFile::WriteLine(const Zent::CUnicodeString& line) {
  ensureWriting();
  if (m_text) {
    m_text->WriteLine(line);
    return;
  }
  Zent::CString bytes;
  // A character the code page lacks would be written as "?": the word
  // would come back as another one.
  if (!TranslateUnicodeToChar(line, bytes, m_codePage)) Zent::RaiseCheckError(ERR_MX_CANNOT_TRANSLATE_TO_CODE_PAGE);
  m_archive->Write(bytes.GetText(), bytes.GetLength());
  m_archive->Write("\r\n", 2);
}

CUserDictionaryTextFile::CUserDictionaryTextFile(const Zent::CUnicodeString& path, int mode, UINT codePage)
    : CDictionaryTextFile(path, mode, codePage), m_confidenceMode(false), m_haveLine(false), m_position(0) {}

void CUserDictionaryTextFile::Reset() {
  ZENT_ASSERT(!isWriting());
  CDictionaryTextFile::Reset();
  m_confidenceMode = false;
  m_haveLine = false;
  m_line = Zent::CUnicodeString();
  m_position = 0;
  Zent::CUnicodeString first;
  if (!readLine(first)) return;
  if (first.Find(headerStart) == 0) {
    m_confidenceMode = first.Find(confidenceWord) >= 0;
  } else {
    m_line = TrimLine(first);
    m_haveLine = true;
  }
}

bool CUserDictionaryTextFile::GetNextWordForm(CWordFormRecord& form) {
  ZENT_ASSERT(!isWriting());
  if (!isOpened()) Reset();
  if (m_confidenceMode) {
    Zent::CUnicodeString line;
    for (;;) {
      if (m_haveLine) {
        line = m_line;
        m_haveLine = false;
      } else {
        if (!readLine(line)) return false;
        line = TrimLine(line);
      }
      if (!line.IsEmpty()) break;
    }
    const int space = line.FindChar(L' ');
    form.confidence = 100;
    if (space < 0) {
      form.text = line;
    } else {
      form.text = line.Mid(0, space);
      int value;
      if (parseNumber(line.Mid(space + 1, line.GetLength() - space - 1), value)) form.confidence = value;
    }
    return true;
  }
  for (;;) {
    if (!m_haveLine) {
      Zent::CUnicodeString line;
      if (!readLine(line)) return false;
      m_line = TrimLine(line);
      m_position = 0;
      m_haveLine = true;
    }
    while (m_position < m_line.GetLength() && IsWordSeparator(m_line[m_position])) ++m_position;
    if (m_position < m_line.GetLength()) {
      const int start = m_position;
      while (m_position < m_line.GetLength() && !IsWordSeparator(m_line[m_position])) ++m_position;
      form.text = m_line.Mid(start, m_position - start);
      form.confidence = 100;
      return true;
    }
    m_haveLine = false;
  }
}

void CUserDictionaryTextFile::WriteHeader() {
  ZENT_ASSERT(isWriting() && isOpened());
  Zent::CUnicodeString header(headerStart);
  header += L"=";
  header += confidenceWord;
  WriteLine(header);
}

void CUserDictionaryTextFile::Write(const CWordFormRecord& form) {
  ZENT_ASSERT(isWriting());
  wchar_t number[16];
  std::swprintf(number, 16, L" %d", form.confidence);
  Zent::CUnicodeString line(form.text);
  line += number;
  WriteLine(line);
}

bool CSimpleEnumWordForms::GetNextWordForm(CWordFormRecord& form) {
  if (m_index >= m_words.GetSize()) return false;
  form.text = m_words[m_index++];
  form.confidence = 0;
  return true;
}

}  // namespace Morphology
