// The wide string and its free functions.
#include "UnicodeString.h"

#include <cerrno>
#include <cstring>

#include "Alloc.h"
#include "Assert.h"
#include "Kernel32.h"
#include "Modules.h"
#include "MultiByte.h"
#include "Singletons.h"
#include "StringBuffers.h"
#include "UnicodeSet.h"
#include "UtfConvertor.h"
#include "ZentString.h"

#define STRING_SOURCE "Zentile/Src/UnicodeString"

namespace Zent {

namespace {

// Shared by every empty string and never written: its capacity (4 bytes) is
// below that of any real buffer. Its count is left alone (no thread ever
// frees it), so sharing it across threads needs no synchronisation at all.
struct CEmptyUnicodeBuffer {
  CUnicodeStringData header;
  wchar_t terminator;
};
CEmptyUnicodeBuffer emptyBuffer = {{2, 0, 4}, 0};

CUnicodeStringData* emptyData() { return &emptyBuffer.header; }

// Bytes for n characters of 4 bytes each, plus 16 that cover the header and the terminator: 10
// characters take 56. Even n = 0 gives 16, more than the empty buffer's capacity of 4, so a
// capacity test alone keeps writers out of that buffer.
int bytesFor(int n) { return (n + 4) * 4; }

CUnicodeStringData* allocData(int n) {
  int granted;
  CUnicodeStringData* d = static_cast<CUnicodeStringData*>(AllocStringBuffer(bytesFor(n), granted));
  d->count = 1;
  d->length = 0;
  // Capacity is in bytes and records what the allocator granted, not what was asked for. The same
  // figure is handed back when the buffer is freed.
  d->capacity = granted;
  d->text()[0] = 0;
  return d;
}

void releaseData(CUnicodeStringData* d) {
  if (d == emptyData()) return;
  // The release half publishes this thread's use of the buffer, and the acquire half lets the last
  // owner see the others' before it frees the memory.
  if (__atomic_sub_fetch(&d->count, 1, __ATOMIC_ACQ_REL) <= 0) FreeStringBuffer(d, d->capacity);
}

void addRef(CUnicodeStringData* d) {
  // Relaxed order is enough, as the caller already holds a reference that keeps the buffer alive.
  if (d != emptyData()) __atomic_add_fetch(&d->count, 1, __ATOMIC_RELAXED);
}

// A new buffer holding n characters of text.
CUnicodeStringData* newData(const wchar_t* text, int n) {
  // An empty text takes the shared buffer and costs no allocation.
  if (n < 1) return emptyData();
  CUnicodeStringData* d = allocData(n);
  std::memmove(d->text(), text, n * sizeof(wchar_t));
  d->text()[n] = 0;
  d->length = n;
  return d;
}

}  // namespace

const CUnicodeStringData* CUnicodeString::GetEmptyData() { return emptyData(); }

CUnicodeString::CUnicodeString() : m_data(emptyData()) {}


CUnicodeString::CUnicodeString(const wchar_t* text)
    : m_data(text ? newData(text, static_cast<int>(wcslen(text))) : emptyData()) {}

CUnicodeString::CUnicodeString(const wchar_t* text, int maxLength) : m_data(emptyData()) {
  if (maxLength < 1 || !text) return;
  m_data = allocData(maxLength);
  // wcsncpy stops at a terminator inside text and fills the rest with zeros, so "abc" with
  // maxLength 10 ends up with length 3. The line after it covers text that fills all maxLength
  // places, where wcsncpy writes no terminator.
  wcsncpy(m_data->text(), text, maxLength);
  m_data->text()[maxLength] = 0;
  m_data->length = static_cast<int>(wcslen(m_data->text()));
}

CUnicodeString::CUnicodeString(wchar_t c, int count) : m_data(emptyData()) {
  if (count < 1) return;
  m_data = allocData(count);
  for (int i = 0; i < count; ++i) m_data->text()[i] = c;
  m_data->text()[count] = 0;
  m_data->length = count;
}

CUnicodeString::CUnicodeString(const char* bytes, int byteLength, UINT codePage) : m_data(emptyData()) {
  // Only a length of 0 is turned away; -1 goes on to MultiByteToWideChar, which then reads up to
  // the terminating zero byte.
  if (!bytes || byteLength == 0) return;
  DWORD flags = codePage == CP_UTF8 ? 0 : 9;
  // The first call only measures, the second converts into a buffer of that size. If either fails,
  // the string is left empty.
  int measured = MultiByteToWideChar(codePage, flags, bytes, byteLength, 0, 0);
  if (measured <= 0) return;
  wchar_t* buffer = GetBuffer(measured);
  int converted = MultiByteToWideChar(codePage, flags, bytes, byteLength, buffer, measured);
  if (converted <= 0) {
    Empty();
    return;
  }
  buffer[converted < measured ? converted : measured] = 0;
  // The converted count includes the terminator when byteLength is -1, so the length is measured
  // afresh. A zero character within the text therefore ends the string there.
  SetLength(static_cast<int>(wcslen(buffer)));
}

void CUnicodeString::freeData(CUnicodeStringData* data) { FreeStringBuffer(data, data->capacity); }

CUnicodeString& CUnicodeString::operator=(const CUnicodeString& other) {
  addRef(other.m_data);  // before the old one goes: self-assignment is safe
  releaseData(m_data);
  m_data = other.m_data;
  return *this;
}

CUnicodeString& CUnicodeString::operator=(CUnicodeString&& other) noexcept {
  if (this != &other) {
    CUnicodeStringData* d = other.m_data;
    // The source is left as a valid empty string, whose later release frees nothing.
    other.m_data = emptyData();
    releaseData(m_data);
    m_data = d;
  }
  return *this;
}

CUnicodeString& CUnicodeString::operator=(const wchar_t* text) {
  SetString(text, text ? static_cast<int>(wcslen(text)) : 0);
  return *this;
}

// The empty buffer counts as shared, which sends each writer that asks here to a buffer of its
// own.
bool CUnicodeString::isShared() const {
  // Other threads may change the count of a shared buffer at any time.
  return m_data == emptyData() || __atomic_load_n(&m_data->count, __ATOMIC_ACQUIRE) > 1;
}

void CUnicodeString::release() {
  releaseData(m_data);
  m_data = emptyData();
}

// Returns a writable buffer owned by this string alone, with room for n characters and a
// terminator. The text is kept and length is not changed, so the caller sets the length once it
// has written. Pointers from earlier calls may be stale afterwards, since the buffer can move.
wchar_t* CUnicodeString::GetBuffer(int n) {
  if (n < 0) n = 0;
  int length = m_data->length;
  int needed = bytesFor(n);
  if (needed > m_data->capacity || isShared()) {
    int characters;
    // A shared buffer that is large enough is copied at the larger of n and the present length.
    // Beyond 512 bytes a fifth is added, so that repeated appends do not reallocate each time:
    // length 1000 with n = 1001 makes room for 1200 characters.
    if (needed <= m_data->capacity)
      characters = n > length ? n : length;
    else if (needed > 512)
      characters = n > length + length / 5 ? n : length + length / 5;
    else
      characters = n > length ? n : length;
    if (m_data->capacity > CStringAllocator::LargestClass && !isShared()) {
      // A long buffer of this string alone grows where the heap can make
      // room for it; its text comes along.
      int granted;
      m_data = static_cast<CUnicodeStringData*>(
          ResizeLargeStringBuffer(m_data, m_data->capacity, bytesFor(characters), granted));
      m_data->capacity = granted;
    } else {
      CUnicodeStringData* d = allocData(characters);
      // The terminator is copied too. It fits because characters is at least length in every
      // branch above.
      std::memcpy(d->text(), m_data->text(), (length + 1) * sizeof(wchar_t));
      d->length = length;
      releaseData(m_data);
      m_data = d;
    }
  }
  // For n below the present length this overwrites a character of the text, although length still
  // holds the old value.
  m_data->text()[n] = 0;
  return m_data->text();
}

void CUnicodeString::makeUnique() {
  // The empty buffer is left alone, because callers that change no characters need no allocation;
  // those that may write to it deal with it themselves.
  if (isShared() && m_data != emptyData()) GetBuffer(m_data->length);
}

// A string with a buffer of its own is not enlarged here, so n must fit the room GetBuffer last
// provided. Characters between the old length and n are whatever the buffer holds.
void CUnicodeString::SetLength(int n) {
  if (n < 0) n = 0;
  if (m_data == emptyData()) {
    if (n == 0) return;
    GetBuffer(n);
  } else {
    makeUnique();
  }
  m_data->length = n;
  m_data->text()[n] = 0;
}

// The index is not checked and must lie within the text.
void CUnicodeString::SetAt(int index, wchar_t c) {
  if (m_data == emptyData()) GetBuffer(0);  // never write into the shared empty buffer
  makeUnique();
  m_data->text()[index] = c;
}

void CUnicodeString::Reserve(int n) {
  // A shared buffer with enough capacity stays shared; the copy is made at the first write.
  if (bytesFor(n) > m_data->capacity) {
    int length = m_data->length;
    GetBuffer(n);
    m_data->text()[length] = 0;
  }
}

void CUnicodeString::Empty() {
  // A buffer of its own is kept for the next text, while a shared one is given up because its
  // other owners still read it.
  if (isShared()) {
    release();
  } else {
    m_data->length = 0;
    m_data->text()[0] = 0;
  }
}

void CUnicodeString::SetString(const wchar_t* text, int n) {
  if (!isShared() && bytesFor(n) <= m_data->capacity) {
    // A negative n passes the capacity test above and would otherwise reach memmove as a huge
    // size.
    if (n < 0) n = 0;
    std::memmove(m_data->text(), text, n * sizeof(wchar_t));  // text may lie in this buffer
    m_data->length = n;
    m_data->text()[n] = 0;
    return;
  }
  CUnicodeStringData* d = newData(text, n);  // built before the old buffer goes
  releaseData(m_data);
  m_data = d;
}

void CUnicodeString::Append(const wchar_t* text, int n) {
  if (n <= 0) return;
  int current = m_data->length;
  if (bytesFor(current + n) <= m_data->capacity && !isShared()) {
    // The buffer stays where it is, so text may even lie inside it.
    wchar_t* t = m_data->text();
    if (n == 1)
      t[current] = *text;
    else
      std::memmove(t + current, text, n * sizeof(wchar_t));
    m_data->length = current + n;
    t[current + n] = 0;
    return;
  }
  const wchar_t* own = m_data->text();
  if (text >= own && text <= own + m_data->length) {
    // A piece of this string: GetBuffer may move it, so copy it first.
    CUnicodeString piece;
    piece.SetString(text, n);
    // The piece lies outside this buffer, so the second call takes another path and the recursion
    // stops there.
    Append(piece.GetText(), n);
    return;
  }
  int length = m_data->length;
  wchar_t* buffer = GetBuffer(length + n);
  std::memcpy(buffer + length, text, n * sizeof(wchar_t));
  m_data->length = length + n;
  buffer[length + n] = 0;
}

void CUnicodeString::appendCharSlow(wchar_t c) { Append(&c, 1); }

void CUnicodeString::Append(const wchar_t* text) {
  if (text) Append(text, static_cast<int>(wcslen(text)));
}

CUnicodeString& CUnicodeString::operator+=(const CUnicodeString& other) {
  CUnicodeString hold(other);  // holds the argument's buffer: s += s works
  Append(hold.GetText(), hold.GetLength());
  return *this;
}

CUnicodeString& CUnicodeString::operator+=(const wchar_t* text) {
  Append(text);
  return *this;
}

// Makes one allocation of the final size instead of copying a and then growing it for b. Neither
// input is changed.
CUnicodeString CUnicodeString::concatenate(const wchar_t* a, int aLength, const wchar_t* b,
                                           int bLength) {
  if (aLength + bLength < 1) return CUnicodeString();
  CUnicodeStringData* d = allocData(aLength + bLength);
  if (aLength > 0) std::memcpy(d->text(), a, aLength * sizeof(wchar_t));
  if (bLength > 0) std::memcpy(d->text() + aLength, b, bLength * sizeof(wchar_t));
  d->length = aLength + bLength;
  d->text()[d->length] = 0;
  return CUnicodeString(d);
}

CUnicodeString operator+(const CUnicodeString& a, const CUnicodeString& b) {
  return CUnicodeString::concatenate(a.GetText(), a.GetLength(), b.GetText(), b.GetLength());
}

CUnicodeString operator+(const CUnicodeString& a, const wchar_t* b) {
  return CUnicodeString::concatenate(a.GetText(), a.GetLength(), b, static_cast<int>(wcslen(b)));
}

CUnicodeString operator+(const wchar_t* a, const CUnicodeString& b) {
  return CUnicodeString::concatenate(a, static_cast<int>(wcslen(a)), b.GetText(), b.GetLength());
}

CUnicodeString operator+(const CUnicodeString& a, wchar_t b) {
  return CUnicodeString::concatenate(a.GetText(), a.GetLength(), &b, 1);
}

// index must lie from 0 to the length. Inserting "XY" at 1 into "abc" moves "bc" from 1 to 3 and
// gives "aXYbc".
void CUnicodeString::Insert(const wchar_t* text, int n, int index) {
  if (n <= 0) return;
  CUnicodeString source;
  source.SetString(text, n);  // text may lie in this buffer
  int length = m_data->length;
  wchar_t* buffer = GetBuffer(length + n);
  // The old and new places of the tail can overlap, hence memmove.
  std::memmove(buffer + index + n, buffer + index, (length - index) * sizeof(wchar_t));
  std::memcpy(buffer + index, source.GetText(), n * sizeof(wchar_t));
  m_data->length = length + n;
  buffer[length + n] = 0;
}

void CUnicodeString::DeleteAt(int index, int count) {
  if (count < 1) return;
  makeUnique();
  int length = m_data->length;
  // A count reaching past the end is cut: length 5, index 3 and count 10 delete 2 characters. An
  // index at or past the end leaves nothing to delete, and the next test returns.
  if (index + count > length) count = length - index;
  if (count < 1) return;
  wchar_t* t = m_data->text();
  std::memmove(t + index, t + index + count, (length - index - count) * sizeof(wchar_t));
  m_data->length = length - count;
  t[m_data->length] = 0;
}

// Handles growth, shrinkage and equal size alike by moving the tail and then filling the gap:
// replacing 3 characters at 1 in "abcde" with "X" moves "e" from 4 to 2 and gives "aXe". Unlike
// DeleteAt it does not cut count, so index + count must not exceed the length.
void CUnicodeString::Replace(int index, int count, const wchar_t* text, int n) {
  if (n < 0) n = 0;
  CUnicodeString source;
  source.SetString(text, n);  // text may lie in this buffer
  int length = m_data->length;
  // Only a longer text needs more room. Otherwise the present buffer will do, provided no other
  // string shares it.
  wchar_t* t = n > count ? GetBuffer(length + n - count) : (makeUnique(), m_data->text());
  // Still the shared empty buffer: the string was empty and n did not exceed count, so nothing is
  // to be written.
  if (m_data == emptyData()) return;
  std::memmove(t + index + n, t + index + count, (length - index - count) * sizeof(wchar_t));
  std::memcpy(t + index, source.GetText(), n * sizeof(wchar_t));
  m_data->length = length + n - count;
  t[m_data->length] = 0;
}

void CUnicodeString::ReplaceAll(const CUnicodeString& what, const CUnicodeString& with) {
  // An empty pattern would match at every position, and each pass would lengthen the string by as
  // much as p advances, so the loop would not end.
  ZENT_ASSERT_AT(!what.IsEmpty(), "ReplaceAll", STRING_SOURCE, 559);
  CUnicodeString from(what), to(with);  // either may be this string
  int p = 0;
  while (p < GetLength()) {
    if (CompareAt(p, from.GetText(), from.GetLength()) != 0) {
      ++p;
      continue;
    }
    Replace(p, from.GetLength(), to.GetText(), to.GetLength());
    p += to.GetLength();  // the inserted text is not searched again
  }
}

// Copies the characters rather than sharing the buffer. start and count are not checked against
// the length, so callers such as SplitString work out the range beforehand.
CUnicodeString CUnicodeString::Mid(int start, int count) const {
  if (count <= 0) return CUnicodeString();
  return CUnicodeString(newData(GetText() + start, count));
}

void CUnicodeString::MakeUpper() {
  if (IsEmpty()) return;
  // CharUpperW changes the text in place, which must not show in other strings that share the
  // buffer.
  makeUnique();
  CharUpperW(m_data->text());
}

void CUnicodeString::MakeLower() {
  if (IsEmpty()) return;
  makeUnique();
  CharLowerW(m_data->text());
}

void CUnicodeString::TrimLeft() {
  int n = 0;
  while (n < GetLength() && IsWhiteSpace(GetText()[n])) ++n;
  // With nothing to trim, n is 0 and DeleteAt returns before it would copy a shared buffer.
  DeleteAt(0, n);
}

void CUnicodeString::TrimRight() {
  int n = GetLength();
  while (n > 0 && IsWhiteSpace(GetText()[n - 1])) --n;
  if (n < GetLength()) SetLength(n);
}

void CUnicodeString::Trim() {
  // Cutting the right end first leaves TrimLeft fewer characters to move.
  TrimRight();
  TrimLeft();
}

// An empty sub is found at start itself, as long as start does not exceed the length. Split loops
// depend on this not happening, which is why they insist on a delimiter.
int CUnicodeString::Find(const wchar_t* sub, int start) const {
  int n = static_cast<int>(wcslen(sub));
  if (start < 0) start = 0;
  for (int i = start; i + n <= GetLength(); ++i)
    if (wcsncmp(GetText() + i, sub, n) == 0) return i;
  return -1;
}

int CUnicodeString::FindChar(wchar_t c, int start) const {
  if (start < 0) start = 0;
  for (int i = start; i < GetLength(); ++i)
    if (GetText()[i] == c) return i;
  return -1;
}

// start is an exclusive end: the whole match must lie before it. In "abcabc", searching "abc" from
// 5 tries index 2 first and finds 0.
int CUnicodeString::ReverseFind(const wchar_t* sub, int start) const {
  if (start < 0) return -1;
  int n = static_cast<int>(wcslen(sub));
  if (start > GetLength()) start = GetLength();
  for (int i = start - n; i >= 0; --i)
    if (wcsncmp(GetText() + i, sub, n) == 0) return i;
  return -1;
}

// The character at start is not examined, so passing the last result back in continues the search
// to the left.
int CUnicodeString::ReverseFindChar(wchar_t c, int start) const {
  if (start > GetLength()) start = GetLength();
  for (int i = start - 1; i >= 0; --i)
    if (GetText()[i] == c) return i;
  return -1;
}

int CUnicodeString::ReverseFindOneOf(const wchar_t* set, int start) const {
  if (start > GetLength()) start = GetLength();
  for (int i = start - 1; i >= 0; --i)
    if (wcschr(set, GetText()[i]) && GetText()[i] != 0) return i;
  return -1;
}

// Gives the length of the common prefix from position on; for "filename" at 4 and "names" it is 4.
int CUnicodeString::MatchLength(int position, const wchar_t* text) const {
  int n = 0;
  while (position + n < GetLength() && text[n] != 0 && GetText()[position + n] == text[n]) ++n;
  return n;
}

int CUnicodeString::SpanInSet(const CUnicodeSet& set, int position) const {
  int n = 0;
  while (position + n < GetLength() && set.Has(GetText()[position + n])) ++n;
  return n;
}

int CUnicodeString::SpanNotInSet(const CUnicodeSet& set, int position) const {
  int n = 0;
  while (position + n < GetLength() && !set.Has(GetText()[position + n])) ++n;
  return n;
}

int CUnicodeString::Compare(const wchar_t* other) const { return wcscmp(GetText(), other); }

int CUnicodeString::CompareNoCase(const wchar_t* other) const {
  return WcCompareNoCase(GetText(), other, 0x7FFFFFFF);
}

int CUnicodeString::CompareAt(int position, const wchar_t* text, int n) const {
  return wcsncmp(GetText() + position, text, n);
}

bool operator==(const CUnicodeString& a, const CUnicodeString& b) {
  // Unequal lengths settle the matter without looking at the text. They also tell apart strings
  // whose difference lies behind a zero character, where Compare stops.
  return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
}
bool operator==(const CUnicodeString& a, const wchar_t* b) { return a.Compare(b) == 0; }
bool operator==(const wchar_t* a, const CUnicodeString& b) { return b.Compare(a) == 0; }
bool operator!=(const CUnicodeString& a, const CUnicodeString& b) { return !(a == b); }
bool operator!=(const CUnicodeString& a, const wchar_t* b) { return !(a == b); }
bool operator<(const CUnicodeString& a, const CUnicodeString& b) { return a.Compare(b) < 0; }

// Returns false both when the string is not found and when the resource is empty.
bool CUnicodeString::LoadString(HMODULE module, UINT identifier) {
  ZENT_ASSERT_AT(module != 0, "LoadString", STRING_SOURCE, 296);
  int limit = 127;
  for (;;) {
    wchar_t* buffer = GetBuffer(2 * limit);
    buffer[0] = 0;
    int n = LoadStringW(module, identifier, buffer, limit);
    ZENT_ASSERT_AT(n < 2 * limit, "LoadString", STRING_SOURCE, 303);
    // LoadStringW stores at most limit - 1 characters, so a result of exactly that many may be
    // cut. With limit 127 a result of 126 is tried again with 254, while 125 is accepted.
    if (n < limit - 1) {
      SetLength(n > 0 ? n : 0);
      break;
    }
    limit *= 2;  // the text may have been cut
  }
  if (!IsEmpty()) return true;
  Empty();
  return false;
}

void CUnicodeString::Format(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatV(format, arguments);
  va_end(arguments);
}

void CUnicodeString::FormatV(const wchar_t* format, va_list arguments) {
  // Every "%s" becomes "%S": the arguments are wide strings. Scanned left to
  // right, each replaced pair is passed over, as ReplaceAll does it.
  const int formatLength = static_cast<int>(wcslen(format));
  wchar_t localFormat[128];
  CUnicodeString longFormat;
  // The rewritten format is as long as the original, since one letter replaces another, so the
  // same length serves for both. The test for 128 leaves a place for the terminator.
  wchar_t* wideFormat =
      formatLength < 128 ? localFormat : longFormat.GetBuffer(formatLength);
  for (int i = 0, o = 0;; ++i, ++o) {
    wideFormat[o] = format[i];
    if (!format[i]) break;
    if (format[i] == L'%' && format[i + 1] == L's') wideFormat[++o] = L'S', ++i;
  }
  const int limit = 50000000;
  wchar_t local[256];  // most results fit
  // The needed size is not known beforehand, so the buffer doubles until the result fits, starting
  // on the stack and then in a new string per pass. This string is not touched before the end, so
  // an argument may point into its own text.
  for (int size = 256;; size *= 2) {
    if (size > limit) size = limit;
    CUnicodeString result;
    wchar_t* buffer = size <= 256 ? local : result.GetBuffer(size);
    va_list copy;
    // Each attempt uses up a va_list, so every pass works on a copy.
    va_copy(copy, arguments);
    errno = 0;
    int n = FormatWideV(buffer, size, wideFormat, copy);
    va_end(copy);
    // An unconvertible character also returns -1, like a buffer that is too small, but a larger
    // buffer would not help. errno tells the two apart, which is why it is cleared before the
    // call.
    if (n == -1 && errno == EILSEQ) {
      *this = L"{?}";
      return;
    }
    // At the limit the loop must end, so whatever the buffer then holds is taken as the result.
    if ((n >= 0 && n < size) || size == limit) {
      // The 8-bit length counts bytes; the text may hold fewer characters.
      // The text moves out of the work buffer, which is far too big for most.
      SetString(buffer, static_cast<int>(wcslen(buffer)));
      return;
    }
  }
}

namespace {

struct CStringSets {
  CUnicodeSet whiteSpace;
  CUnicodeSet digits;
  CStringSets()
      : whiteSpace(L"\x0009\x000A\x000B\x000C\x000D\x0020\x0085\x00A0\x1680"
                   L"\x2000\x2001\x2002\x2003\x2004\x2005\x2006\x2007\x2008\x2009\x200A"
                   L"\x2028\x2029\x202F\x3000"),
        digits(L"0123456789") {}
};

CStringSets& stringSets() {
  // Built on first use, so the sets are ready even for callers that run during static
  // initialisation.
  static CStringSets* sets = CreateSingleton<CStringSets>();
  return *sets;
}

}  // namespace

const CUnicodeSet& GetWhiteSpaceSet() { return stringSets().whiteSpace; }
const CUnicodeSet& GetDigitSet() { return stringSets().digits; }

bool IsWhiteSpace(wchar_t c) {
  // The set covers U+0000-U+FFFF only; none of its members lies above U+3000.
  return static_cast<unsigned>(c) <= 0x3000 && GetWhiteSpaceSet().Has(c);
}

CUnicodeString IntToString(int value, int radix) {
  // Room for 64 binary digits, a sign and the terminator, the longest a 64-bit value can need.
  wchar_t buffer[66];
  return CUnicodeString(_i64tow(value, buffer, radix));
}

CUnicodeString UIntToString(unsigned int value, int radix) {
  wchar_t buffer[66];
  return CUnicodeString(_ui64tow(value, buffer, radix));
}

CUnicodeString Int64ToString(LONGLONG value, int radix) {
  wchar_t buffer[66];
  return CUnicodeString(_i64tow(value, buffer, radix));
}

CUnicodeString BoolToString(bool value) { return CUnicodeString(value ? L"true" : L"false"); }

// Stops at the first zero unit or after n units, so it takes both fixed-size fields and terminated
// text.
CUnicodeString Utf16ToUnicodeString(const unsigned short* units, int n) {
  int count = 0;
  while (count < n && units[count] != 0) ++count;
  CUnicodeString result;
  ConvertUtf16ToUnicode(units, count, result);
  return result;
}

namespace {

// Whitespace, a number by the wide runtime, whitespace to the end.
bool parse32(const CUnicodeString& text, unsigned int& value, int radix, bool isSigned) {
  const wchar_t* s = text.GetText();
  int length = text.GetLength();
  int start = 0;
  while (start < length && IsWhiteSpace(s[start])) ++start;
  wchar_t* end = const_cast<wchar_t*>(s + start);
  int saved = errno;
  // The wide runtime reports overflow through errno alone, so errno is cleared first; the caller's
  // value is put back afterwards.
  errno = 0;
  unsigned int result = isSigned ? static_cast<unsigned int>(wcstol(s + start, &end, radix))
                                 : static_cast<unsigned int>(wcstoul(s + start, &end, radix));
  bool failed = errno == ERANGE || errno == EINVAL || end == s + start;
  errno = saved;
  if (failed) return false;
  // Anything but whitespace after the number makes the text invalid: " 12 " is accepted, "12x" is
  // not. value is written only on success.
  for (int i = static_cast<int>(end - s); i < length; ++i)
    if (!IsWhiteSpace(s[i])) return false;
  value = result;
  return true;
}

}  // namespace

bool StringToInt(const CUnicodeString& text, int& value, int radix) {
  unsigned int v;
  if (!parse32(text, v, radix, true)) return false;
  value = static_cast<int>(v);
  return true;
}

bool StringToUInt(const CUnicodeString& text, unsigned int& value, int radix) {
  return parse32(text, value, radix, false);
}

bool StringToByte(const CUnicodeString& text, BYTE& value, int radix) {
  unsigned int v;
  // The limit also rejects negative input, which the unsigned conversion wraps: "-1" becomes
  // 4294967295.
  if (!parse32(text, v, radix, false) || v > 255) return false;
  value = static_cast<BYTE>(v);
  return true;
}

bool StringToInt64(const CUnicodeString& text, LONGLONG& value, int radix) {
  // The 64-bit and floating-point parsers belong to the 8-bit string, so the text is converted
  // first.
  CString narrow = CString::CreateFromUnicode(text.GetText(), text.GetLength(), CP_ACP);
  return narrow.ToInt64(value, radix);
}

bool StringToDouble(const CUnicodeString& text, double& value) {
  CString narrow = CString::CreateFromUnicode(text.GetText(), text.GetLength(), CP_ACP);
  return narrow.ToDouble(value);
}

bool StringToBool(const CUnicodeString& text, bool& value) {
  CUnicodeString t(text);
  // Works on a copy, so surrounding whitespace is ignored without changing text. Words match in
  // any case; others, such as "2", return false and leave value alone.
  t.Trim();
  static const wchar_t* const trueWords[] = {L"true", L"on", L"yes", L"1"};
  static const wchar_t* const falseWords[] = {L"false", L"off", L"no", L"0"};
  for (const wchar_t* w : trueWords)
    if (t.CompareNoCase(w) == 0) return value = true, true;
  for (const wchar_t* w : falseWords)
    if (t.CompareNoCase(w) == 0) return value = false, true;
  return false;
}

// Replaces %0, %1 and so on by the parameter with that index, counted from 0: "%1-%0" with "a" and
// "b" gives "b-a". Inserted text is not scanned again, so a percent sign inside a parameter stays
// literal.
CUnicodeString SubstParam(const CUnicodeString& pattern, const CUnicodeStringArray& parameters) {
  CUnicodeString result;
  result.Reserve(pattern.GetLength());
  const wchar_t* s = pattern.GetText();
  int length = pattern.GetLength();
  int at = 0;
  for (;;) {
    int percent = pattern.FindChar(L'%', at);
    // A percent sign at the very end has no digit after it and is copied with the rest.
    if (percent < 0 || percent == length - 1) {
      result.Append(s + at, length - at);
      return result;
    }
    result.Append(s + at, percent - at);
    // All following digits belong to the index, so "%10" means parameter 10 and not parameter 1
    // followed by "0".
    int digits = 0;
    while (percent + 1 + digits < length && GetDigitSet().Has(s[percent + 1 + digits])) ++digits;
    if (digits == 0) {
      result.AppendChar(L'%');
      // Scanning resumes right after the percent sign, so "%%0" gives a percent sign followed by
      // parameter 0.
      at = percent + 1;
      continue;
    }
    int index;
    if (!StringToInt(pattern.Mid(percent + 1, digits), index)) {
      // A number too large for an int is no usable index, so the placeholder is copied unchanged.
      result.Append(s + percent, digits + 1);
    } else if (index >= 0 && index < parameters.GetSize()) {
      result += parameters[index];
    }  // an index outside the list is dropped
    at = percent + 1 + digits;
  }
}

CUnicodeString SubstParam(const CUnicodeString& pattern, const CUnicodeString& p0) {
  CUnicodeStringArray list;
  list.Add(p0);
  return SubstParam(pattern, list);
}

CUnicodeString SubstParam(const CUnicodeString& pattern, const CUnicodeString& p0,
                          const CUnicodeString& p1) {
  CUnicodeStringArray list;
  list.Add(p0);
  list.Add(p1);
  return SubstParam(pattern, list);
}

CUnicodeString SubstParam(const CUnicodeString& pattern, const CUnicodeString& p0,
                          const CUnicodeString& p1, const CUnicodeString& p2) {
  CUnicodeStringArray list;
  list.Add(p0);
  list.Add(p1);
  list.Add(p2);
  return SubstParam(pattern, list);
}

CUnicodeString JoinStrings(const CUnicodeStringArray& strings, const CUnicodeString& separator) {
  CUnicodeString result;
  if (strings.GetSize() == 0) return result;
  // The exact total is reserved up front, so the appends below need not move the buffer. The empty
  // list has returned already, which keeps the separator count from being -1.
  int total = separator.GetLength() * (strings.GetSize() - 1);
  for (int i = 0; i < strings.GetSize(); ++i) total += strings[i].GetLength();
  result.Reserve(total);
  for (int i = 0; i < strings.GetSize(); ++i) {
    if (i > 0) result += separator;
    result += strings[i];
  }
  return result;
}

void SplitStringsByDelimiter(CUnicodeStringArray& pieces, const CUnicodeString& text,
                             const CUnicodeString& delimiter, bool keepEmpty) {
  ZENT_ASSERT_AT(!delimiter.IsEmpty(), "SplitStringsByDelimiter", STRING_SOURCE, 990);
  // Old contents are dropped here, whereas SplitString adds to what pieces already holds.
  pieces.SetSize(0);
  int at = 0;
  // The end position itself is included so that a final delimiter yields a last empty piece: with
  // keepEmpty, "a," gives "a" and "". When no delimiter is left, at moves past the end and the
  // loop stops.
  while (at <= text.GetLength()) {
    int next = text.Find(delimiter, at);
    if (next < 0) next = text.GetLength();
    if (next > at || keepEmpty) pieces.Add(text.Mid(at, next - at));
    at = next + delimiter.GetLength();
  }
}

int SplitString(const CUnicodeString& text, const CUnicodeString& delimiter,
                CUnicodeStringArray& pieces, bool trim) {
  // An empty delimiter would be found at the same position each time, and at would not advance.
  ZENT_ASSERT_AT(!delimiter.IsEmpty(), "SplitString", STRING_SOURCE, 1);
  int added = 0;
  int at = 0;
  for (;;) {
    int next = text.Find(delimiter, at);
    int end = next < 0 ? text.GetLength() : next;
    CUnicodeString piece = text.Mid(at, end - at);
    if (trim) piece.Trim();
    // trim also decides about empty pieces: "a,,b" gives three pieces without it and two with it.
    // The return value counts only those added by this call.
    if (!trim || !piece.IsEmpty()) {
      pieces.Add(piece);
      ++added;
    }
    if (next < 0) return added;
    at = next + delimiter.GetLength();
  }
}

}  // namespace Zent
