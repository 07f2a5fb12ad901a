/*
 * Opens a compiled dictionary file and reads its pages, articles and annotation on demand.
 * Construct checks the header, the region offsets and the heading order, then loads the decoder
 * that later reads depend on. The reading methods share one file handle and its position, so each
 * seeks before it reads. The open count decides whether Open merely adds a user or drops the file
 * and constructs everything again.
 */
#include "SystemDictionary.h"

#include "Assert.h"
#include "DictionaryDecoder2.h"
#include "DictionaryHeader.h"
#include "DictionaryTextServices.h"
#include "ErrorBoundary.h"
#include "FileException.h"
#include "FileSystem.h"

// These objects are told apart by address in IsCheckExceptionOf, so their identity matters and not
// their text.
ZENT_MESSAGE(ERR_TV_OLD_DICTIONARY_FORMAT, 0);
ZENT_MESSAGE(ERR_TV_UNSUPPORTED_DICTIONARY_LANGUAGES, 0);

namespace TavimoNamespace {

namespace {

// Bytes of an article read at once before any is decoded.
const int kArticleHead = 4096;

}  // namespace

// The kind is set here because IsTUDDictionary asserts that it is known, and reading a leaf page
// asks it.
CSystemDictionary::CSystemDictionary(const Zent::CUnicodeString& path)
    : CBaseDictionary(path), m_offsetA(-1), m_offsetC(-1), m_offsetB(-1), m_headerLength(-1), m_fileLength(0), m_decoder(0) {
  m_kind = SystemDictionaryKind;
}

CSystemDictionary::~CSystemDictionary() {
  delete m_decoder;
  m_decoder = 0;
}

// A null exception or one of another type gives false, since the dynamic_cast then yields null.
bool IsCheckExceptionOf(Zent::CException* exception, const Zent::CMessageName& message) {
  Zent::CCheckException* check = dynamic_cast<Zent::CCheckException*>(exception);
  return check && &check->GetMessage() == &message;
}

// An old format and a damaged one give the same result and differ only in the message; a check
// error not named here counts as unreadable.
int ConstructResultOfCheckError(Zent::CCheckException* error) {
  if (IsCheckExceptionOf(error, ERR_TV_INVALID_DICTIONARY_FORMAT) || IsCheckExceptionOf(error, ERR_TV_OLD_DICTIONARY_FORMAT))
    return DR_InvalidFormat;
  if (IsCheckExceptionOf(error, ERR_TV_UNSUPPORTED_DICTIONARY_LANGUAGES)) return DR_UnsupportedLanguages;
  return DR_Unreadable;
}

// The file must be closed first, as Construct asserts the same. The decoder goes too, because
// construct allocates a new one without looking at the old pointer.
void CSystemDictionary::clearSystemDictionary() {
  ZENT_ASSERT_AT(!m_file.IsOpen(), "clearSystemDictionary", "TavimoEngine/Src/SystemDictionary", 31);
  clear();
  m_offsetA = m_offsetC = m_offsetB = m_headerLength = 0;
  m_fileLength = 0;
  delete m_decoder;
  m_decoder = 0;
}

// The regions must follow one another: header, annotation, decoder tables from A, articles from B,
// pages from C. The annotation needs at least its 2-byte length field, so a header of 100 bytes
// puts A at 102 or later. The sum is taken in 64 bits because a header length near 2^32 would wrap
// and pass.
bool CSystemDictionary::isValidLayout(CDictionaryHeader& header) {
  unsigned int length = static_cast<unsigned int>(m_fileLength);
  unsigned int h = header.m_headerLength, a = header.m_offsetA, b = header.m_offsetB, c = header.m_offsetC;
  return h == static_cast<unsigned int>(header.GetStoredLengthInBytes()) && static_cast<unsigned long long>(h) + 2 <= a &&
         a < length && a < b && b < length && b < c && c < length;
}

// Reports failure by throwing, and may leave the file open and a decoder allocated when it does;
// Construct cleans up after it.
int CSystemDictionary::construct() {
  Zent::CUnicodeString name = m_path;
  // A failed open throws the file exception itself.
  m_file.Open(m_path, Zent::CFile::OF_Read | Zent::CFile::OF_ShareDenyWrite);
  m_fileLength = static_cast<unsigned long long>(m_file.GetLength());
  name = m_file.GetDisplayName();
  CDictionaryHeader header;
  header.Load(m_file);
  // For own dictionaries only major version 19 gets through: 20 is invalid and 18 is old. Others
  // go on whatever their version.
  if (header.m_ownDictionary) {
    if (header.GetMajorVersion() > 19) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
    if (header.GetMajorVersion() <= 18) Zent::RaiseCheckError(ERR_TV_OLD_DICTIONARY_FORMAT, name);
  }
  if (!initializeDictionary(header)) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
  // The offsets are stored before the checks below, since isValidPage computes page positions from
  // m_offsetC.
  m_offsetA = static_cast<int>(header.m_offsetA);
  m_offsetC = static_cast<int>(header.m_offsetC);
  m_offsetB = static_cast<int>(header.m_offsetB);
  m_headerLength = static_cast<int>(header.m_headerLength);
  if (!isConsistent() || !isValidLayout(header) || !headerPagesExist())
    Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
  // Without a collation record there is no order to check the alphabet against, so such a language
  // is let through.
  if (HasCollationRecord(m_headingsLanguage) && !isAlphabetSorted())
    Zent::RaiseCheckError(header.GetMajorVersion() > 18 ? ERR_TV_INVALID_DICTIONARY_FORMAT : ERR_TV_OLD_DICTIONARY_FORMAT,
                          name);
  int regionBytes = m_offsetB - m_offsetA;
  ZENT_ASSERT_AT(regionBytes > 0, "Construct", "TavimoEngine/Src/SystemDictionary", 70);
  // A stream holds at most its bit limit; tables never come near it.
  if (regionBytes > CBitStream::MaxByteCount) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
  // The coding kind counts only from version 19 on; older files take the first decoder whatever it
  // says.
  if (header.GetMajorVersion() <= 18 || header.GetCodingKind() == CDictionaryHeader::CodingKindCoding1)
    m_decoder = new TSDEncoding::CDictionaryDecoder;
  else if (header.GetCodingKind() == CDictionaryHeader::CodingKindCoding2)
    m_decoder = new TSDEncoding2::CDictionaryDecoder2;
  else
    Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
  m_file.Seek(m_offsetA, 0);
  {
    CBitStream stream(m_file, 0, regionBytes);
    if (!m_decoder->Load(stream)) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, name);
  }
  // Called by its qualified name to count this opening. The override would find the count still at
  // zero and construct the file again.
  CDictionary::Open();
  return DR_Opened;
}

