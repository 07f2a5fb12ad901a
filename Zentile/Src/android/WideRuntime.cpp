// The wide-character C runtime of the library (32-bit wchar_t, UTF-32).
#include "WideRuntime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>

#include "Assert.h"
#include "CharacterData.h"
#include "UtfConvertor.h"

// Provides wide string, number and formatting calls written out here instead of taken from the
// platform. Formatting goes by way of UTF-8: formatWide converts the format with wideToUtf8,
// FormatUtf8 works through it with readDirective and formatDirective into a CFormatSink, and
// utf8ToWide turns the bytes back into wide characters. Lengths and results on that path therefore
// count UTF-8 bytes. Numbers are read by parseUnsigned32 and written by _ui64tow and its
// relatives, and the case and comparison calls at the end map one character at a time.
#define KERNEL32_SOURCE "Zentile/Src/android/Kernel32"

namespace Zent {

size_t wcslen(const wchar_t* s) {
  const wchar_t* p = s;
  while (*p) ++p;
  return static_cast<size_t>(p - s);
}

wchar_t* wcscpy(wchar_t* dst, const wchar_t* src) {
  wchar_t* d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

wchar_t* wcscat(wchar_t* dst, const wchar_t* src) {
  wcscpy(dst + wcslen(dst), src);
  return dst;
}

wchar_t* wcsncpy(wchar_t* dst, const wchar_t* src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  // When src has n characters or more, nothing is left to fill and dst gets no terminator: "abc"
  // with n 3 writes just a, b and c.
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

const wchar_t* wcschr(const wchar_t* s, wchar_t c) {
  for (;; ++s) {
    // Tested before the end of the string, so a search for 0 finds the terminator.
    if (*s == c) return s;
    if (*s == 0) return 0;
  }
}

int wcscmp(const wchar_t* a, const wchar_t* b) {
  while (*a && *a == *b) ++a, ++b;
  // Code points go up to 0x10FFFF, so their difference fits an int and its sign gives the order.
  return static_cast<int>(static_cast<unsigned int>(*a) - static_cast<unsigned int>(*b));
}

int wcsncmp(const wchar_t* a, const wchar_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i])
      return static_cast<int>(static_cast<unsigned int>(a[i]) - static_cast<unsigned int>(b[i]));
    // Both strings ended here together; going on would read past their terminators.
    if (a[i] == 0) break;
  }
  return 0;
}

