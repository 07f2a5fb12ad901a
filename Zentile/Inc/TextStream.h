// A small text writer into a file, an archive or the standard error output,
// writing the byte-order mark when it starts at position 0.
#ifndef ZENTILE_TEXTSTREAM_H
#define ZENTILE_TEXTSTREAM_H

#include "UnicodeString.h"
#include "ZentString.h"

namespace Zent {

class CBaseFile;
class CArchive;

class CTextStream {
 public:
  enum {
    Encoding8Bit = 0,
    EncodingUtf8 = 1,
    EncodingUtf16 = 2,
    EncodingUtf16BigEndian = 3,
    EncodingUtf32 = 4,
    EncodingUtf32BigEndian = 5
  };

  CTextStream(CBaseFile* file, int encoding) : m_file(file), m_archive(0), m_encoding(encoding), m_started(false) {}
  CTextStream(CArchive* archive, int encoding)
      : m_file(0), m_archive(archive), m_encoding(encoding), m_started(false) {}
  // Neither file nor archive: the standard error output.
  explicit CTextStream(int encoding) : m_file(0), m_archive(0), m_encoding(encoding), m_started(false) {}

  void writeString(const CUnicodeString& text);
  void Write(const CString& text);
  int GetEncoding() const { return m_encoding; }

 private:
  void init();

  CBaseFile* m_file;
  CArchive* m_archive;
  int m_encoding;
  bool m_started;
};

}  // namespace Zent

#endif