// Turns what construct throws into a result code. The open count rises only as construct's last
// step, so a failed attempt leaves it as it was.
int CSystemDictionary::Construct() {
  ZENT_ASSERT_AT(!m_file.IsOpen(), "Construct", "TavimoEngine/Src/SystemDictionary", 89);
  if (!Zent::FileExists(m_path, Zent::FileExistsByAccess)) return DR_FileMissing;
  // A file that cannot be read is an answer; damage and other errors are
  // reported.
  const int result = Zent::ResultOf([this] { return construct(); }, static_cast<int>(DR_Unreadable),
                                    Zent::ER_ReportButFiles,
                                    [](Zent::CCheckException& error) { return ConstructResultOfCheckError(&error); });
  if (result == DR_Opened) return result;
  // A failure can come at any step, so both the file and the decoder are released; a later
  // Construct needs the file closed.
  m_file.Abort();
  delete m_decoder;
  m_decoder = 0;
  return result;
}

// While someone has the dictionary open, another Open just raises the count. From zero the file is
// read afresh, because it may have been replaced meanwhile, and the old title and revision are
// kept aside to compare with.
int CSystemDictionary::Open() {
  if (!Zent::FileExists(m_path, Zent::FileExistsByAccess)) return DR_FileMissing;
  if (m_openCount > 0) return CDictionary::Open();
  m_file.Abort();
  Zent::CUnicodeString title = m_title;
  unsigned int revision = m_revision;
  clearSystemDictionary();
  int result = Construct();
  // Another title means another dictionary now lies at this path. The old title is put back, the
  // count Construct took is given up, and the dictionary is reported missing. The test also runs
  // after a failed Construct, so a title that differs then hides Construct's own result.
  if (m_title.Compare(title) != 0) {
    m_title = title;
    if (result == DR_Opened) Close();
    return DR_FileMissing;
  }
  // The dictionary is open here as well, so DR_Reopened needs a matching Close just as DR_Opened
  // does; it tells the caller that the contents changed.
  if (result == DR_Opened && m_revision != revision) return DR_Reopened;
  return result;
}