namespace {

bool inSet(wchar_t c, const wchar_t* set) {
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

}  // namespace

size_t wcscspn(const wchar_t* s, const wchar_t* set) {
  size_t n = 0;
  while (s[n] && !inSet(s[n], set)) ++n;
  return n;
}

size_t wcsspn(const wchar_t* s, const wchar_t* set) {
  size_t n = 0;
  while (s[n] && inSet(s[n], set)) ++n;
  return n;
}

const wchar_t* wcspbrk(const wchar_t* s, const wchar_t* set) {
  for (; *s; ++s)
    if (inSet(*s, set)) return s;
  return 0;
}

const wchar_t* wcsstr(const wchar_t* s, const wchar_t* sub) {
  if (*sub == 0) return s;
  for (; *s; ++s) {
    // The scan below cannot leave s: its terminator differs from a sub[i] that is not zero, and
    // that ends the scan.
    size_t i = 0;
    while (sub[i] && s[i] == sub[i]) ++i;
    if (sub[i] == 0) return s;
  }
  return 0;
}

wchar_t towupper(wchar_t c) { return UpperCharOfDefaultLanguage(c); }

bool iswalpha(wchar_t c) { return CharKindOf(c) < 7; }

namespace {

// The shared procedure of wcstoul and wcstol: 32 bits, unsigned range test.
unsigned int parseUnsigned32(const wchar_t* s, wchar_t** end, int base) {
  // A refused base returns before end is touched, so *end keeps what the caller put there.
  if (base == 1 || base < 0 || base > 36) {
    errno = EINVAL;
    return 0;
  }
  const wchar_t* p = s;
  while ((*p >= 9 && *p <= 13) || *p == 32) ++p;
  bool negative = false;
  if (*p == L'-') {
    negative = true;
    ++p;
  } else if (*p == L'+') {
    ++p;
  }
  const wchar_t* afterPrefix = 0;  // the "x" of a consumed "0x"
  // "0x" without a digit after it still counts as the number 0: for "0xg" the result is 0 and *end
  // points at the "x".
  if ((base == 0 || base == 16) && p[0] == L'0' && towupper(p[1]) == L'X') {
    base = 16;
    afterPrefix = p + 1;
    p += 2;
  } else if (base == 0) {
    // The leading 0 is not skipped but read as a digit, so a plain "0" counts as a number.
    base = p[0] == L'0' ? 8 : 10;
  }
  unsigned int value = 0;
  bool overflow = false;
  bool anyDigit = false;
  for (;; ++p) {
    wchar_t c = *p;
    // Letters continue after 9, since 'A' is 65 and 65 - 55 = 10. A letter such as U+0410 gives
    // 1040 - 55 = 985, which is not below the base and ends the number.
    int digit;
    if (c >= L'0' && c <= L'9')
      digit = c - L'0';
    else if (iswalpha(c))
      digit = static_cast<int>(towupper(c)) - 55;
    else
      break;
    if (digit < 0 || digit >= base) break;
    anyDigit = true;
    // After an overflow the digits are still consumed, so *end lands behind the whole number.
    if (!overflow) {
      // 64 bits hold even the largest step, 0xFFFFFFFF * 36 + 35, so the range test sees the true
      // value.
      unsigned long long next = static_cast<unsigned long long>(value) * base + digit;
      if (next > 0xFFFFFFFFull)
        overflow = true;
      else
        value = static_cast<unsigned int>(next);
    }
  }
  if (end) {
    if (anyDigit)
      *end = const_cast<wchar_t*>(p);
    else
      *end = const_cast<wchar_t*>(afterPrefix ? afterPrefix : s);
  }
  if (!anyDigit) return 0;
  if (overflow) {
    errno = ERANGE;
    return 0xFFFFFFFFu;
  }
  // The sign is applied modulo 2^32, so "-1" gives 0xFFFFFFFF.
  return negative ? 0u - value : value;
}

}  // namespace

unsigned long wcstoul(const wchar_t* s, wchar_t** end, int base) {
  return parseUnsigned32(s, end, base);
}

long wcstol(const wchar_t* s, wchar_t** end, int base) {
  // The int cast brings the sign back where long has 64 bits: "-5" is parsed as 4294967291 and
  // becomes -5.
  return static_cast<int>(parseUnsigned32(s, end, base));
}

namespace {

// Output of the formatter: keeps the first count - 1 bytes, counts them all.
struct CFormatSink {
  // Belongs to the caller and is not touched while count is 0.
  char* buffer;
  size_t count;
  // Includes the bytes that did not fit, so it may pass count.
  size_t length;

  void put(const char* text, size_t n) {
    // One byte stays reserved for the terminator: with count 4, "hello" stores "hel" and length
    // becomes 5, after which further text is only counted. finish then writes the 0 at index 3.
    if (count > 0 && length < count - 1) {
      size_t room = count - 1 - length;
      std::memcpy(buffer + length, text, n < room ? n : room);
    }
    length += n;
  }
  void finish() {
    if (count > 0) buffer[length < count - 1 ? length : count - 1] = 0;
  }
};

// A text that grows, in place up to 256 bytes and on the heap beyond; used
// for wide arguments and formats.
struct CByteText {
  char* data;
  size_t length;
  size_t capacity;
  char local[256];

