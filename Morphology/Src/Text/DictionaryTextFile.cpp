#include "DictionaryTextFile.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "Assert.h"
#include "CloseOwned.h"
#include "CodePages.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileException.h"
#include "FileSystem.h"
#include "MessageNames.h"
#include "TempFile.h"
#include "TextEncoding.h"
#include "UtfConvertor.h"
#include "ZentString.h"

namespace Morphology {

ZENT_MESSAGE(ERR_MX_CANNOT_TRANSLATE_TO_CODE_PAGE, 0);

namespace {

const wchar_t separators[] = L" !\"()*,./:;<=>?[]{}\x201E\x2039\x2018\x2019\x201C\x201D\x2022\x2013\x2014\x203A"
                             L"\x00A0\x00AB\x00B7\x00BB";

bool isWhite(wchar_t c) { return (c >= 1 && c <= 0x20) || c == 0xA0; }

const wchar_t headerStart[] = L"DICTIONARY_PROPERTIES";
const wchar_t confidenceWord[] = L"USE_CONFIDENCE";

// A confidence: decimal digits that fit 32 bits, spaces around them
// allowed; false for anything else (a sign, an exponent, a word).
bool parseNumber(const Zent::CUnicodeString& text, int& value) {
  const Zent::CUnicodeString t = TrimLine(text);
  if (t.IsEmpty()) return false;
  long long v = 0;
  for (int i = 0; i < t.GetLength(); ++i) {
    if (t[i] < L'0' || t[i] > L'9') return false;
    v = v * 10 + (t[i] - L'0');
    if (v > 0x7FFFFFFFLL) return false;
  }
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
  Zent::CatchErrors([&] { Close(); });
}

void CDictionaryTextFile::Close() {
  CloseOwned(m_text);
  CloseOwnedArchive(m_archive, m_file);
  m_opened = false;
  if (m_readPath != m_path) {
    removeCopy(m_readPath);
    m_readPath = m_path;
    m_prepared = false;
  }
}

namespace {

// How the bytes of a word list are written.
enum SourceEncoding { SE_CodePage, SE_Utf8, SE_Utf16LE, SE_Utf16BE, SE_Utf32LE, SE_Utf32BE };

int unitSize(int encoding) {
  switch (encoding) {
    case SE_Utf16LE:
    case SE_Utf16BE: return 2;
    case SE_Utf32LE:
    case SE_Utf32BE: return 4;
    default: return 1;
  }
}

// The units of a file from a position on, in blocks, each as a number.
class CUnitReader {
 public:
  CUnitReader(const Zent::CUnicodeString& path, int skip, int encoding)
      : m_file(path, Zent::CFile::OF_Read), m_size(unitSize(encoding)),
        m_bigEndian(encoding == SE_Utf16BE || encoding == SE_Utf32BE), m_used(0), m_have(0), m_block(65536) {
    if (skip > 0) m_file.Seek(skip, 0);
  }
  // False at the end; a piece of a unit there is no text.
  bool Next(DWORD& unit, BYTE* bytes, const Zent::CUnicodeString& path) {
    for (int i = 0; i < m_size; ++i) {
      if (m_used == m_have) {
        m_have = m_file.Read(m_block.data(), static_cast<int>(m_block.size()));
        m_used = 0;
        if (m_have == 0) {
          if (i == 0) return false;
          Zent::RaiseCheckError(Zent::ERR_BAD_TEXT_FILE, path);
        }
      }
      bytes[i] = m_block[m_used++];
    }
    unit = 0;
    for (int i = 0; i < m_size; ++i) unit = unit << 8 | bytes[m_bigEndian ? i : m_size - 1 - i];
    return true;
  }
  int UnitSize() const { return m_size; }

