/*
 * Reads a dictionary kept in two files, an index of fixed-size pages and a contents file of
 * articles, which another program may be rewriting. Construct opens the pair, loads the header and
 * checks the layout; a later Open opens the pair again and reads the index anew if the revision in
 * the header differs. Both go through openFiles, which retries for a limited time and raises the
 * open count only when it holds both files. Pages and articles can be read only while the
 * dictionary is open, and numbers taken from the files are checked against the page count or the
 * file length before use.
 */
#include "UserDictionary.h"

#include "ArticleHeading.h"
#include "Assert.h"
#include "DictionaryHeader.h"
#include "DictionaryTextServices.h"
#include "ErrorBoundary.h"
#include "FileApi.h"
#include "FileException.h"
#include "FileSystem.h"
#include "Kernel32.h"
#include "MessageTexts.h"
#include "SystemDictionary.h"

ZENT_MESSAGE(MSG_TV_DICTIONARY_IN_CHANGING, 1);

namespace TavimoNamespace {

namespace {

const DWORD kOpenWindow = 3000;  // ms a writer may hold the files
const DWORD kRetryPause = 100;   // ms between attempts, so a wait does not burn the CPU
const int kAnswerYes = 6;
const UINT kYesNo = 4;

// Low byte first: the bytes 0x2C 0x01 give 300.
int readWord(const BYTE* bytes) { return bytes[0] | bytes[1] << 8; }

// 65535 stands for no page and becomes -1. readIndexLayout allows at most 65535 pages, so the
// highest real number is 65534 and the two cannot be confused.
int pageLink(const BYTE* bytes) {
  int value = readWord(bytes);
  return value == 65535 ? -1 : value;
}

}  // namespace

// The contents file differs from the index only in its extension: words.tud goes with words.zdx.
Zent::CUnicodeString GetContentsFileName(const Zent::CUnicodeString& path) {
  ZENT_ASSERT_AT(!path.IsEmpty(), "GetContentsFileName", "TavimoEngine/Src/UserDictionary", __LINE__);
  return Zent::ReplaceExtension(path, L".zdx");
}

CUserDictionary::CUserDictionary(const Zent::CUnicodeString& path)
    : CBaseDictionary(path), m_pageCount(0), m_indexOffset(-1) {
  m_kind = UserDictionaryKind;
}

CUserDictionary::~CUserDictionary() { closeFiles(); }

bool CUserDictionary::openFile(Zent::CFile& file, const Zent::CUnicodeString& path, UINT flags) {
  return file.Open(path, flags);
}

DWORD CUserDictionary::tickCount() const { return ::GetTickCount(); }

void CUserDictionary::pause(DWORD milliseconds) const { ::Sleep(milliseconds); }

// Also runs after an attempt that opened only one file or neither, so it must not depend on both
// being open.
void CUserDictionary::closeFiles() {
  m_indexFile.Abort();
  m_contentsFile.Abort();
}

// If the dictionary is already open, the files stay as they are and only the base Open runs.
// Otherwise the result is DR_Opened with both files held, or a failure with neither held.
int CUserDictionary::openFiles(UINT shareMode) {
  if (m_openCount > 0) return CDictionary::Open();
  Zent::CUnicodeString contents = GetContentsFileName(m_path);
  DWORD start = tickCount();
  for (;;) {
    // Tested in every round, because a writer may remove or replace a file during the wait; a
    // missing file ends the wait at once.
    if (!Zent::FileExists(m_path, Zent::FileExistsByAccess) || !Zent::FileExists(contents, Zent::FileExistsByAccess))
      return DR_FileMissing;
    // A refused open is thrown as a file error, so it takes the same way out as an error raised
    // inside the open itself. The base Open comes last, so a failure on the second file leaves the
    // count untouched.
    const bool opened = Zent::CatchErrors([&] {
      if (!openFile(m_indexFile, m_path, Zent::CFile::OF_Read | shareMode))
        Zent::ThrowFileException(Zent::CFileException::SharingViolation, m_path);
      if (!openFile(m_contentsFile, contents, Zent::CFile::OF_Read | shareMode))
        Zent::ThrowFileException(Zent::CFileException::SharingViolation, contents);
      CDictionary::Open();
    });
    if (opened) return DR_Opened;
    closeFiles();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 it gives 512 ms.
    if (tickCount() - start >= kOpenWindow) return DR_Unreadable;
    pause(kRetryPause);
  }
}

void CUserDictionary::readIndexLayout(const CDictionaryHeader& header) {
  m_kind = UserDictionaryKind;
  m_indexOffset = static_cast<int>(header.m_offsetC);
  long long length = m_indexFile.GetLength();
  // Taken as unsigned, so an offset above 2 GB does not turn negative.
  long long c = static_cast<long long>(static_cast<unsigned int>(header.m_offsetC));
  // After the offset there must be at least one page and no partial page: a length of the offset
  // plus three page sizes gives three pages, one byte more is refused.
  if (length <= c || (length - c) % kPageSize != 0 || (length - c) / kPageSize > 65535)
    Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
  m_pageCount = static_cast<int>((length - c) / kPageSize);
}

void CUserDictionary::readIndex(const CDictionaryHeader& header) {
  if (!initializeDictionary(header)) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
  // Read before the two checks below, so that they run with the page count and offset of this
  // header and not of an earlier one.
  readIndexLayout(header);
  if (!isConsistent() || !headerPagesExist()) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
  // Every heading has an article in the contents file, of 2 bytes at least.
  if (m_headingCount > 0 && m_contentsFile.GetLength() < 2)
    Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
}

int CUserDictionary::Construct() {
  if (!Zent::FileExists(m_path, Zent::FileExistsByAccess)) return DR_FileMissing;
  int r = openFiles(Zent::CFile::OF_ShareDenyWrite);
  // The platform's handlers answer yes by default: ask a few times only.
  for (int asked = 0; r == DR_Unreadable; ++asked) {
    // The questions come at 0, 1 and 2 and the loop gives up at 3, so openFiles runs at most four
    // times, each with its own waiting window.
    if (asked == MaxQuestions) return DR_Unreadable;
    Zent::CUnicodeString text = Zent::FormatMessageText(MSG_TV_DICTIONARY_IN_CHANGING, Zent::GetPathTitle(m_path));
    if (Zent::ShowMessage(text, kYesNo) != kAnswerYes) return DR_Unreadable;
    r = openFiles(Zent::CFile::OF_ShareDenyWrite);
  }
  if (r == DR_FileMissing) return DR_FileMissing;
  ZENT_ASSERT_AT(r == DR_Opened, "Construct", "TavimoEngine/Src/UserDictionary", __LINE__);
  const int result = Zent::ResultOf(
      [this] {
        m_indexFile.Seek(0, 0);
        CDictionaryHeader header;
        header.Load(m_indexFile);
        readIndex(header);
        // The order of the alphabet can be judged only for a language with a collation record. An
        // unsorted one is reported as an old format below major version 19 and as an invalid
        // format from 19 on.
        if (HasCollationRecord(m_headingsLanguage) && !isAlphabetSorted())
          Zent::RaiseCheckError(
              header.GetMajorVersion() < 19 ? ERR_TV_OLD_DICTIONARY_FORMAT : ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
        return static_cast<int>(DR_Opened);
      },
      static_cast<int>(DR_Unreadable), Zent::ER_Report,
      [](Zent::CCheckException& error) { return ConstructResultOfCheckError(&error); });
  if (result == DR_Opened) return result;
  // openFiles has already raised the count, so a failure while reading must give the files back
  // here.
  if (IsOpen()) Close();
  return result;
}

int CUserDictionary::Open() {
  if (!Zent::FileExists(m_path, Zent::FileExistsByAccess)) return DR_FileMissing;
  int r = openFiles(Zent::CFile::OF_ShareDenyWrite);
  if (r != DR_Opened) return r;
  // Checked at each successful Open, also when the files were open already.
  if (isChanged()) {
    reRead();
    return DR_Reopened;
  }
  return DR_Opened;
}

bool CUserDictionary::isChanged() {
  ZENT_ASSERT_AT(IsOpen(), "isChanged", "TavimoEngine/Src/UserDictionary", __LINE__);
  // A header that cannot be read is taken as changed.
  bool changed = true;
  Zent::CatchErrors<Zent::CFileException>([&] {
    m_indexFile.Seek(0, 0);
    CDictionaryHeader header;
    header.Load(m_indexFile);
    changed = header.m_revision != m_revision;
  });
  return changed;
}

void CUserDictionary::reRead() {
  ZENT_ASSERT_AT(IsOpen(), "reRead", "TavimoEngine/Src/UserDictionary", __LINE__);
  m_indexFile.Seek(0, 0);
  CDictionaryHeader header;
  // Loaded before clear, so a header that cannot be read raises its error while the earlier state
  // is still in place.
  header.Load(m_indexFile);
  clear();
  readIndex(header);
}

void CUserDictionary::Close() {
  CDictionary::Close();
  // The base Close has to run first; the files go only when no other opener is left.
  if (m_openCount == 0) closeFiles();
}

bool CUserDictionary::IsReadOnly() const {
  ZENT_ASSERT_AT(!IsOpen(), "IsReadOnly", "TavimoEngine/Src/UserDictionary", __LINE__);
  Zent::CUnicodeString contents = GetContentsFileName(m_path);
  DWORD index = ::GetFileAttributesW(m_path.GetText()), other = ::GetFileAttributesW(contents.GetText());
  // 0xFFFFFFFF means the attributes could not be read. It has to be excluded first, because its
  // lowest bit, the read-only bit, is set too.
  if ((index != 0xFFFFFFFFu && (index & 1)) || (other != 0xFFFFFFFFu && (other & 1))) return true;
  DWORD deadline = tickCount() + kOpenWindow;
  for (;;) {
    bool w1 = Zent::FileExists(m_path, 0x11, 0664);
    bool w2 = Zent::FileExists(contents, 0x11, 0664);
    if (w1 && w2) return false;
    // The signed difference allows for a deadline that has wrapped: with the deadline at 0x64 and
    // the clock at 0xFFFFFFF0 it is -116, so the wait goes on.
    if (static_cast<int>(tickCount() - deadline) >= 0) return true;
    pause(kRetryPause);
  }
}

int CUserDictionary::GetSizeOnDisk() {
  if (IsOpen())
    return static_cast<int>(static_cast<unsigned int>(m_indexFile.GetLength()) +
                            static_cast<unsigned int>(m_contentsFile.GetLength()));
  Zent::CFileStatus index, contents;
  Zent::CFile::GetStatus(m_path, index);
  Zent::CFile::GetStatus(GetContentsFileName(m_path), contents);
  return static_cast<int>(static_cast<unsigned int>(index.m_size) + static_cast<unsigned int>(contents.m_size));
}

// Builds a cache page from its bytes on disk: flags at 0, its own number at 2, the previous,
// header and next pages at 4, 6 and 8, the end of the records at 10 and the records from 12. The
// caller receives a new page, or null and false if a check fails.
bool CUserDictionary::readPageFromDisk(CCachePage*& page, int pageNumber) {
  ZENT_ASSERT_AT(IsOpen(), "readPageFromDisk", "TavimoEngine/Src/UserDictionary", __LINE__);
  page = 0;
  // Page numbers come from the file; the file may have changed since its
  // length was taken.
  if (pageNumber < 0 || pageNumber >= m_pageCount) return false;
  long long start = static_cast<long long>(static_cast<unsigned int>(m_indexOffset)) + static_cast<long long>(kPageSize) * pageNumber;
  if (start + kPageSize > m_indexFile.GetLength()) return false;
  BYTE bytes[kPageSize];
  m_indexFile.Seek(start, 0);
  if (m_indexFile.Read(bytes, kPageSize) != kPageSize) return false;
  // A page carries its own number, which shows that the bytes read are really those of the page
  // asked for.
  if (pageLink(bytes + 2) != pageNumber) return false;
  int links[3] = {pageLink(bytes + 4), pageLink(bytes + 6), pageLink(bytes + 8)};
  // Links name pages of this index or none; the records end inside the page.
  for (int i = 0; i < 3; ++i)
    if (links[i] >= m_pageCount) return false;
  int end = readWord(bytes + 10);
  // An end of 12 passes here but means no records, and such a page is refused after the loop.
  if (end < 12 || end > kPageSize) return false;
  bool leaf = (bytes[0] & 1) != 0;
  CCachePage* created;
  if (leaf)
    created = new CCacheLeafPage(pageNumber);
  else
    created = new CCacheNodePage(pageNumber);
  created->m_previousPage = links[0];
  created->m_headerPage = links[1];
  created->m_nextPage = links[2];
  created->m_language = m_headingsLanguage;
  bool ok = true;
  for (int at = 12; ok && at < end;) {
    const BYTE* record = bytes + at;
    int left = end - at;
    if (leaf) {
      CArticleHeading heading;
      ok = heading.readFromUserPage(record, left);
      // The size worked out from the heading must match the one stored in the record: five letters
      // without extended parts take 7 + 10 = 17 bytes. It is at least 7, so the loop moves on.
      int size = 7 + 2 * heading.m_text.GetLength() + 3 * heading.GetExtendedCount();
      ok = ok && size == readWord(record) && size <= left;
      heading.m_isTudDictionary = true;
      if (ok) static_cast<CCacheLeafPage*>(created)->m_entries.Add(heading);
      at += size;
    } else {
      CBTreeNode node;
      ok = readNodeRecord(node, record, left);
      int size = left == 2 ? 2 : 3 + 2 * record[2];
      // An empty separator only as the final catch-all.
      ok = ok && (size == 2 || record[2] != 0) && node.Page >= 0 && node.Page < m_pageCount && node.Page != pageNumber;
      if (ok) static_cast<CCacheNodePage*>(created)->Add(node);
      at += size;
    }
  }
  if (!ok || created->Count() == 0) {
    delete created;
    return false;
  }
  page = created;
  return true;
}

bool CUserDictionary::readArticleText(Zent::CUnicodeString& text, int offset, int limit) {
  ZENT_ASSERT_AT(IsOpen(), "readArticleText", "TavimoEngine/Src/UserDictionary", __LINE__);
  text.Empty();
  // An offset outside the file raises an error that is caught here, so the caller sees only false.
  // The text is emptied again afterwards, so half an article does not get out.
  const bool read = Zent::CatchErrors([&] {
    if (offset < 0 || offset >= m_contentsFile.GetLength())
      Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_contentsFile.GetDisplayName());
    m_contentsFile.Seek(offset, 0);
    readUserArticle(text, m_contentsFile, limit);
  });
  if (!read) text.Empty();
  return read;
}

int CreateUserDictionary(const Zent::CUnicodeString& path, CDictionary*& dictionary) {
  CUserDictionary* created = new CUserDictionary(path);
  // Set before Construct runs, so that the caller holds the object even if an error leaves this
  // function. DR_UnsupportedLanguages keeps the object; the three results below delete it.
  dictionary = created;
  int result = created->Construct();
  if (result == DR_Unreadable || result == DR_FileMissing || result == DR_InvalidFormat) {
    delete created;
    dictionary = 0;
  }
  return result;
}

}  // namespace TavimoNamespace