  CByteText() : data(local), length(0), capacity(sizeof local) {}
  ~CByteText() {
    if (data != local) std::free(data);
  }
  bool reserve(size_t n) {
    if (n <= capacity) return true;
    size_t next = capacity * 2 > n ? capacity * 2 : n;
    // The local array cannot be handed to realloc, so the first growth allocates a block and
    // copies the text with its terminator. On failure data and capacity stay as they were, and the
    // old text remains valid.
    char* p = static_cast<char*>(data == local ? std::malloc(next) : std::realloc(data, next));
    if (!p) return false;
    if (data == local) std::memcpy(p, local, length + 1);
    data = p;
    capacity = next;
    return true;
  }
  bool append(const char* text, size_t n) {
    if (!reserve(length + n + 1)) return false;
    std::memcpy(data + length, text, n);
    length += n;
    data[length] = 0;
    return true;
  }

 private:
  // Not copyable: a copied data would point into the other object's local array, or at a heap
  // block that both destructors free.
  CByteText(const CByteText&);
  CByteText& operator=(const CByteText&);
};

// UTF-8 of a wide string; false for a value that is no scalar.
bool wideToUtf8(const wchar_t* text, long precision, CByteText& out) {
  out.append("", 0);
  for (; *text; ++text) {
    // As unsigned, a negative wchar_t becomes a large value and fails the range test too.
    unsigned int v = static_cast<unsigned int>(*text);
    if (v > 0x10FFFF) {
      errno = EILSEQ;
      return false;
    }
    unsigned char bytes[4];
    int n = v < 0x80 ? (bytes[0] = static_cast<unsigned char>(v), 1) : EncodeScalarToUtf8(v, bytes);
    // A precision counts bytes and never cuts a sequence.
    if (precision >= 0 && out.length + n > static_cast<size_t>(precision)) break;
    // The extra byte is for the terminator written after the loop.
    if (!out.reserve(out.length + n + 1)) return false;
    for (int i = 0; i < n; ++i) out.data[out.length++] = static_cast<char>(bytes[i]);
  }
  out.data[out.length] = 0;
  return true;
}

// readDirective uses these values as indices into lengthText, so both must keep the same order.
enum { LengthNone, LengthChar, LengthShort, LengthLong, LengthLongLong, LengthMax, LengthSize,
       LengthPtrdiff, LengthLongDouble };

// Formats one non-string directive with the C library.
template <class T>
bool formatWithCLibrary(CFormatSink& sink, const char* directive, T value) {
  char small[128];
  // snprintf returns the full length even when it had to cut the text, so a result of 128 or more
  // is formatted a second time into a block of that length plus the terminator.
  int n = std::snprintf(small, sizeof small, directive, value);
  if (n < 0) return false;
  if (static_cast<size_t>(n) < sizeof small) {
    sink.put(small, n);
    return true;
  }
  char* big = static_cast<char*>(std::malloc(n + 1));
  if (!big) return false;
  std::snprintf(big, n + 1, directive, value);
  sink.put(big, n);
  std::free(big);
  return true;
}

// Declared early for formatOne<int>. The unnamed namespaces inside Zent are one and the same here,
// so the definition further down matches.
int writeDecimal(char* out, int value);

template <class T>
bool formatOne(CFormatSink& sink, const char* directive, T value) {
  return formatWithCLibrary(sink, directive, value);
}

// A plain "%d" needs no C library.
template <>
bool formatOne<int>(CFormatSink& sink, const char* directive, int value) {
  // readDirective writes flags, width, precision and length into the text, so a bare "%d" means
  // that none was given.
  if (directive[1] == 'd' && directive[2] == 0) {
    char digits[12];
    sink.put(digits, writeDecimal(digits, value));
    return true;
  }
  return formatWithCLibrary(sink, directive, value);
}

bool formatText(CFormatSink& sink, const char* flags, size_t flagCount, int width, bool hasWidth,
                const char* text, size_t length) {
  // Width is measured in UTF-8 bytes: "é" takes two, so with width 5 it gets 3 spaces.
  size_t pad = hasWidth && width > 0 && static_cast<size_t>(width) > length ? width - length : 0;
  bool left = std::memchr(flags, '-', flagCount) != 0;
  if (!left)
    for (size_t i = 0; i < pad; ++i) sink.put(" ", 1);
  sink.put(text, length);
  if (left)
    for (size_t i = 0; i < pad; ++i) sink.put(" ", 1);
  return true;
}

}  // namespace

namespace {

// Numbers are written in the C locale on this thread only, whatever the
// process locale is; the process-wide locale is never touched.
class CCLocaleScope {
 public:
  CCLocaleScope() : m_saved(0) {
    // Made once, on first use, and kept from then on. If newlocale fails, m_saved stays 0 and
    // neither the constructor nor the destructor changes the locale.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (cLocale) m_saved = uselocale(cLocale);
  }
  ~CCLocaleScope() {
    if (m_saved) uselocale(m_saved);
  }

