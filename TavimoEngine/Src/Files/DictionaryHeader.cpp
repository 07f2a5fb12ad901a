/*
 * Reads, writes and checksums the header at the start of a dictionary file. The major version
 * decides which fields exist and how they are checked, so Load and Store must branch alike and
 * keep the same field order. Load runs loadFields under a filter that turns truncation and archive
 * damage into the one format error. calculateCrc works on the members in memory, not on file
 * bytes, so the fields it covers must be filled before its result is compared or stored.
 */
#include "DictionaryHeader.h"

#include <cstring>
#include <vector>

#include "Assert.h"
#include "CRCCalculator.h"
#include "DictionaryTextServices.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileException.h"
#include "MultiByte.h"
#include "TavimoDictionary.h"

namespace TavimoNamespace {

ZENT_MESSAGE(ERR_TV_INVALID_DICTIONARY_FORMAT, 0);

static const char signature[8] = {'T', 'a', 'v', 'i', 'M', 'o', 0, 0};

CDictionaryHeader::CDictionaryHeader()
    : m_version(0), m_checksum(0), m_revision(0), m_headingCount(0), m_headerLength(0), m_offsetA(0), m_offsetB(0),
      m_offsetC(0), m_rootPage(0), m_firstLeafPage(0), m_lastLeafPage(0), m_userPage(65535), m_headingsLanguage(0),
      m_contentsLanguage(0), m_extraData(1024), m_tailValue1(0), m_tailValue2(0), m_tailChecksum(0),
      m_ownDictionary(false) {
  std::memcpy(m_signature, signature, 8);
}

CDictionaryHeader::~CDictionaryHeader() {}

// Takes unitCount UTF-16 units from the archive, two bytes each. A surrogate pair becomes one
// character, so the text can be shorter than unitCount but not longer. A count of zero or less
// reads nothing and leaves the text empty.
void CDictionaryHeader::readUnicodeString(Zent::CArchive& archive, Zent::CUnicodeString& text, int unitCount) {
  ZENT_ASSERT_AT(archive.IsLoading(), "readUnicodeString", "TavimoEngine/Src/DictionaryHeader", 30);
  text.Empty();
  if (unitCount <= 0) return;
  std::vector<BYTE> bytes(2 * unitCount);
  archive.Read(bytes.data(), 2 * unitCount);
  std::vector<wchar_t> characters(unitCount + 1);
  int n = Zent::ConvertUtf16ToUtf32(bytes.data(), 2 * unitCount, characters.data(), unitCount + 1, 1200);
  if (n > 0) text.SetString(characters.data(), n);
}

// A character above 0xFFFF counts twice: the letter a followed by U+1F600 gives 1 + 2 = 3.
int CDictionaryHeader::GetUtf16Length(const Zent::CUnicodeString& text) {
  int n = 0;
  for (int i = 0; i < text.GetLength(); ++i) n += static_cast<unsigned int>(text[i]) > 0xFFFF ? 2 : 1;
  return n;
}

// Characters above U+FFFF go out as surrogate pairs, so that a header
// measures as long as it reads.
void CDictionaryHeader::writeUnicodeString(Zent::CArchive& archive, const Zent::CUnicodeString& text, int unitCount) {
  ZENT_ASSERT_AT(archive.IsStoring(), "writeUnicodeString", "TavimoEngine/Src/DictionaryHeader", 49);
  if (unitCount <= 0) return;
  std::vector<BYTE> bytes(2 * unitCount + 4);
  int written = Zent::ConvertUtf32ToUtf16(text.GetText(), text.GetLength(), bytes.data(), 2 * unitCount + 4);
  ZENT_ASSERT_AT(written == 2 * unitCount, "writeUnicodeString", "TavimoEngine/Src/DictionaryHeader", 53);
  archive.Write(bytes.data(), 2 * unitCount);
}

// The count is a single byte, so such a string holds at most 255 units.
void CDictionaryHeader::readShortString(Zent::CArchive& archive, Zent::CUnicodeString& text) {
  BYTE n;
  archive >> n;
  readUnicodeString(archive, text, n);
}

void CDictionaryHeader::writeShortString(Zent::CArchive& archive, const Zent::CUnicodeString& text) {
  int n = GetUtf16Length(text);
  ZENT_ASSERT_AT(n <= 255, "Store", "TavimoEngine/Src/DictionaryHeader", 65);
  archive << static_cast<BYTE>(n);
  writeUnicodeString(archive, text, n);
}

void CDictionaryHeader::writeArchiveString(Zent::CArchive& archive, const Zent::CUnicodeString& text) {
  int n = GetUtf16Length(text);
  archive.WritePackedCount(static_cast<unsigned int>(n));
  writeUnicodeString(archive, text, n);
}

// An archive string, refused before anything is sized when its count
// cannot fit in the rest of the file (that would end in an end of file).
static void readArchiveString(Zent::CArchive& archive, Zent::CBaseFile& file, Zent::CUnicodeString& text) {
  int count = archive.ReadPackedCount();
  if (count < 0) archive.RaiseBadArchive();
  if (2LL * count > file.GetLength() - archive.GetPosition())
    Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, file.GetDisplayName());
  CDictionaryHeader::readUnicodeString(archive, text, count);
}

