/*
 * Decodes dictionary headings, articles and B-tree node records from bit streams, pages and user
 * dictionary files, and builds the display form of a heading. A heading is its sorted text plus an
 * optional list of extra characters with their positions, kept in a reference-counted block that
 * copies of the heading share until one of them changes it. The compressed readers run through one
 * template, so stream and page entries have the same layout. Each heading reader ends by checking
 * the positions, which the display code relies on.
 */
#include "ArticleHeading.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "Assert.h"
#include "DictionaryHeader.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileException.h"
#include "LexemDescription.h"
#include "MultiByte.h"
#include "Kernel32.h"

namespace TavimoNamespace {

// Header of a single malloc block whose elements follow directly behind it, so one free releases
// both. Slots from Count up to Capacity are uninitialised.
struct CArticleHeading::CExtendedPart {
  volatile LONG References;
  int Count;
  int Capacity;
  CExtendedElement* elements() { return reinterpret_cast<CExtendedElement*>(this + 1); }

  // The new block carries one reference, which belongs to the caller.
  static CExtendedPart* Create(int capacity) {
    if (capacity < 1) capacity = 1;
    void* block = std::malloc(sizeof(CExtendedPart) + sizeof(CExtendedElement) * capacity);
    if (!block) Zent::ThrowMemoryException();
    CExtendedPart* part = static_cast<CExtendedPart*>(block);
    part->References = 1;
    part->Count = 0;
    part->Capacity = capacity;
    return part;
  }
  void AddRef() { InterlockedIncrement(&References); }
  void Release() {
    if (InterlockedDecrement(&References) == 0) std::free(this);
  }
};

CArticleHeading::CArticleHeading() : m_articleOffset(-1), m_isTudDictionary(false), m_extended(0) {}

CArticleHeading::CArticleHeading(const CArticleHeading& other)
    : m_text(other.m_text),
      m_articleOffset(other.m_articleOffset),
      m_isTudDictionary(other.m_isTudDictionary),
      m_extended(other.m_extended) {
  if (m_extended) m_extended->AddRef();
}

CArticleHeading& CArticleHeading::operator=(const CArticleHeading& other) {
  // Taking the new reference first keeps self-assignment working: a block with one reference goes
  // to 2 and back to 1 instead of being freed.
  if (other.m_extended) other.m_extended->AddRef();
  if (m_extended) m_extended->Release();
  m_extended = other.m_extended;
  m_text = other.m_text;
  m_articleOffset = other.m_articleOffset;
  m_isTudDictionary = other.m_isTudDictionary;
  return *this;
}

CArticleHeading::~CArticleHeading() { dropExtendedPart(); }

void CArticleHeading::dropExtendedPart() {
  if (m_extended) m_extended->Release();
  m_extended = 0;
}

// Leaves m_isTudDictionary alone, so a heading that is read again keeps its way of display.
void CArticleHeading::reset() {
  m_text.Empty();
  dropExtendedPart();
  m_articleOffset = -1;
}

int CArticleHeading::GetExtendedCount() const { return m_extended ? m_extended->Count : 0; }

const CExtendedElement& CArticleHeading::GetExtendedElement(int i) const { return m_extended->elements()[i]; }

// Afterwards the block exists, belongs to this heading alone and has at least the asked capacity.
// Code that writes elements must come through here first, or it would change the copies that share
// the block.
void CArticleHeading::reserve(int capacity) {
  if (m_extended && m_extended->References == 1 && m_extended->Capacity >= capacity) return;
  int count = GetExtendedCount();
  // A shared block may be asked for less than it holds; the copy must still take every element.
  if (capacity < count) capacity = count;
  CExtendedPart* part = CExtendedPart::Create(capacity);
  if (count) std::memcpy(part->elements(), m_extended->elements(), sizeof(CExtendedElement) * count);
  part->Count = count;
  // The old block is let go only after its elements are copied, since this may be its last
  // reference.
  dropExtendedPart();
  m_extended = part;
}

void CArticleHeading::makeUnique() {
  if (m_extended && m_extended->References > 1) reserve(m_extended->Capacity);
}

void CArticleHeading::setSize(int size) {
  reserve(size);
  // Slots gained by growing are zeroed because the block comes from malloc; shrinking only lowers
  // Count.
  for (int i = m_extended->Count; i < size; ++i) {
    m_extended->elements()[i].Position = 0;
    m_extended->elements()[i].Character = 0;
  }
  m_extended->Count = size;
}

// The caller must fill the gap, which can still hold old values. With 3 elements, index 1 and
// count 2, elements 1 and 2 move to slots 3 and 4, and slots 1 and 2 keep their former contents.
void CArticleHeading::insertRoom(int index, int count) {
  int n = GetExtendedCount();
  ZENT_ASSERT(index >= 0 && index <= n && count >= 0);
  setSize(n + count);
  CExtendedElement* e = m_extended->elements();
  std::memmove(e + index + count, e + index, sizeof(CExtendedElement) * (n - index));
}

void CArticleHeading::appendElement(short position, unsigned int character) {
  int n = GetExtendedCount();
  // Starts at 4 slots and doubles when full, so a fifth element in a block of 4 asks for 8. With
  // room left it asks for n + 1, which changes nothing unless the block is shared.
  reserve(n < 4 ? 4 : (n + 1 > (m_extended ? m_extended->Capacity : 0) ? 2 * n : n + 1));
  m_extended->elements()[n].Position = position;
  m_extended->elements()[n].Character = character;
  m_extended->Count = n + 1;
}

namespace {

// Joins the first prefix characters of the previous text with postfix newly decoded ones: after
// "abacus", prefix 3 and the characters "te" give "abate". The text and previous must be different
// strings, because text is emptied before previous is read.
template <class Fields>
bool frontCodedText(Zent::CUnicodeString& text, const Zent::CUnicodeString& previous, int prefix, int postfix,
                    Fields& fields) {
  ZENT_ASSERT(prefix >= 0 && prefix <= previous.GetLength() && postfix >= 0);
  text.Empty();
  if (postfix == 0) {
    text = prefix == previous.GetLength() ? previous : previous.Mid(0, prefix);
    return true;
  }
  // Every character takes at least one bit: a count beyond the stream sizes
  // nothing.
  if (postfix > fields.BitsLeft()) {
    fields.Ended();
    return false;
  }
  const int length = prefix + postfix;
  // A heading of ordinary length is put together on the stack and copied
  // into its string once; a string whose buffer has room (a page's entry
  // written over) takes it in place.
  enum { Ordinary = 128 };
  wchar_t ordinary[Ordinary];
  // The capacity is compared in bytes: with a 4-byte wchar_t, 10 characters need 56. Longer texts
  // than the stack array holds must go in place.
  const bool inPlace = length > Ordinary || text.GetCapacity() >= static_cast<int>(sizeof(wchar_t)) * (length + 4);
  wchar_t* characters = inPlace ? text.GetBuffer(length) : ordinary;
  if (prefix) std::memcpy(characters, previous.GetText(), sizeof(wchar_t) * prefix);
  // The new characters land right behind the copied prefix. On failure the text is emptied so that
  // no half-built string is left.
  if (!fields.Characters(characters + prefix, postfix)) {
    text.Empty();
    return false;
  }
  if (characters == ordinary)
    text.SetString(ordinary, length);
  else
    text.SetLength(length);
  return true;
}

}  // namespace

// The fields are read strictly in stored order, as each read moves the position for the next. On
// false the heading may already hold part of the entry, so callers must not use it. The previous
// text must not be this heading's own, which reset empties.
template <class Fields>
bool CArticleHeading::readEntry(Fields& fields, const Zent::CUnicodeString& previous) {
  reset();
  int prefix, postfix;
  if (!fields.Prefix(prefix)) return false;
  ZENT_ASSERT_AT(prefix >= 0, "readFromStream", "TavimoEngine/Src/ArticleHeading", 131);
  if (prefix > previous.GetLength()) return false;
  if (!fields.Postfix(postfix)) return false;
  ZENT_ASSERT_AT(postfix >= 0, "readFromStream", "TavimoEngine/Src/ArticleHeading", 134);
  if (!frontCodedText(m_text, previous, prefix, postfix, fields)) return false;
  if (!fields.Offset(m_articleOffset)) return false;
  unsigned int flag;
  if (!fields.Read(1, flag)) return false;
  if (flag) {
    unsigned int count;
    // The flag has announced extra characters, so a count of zero is a contradiction and the entry
    // is refused.
    if (!fields.Read(8, count) || count == 0) return false;
    // With 4 or more elements the appends below then never reallocate; a smaller block grows to 4
    // at the first append.
    reserve(static_cast<int>(count));
    int last = -1;
    for (unsigned int i = 0; i < count; ++i) {
      unsigned int position, character;
      if (!fields.Read(8, position) || !fields.Read(16, character)) return false;
      if (static_cast<int>(position) <= last) return false;
      last = static_cast<int>(position);
      appendElement(static_cast<short>(position), character);
    }
  }
  return extendedPartFits();
}

bool CArticleHeading::readFromStream(CBitStream& stream, IDictionaryDecoder& decoder,
                                     const Zent::CUnicodeString& previous) {
  CStreamEntryFields fields(stream, decoder);
  return readEntry(fields, previous);
}

bool CArticleHeading::readFromPage(CBitCursor& bits, const TSDEncoding::CDictionaryDecoder& decoder,
                                   const Zent::CUnicodeString& previous) {
  CPageEntryFields fields(bits, decoder);
  return readEntry(fields, previous);
}

// For a text of length 3, positions 3 and 4 fit, since the first insertion makes the length 4.
// Positions 3 and 5 do not, nor do 2 and 2.
bool CArticleHeading::extendedPartFits() const {
  // Element i goes in before the (i+1)-th insertion: past the text and the
  // earlier insertions it could never be placed.
  int length = m_text.GetLength(), last = -1;
  for (int i = 0; i < GetExtendedCount(); ++i) {
    int position = GetExtendedElement(i).Position;
    if (position <= last || position > length + i) return false;
    last = position;
  }
  return true;
}

// The record is a 2-byte size, a length byte, the text in 2-byte units, a 4-byte article offset
// and 3 bytes for each extra character, low bytes first.
bool CArticleHeading::readFromUserPage(const BYTE* bytes, int size) {
  reset();
  if (size < 3) return false;
  int recordSize = bytes[0] | bytes[1] << 8;
  int length = bytes[2];
  // The 7 fixed bytes are size, length and offset. A record of 19 bytes with 3 characters leaves
  // 19 - 7 - 6 = 6, which is two elements.
  int elementBytes = recordSize - 7 - 2 * length;
  if (elementBytes < 0 || elementBytes % 3 != 0) return false;
  int at = 3;
  if (at + 2 * length > size) return false;
  wchar_t* text = m_text.GetBuffer(length);
  for (int i = 0; i < length; ++i) text[i] = static_cast<wchar_t>(bytes[at + 2 * i] | bytes[at + 2 * i + 1] << 8);
  m_text.SetLength(length);
  at += 2 * length;
  if (size - at < 4) return false;
  m_articleOffset = static_cast<int>(static_cast<unsigned int>(bytes[at]) | static_cast<unsigned int>(bytes[at + 1]) << 8 |
                                     static_cast<unsigned int>(bytes[at + 2]) << 16 |
                                     static_cast<unsigned int>(bytes[at + 3]) << 24);
  at += 4;
  if (size - at < elementBytes) return false;
  int count = elementBytes / 3;
  // Without the test, reserve(0) would allocate a block for a heading that has no extra
  // characters.
  if (count) reserve(count);
  for (int i = 0; i < count; ++i, at += 3)
    appendElement(static_cast<short>(bytes[at]), static_cast<unsigned int>(bytes[at + 1] | bytes[at + 2] << 8));
  return extendedPartFits();
}

// Positions count characters of the finished result, not of the sorted text. For "cat" with "(" at
// 0 and ")" at 4, the bracket comes first, the three letters bring the length to 4, and the result
// is "(cat)".
Zent::CUnicodeString CArticleHeading::getExtendedName() const {
  Zent::CUnicodeString result;
  int count = GetExtendedCount(), next = 0, used = 0, length = m_text.GetLength();
  for (;;) {
    if (next < count && GetExtendedElement(next).Position == result.GetLength()) {
      result += static_cast<wchar_t>(GetExtendedElement(next).Character);
      ++next;
    } else if (used < length) {
      result += m_text[used++];
    } else {
      // An element left over now can never be reached.
      ZENT_ASSERT_AT(next == count, "getExtendedName", "TavimoEngine/Src/ArticleHeading", 206);
      return result;
    }
  }
}

// The text "[[x]" becomes "\[[x\]": the double bracket is taken as one sequence, the single one on
// its own.
Zent::CUnicodeString EscapeHeadingForDisplay(const Zent::CUnicodeString& text) {
  const CLexemDescriptionEntry* table = GetFullLexemTable();
  Zent::CUnicodeString result;
  int n = text.GetLength();
  for (int i = 0; i < n;) {
    // The longest listed sequence that starts here gets one backslash;
    // inserted backslashes are never looked at again.
    int best = 0;
    for (int r = 0; r < FullLexemTableSize; ++r) {
      const CLexemDescriptionEntry& row = table[r];
      // Rows with mask 0 have empty texts and drop out here.
      if (!(row.flags & (4 | 8 | 16 | 32)) || row.kind == LK_Space) continue;
      int m = row.text.GetLength();
      if (m > best && m <= n - i && text.CompareAt(i, row.text.GetText(), m) == 0) best = m;
    }
    if (best) {
      result += L'\\';
      result.Append(text.GetText() + i, best);
      i += best;
    } else {
      result += text[i++];
    }
  }
  return result;
}

Zent::CUnicodeString CArticleHeading::GetDisplayText() const {
  // The insertions must come before the escaping, because added backslashes would shift the
  // positions.
  Zent::CUnicodeString result = GetExtendedCount() ? getExtendedName() : m_text;
  return m_isTudDictionary ? EscapeHeadingForDisplay(result) : result;
}

CBTreeNode::CBTreeNode(const Zent::CUnicodeString& key, int page) : Key(key), Page(page) {}

bool readFrontCodedText(Zent::CUnicodeString& text, const Zent::CUnicodeString& previous, int prefix, int postfix,
                        CBitStream& stream, IDictionaryDecoder& decoder) {
  CStreamEntryFields fields(stream, decoder);
  return frontCodedText(text, previous, prefix, postfix, fields);
}

bool readFrontCodedText(Zent::CUnicodeString& text, const Zent::CUnicodeString& previous, int prefix, int postfix,
                        CPageEntryFields& fields) {
  return frontCodedText(text, previous, prefix, postfix, fields);
}

bool readArticle(Zent::CUnicodeString& text, CBitStream& stream, IDictionaryDecoder& decoder, int limit) {
  text.Empty();
  unsigned int n;
  if (!stream.Read(16, n)) return false;
  // 65535 in the short field means that the real length follows in 32 bits, so an article of 70000
  // is stored as 65535 and then 70000.
  if (n == 65535 && !stream.Read(32, n)) return false;
  if (n == 0) return true;
  // A length beyond the signed range cannot be an article.
  if (static_cast<int>(n) < 0) return false;
  return decoder.GetArticle(text, static_cast<int>(n), stream, limit);
}

void readUserArticle(Zent::CUnicodeString& text, Zent::CBaseFile& file, int limit) {
  BYTE b[4];
  if (file.Read(b, 2) < 2) Zent::ThrowFileException(Zent::CFileException::EndOfFile, file.GetDisplayName());
  long long n = b[0] | b[1] << 8;
  if (n == 65535) {
    if (file.Read(b, 4) < 4) Zent::ThrowFileException(Zent::CFileException::EndOfFile, file.GetDisplayName());
    // The cast turns lengths from 0x80000000 up into negative numbers, which the next check
    // refuses.
    n = static_cast<int>(static_cast<unsigned int>(b[0]) | static_cast<unsigned int>(b[1]) << 8 |
                         static_cast<unsigned int>(b[2]) << 16 | static_cast<unsigned int>(b[3]) << 24);
  }
  if (n < 0) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, file.GetDisplayName());
  text.Empty();
  if (n == 0) return;
  // The whole article lies in the file, also when only its start is read: a
  // length that runs past the end is a damaged one.
  if (2 * n > file.GetLength() - file.GetPosition())
    Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, file.GetDisplayName());
  // A limit below 1 means the whole article. With limit 100 and length 5000, only 200 bytes are
  // read.
  long long m = limit >= 1 && limit < n ? limit : n;
  std::vector<BYTE> bytes(static_cast<size_t>(2 * m));
  // Starts at 0 so that a read ended by a caught file exception counts as short and is reported as
  // an invalid format.
  int got = 0;
  Zent::CatchErrors<Zent::CFileException>([&] { got = file.Read(bytes.data(), static_cast<int>(2 * m)); });
  if (got < 2 * m) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, file.GetDisplayName());
  // A surrogate pair becomes one character, so there are never more characters than 2-byte units.
  std::vector<wchar_t> characters(static_cast<size_t>(m) + 1);
  int count = Zent::ConvertUtf16ToUtf32(bytes.data(), static_cast<int>(2 * m), characters.data(),
                                        static_cast<int>(m) + 1, 1200);
  if (count > 0) text.SetString(characters.data(), count);
}

// A 2-byte record holds just a page number and leaves the key empty. When a longer record is cut
// off inside its key, the result is false although Page is already set.
bool readNodeRecord(CBTreeNode& node, const BYTE* bytes, int size) {
  node.Key.Empty();
  node.Page = -1;
  if (size < 2) return false;
  node.Page = bytes[0] | bytes[1] << 8;
  if (size == 2) return true;
  int length = bytes[2];
  if (size - 3 < 2 * length) return false;
  std::vector<wchar_t> characters(length + 1);
  int count = Zent::ConvertUtf16ToUtf32(bytes + 3, 2 * length, characters.data(), length + 1, 1200);
  if (count > 0) node.Key.SetString(characters.data(), count);
  return true;
}

// Follows the layout readNodeRecord takes: "cat" needs 2 page bytes, 1 length byte and 6 for the
// text, 9 in all.
int getNodeRecordSize(const CBTreeNode& node) {
  return node.Key.IsEmpty() ? 2 : 2 * node.Key.GetLength() + 3;
}

}  // namespace TavimoNamespace