 private:
  locale_t m_saved;
};

// Writes a decimal number, returns the characters written (at most 11).
int writeDecimal(char* out, int value) {
  char digits[12];
  // Negating as unsigned also covers the smallest int, whose negative does not fit an int.
  unsigned int v = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  int n = 0;
  // Digits come out lowest first and are reversed below: -120 collects 0, 2, 1 and yields "-120".
  // The do loop gives the value 0 its one digit.
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  int written = 0;
  if (value < 0) out[written++] = '-';
  while (n > 0) out[written++] = digits[--n];
  return written;
}

}  // namespace

namespace {

// Since '0' is a flag, the width that readDirective parses after the flags never begins with it.
bool isFlag(char c) {
  switch (c) {
    case '-': case '+': case ' ': case '#': case '0': case '\'': case 'I': return true;
    default: return false;
  }
}

// One directive of a format, read from after its '%'.
struct CDirective {
  const char* start;  // the '%'
  // Points into the format itself and is not terminated; flagCount tells where it ends.
  const char* flags;
  size_t flagCount;
  int width;
  bool hasWidth;
  int precision;  // -1: none
  int length;
  char conversion;  // 0: the format ended inside the directive
  // The directive for the C library, with '*' replaced by the values.
  char text[64];
};

// Reads the directive at p (just after its '%'), taking '*' values from args;
// returns the position after it.
const char* readDirective(const char* start, const char* p, va_list* args, CDirective& d) {
  d.start = start;
  d.flags = p;
  while (isFlag(*p)) ++p;
  d.flagCount = p - d.flags;
  d.width = 0;
  d.hasWidth = false;
  if (*p == '*') {
    // Read through the pointer so that the caller's args moves on too. Width, precision and value
    // must be taken in this order, as they were passed.
    d.width = va_arg(*args, int);
    d.hasWidth = true;
    ++p;
  } else if (*p >= '0' && *p <= '9') {
    d.width = static_cast<int>(std::strtol(p, const_cast<char**>(&p), 10));
    d.hasWidth = true;
  }
  d.precision = -1;
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      // A negative value from '*' counts as no precision, because the later tests ask for 0 or
      // more.
      d.precision = va_arg(*args, int);
      ++p;
    } else {
      // Without digits, as in "%.f", strtol returns 0 and leaves p where it is, which makes the
      // precision 0.
      d.precision = static_cast<int>(std::strtol(p, const_cast<char**>(&p), 10));
    }
  }
  d.length = LengthNone;
  if (*p == 'h') {
    // For "hh" the inner ++p passes one h and the common ++p below the other.
    d.length = p[1] == 'h' ? (++p, LengthChar) : LengthShort;
    ++p;
  } else if (*p == 'l') {
    d.length = p[1] == 'l' ? (++p, LengthLongLong) : LengthLong;
    ++p;
  } else if (*p == 'q' || *p == 'L') {
    d.length = *p == 'L' ? LengthLongDouble : LengthLongLong;
    ++p;
  } else if (*p == 'j') {
    d.length = LengthMax, ++p;
  } else if (*p == 'z' || *p == 'Z') {
    d.length = LengthSize, ++p;
  } else if (*p == 't') {
    d.length = LengthPtrdiff, ++p;
  }
  d.conversion = *p;
  // d.text is still unset here, so the caller has to check conversion before using it, as
  // FormatUtf8 does.
  if (d.conversion == 0) return p;
  ++p;
  int n = 0;
  d.text[n++] = '%';
  // The cap keeps text within its 64 bytes: 16 up to here, 11 for the width, 11 for the point and
  // precision, 2 for the length, then the conversion and the terminator make 42 at most.
  for (size_t i = 0; i < d.flagCount && n < 16; ++i) d.text[n++] = d.flags[i];
  if (d.hasWidth) n += writeDecimal(d.text + n, d.width);
  if (d.precision >= 0) {
    d.text[n++] = '.';
    n += writeDecimal(d.text + n, d.precision);
  }
  static const char* const lengthText[] = {"", "hh", "h", "l", "ll", "j", "z", "t", "L"};
  for (const char* l = lengthText[d.length]; *l; ++l) d.text[n++] = *l;
  d.text[n++] = d.conversion;
  d.text[n] = 0;
  return p;
}