// Replaces both codes in place, so it must run only once after they are read; a second call would
// take the new values for old codes.
void CDictionaryHeader::convertOldLanguageInfo() {
  ZENT_ASSERT_AT(GetMajorVersion() <= 15, "convertOldLanguageInfo", "TavimoEngine/Src/DictionaryHeader", 77);
  m_headingsLanguage = TavimoNamespace::LanguageOfOldCode(m_headingsLanguage);
  m_contentsLanguage = TavimoNamespace::LanguageOfOldCode(m_contentsLanguage);
}

// The decoder sample, a run of the tables region [A, B) that the checksum
// covers: d is the region's length, q a sixteenth of it; the run starts r
// such sixteenths past A (r = d mod 16) and takes 128 + d mod 128 bytes
// ("most"), cut at B.
void CDictionaryHeader::readDecoderSample(Zent::CArchive& archive, Zent::CBaseFile& file) {
  int d = static_cast<int>(m_offsetB - m_offsetA);
  int q = d / 16, r = d % 16;
  long long p = static_cast<long long>(m_offsetA) + static_cast<long long>(r) * q;
  long long n = static_cast<long long>(m_offsetB) - p;
  int most = d % 128 + 128;
  if (n > most) n = most;
  m_decoderSample.SetSize(0);
  // An empty region, or B before A, leaves the sample empty, and calculateCrc then adds nothing
  // for it.
  if (n <= 0) return;
  // A sample outside the file is a damaged header, as an end of file is.
  if (p < 0 || p + n > file.GetLength()) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, file.GetDisplayName());
  archive.Seek(p, 0);
  m_decoderSample.SetSize(static_cast<int>(n));
  archive.Read(m_decoderSample.GetData(), static_cast<int>(n));
}

