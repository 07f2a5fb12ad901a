// Text files of words: a line reader and writer in a code page or UTF-16,
// the user's word list with optional confidences, and a plain list of words.
#ifndef MORPHOLOGY_DICTIONARYTEXTFILE_H
#define MORPHOLOGY_DICTIONARYTEXTFILE_H

#include "Archive.h"
#include "Array.h"
#include "EnumWordForms.h"
#include "File.h"
#include "MessageNames.h"
#include "UnicodeString.h"
#include "UnicodeTextFile.h"

namespace Morphology {

extern Zent::CMessageName ERR_MX_CANNOT_TRANSLATE_TO_CODE_PAGE;

enum TextFileMode {
  TFM_Write = 1,
  TFM_CodePage = 2,
  TFM_Unicode = 4,
  TFM_ByContent = 8  // reading only: the encoding its byte-order mark names, else UTF-8 or the code page
};

// The characters that end a word of a plain word list; hyphen and apostrophe
// belong to words.
bool IsWordSeparator(wchar_t c);
bool HasWordSeparator(const Zent::CUnicodeString& text);
// Without leading and trailing white space.
Zent::CUnicodeString TrimLine(const Zent::CUnicodeString& line);

class CDictionaryTextFile : public IEnumWordForms {
 public:
  CDictionaryTextFile(const Zent::CUnicodeString& path, int mode, UINT codePage);
  ~CDictionaryTextFile() override;

  void Reset() override;
  virtual void WriteHeader() {}

  void WriteLine(const Zent::CUnicodeString& line);
  // Opens for writing and writes the header, unless that was done.
  void OpenForWriting() { ensureWriting(); }
  // Closes reader or writer and deletes the temporary copy.
  void Close();

 protected:
  bool isWriting() const { return (m_mode & TFM_Write) != 0; }
  bool isOpened() const { return m_opened; }
  // Opens for writing on the first write.
  void ensureWriting();
  // False at the end of the file.
  bool readLine(Zent::CUnicodeString& line);

 private:
  CDictionaryTextFile(const CDictionaryTextFile&);
  CDictionaryTextFile& operator=(const CDictionaryTextFile&);

  void prepareReading();
  // Decodes the file from skip on, line by line, into a UTF-16 copy that is
  // then read; ERR_BAD_TEXT_FILE when it is not text in that encoding.
  void convertToCopy(int encoding, int skip);

  UINT m_codePage;
  int m_mode;
  Zent::CUnicodeString m_path;
  Zent::CUnicodeString m_readPath;
  bool m_prepared;
  bool m_opened;
  CUnicodeTextFile* m_text;
  Zent::CFile m_file;
  Zent::CArchive* m_archive;
};

// A line of a list with confidences whose confidence is not a number: it
// gives no word. number counts the file's lines from 1.
struct CRejectedLine {
  int number;
  Zent::CUnicodeString text;
};

class CUserDictionaryTextFile : public CDictionaryTextFile {
 public:
  CUserDictionaryTextFile(const Zent::CUnicodeString& path, int mode, UINT codePage);

  void Reset() override;
  bool GetNextWordForm(CWordFormRecord& form) override;
  void WriteHeader() override;
  void Write(const CWordFormRecord& form);
  // The lines left out since the last Reset, in file order.
  const Zent::CArray<CRejectedLine>& GetRejectedLines() const { return m_rejected; }

 private:
  bool m_confidenceMode;
  bool m_haveLine;  // the line after the header check waits to be read
  Zent::CUnicodeString m_line;
  int m_position;
  int m_lineNumber;
  Zent::CArray<CRejectedLine> m_rejected;
};

class CSimpleEnumWordForms : public IEnumWordForms {
 public:
  CSimpleEnumWordForms() : m_index(0) {}
  void Add(const Zent::CUnicodeString& word) { m_words.Add(word); }
  void Reset() override { m_index = 0; }
  bool GetNextWordForm(CWordFormRecord& form) override;

 private:
  Zent::CArray<Zent::CUnicodeString> m_words;
  int m_index;
};

}  // namespace Morphology

#endif
