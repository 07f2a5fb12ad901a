// The header shared by compiled and user dictionary files.
#ifndef TAVIMOENGINE_DICTIONARYHEADER_H
#define TAVIMOENGINE_DICTIONARYHEADER_H

#include "Archive.h"
#include "DictionaryId.h"
#include "FastArray.h"
#include "MemoryFile.h"
#include "MessageNames.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

extern Zent::CMessageName ERR_TV_INVALID_DICTIONARY_FORMAT;

// Holds the header fields in memory between Load and Store. They are public and set directly, so
// whoever changes them must keep them fit for the version in m_version, which decides what is
// stored and checksummed.
class CDictionaryHeader {
 public:
  CDictionaryHeader();
  ~CDictionaryHeader();

  // Raises an error for a damaged header and does not return a status.
  void Load(Zent::CBaseFile& file);
  void Store(Zent::CBaseFile& file);
  // Not const, because it runs Store, which moves the position in m_extraData.
  int GetStoredLengthInBytes();
  unsigned int calculateCrc() const;

  static void readUnicodeString(Zent::CArchive& archive, Zent::CUnicodeString& text, int unitCount);
  static void writeUnicodeString(Zent::CArchive& archive, const Zent::CUnicodeString& text, int unitCount);
  // The number of UTF-16 units a text takes on disk.
  static int GetUtf16Length(const Zent::CUnicodeString& text);
  void convertOldLanguageInfo();

  // The coding kind of the version word, examined from major 19 on. The
  // numbers cross over: kind 1 stores the articles in coding 2.
  enum { CodingKindCoding2 = 1, CodingKindCoding1 = 2, CodingKindRefused = 3 };

  // The version word holds the major in its high 16 bits, the kind in the next 4 and the minor in
  // the low 12: 0x00131001 is major 19, kind 1, minor 1.
  int GetMajorVersion() const { return static_cast<int>(m_version >> 16); }
  int GetCodingKind() const { return static_cast<int>((m_version >> 12) & 15); }
  int GetMinorVersion() const { return static_cast<int>(m_version & 0xFFF); }

  char m_signature[8];
  unsigned int m_version;
  // Compared on loading for majors 16 and 17; Store does not renew it.
  unsigned int m_checksum;
  unsigned int m_revision;
  int m_headingCount;
  unsigned int m_headerLength;
  unsigned int m_offsetA;
  unsigned int m_offsetB;
  unsigned int m_offsetC;
  unsigned short m_rootPage;
  unsigned short m_firstLeafPage;
  unsigned short m_lastLeafPage;
  unsigned short m_userPage;
  unsigned short m_headingsLanguage;
  unsigned short m_contentsLanguage;
  Zent::CUnicodeString m_title;
  Zent::CUnicodeString m_secondString;
  Zent::CUnicodeString m_thirdString;
  Zent::CUnicodeString m_firstHeading;
  Zent::CUnicodeString m_lastHeading;
  // Held as unsigned int but stored as 16-bit values, so larger ones would be cut.
  Zent::CFastArray<unsigned int, 64> m_alphabet;
  // Stored from major 18 on behind a 16-bit length, and not covered by calculateCrc.
  Zent::CMemoryFile m_extraData;
  unsigned int m_tailValue1;
  unsigned int m_tailValue2;
  // The value read from the file; Store writes a new one without updating this.
  unsigned int m_tailChecksum;
  CDictionaryId m_dictionaryId;
  bool m_ownDictionary;
  Zent::CUnicodeString m_firstTailString;
  Zent::CUnicodeString m_soundArchiveName;
  // Bytes from the tables region, not part of the stored header; they serve only the checksum.
  Zent::CFastArray<BYTE, 1> m_decoderSample;

 private:
  // Private, so that outside code cannot copy a header.
  CDictionaryHeader(const CDictionaryHeader&);
  CDictionaryHeader& operator=(const CDictionaryHeader&);

  void loadFields(Zent::CArchive& archive, Zent::CBaseFile& file);
  void readShortString(Zent::CArchive& archive, Zent::CUnicodeString& text);
  void readDecoderSample(Zent::CArchive& archive, Zent::CBaseFile& file);
  static void writeShortString(Zent::CArchive& archive, const Zent::CUnicodeString& text);
  static void writeArchiveString(Zent::CArchive& archive, const Zent::CUnicodeString& text);
};

}  // namespace TavimoNamespace

#endif