bool formatSigned(CFormatSink& sink, const CDirective& d, va_list* args) {
  switch (d.length) {
    case LengthLong: return formatOne(sink, d.text, va_arg(*args, long));
    case LengthLongLong:
    case LengthLongDouble: return formatOne(sink, d.text, va_arg(*args, long long));
    case LengthMax: return formatOne(sink, d.text, va_arg(*args, intmax_t));
    case LengthSize: return formatOne(sink, d.text, va_arg(*args, ssize_t));
    case LengthPtrdiff: return formatOne(sink, d.text, va_arg(*args, ptrdiff_t));
    // char and short arguments arrive promoted to int; the hh or h in d.text makes the C library
    // narrow them again.
    default: return formatOne(sink, d.text, va_arg(*args, int));
  }
}

bool formatUnsigned(CFormatSink& sink, const CDirective& d, va_list* args) {
  switch (d.length) {
    case LengthLong: return formatOne(sink, d.text, va_arg(*args, unsigned long));
    case LengthLongLong:
    case LengthLongDouble: return formatOne(sink, d.text, va_arg(*args, unsigned long long));
    case LengthMax: return formatOne(sink, d.text, va_arg(*args, uintmax_t));
    case LengthSize: return formatOne(sink, d.text, va_arg(*args, size_t));
    case LengthPtrdiff: return formatOne(sink, d.text, va_arg(*args, ptrdiff_t));
    default: return formatOne(sink, d.text, va_arg(*args, unsigned int));
  }
}

bool formatCharacter(CFormatSink& sink, const CDirective& d, va_list* args) {
  if (d.conversion == 'C' || d.length == LengthLong) {
    // Built as a string of one character so that wideToUtf8 and the padding of formatText can be
    // used for it.
    wchar_t wide[2] = {static_cast<wchar_t>(va_arg(*args, wint_t)), 0};
    CByteText text;
    return wideToUtf8(wide, -1, text) &&
           formatText(sink, d.flags, d.flagCount, d.width, d.hasWidth, text.data, text.length);
  }
  return formatOne(sink, d.text, va_arg(*args, int));
}

bool formatString(CFormatSink& sink, const CDirective& d, va_list* args) {
  if (d.conversion == 'S' || d.length == LengthLong) {
    const wchar_t* wide = va_arg(*args, const wchar_t*);
    CByteText text;
    // The precision goes to wideToUtf8, which stops between characters: with 2, "aé" yields only
    // "a", as é would bring the length to 3.
    return wideToUtf8(wide ? wide : L"(null)", d.precision, text) &&
           formatText(sink, d.flags, d.flagCount, d.width, d.hasWidth, text.data, text.length);
  }
  const char* narrow = va_arg(*args, const char*);
  if (!narrow) narrow = "(null)";
  // The text is measured to its end before the precision cuts it, so it must be zero-terminated
  // even when a precision is given.
  size_t n = std::strlen(narrow);
  if (d.precision >= 0 && n > static_cast<size_t>(d.precision)) n = d.precision;
  return formatText(sink, d.flags, d.flagCount, d.width, d.hasWidth, narrow, n);
}