int CSystemDictionary::GetSizeOnDisk() {
  ZENT_ASSERT_AT(m_file.IsOpen(), "GetSizeOnDisk", "TavimoEngine/Src/SystemDictionary", 132);
  return static_cast<int>(m_file.GetLength());
}

// The division drops an incomplete page at the end: two and a half pages count as two, in line
// with isValidPage.
int CSystemDictionary::getPagesCount() {
  return static_cast<int>((static_cast<unsigned int>(m_fileLength) - static_cast<unsigned int>(m_offsetC)) / kPageSize);
}

// The offset counts from the start of the articles region. The text is emptied at the start and
// filled only after a complete decode, so a failure leaves it empty and never half read.
bool CSystemDictionary::readArticleText(Zent::CUnicodeString& text, int offset, int limit) {
  ZENT_ASSERT_AT(m_decoder != 0, "readArticleText", "TavimoEngine/Src/SystemDictionary", 141);
  text.Empty();
  // Only offsets that leave the length field inside the articles region.
  if (offset < 0) return false;
  long long start = static_cast<long long>(m_offsetB) + offset;
  // With B at 1000 and C at 1500, offset 498 is the last one accepted: its length field takes the
  // region's final two bytes.
  if (start + 2 > m_offsetC) return false;
  long long remaining = m_offsetC - start;
  // The stream's bit limit bounds its byte count; articles never come near it.
  const long long most = CBitStream::MaxByteCount;
  int bytes = static_cast<int>(remaining < most ? remaining : most);
  m_file.Seek(start, 0);
  Zent::CUnicodeString article;
  {
    // Most articles lie in their first few kilobytes: those bytes in one
    // read, decoded from memory. An article that needs more is read again
    // through the file.
    BYTE head[kArticleHead];
    const int first = bytes < kArticleHead ? bytes : kArticleHead;
    m_file.ReadExactly(head, first);
    CBitStream stream(head, first);
    if (readArticle(article, stream, *m_decoder, limit)) {
      text = article;
      return true;
    }
    // Only running out of bytes is worth a second try. If the head already held all the bytes
    // allowed, or decoding failed before their end, more data would not help.
    if (first == bytes || !stream.IsEndReached()) return false;
  }
  // Reading the head moved the file position, so the second attempt must seek back.
  m_file.Seek(start, 0);
  CBitStream stream(m_file, 0, bytes);
  if (!readArticle(article, stream, *m_decoder, limit)) return false;
  text = article;
  return true;
}

// The annotation is stored like an article, between the header and the decoder tables. Unlike
// readArticleText, this puts the file position back and leaves the caller's text unchanged on
// failure.
bool CSystemDictionary::ReadAnnotation(Zent::CUnicodeString& text) {
  ZENT_ASSERT_AT(m_file.IsOpen() && m_decoder != 0, "ReadAnnotation", "TavimoEngine/Src/SystemDictionary", 159);
  LONGLONG position = m_file.GetPosition();
  m_file.Seek(m_headerLength, 0);
  Zent::CUnicodeString annotation;
  bool ok;
  {
    CBitStream stream(m_file, 0, m_offsetA - m_headerLength);
    ok = readArticle(annotation, stream, *m_decoder, 0);
  }
  m_file.Seek(position, 0);
  if (ok) text = annotation;
  return ok;
}

// The whole page must lie inside the file: if the file ends halfway through page 3, pages 0 to 2
// are valid. Callers treat -1 as "no page" before asking.
bool CSystemDictionary::isValidPage(int pageNumber) {
  unsigned int s = static_cast<unsigned int>(m_offsetC) + kPageSize * static_cast<unsigned int>(pageNumber);
  unsigned long long length = m_fileLength;
  return s < length && static_cast<unsigned long long>(s) + kPageSize <= length;
}

