// A dictionary written by other software: the index file (.tud) and the
// contents file (.zdx) beside it, which may change while the engine runs.
#ifndef TAVIMOENGINE_USERDICTIONARY_H
#define TAVIMOENGINE_USERDICTIONARY_H

#include "BaseDictionary.h"
#include "DictionaryHeader.h"
#include "File.h"
#include "MessageNames.h"

extern Zent::CMessageName MSG_TV_DICTIONARY_IN_CHANGING;

namespace TavimoNamespace {



class CUserDictionary : public CBaseDictionary {
 public:
  explicit CUserDictionary(const Zent::CUnicodeString& path);
  ~CUserDictionary() override;

  int Open() override;
  void Close() override;
  bool IsReadOnly() const override;
  int GetSizeOnDisk() override;
  int Construct() override;
  bool readPageFromDisk(CCachePage*& page, int pageNumber) override;
  bool readArticleText(Zent::CUnicodeString& text, int offset, int limit) override;
  int getPagesCount() override { return m_pageCount; }

  int GetIndexOffset() const { return m_indexOffset; }

  // How many times Construct asks whether to wait for a writer before it
  // gives up.
  enum { MaxQuestions = 3 };

 protected:
  // Opens one of the two files; a test may make it fail.
  virtual bool openFile(Zent::CFile& file, const Zent::CUnicodeString& path, UINT flags);
  // The clock of the waits for a writer; a test may replace it.
  virtual DWORD tickCount() const;
  virtual void pause(DWORD milliseconds) const;

 private:
  int openFiles(UINT shareMode);
  void closeFiles();
  void readIndexLayout(const CDictionaryHeader& header);
  bool isChanged();
  void reRead();
  void readIndex(const CDictionaryHeader& header);

  int m_pageCount;
  int m_indexOffset;
  Zent::CFile m_indexFile;
  Zent::CFile m_contentsFile;
};

Zent::CUnicodeString GetContentsFileName(const Zent::CUnicodeString& path);
int CreateUserDictionary(const Zent::CUnicodeString& path, CDictionary*& dictionary);

}  // namespace TavimoNamespace

#endif