void storeCount(const CDirective& d, size_t count, va_list* args) {
  void* target = va_arg(*args, void*);
  switch (d.length) {
    case LengthChar: *static_cast<signed char*>(target) = static_cast<signed char>(count); break;
    case LengthShort: *static_cast<short*>(target) = static_cast<short>(count); break;
    case LengthLong: *static_cast<long*>(target) = static_cast<long>(count); break;
    case LengthLongLong: *static_cast<long long*>(target) = static_cast<long long>(count); break;
    default: *static_cast<int*>(target) = static_cast<int>(count); break;
  }
}

// Writes one directive's value; false when it cannot be written.
bool formatDirective(CFormatSink& sink, const CDirective& d, const char* end, va_list* args) {
  switch (d.conversion) {
    case '%':
      sink.put("%", 1);
      return true;
    case 'd': case 'i':
      return formatSigned(sink, d, args);
    case 'u': case 'o': case 'x': case 'X':
      return formatUnsigned(sink, d, args);
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
      if (d.length == LengthLongDouble) return formatOne(sink, d.text, va_arg(*args, long double));
      return formatOne(sink, d.text, va_arg(*args, double));
    case 'p':
      return formatOne(sink, d.text, va_arg(*args, void*));
    case 'c': case 'C':
      return formatCharacter(sink, d, args);
    case 's': case 'S':
      return formatString(sink, d, args);
    case 'n':
      // The count stored includes bytes that no longer fitted the buffer.
      storeCount(d, sink.length, args);
      return true;
    case 'm': {
      const char* text = std::strerror(errno);
      return formatText(sink, d.flags, d.flagCount, d.width, d.hasWidth, text, std::strlen(text));
    }
    default:  // not a directive: written as it stands
      // No value is read for it, since its type is unknown.
      sink.put(d.start, end - d.start);
      return true;
  }
}

}  // namespace

int FormatUtf8(char* buffer, size_t count, const char* format, va_list arguments) {
  CCLocaleScope cLocale;
  CFormatSink sink = {buffer, count, 0};
  va_list args;
  // The copy leaves the caller's list untouched. It also gives a true va_list to take the address
  // of: where va_list is an array type, the parameter is only a pointer.
  va_copy(args, arguments);
  bool ok = true;
  const char* p = format;
  while (ok && *p) {
    if (*p != '%') {
      const char* q = p;
      while (*q && *q != '%') ++q;
      sink.put(p, q - p);
      p = q;
      continue;
    }
    CDirective directive;
    const char* start = p;
    p = readDirective(start, p + 1, &args, directive);
    if (directive.conversion == 0) {  // a lone '%' at the end is written as it stands
      sink.put(start, p - start);
      break;
    }
    ok = formatDirective(sink, directive, p, &args);
  }
  va_end(args);
  if (!ok) {
    // The buffer is terminated on failure as well, so it holds what was written up to the failed
    // directive.
    sink.finish();
    return -1;
  }
  sink.finish();
  // A larger count could not be returned as an int.
  if (sink.length > 0x7FFFFFFF) {
    errno = EOVERFLOW;
    return -1;
  }
  return static_cast<int>(sink.length);
}

namespace {

// Decodes zero-terminated UTF-8 into buffer (at most count units; with pad
// the rest zero-filled as wcsncpy does, else one 0 after the text when there
// is room); stops at the first ill-formed sequence.
void utf8ToWide(const char* text, wchar_t* buffer, size_t count, bool pad) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t available = std::strlen(text);
  size_t i = 0;
  while (i < count && available > 0) {
    if (*p < 0x80) {  // one byte, one character
      buffer[i++] = static_cast<wchar_t>(*p++);
      --available;
      continue;
    }
    // Goes in as the number of bytes that may be read, at most 4, the longest UTF-8 sequence. The
    // steps below rely on it coming back as the length of the decoded sequence.
    int n = static_cast<int>(available > 4 ? 4 : available);
    unsigned int scalar;
    if (!convertUtf8ToScalarValue(p, n, scalar)) break;
    buffer[i++] = static_cast<wchar_t>(scalar);
    p += n;
    available -= n;
  }
  if (!pad) {
    if (i < count) buffer[i] = 0;
    return;
  }
  for (; i < count; ++i) buffer[i] = 0;
}