// Reads the fields in the order Store writes them. Each count read from the file is held against
// the bytes that remain, or is small by its type, before memory is sized by it. Members are
// overwritten as the reading goes, so an error leaves the header partly replaced.
void CDictionaryHeader::loadFields(Zent::CArchive& archive, Zent::CBaseFile& file) {
  Zent::CUnicodeString name = file.GetDisplayName();
  archive.Read(m_signature, 8);
  archive >> m_version >> m_checksum >> m_revision >> m_headingCount >> m_headerLength >> m_offsetA >> m_offsetB >>
      m_offsetC;
  archive >> m_rootPage >> m_firstLeafPage >> m_lastLeafPage >> m_userPage >> m_headingsLanguage >>
      m_contentsLanguage;
  // The comparison ends at the zero in the seventh byte, so the eighth does not matter here,
  // though calculateCrc covers it.
  if (std::strcmp(m_signature, signature) != 0) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
  int major = GetMajorVersion(), kind = GetCodingKind(), minor = GetMinorVersion();
  // The coding kind and minor version are examined only from major 19 on; older files may hold
  // other numbers in those bits.
  if (major >= 19 && (kind < CodingKindCoding2 || kind > CodingKindRefused || minor > 1))
    Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
  // Kind 1 is thus accepted for major 19 alone, the one version for which a decoder sample is read
  // below.
  if (major >= 20 && kind == CodingKindCoding2) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);

  readShortString(archive, m_title);
  if (major == 9) {
    readShortString(archive, m_secondString);
    readShortString(archive, m_thirdString);
  } else {
    // A header object may be loaded more than once, so strings this version lacks must not keep
    // their old text.
    m_secondString.Empty();
    m_thirdString.Empty();
  }
  readShortString(archive, m_firstHeading);
  readShortString(archive, m_lastHeading);

  int count;
  archive >> count;
  // Each entry takes two bytes. Testing the product in long long stops a huge count before the
  // loop starts and without overflow.
  if (count < 0 || 2LL * count > file.GetLength() - archive.GetPosition())
    Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
  m_alphabet.SetSize(0);
  for (int i = 0; i < count; ++i) {
    unsigned short value;
    archive >> value;
    m_alphabet.Add(value);
  }
  // The range is tested before the conversion.
  if (major <= 15) {
    // Old language codes end at 27; a greater one is damage, not a fault.
    if (m_headingsLanguage > 27 || m_contentsLanguage > 27)
      Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
    convertOldLanguageInfo();
  }

  if (major >= 18) {
    unsigned short length;
    archive >> length;
    m_extraData.SetLength(length);
    m_extraData.Seek(0, 0);
    if (length > 0) {
      std::vector<BYTE> bytes(length);
      archive.Read(bytes.data(), length);
      m_extraData.Write(bytes.data(), length);
    }
    archive >> m_tailValue1 >> m_tailValue2 >> m_tailChecksum;
    readArchiveString(archive, file, m_firstTailString);
    if (major == 18) {
      unsigned short number;
      archive >> number;
      m_dictionaryId = CDictionaryId(number);
      archive >> m_ownDictionary;
      // The checksum covers the tail values, the dictionary number and the own-dictionary flag, so
      // the comparison has to wait until those are read.
      if (calculateCrc() != m_tailChecksum) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
    } else {
      // This is the count of 1 that CDictionaryId::Serialize puts before its four fields.
      int version = archive.ReadPackedCount();
      if (version != 1) Zent::RaiseCheckError(Zent::ERR_BAD_ARCHIVE_VERSION, name);
      archive >> m_dictionaryId.m_number >> m_dictionaryId.m_second >> m_dictionaryId.m_third >>
          m_dictionaryId.m_value64;
      archive >> m_ownDictionary;
      readArchiveString(archive, file, m_soundArchiveName);
      // The sample lies elsewhere in the file and reading it moves the archive, so this must stay
      // the last read.
      if (kind == 1) readDecoderSample(archive, file);
    }
  } else {
    // Versions before 18 have no tail. Its values are cleared, and whether the dictionary is an
    // own one is judged from the title instead.
    m_tailValue1 = m_tailValue2 = m_tailChecksum = 0;
    m_firstTailString.Empty();
    m_dictionaryId.SetDictionaryNumber(0);
    m_ownDictionary = TavimoNamespace::IsOwnDictionaryTitle(m_title);
    // Majors 16 and 17 are checked against m_checksum from the fixed part, and only when the file
    // name is that of a TSD file.
    if ((major == 16 || major == 17) && TavimoNamespace::IsTsdFileName(name) && calculateCrc() != m_checksum)
      Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
  }
}

// The header is expected at offset 0 in little-endian order, whatever position and byte order the
// file had before.
void CDictionaryHeader::Load(Zent::CBaseFile& file) {
  file.SetBigEndian(false);
  file.Seek(0, 0);
  Zent::CArchive archive(&file, Zent::CArchive::load, 4096);
  // A header cut short or a damaged archive string is a damaged header;
  // any other error goes on as it is.
  const bool loaded = Zent::CatchErrorsIf<Zent::CException>(
      [&] { loadFields(archive, file); },
      [](Zent::CException& error) {
        // Only an end of file counts as damage; other file errors, such as a failed read, keep
        // their own cause.
        if (Zent::CFileException* fileError = dynamic_cast<Zent::CFileException*>(&error))
          return fileError->GetCause() == Zent::CFileException::EndOfFile;
        Zent::CCheckException* check = dynamic_cast<Zent::CCheckException*>(&error);
        // Messages are told apart by the address of their object. The format error that loadFields
        // raises itself is not among these, so it passes through unchanged.
        return check != 0 &&
               (&check->GetMessage() == &Zent::ERR_BAD_ARCHIVE || &check->GetMessage() == &Zent::ERR_BAD_ARCHIVE_VERSION);
      },
      [](Zent::CException&) {});
  if (!loaded) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, file.GetDisplayName());
  archive.Close();
}