 private:
  Zent::CFile m_file;
  int m_size;
  bool m_bigEndian;
  int m_used, m_have;
  std::vector<BYTE> m_block;  // off the stack: a native call's thread may have little
};

bool isLineEnd(DWORD unit) { return unit >= 0x0A && unit <= 0x0D; }

// Calls line(bytes, count) for each line of the file (without its end: LF,
// VT, FF, CR or CR LF); a zero unit is no text.
template <class F>
void forEachLine(const Zent::CUnicodeString& path, int skip, int encoding, F line) {
  CUnitReader reader(path, skip, encoding);
  std::vector<BYTE> bytes;
  BYTE unitBytes[4];
  DWORD unit;
  bool afterCR = false, open = false;
  while (reader.Next(unit, unitBytes, path)) {
    if (afterCR) {
      afterCR = false;
      if (unit == 0x0A) continue;
    }
    if (unit == 0) Zent::RaiseCheckError(Zent::ERR_BAD_TEXT_FILE, path);
    if (isLineEnd(unit)) {
      line(bytes.data(), static_cast<int>(bytes.size()));
      bytes.clear();
      open = false;
      afterCR = unit == 0x0D;
      continue;
    }
    bytes.insert(bytes.end(), unitBytes, unitBytes + reader.UnitSize());
    open = true;
  }
  if (open) line(bytes.data(), static_cast<int>(bytes.size()));
}

// The text of a line; false when its bytes are not text in the encoding.
bool decodeLine(const BYTE* bytes, int count, int encoding, UINT codePage, Zent::CUnicodeString& text) {
  text.Empty();
  if (count == 0) return true;
  switch (encoding) {
    case SE_Utf8: {
      std::vector<wchar_t> out(count);
      int consumed = 0;
      const int n = Zent::DecodeUtf8(bytes, count, out.data(), &consumed);
      if (consumed != count) return false;
      for (int i = 0; i < n; ++i)
        if (out[i] >= 0xD800 && out[i] <= 0xDFFF) return false;  // a surrogate written as UTF-8
      text = Zent::CUnicodeString(out.data(), n);
      return true;
    }
    case SE_Utf16LE:
    case SE_Utf16BE: {
      std::vector<unsigned short> units(count / 2);
      const bool big = encoding == SE_Utf16BE;
      for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<unsigned short>(big ? bytes[2 * i] << 8 | bytes[2 * i + 1]
                                                   : bytes[2 * i + 1] << 8 | bytes[2 * i]);
      return Zent::ConvertUtf16ToUnicode(units.data(), static_cast<int>(units.size()), text) ==
             static_cast<int>(units.size());
    }
    case SE_Utf32LE:
    case SE_Utf32BE:
      return Zent::ConvertUtf32ToUnicode(bytes, count, encoding == SE_Utf32BE, text) == count / 4;
    default: {
      text = Zent::CString(reinterpret_cast<const char*>(bytes), count).ToUnicode(codePage);
      // The conversion stops at a byte the code page has no character for;
      // the rest of the line would be lost without a word.
      if (GetMaxMultiByteLength(codePage) == 1) return text.GetLength() == count;
      Zent::CString back;
      return TranslateUnicodeToChar(text, back, codePage) && back.GetLength() == count &&
             std::memcmp(back.GetText(), bytes, count) == 0;
    }
  }
}

// A file without a mark: UTF-8 when it is UTF-8 throughout and not plain
// ASCII (a code-page text is that only by a very odd chance), else the code page.
int guessUnmarked(const Zent::CUnicodeString& path) {
  bool valid = true, wide = false;
  forEachLine(path, 0, SE_CodePage, [&](const BYTE* bytes, int count) {
    if (!valid) return;
    for (int i = 0; i < count && !wide; ++i) wide = bytes[i] >= 0x80;
    Zent::CUnicodeString text;
    valid = decodeLine(bytes, count, SE_Utf8, 0, text);
  });
  return valid && wide ? SE_Utf8 : SE_CodePage;
}

// FF FE 00 00 starts both the engine's own Unicode files (UTF-16 after a
// 32-bit mark) and UTF-32 files. The engine's never hold a zero unit; UTF-32
// text holds one in nearly every character.
bool holdsZeroUtf16Unit(const Zent::CUnicodeString& path) {
  CUnitReader reader(path, 4, SE_Utf16LE);
  DWORD unit;
  BYTE bytes[4];
  bool zero = false;
  // An odd byte at the end: not the engine's file either.
  if (!Zent::CatchErrors<Zent::CCheckException>([&] {
        while (!zero && reader.Next(unit, bytes, path)) zero = unit == 0;
      }))
    return true;
  return zero;
}

}  // namespace

void CDictionaryTextFile::convertToCopy(int encoding, int skip) {
  // In the private temporary folder: the user's words never pass through a
  // name another user could have planted.
  const Zent::CUnicodeString copy = Zent::CTempFile::CreateTempName(L"words");
  try {
    CUnicodeTextFile out(copy, CUnicodeTextFile::WriteMode);
    out.Open();  // an empty file still gets its byte-order word
    Zent::CUnicodeString text;
    forEachLine(m_path, skip, encoding, [&](const BYTE* bytes, int count) {
      // Text that does not decode would come in as other words.
      if (!decodeLine(bytes, count, encoding, m_codePage, text)) Zent::RaiseCheckError(Zent::ERR_BAD_TEXT_FILE, m_path);
      out.WriteLine(text);
    });
    out.Close();
  } catch (Zent::CFileException* error) {
    removeCopy(copy);
    // The copy is ours; the user knows the list.
    if (error->GetFileName() == copy) Zent::RethrowFileExceptionAs(error, m_path);
    throw;
  } catch (...) {
    removeCopy(copy);
    throw;
  }
  m_readPath = copy;
}

void CDictionaryTextFile::prepareReading() {
  if (m_mode & TFM_ByContent) {
    // The mark names the encoding; the engine's own form (FF FE 00 00 and
    // UTF-16) is read as it stands.
    BYTE head[4] = {0, 0, 0, 0};
    int length;
    {
      Zent::CFile file(m_path, Zent::CFile::OF_Read);
      length = file.Read(head, 4);
    }
    int encoding = -1, skip = 0;
    if (length == 4 && head[0] == 0xFF && head[1] == 0xFE && head[2] == 0 && head[3] == 0) {
      if (holdsZeroUtf16Unit(m_path)) encoding = SE_Utf32LE, skip = 4;
    } else if (length == 4 && head[0] == 0 && head[1] == 0 && head[2] == 0xFE && head[3] == 0xFF) {
      encoding = SE_Utf32BE, skip = 4;
    } else if (length == 4 && head[0] == 0xFE && head[1] == 0xFF && head[2] == 0 && head[3] == 0) {
      encoding = -1;  // the engine's big-endian mark: its reader refuses what follows
    } else if (length >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
      encoding = SE_Utf8, skip = 3;
    } else if (length >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
      encoding = SE_Utf16LE, skip = 2;
    } else if (length >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
      encoding = SE_Utf16BE, skip = 2;
    } else {
      encoding = guessUnmarked(m_path);
    }
    m_mode &= ~TFM_ByContent;
    if (encoding < 0) {
      m_mode |= TFM_Unicode;
    } else {
      m_mode |= TFM_CodePage;
      convertToCopy(encoding, skip);
    }
  } else if (m_mode & TFM_CodePage) {
    convertToCopy(SE_CodePage, 0);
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
  try {
    return m_text->ReadLine(line);
  } catch (Zent::CFileException* error) {
    // The converted copy is ours; the user knows the list.
    if (m_readPath != m_path && error->GetFileName() == m_readPath) Zent::RethrowFileExceptionAs(error, m_path);
    throw;
  }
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
    : CDictionaryTextFile(path, mode, codePage), m_confidenceMode(false), m_haveLine(false), m_position(0),
      m_lineNumber(0) {}

void CUserDictionaryTextFile::Reset() {
  ZENT_ASSERT(!isWriting());
  CDictionaryTextFile::Reset();
  m_confidenceMode = false;
  m_haveLine = false;
  m_line = Zent::CUnicodeString();
  m_position = 0;
  m_lineNumber = 0;
  m_rejected.RemoveAll();
  Zent::CUnicodeString first;
  if (!readLine(first)) return;
  m_lineNumber = 1;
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
        ++m_lineNumber;
        line = TrimLine(line);
      }
      if (line.IsEmpty()) continue;
      const int space = line.FindChar(L' ');
      form.confidence = 100;
      if (space < 0) {
        form.text = line;
        return true;
      }
      form.text = line.Mid(0, space);
      if (parseNumber(line.Mid(space + 1, line.GetLength() - space - 1), form.confidence)) return true;
      // "ice cream 70" or "cat high": taking the first word with any number
      // would add a word the user never wrote, or at a confidence he did not give.
      CRejectedLine rejected;
      rejected.number = m_lineNumber;
      rejected.text = line;
      m_rejected.Add(rejected);
    }
  }
  for (;;) {
    if (!m_haveLine) {
      Zent::CUnicodeString line;
      if (!readLine(line)) return false;
      ++m_lineNumber;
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