int formatWide(wchar_t* buffer, size_t count, const wchar_t* format, va_list arguments, bool pad) {
  // Short formats and results (the common case) need no heap block.
  CByteText narrowFormat;
  // This failure returns before buffer is written, unlike a failure inside FormatUtf8, which
  // leaves an empty string.
  if (!wideToUtf8(format, -1, narrowFormat)) return -1;
  char local[512];
  // count also sizes the UTF-8 buffer in bytes. A wide character takes at least one byte, so the
  // narrow text never holds more characters than buffer has room for.
  char* narrow = count <= sizeof local ? local : static_cast<char*>(std::malloc(count));
  if (!narrow) {
    errno = ENOMEM;
    return -1;
  }
  int result = FormatUtf8(narrow, count, narrowFormat.data, arguments);
  if (count > 0) {
    // Discards the partial text of a failed directive.
    if (result < 0) narrow[0] = 0;
    utf8ToWide(narrow, buffer, count, pad);
  }
  if (narrow != local) std::free(narrow);
  return result;
}

}  // namespace

int vswprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list arguments) {
  // With padding the zeros run up to count, whatever the length of the text; FormatWideV stops
  // after one terminator.
  return formatWide(buffer, count, format, arguments, true);
}

int FormatWideV(wchar_t* buffer, size_t count, const wchar_t* format, va_list arguments) {
  return formatWide(buffer, count, format, arguments, false);
}

int swprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int result = vswprintf(buffer, count, format, arguments);
  va_end(arguments);
  return result;
}

size_t wcsftime(wchar_t* buffer, size_t count, const wchar_t* format, const struct tm* time) {
  CByteText narrowFormat;
  if (!wideToUtf8(format, -1, narrowFormat)) return 0;
  // malloc(0) may return null, which would look like a failed allocation.
  char* narrow = static_cast<char*>(std::malloc(count > 0 ? count : 1));
  if (!narrow) return 0;
  size_t result = std::strftime(narrow, count, narrowFormat.data, time);
  if (count > 0) {
    // strftime returns 0 when the text does not fit and then leaves the contents undefined, so
    // they must not be decoded.
    if (result == 0) narrow[0] = 0;
    utf8ToWide(narrow, buffer, count, true);
  }
  std::free(narrow);
  return result;
}

}  // namespace Zent

namespace {

wchar_t getUDigit(unsigned int digit) {
  if (digit > 35) ZENT_ASSERT_FAIL_AT("getUDigit", KERNEL32_SOURCE, 1199);
  // The largest digit, 35, gives 'A' + 25 = 'Z'.
  return digit < 10 ? static_cast<wchar_t>(L'0' + digit) : static_cast<wchar_t>(L'A' + digit - 10);
}

char getDigit(unsigned int digit) {
  if (digit > 35) ZENT_ASSERT_FAIL_AT("getDigit", KERNEL32_SOURCE, 1214);
  return digit < 10 ? static_cast<char>('0' + digit) : static_cast<char>('A' + digit - 10);
}

}  // namespace