// Overwrites the file from offset 0 in the layout loadFields expects for this major version.
// m_checksum goes out as it stands, while the tail checksum is worked out anew.
void CDictionaryHeader::Store(Zent::CBaseFile& file) {
  file.SetBigEndian(false);
  file.Seek(0, 0);
  Zent::CArchive archive(&file, Zent::CArchive::store, 4096);
  int major = GetMajorVersion();
  archive.Write(m_signature, 8);
  archive << m_version << m_checksum << m_revision << m_headingCount << m_headerLength << m_offsetA << m_offsetB
          << m_offsetC;
  archive << m_rootPage << m_firstLeafPage << m_lastLeafPage << m_userPage << m_headingsLanguage
          << m_contentsLanguage;
  writeShortString(archive, m_title);
  if (major == 9) {
    writeShortString(archive, m_secondString);
    writeShortString(archive, m_thirdString);
  }
  writeShortString(archive, m_firstHeading);
  writeShortString(archive, m_lastHeading);
  archive << static_cast<int>(m_alphabet.GetSize());
  for (int i = 0; i < m_alphabet.GetSize(); ++i) archive << static_cast<unsigned short>(m_alphabet[i]);
  if (major >= 18) {
    int length = static_cast<int>(m_extraData.GetLength());
    archive << static_cast<unsigned short>(length);
    if (length > 0) {
      std::vector<BYTE> bytes(length);
      m_extraData.Seek(0, 0);
      m_extraData.Read(bytes.data(), length);
      archive.Write(bytes.data(), length);
    }
    // The fresh checksum is written but not kept in m_tailChecksum. For major 19 with kind 1 it
    // includes m_decoderSample as held in memory.
    archive << m_tailValue1 << m_tailValue2 << calculateCrc();
    writeArchiveString(archive, m_firstTailString);
    if (major == 18) {
      archive << m_dictionaryId.GetDictionaryNumber() << static_cast<BYTE>(m_ownDictionary ? 1 : 0);
    } else {
      m_dictionaryId.Serialize(archive);
      archive << static_cast<BYTE>(m_ownDictionary ? 1 : 0);
      writeArchiveString(archive, m_soundArchiveName);
    }
  }
  archive.Flush();
  archive.Close();
}

// Measures by storing into a memory file, so the result follows each change in Store. Majors 10 to
// 17 count two bytes more than is written: 300 bytes give 302. The version must be set beforehand.
int CDictionaryHeader::GetStoredLengthInBytes() {
  int major = GetMajorVersion();
  ZENT_ASSERT_AT(major != 0, "GetStoredLengthInBytes", "TavimoEngine/Src/DictionaryHeader", 213);
  Zent::CMemoryFile memory(1024);
  Store(memory);
  int length = static_cast<int>(memory.GetLength());
  return major >= 10 && major <= 17 ? length + 2 : length;
}

// Adds whole characters, so one above 0xFFFF enters as a single value and not as its two
// surrogates.
static void addCharacters(CCRCCalculator& crc, const Zent::CUnicodeString& text) {
  for (int i = 0; i < text.GetLength(); ++i) crc.Add(static_cast<unsigned int>(text[i]));
}

// Adds exactly two bytes, low byte first; passing the short directly could widen it and change the
// checksum.
static void addShort(CCRCCalculator& crc, unsigned short value) {
  BYTE bytes[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
  crc.Add(bytes, 2);
}

// The order of the additions is part of the result and must not change. Neither stored checksum is
// included, as each is compared with this result.
unsigned int CDictionaryHeader::calculateCrc() const {
  int major = GetMajorVersion();
  CCRCCalculator crc;
  crc.Add(m_signature, 8);
  crc.Add(m_version);
  crc.Add(m_revision);
  crc.Add(static_cast<unsigned int>(m_headingCount));
  crc.Add(m_headerLength);
  crc.Add(m_offsetA);
  crc.Add(m_offsetB);
  crc.Add(m_offsetC);
  addShort(crc, m_rootPage);
  addShort(crc, m_firstLeafPage);
  addShort(crc, m_lastLeafPage);
  addShort(crc, m_userPage);
  addShort(crc, m_headingsLanguage);
  addShort(crc, m_contentsLanguage);
  addCharacters(crc, m_title);
  // loadFields fills these two strings for major 9 only, so after loading majors 10 to 17 they add
  // nothing.
  if (major >= 9 && major <= 17) {
    addCharacters(crc, m_secondString);
    addCharacters(crc, m_thirdString);
  }
  addCharacters(crc, m_firstHeading);
  addCharacters(crc, m_lastHeading);
  for (int i = 0; i < m_alphabet.GetSize(); ++i) crc.Add(m_alphabet[i]);
  if (major >= 18) {
    crc.Add(m_tailValue1);
    crc.Add(m_tailValue2);
    crc.Add(static_cast<unsigned int>(m_dictionaryId.GetDictionaryNumber()));
    crc.Add(m_ownDictionary ? 1u : 0u);
    if (major >= 19 && GetCodingKind() == CodingKindCoding2 && m_decoderSample.GetSize() > 0)
      crc.Add(m_decoderSample.GetData(), m_decoderSample.GetSize());
  }
  unsigned int value = crc.GetValue();
  // Before major 18 bit 2 is cleared, so 0x1F becomes 0x1B, and a stored checksum with that bit
  // set cannot match.
  return major >= 18 ? value : value & ~4u;
}

}  // namespace TavimoNamespace
