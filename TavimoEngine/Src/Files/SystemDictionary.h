// A compiled, read-only dictionary file (.tsd).
#ifndef TAVIMOENGINE_SYSTEMDICTIONARY_H
#define TAVIMOENGINE_SYSTEMDICTIONARY_H

#include "BaseDictionary.h"
#include "DictionaryDecoder.h"
#include "Exception.h"
#include "File.h"
#include "MessageNames.h"

extern Zent::CMessageName ERR_TV_OLD_DICTIONARY_FORMAT;
extern Zent::CMessageName ERR_TV_UNSUPPORTED_DICTIONARY_LANGUAGES;

namespace TavimoNamespace {

class CSystemDictionary : public CBaseDictionary {
 public:
  explicit CSystemDictionary(const Zent::CUnicodeString& path);
  ~CSystemDictionary() override;

  int Open() override;
  int GetSizeOnDisk() override;
  bool ReadAnnotation(Zent::CUnicodeString& text) override;
  int Construct() override;
  bool readPageFromDisk(CCachePage*& page, int pageNumber) override;
  bool readArticleText(Zent::CUnicodeString& text, int offset, int limit) override;
  int getPagesCount() override;

  void clearSystemDictionary();
  bool isValidLayout(CDictionaryHeader& header);
  bool isValidPage(int pageNumber);
  bool createNewPage(CCachePage*& page, int pageNumber, CBitStream& stream, int& count);
  bool readNodePage(CCacheNodePage& page, CBitStream& stream, int count);
  bool readLeafPage(CCacheLeafPage& page, CBitStream& stream, int count);
  // The same entries read straight from the page's bytes (see CBitCursor).
  bool readNodePage(CCacheNodePage& page, CBitCursor& bits, int count);
  bool readLeafPage(CCacheLeafPage& page, CBitCursor& bits, int count);
  using CBaseDictionary::readLeafPage;

  bool HasDecoder() const { return m_decoder != 0; }
  bool IsFileOpen() const { return m_file.IsOpen(); }
  int GetOffsetA() const { return m_offsetA; }
  int GetOffsetB() const { return m_offsetB; }
  int GetOffsetC() const { return m_offsetC; }
  int GetHeaderLength() const { return m_headerLength; }

 private:
  int construct();
  template <class Fields>
  bool readNodeEntries(CCacheNodePage& page, Fields& fields, int count);
  template <class Fields>
  bool readLeafEntries(CCacheLeafPage& page, Fields& fields, int count);

  int m_offsetA;
  int m_offsetC;
  int m_offsetB;
  int m_headerLength;
  // Taken at open: the file is shared deny-write, so it cannot change while
  // open, and page checks run for every child pointer.
  unsigned long long m_fileLength;
  Zent::CFile m_file;
  TSDEncoding::CDictionaryDecoder* m_decoder;
};

int CreateSystemDictionary(const Zent::CUnicodeString& path, CDictionary*& dictionary);
bool IsCheckExceptionOf(Zent::CException* exception, const Zent::CMessageName& message);
// The result a failed Construct gives for a check error, which it then reports.
int ConstructResultOfCheckError(Zent::CCheckException* error);

}  // namespace TavimoNamespace

#endif