wchar_t* _ui64tow(ULONGLONG value, wchar_t* buffer, int radix) {
  ZENT_ASSERT_AT(radix >= 1, "_ui64tow", KERNEL32_SOURCE, 1254);
  wchar_t area[66];
  // Digits come lowest first, so the area is filled from its end: 255 in radix 16 puts F at 65 and
  // at 64, leaving start at 64 and 2 digits. The longest case is radix 2 with 64 digits, for which
  // buffer needs 65 characters with the terminator.
  int start = 66;
  if (value == 0) {
    area[--start] = L'0';
  } else {
    while (value != 0) {
      ZENT_ASSERT_AT(start > 0, "_ui64tow", KERNEL32_SOURCE, 1263);
      area[--start] = getUDigit(static_cast<unsigned int>(value % radix));
      value /= radix;
    }
  }
  int digits = 66 - start;
  ZENT_ASSERT_AT(digits <= 65, "_ui64tow", KERNEL32_SOURCE, 1270);
  for (int i = 0; i < digits; ++i) buffer[i] = area[start + i];
  buffer[digits] = 0;
  return buffer;
}

wchar_t* _i64tow(LONGLONG value, wchar_t* buffer, int radix) {
  if (value < 0) {
    buffer[0] = L'-';
    // Negating as unsigned covers the smallest value too. The minus sign does not depend on the
    // radix: -255 in radix 16 gives "-FF".
    _ui64tow(0ull - static_cast<ULONGLONG>(value), buffer + 1, radix);
    return buffer;
  }
  return _ui64tow(static_cast<ULONGLONG>(value), buffer, radix);
}

char* _ui64toa(ULONGLONG value, char* buffer, int radix) {
  ZENT_ASSERT_AT(radix >= 1, "_ui64toa", KERNEL32_SOURCE, 1299);
  char area[66];
  // Takes the same steps as _ui64tow with char in place of wchar_t, so a change to one belongs in
  // the other.
  int start = 66;
  if (value == 0) {
    area[--start] = '0';
  } else {
    while (value != 0) {
      ZENT_ASSERT_AT(start > 0, "_ui64toa", KERNEL32_SOURCE, 1308);
      area[--start] = getDigit(static_cast<unsigned int>(value % radix));
      value /= radix;
    }
  }
  int digits = 66 - start;
  ZENT_ASSERT_AT(digits <= 65, "_ui64toa", KERNEL32_SOURCE, 1315);
  for (int i = 0; i < digits; ++i) buffer[i] = area[start + i];
  buffer[digits] = 0;
  return buffer;
}

DWORD CharLowerBuffW(LPWSTR buffer, DWORD count) {
  // The loop goes by count alone; a zero does not end it, and no terminator is needed.
  for (DWORD i = 0; i < count; ++i) buffer[i] = Zent::LowerCharRussian(buffer[i]);
  return count;
}

DWORD CharUpperBuffW(LPWSTR buffer, DWORD count) {
  for (DWORD i = 0; i < count; ++i) buffer[i] = Zent::UpperCharRussian(buffer[i]);
  return count;
}

LPWSTR CharLowerW(LPWSTR string) {
  // The string is changed in place, so it must be writable and zero-terminated.
  CharLowerBuffW(string, static_cast<DWORD>(Zent::wcslen(string)));
  return string;
}

LPWSTR CharUpperW(LPWSTR string) {
  CharUpperBuffW(string, static_cast<DWORD>(Zent::wcslen(string)));
  return string;
}

int WcCompareNoCase(const wchar_t* a, const wchar_t* b, int n) {
  ZENT_ASSERT_AT(a != 0 && b != 0, "WcCompareNoCase", KERNEL32_SOURCE, 1350);
  int i = 0;
  for (; i < n && a[i] != 0 && b[i] != 0; ++i) {
    wchar_t la = Zent::LowerCharRussian(a[i]);
    wchar_t lb = Zent::LowerCharRussian(b[i]);
    if (la != lb)
      return static_cast<int>(static_cast<unsigned int>(la) - static_cast<unsigned int>(lb));
  }
  // All n characters matched; returning here leaves a[n] and b[n] unread, so neither string needs
  // a terminator within n.
  if (i == n) return 0;
  // At least one string has ended: "ab" against "abc" gives 0 - 99 = -99, so the shorter one sorts
  // first.
  return static_cast<int>(static_cast<unsigned int>(a[i]) - static_cast<unsigned int>(b[i]));
}