// The page header is a leaf bit, four 16-bit page numbers and a 16-bit entry count: 81 bits, so
// after alignment the entries begin at byte 11. The page is taken only once the numbers are
// checked, which leaves the caller's pointer untouched on failure.
bool CSystemDictionary::createNewPage(CCachePage*& page, int pageNumber, CBitStream& stream, int& count) {
  unsigned int leaf;
  ZENT_ASSERT_AT(stream.Read(1, leaf), "createNewPage", "TavimoEngine/Src/SystemDictionary", 181);
  int numbers[4];
  for (int i = 0; i < 4; ++i) {
    unsigned int v;
    if (!stream.Read(16, v)) return false;
    numbers[i] = v == 65535 ? -1 : static_cast<int>(v);
    // "No page" is valid in any file, also one whose pages start before a
    // page's length.
    if (numbers[i] != -1 && !isValidPage(numbers[i])) return false;
  }
  unsigned int n;
  ZENT_ASSERT_AT(stream.Read(16, n), "createNewPage", "TavimoEngine/Src/SystemDictionary", 191);
  ZENT_ASSERT_AT(stream.AlignToByte(), "createNewPage", "TavimoEngine/Src/SystemDictionary", 192);
  count = static_cast<int>(n);
  page = takePage(pageNumber, leaf != 0);
  page->m_previousPage = numbers[1];
  page->m_headerPage = numbers[2];
  page->m_nextPage = numbers[3];
  page->m_language = m_headingsLanguage;
  return true;
}

namespace {

// Room for the entries a page says it has, as far as its bits can hold them
// (each takes at least two): a damaged count sizes nothing beyond the page.
int entriesRoom(int count, long long bitsLeft) {
  // A count of 60,000 with 80 bits left gives room for 80 / 2 + 1 = 41 entries.
  long long most = bitsLeft / 2 + 1;
  return static_cast<int>(count < most ? count : most);
}

}  // namespace

namespace {

// A page taken again keeps its entries to write over; a new one gets its
// room once.
template <class T>
void reserveEntries(Zent::CArray<T>& entries, int room) {
  if (entries.GetSize() == 0) entries.reallocateBuffer(room);
}

// These overloads let the two entry templates below serve both a stream and a page's bytes; the
// type of fields picks the reader.
bool readHeading(CArticleHeading& heading, CStreamEntryFields& fields, const Zent::CUnicodeString& previous) {
  return heading.readFromStream(fields.stream, fields.decoder, previous);
}

bool readHeading(CArticleHeading& heading, CPageEntryFields& fields, const Zent::CUnicodeString& previous) {
  return heading.readFromPage(fields.bits, fields.decoder, previous);
}

bool readKey(Zent::CUnicodeString& key, const Zent::CUnicodeString& previous, int prefix, int postfix,
             CStreamEntryFields& fields) {
  return readFrontCodedText(key, previous, prefix, postfix, fields.stream, fields.decoder);
}

bool readKey(Zent::CUnicodeString& key, const Zent::CUnicodeString& previous, int prefix, int postfix,
             CPageEntryFields& fields) {
  return readFrontCodedText(key, previous, prefix, postfix, fields);
}

}  // namespace

// Keys are front-coded: after "apple", prefix 4 and postfix 1 with the letter "y" give "apply".
// The first key has an empty predecessor, so its prefix must be 0.
template <class Fields>
bool CSystemDictionary::readNodeEntries(CCacheNodePage& page, Fields& fields, int count) {
  ZENT_ASSERT_AT(!page.IsLeaf(), "readNodePage", "TavimoEngine/Src/SystemDictionary", 206);
  // A node without children cannot be descended: damage, not a fault.
  if (count == 0) return false;
  reserveEntries(page.m_entries, entriesRoom(count, fields.BitsLeft()));
  const Zent::CUnicodeString none;
  for (int i = 0; i < count; ++i) {
    int child;
    if (!fields.ChildPage(child)) return false;
    // Entries stay where they are while the next one is read: room for it
    // is made first.
    if (page.m_entries.GetSize() <= i) page.m_entries.SetSize(i + 1);
    // The last entry is a child alone, without a key, and only here may the child be -1.
    if (i == count - 1) {
      if (child != -1 && !isValidPage(child)) return false;
      page.m_entries[i].Key.Empty();
      page.m_entries[i].Page = child;
      break;
    }
    if (child < 0 || !isValidPage(child)) return false;
    const Zent::CUnicodeString& previous = i ? page.m_entries[i - 1].Key : none;
    int prefix, postfix;
    if (!fields.Prefix(prefix) || prefix > previous.GetLength()) return false;
    if (!fields.Postfix(postfix) || postfix == 0) return false;
    CBTreeNode& node = page.m_entries[i];
    if (!readKey(node.Key, previous, prefix, postfix, fields)) return false;
    node.Page = child;
  }
  // A page taken again may hold more entries than this one has; the extra ones are cut off.
  page.m_entries.SetSize(count);
  return true;
}

// An empty leaf is accepted, unlike an empty node. Each heading is decoded against the text of the
// one before it, so the entries must be read in order.
template <class Fields>
bool CSystemDictionary::readLeafEntries(CCacheLeafPage& page, Fields& fields, int count) {
  ZENT_ASSERT_AT(page.IsLeaf(), "readLeafPage", "TavimoEngine/Src/SystemDictionary", 231);
  bool tud = IsTUDDictionary();
  reserveEntries(page.m_entries, entriesRoom(count, fields.BitsLeft()));
  const Zent::CUnicodeString none;
  for (int i = 0; i < count; ++i) {
    if (page.m_entries.GetSize() <= i) page.m_entries.SetSize(i + 1);
    CArticleHeading& heading = page.m_entries[i];
    heading.m_isTudDictionary = tud;
    if (!readHeading(heading, fields, i ? page.m_entries[i - 1].m_text : none)) return false;
  }
  page.m_entries.SetSize(count);
  return true;
}

bool CSystemDictionary::readNodePage(CCacheNodePage& page, CBitStream& stream, int count) {
  CStreamEntryFields fields(stream, *m_decoder);
  return readNodeEntries(page, fields, count);
}

bool CSystemDictionary::readLeafPage(CCacheLeafPage& page, CBitStream& stream, int count) {
  CStreamEntryFields fields(stream, *m_decoder);
  return readLeafEntries(page, fields, count);
}

bool CSystemDictionary::readNodePage(CCacheNodePage& page, CBitCursor& bits, int count) {
  CPageEntryFields fields(bits, *m_decoder);
  return readNodeEntries(page, fields, count);
}

bool CSystemDictionary::readLeafPage(CCacheLeafPage& page, CBitCursor& bits, int count) {
  CPageEntryFields fields(bits, *m_decoder);
  return readLeafEntries(page, fields, count);
}

// On failure the page is deleted and the pointer set to null, so the caller gets either a fully
// read page or none.
bool CSystemDictionary::readPageFromDisk(CCachePage*& page, int pageNumber) {
  ZENT_ASSERT_AT(IsOpen() && m_decoder != 0, "readPageFromDisk", "TavimoEngine/Src/SystemDictionary", 245);
  page = 0;
  if (pageNumber < 0 || !isValidPage(pageNumber)) return false;
  // The page in one read; its header through a stream, its entries straight
  // from the bytes.
  BYTE bytes[kPageSize + CBitCursor::Slack] = {};
  m_file.Seek(static_cast<long long>(m_offsetC) + static_cast<long long>(kPageSize) * pageNumber, 0);
  m_file.ReadExactly(bytes, kPageSize);
  CBitStream stream(bytes, kPageSize);
  int count = 0;
  bool ok = createNewPage(page, pageNumber, stream, count);
  if (ok) {
    const BYTE* start;
    int position;
    stream.InMemory(start, position);
    // The cursor takes over at the bit where the stream finished the header. Its limit is the
    // page's own bits, which keeps the zeroed slack bytes behind them from counting as data.
    CBitCursor bits(bytes, position, kPageSize * 8);
    ok = page->IsLeaf() ? readLeafPage(*static_cast<CCacheLeafPage*>(page), bits, count)
                        : readNodePage(*static_cast<CCacheNodePage*>(page), bits, count);
  }
  if (!ok) {
    delete page;
    page = 0;
  }
  return ok;
}

// On DR_Opened the caller owns the object and one open count. DR_UnsupportedLanguages also hands
// the object over, but not open. The pointer is set before Construct runs, so the caller still
// holds the object if an exception escapes.
int CreateSystemDictionary(const Zent::CUnicodeString& path, CDictionary*& dictionary) {
  CSystemDictionary* created = new CSystemDictionary(path);
  dictionary = created;
  int result = created->Construct();
  switch (result) {
    case DR_UnsupportedLanguages:
    case DR_Opened:
      break;
    case DR_Unreadable:
    case DR_FileMissing:
    case DR_InvalidFormat:
      delete created;
      dictionary = 0;
      break;
    default:
      ZENT_ASSERT_FAIL_AT("CreateSystemDictionary", "TavimoEngine/Src/SystemDictionary", 276);
  }
  return result;
}

}  // namespace TavimoNamespace
