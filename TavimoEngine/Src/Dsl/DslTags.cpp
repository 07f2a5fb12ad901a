/*
 * Turns the text of one tag into a CTagInfo: id, name, extension and parameters, or an error
 * message. ParseTag trims the text, splits off the name, looks it up in the description and hands
 * the rest to parseTagParameters, which cuts it into parts and checks each one. A static table
 * gives every id its name, and CTagDescription derives from it two parallel arrays for binary
 * search and the character classes. The description has to be initialized before anything is
 * parsed. Whether a tag may stand where it does is decided later by the tag handlers.
 */
#include "DslTags.h"

#include "Assert.h"
#include "MessageTexts.h"
#include "StringsCompare.h"
#include "ZentString.h"

namespace TavimoNamespace {

// As with the handlers' messages, the number has to match the count of texts passed when the
// message is formatted.
ZENT_MESSAGE(MSG_DSL_TAG_NAME_MISSED, 0);
ZENT_MESSAGE(MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_NAME, 1);
ZENT_MESSAGE(MSG_DSL_UNKNOWN_TAG_NAME, 1);
ZENT_MESSAGE(MSG_DSL_UNCLOSED_QUOTATION_MARKS_IN_TAG_PARAMETERS_STRING, 1);
ZENT_MESSAGE(MSG_DSL_INVALID_FORMAT_OF_TAG_PARAMETERS, 1);
ZENT_MESSAGE(MSG_DSL_PROHIBITED_USE_OF_QUOTE_MARKS_IN_TAG_PARAMETER, 1);
ZENT_MESSAGE(MSG_DSL_EMPTY_TAG_PARAMETER_NAME, 1);
ZENT_MESSAGE(MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_PARAMETER_NAME, 1);
ZENT_MESSAGE(MSG_DSL_EMPTY_TAG_PARAMETER_VALUE, 1);
ZENT_MESSAGE(MSG_DSL_INVALID_FORMAT_OF_ONE_TAG_PARAMETER, 1);
ZENT_MESSAGE(MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_PARAMETER_VALUE, 1);

namespace {

const wchar_t quote = L'"';

// Names by id. The 19 pairs fill entries 1 to 38, opening tags at odd ids and closing tags at even
// ones: "trn", at index 9, gets id 19 and "/trn" gets 20.
struct CTagTable {
  CTagTableEntry entries[TagTableSize];
  CTagTable() {
    // The order decides the ids, so a name inserted in the middle would shift all later ones away
    // from the ids the handlers are registered under.
    static const wchar_t* const openingNames[] = {L"b",   L"i",   L"u",   L"c",    L"*",   L"s",  L"t",
                                                  L"m",   L"p",   L"trn", L"ex",   L"com", L"!trs", L"url",
                                                  L"ref", L"lang", L"sub", L"sup", L"'"};
    entries[0].id = 0;
    for (int i = 0; i < 19; ++i) {
      entries[2 * i + 1].id = 2 * i + 1;
      entries[2 * i + 1].name = openingNames[i];
      entries[2 * i + 2].id = 2 * i + 2;
      entries[2 * i + 2].name = Zent::CUnicodeString(L"/") + openingNames[i];
    }
  }
};

// Built on the first tag read; its strings come from the process-wide pools.
const CTagTable& tagTable() {
  static CTagTable table;
  return table;
}

bool fail(CTagInfo& info, const Zent::CMessageName& message) {
  info.message = Zent::GetMessageText(message);
  return false;
}

bool fail(CTagInfo& info, const Zent::CMessageName& message, const Zent::CUnicodeString& parameter) {
  info.message = Zent::FormatMessageText(message, parameter);
  return false;
}

bool hasQuote(const Zent::CUnicodeString& text) { return text.FindChar(quote) >= 0; }

// An empty text passes; callers that need at least one character test for that first.
bool allIn(const CCharClass& chars, const Zent::CUnicodeString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (!chars.Has(static_cast<unsigned int>(text[i]))) return false;
  return true;
}

// The whole part is passed along so that the message can show the parameter as it was written.
bool checkParameterName(const CTagDescription& description, const Zent::CUnicodeString& name,
                        const Zent::CUnicodeString& part, CTagInfo& info) {
  if (name.IsEmpty()) return fail(info, MSG_DSL_EMPTY_TAG_PARAMETER_NAME, part);
  if (hasQuote(name)) return fail(info, MSG_DSL_PROHIBITED_USE_OF_QUOTE_MARKS_IN_TAG_PARAMETER, part);
  if (!allIn(description.ParameterNameChars(), name))
    return fail(info, MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_PARAMETER_NAME, part);
  return true;
}

// Checks a value with its outer quotes already removed. Quoted values may hold any character
// except a quote; unquoted ones are held to the parameter class.
bool checkParameterValue(const CTagDescription& description, const Zent::CUnicodeString& value, bool quoted,
                         const Zent::CUnicodeString& part, CTagInfo& info) {
  if (value.IsEmpty()) return fail(info, MSG_DSL_EMPTY_TAG_PARAMETER_VALUE, part);
  if (hasQuote(value)) return fail(info, MSG_DSL_PROHIBITED_USE_OF_QUOTE_MARKS_IN_TAG_PARAMETER, part);
  if (quoted) return true;
  // Meets a second "=", as in "name=a=b"; tested before the character class so that it gets the
  // more exact message.
  if (value.FindChar(L'=') >= 0) return fail(info, MSG_DSL_INVALID_FORMAT_OF_ONE_TAG_PARAMETER, part);
  if (!allIn(description.ParameterNameChars(), value))
    return fail(info, MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_PARAMETER_VALUE, part);
  return true;
}

// Splits a part at its first "=". Without one the part is a nameless value, and such a value may
// not be quoted.
bool parseParameter(const CTagDescription& description, const Zent::CUnicodeString& part,
                    CTagParameter& parameter, CTagInfo& info) {
  const int equals = part.FindChar(L'=');
  if (equals < 0) {
    parameter.name.Empty();
    parameter.value = part;
    return checkParameterValue(description, part, false, part, info);
  }
  // Blanks around "=" were left in the part by splitParameters, so they are trimmed here from both
  // sides.
  parameter.name = part.Mid(0, equals);
  parameter.name.TrimRight();
  parameter.value = part.Mid(equals + 1, part.GetLength() - equals - 1);
  parameter.value.TrimLeft();
  if (!checkParameterName(description, parameter.name, part, info)) return false;
  // The name is known to hold no quote by now, so any quote in the part belongs to the value.
  if (!hasQuote(part)) return checkParameterValue(description, parameter.value, false, part, info);
  // A reference to the field itself, so it is not to be read as the quoted text once the field is
  // assigned below.
  const Zent::CUnicodeString& v = parameter.value;
  // The quotes have to enclose the whole value: "a" in quotes passes, while a quoted piece
  // followed by more letters does not.
  if (v.GetLength() < 2 || v[0] != quote || v[v.GetLength() - 1] != quote)
    return fail(info, MSG_DSL_PROHIBITED_USE_OF_QUOTE_MARKS_IN_TAG_PARAMETER, part);
  // Strips the outer pair. An empty pair of quotes leaves an empty value, which the next check
  // refuses.
  parameter.value = v.Mid(1, v.GetLength() - 2);
  return checkParameterValue(description, parameter.value, true, part, info);
}

// Parts end at blanks outside quotes; a blank next to "=" stays in its part.
// Runs of blanks make no empty parts.
bool splitParameters(const Zent::CUnicodeString& text, Zent::CArray<Zent::CUnicodeString>& parts,
                     CTagInfo& info) {
  bool inQuotes = false;
  Zent::CUnicodeString current;
  const int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    const wchar_t c = text[i];
    if (c == quote) {
      inQuotes = !inQuotes;
    } else if (c == L' ' && !inQuotes) {
      // Keeps dict = "My Words" together as one part: the blanks beside "=" are kept by this test
      // and the one inside by inQuotes.
      const bool nextToEquals = (i > 0 && text[i - 1] == L'=') || (i + 1 < n && text[i + 1] == L'=');
      if (!nextToEquals) {
        if (!current.IsEmpty()) parts.Add(current);
        current.Empty();
        continue;
      }
    }
    // Quotes are copied as well, since parseParameter needs them to tell a quoted value from a
    // plain one.
    current += c;
  }
  if (inQuotes) return fail(info, MSG_DSL_UNCLOSED_QUOTATION_MARKS_IN_TAG_PARAMETERS_STRING, text);
  // The last part has no blank after it to end it, so it is added here.
  if (!current.IsEmpty()) parts.Add(current);
  return true;
}

bool isNameSeparator(wchar_t c) { return c == L' ' || c == L'\t' || c == 0xA0; }

// Up to 8 characters below 128, 7 bits each from the top: keys compare as
// their names do, a shorter name before the longer ones it begins. 0 for a
// name that does not fit.
unsigned long long packedName(const wchar_t* name, int length) {
  // Eight characters of 7 bits take 56 bits, which fits the 64-bit key.
  if (length > 8) return 0;
  unsigned long long key = 0;
  for (int i = 0; i < 8; ++i) {
    const unsigned int c = i < length ? static_cast<unsigned int>(name[i]) : 0;
    // A NUL inside the name is refused because it would look like the padding, and "b" followed by
    // NUL would get the key of "b".
    if (c >= 128 || (i < length && c == 0)) return 0;
    // Padding shifts short names to the top as well: "b" ends up as 0x62 shifted left by 49.
    key = (key << 7) | c;
  }
  return key;
}

}  // namespace

// The array is indexed by tag id; entry 0 is no tag.
const CTagTableEntry* GetTagTable() { return tagTable().entries; }

void CTagInfo::Clear() {
  id = 0;
  name.Empty();
  extension.Empty();
  parameters.RemoveAll();
  message.Empty();
}

// Builds a set of 8-bit codes as 256 bits in eight words. The code's upper bits pick the word and
// its lower five the bit: "a" is 97, so word 3, bit 1.
CCharClass::CCharClass(const char* members) {
  Clear();
  for (const char* p = members; *p; ++p) {
    // The cast keeps codes from 128 up positive where char is signed; a negative one would index
    // far outside m_bits.
    const unsigned int c = static_cast<unsigned char>(*p);
    m_bits[c >> 5] |= 1u << (c & 31);
  }
}

void CCharClass::Clear() {
  for (unsigned int& word : m_bits) word = 0;
}

void CCharClass::Add(const CCharClass& other) {
  for (int i = 0; i < 8; ++i) m_bits[i] |= other.m_bits[i];
}

// Does its work once; later calls return at the flag, which is set last.
void CTagDescription::Initialize() {
  if (m_initialized) return;
  const CTagTableEntry* table = GetTagTable();
  m_sorted.RemoveAll();
  for (int i = 1; i < TagTableSize; ++i) {
    int at = m_sorted.GetSize();
    while (at > 0 && m_sorted[at - 1].name.CompareNoCase(table[i].name) > 0) --at;
    // m_sorted is ordered without regard to case, as FindTag needs; the ids travel with the
    // entries.
    m_sorted.InsertAt(at, table[i]);
  }
  m_keys.RemoveAll();
  for (int i = 0; i < m_sorted.GetSize(); ++i) {
    const Zent::CUnicodeString& name = m_sorted[i].name;
    // m_keys[i] belongs to m_sorted[i], so an index found in either array is valid for both.
    m_keys.Add(packedName(name.GetText(), name.GetLength()));
    // FindTagName searches by key in an order made by CompareNoCase, so both orders have to agree.
    // The test also catches duplicate names and names that cannot be packed.
    ZENT_ASSERT(m_keys[i] != 0 && (i == 0 || m_keys[i - 1] < m_keys[i]));
  }
  m_nameChars = CCharClass("/*!abcdefghijklmnopqrstuvwxyz'");
  m_digitChars = CCharClass("0123456789");
  m_tagChars = m_nameChars;
  m_tagChars.Add(m_digitChars);
  // Narrower than the tag class: "/", "*", "!" and "'" are not allowed in parameter names or
  // unquoted values.
  m_parameterChars = CCharClass("abcdefghijklmnopqrstuvwxyz0123456789");
  m_initialized = true;
}

// Ignores case and returns an index into the sorted array, not a tag id; -1 when the name is
// unknown.
int CTagDescription::FindTag(const Zent::CUnicodeString& name) const {
  int low = 0, high = m_sorted.GetSize() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = m_sorted[middle].name.CompareNoCase(name);
    if (c == 0) return middle;
    if (c < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

// Fills in a tag from its id without parsing. An id outside the table leaves the info cleared.
void InitTagInfo(int id, CTagInfo& info) {
  info.Clear();
  if (id < 0 || id >= TagTableSize) return;
  info.id = id;
  info.name = GetTagTable()[id].name;
}

// Does the work of FindTag on characters in place, without making a string. It compares exact
// codes, so case matters here.
int CTagDescription::FindTagName(const wchar_t* name, int length) const {
  const unsigned long long key = packedName(name, length);
  if (key == 0) return -1;
  int low = 0, high = m_keys.GetSize() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (m_keys[middle] == key) return middle;
    if (m_keys[middle] < key)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

namespace {

// Characters where they lie, NULs included.
Zent::CUnicodeString piece(const wchar_t* text, int length) {
  Zent::CUnicodeString s;
  s.SetString(text, length);
  return s;
}

// The 8-bit code of each character below 128 in the code page of the
// default comparison language (-1 where it has none), found once through the
// same conversion that checks any other name.
struct CAsciiCodes {
  int code[128];
  CAsciiCodes() {
    for (int c = 0; c < 128; ++c) {
      Zent::CString ansi;
      const bool converted = UnicodeToAnsi(Zent::CUnicodeString(static_cast<wchar_t>(c), 1), ansi, DefaultLanguageId);
      // The cast gives codes 0 to 255, which keeps -1 free to mean that no single-byte code
      // exists.
      code[c] = converted && ansi.GetLength() == 1 ? static_cast<unsigned char>(ansi.GetText()[0]) : -1;
    }
  }
};

// Every character of the name is a tag character in that code page.
bool hasTagCharsOnly(const CTagDescription& description, const wchar_t* name, int length) {
  bool ascii = true;
  for (int i = 0; i < length && ascii; ++i) ascii = static_cast<unsigned int>(name[i]) < 128;
  if (ascii) {
    // Made at the first name of plain ASCII characters; later names need no conversion, just a
    // table lookup.
    static const CAsciiCodes codes;
    for (int i = 0; i < length; ++i) {
      const int code = codes.code[name[i]];
      if (code < 0 || !description.TagChars().Has(static_cast<unsigned int>(code))) return false;
    }
    return true;
  }
  Zent::CString ansi;
  // A different length would mean that characters and bytes no longer correspond one to one.
  if (!UnicodeToAnsi(piece(name, length), ansi, DefaultLanguageId) || ansi.GetLength() != length)
    return false;
  for (int i = 0; i < ansi.GetLength(); ++i)
    if (!description.TagChars().Has(static_cast<unsigned char>(ansi.GetText()[i]))) return false;
  return true;
}

}  // namespace

// Works on the text where it lies: only the pieces a tag keeps become
// strings of their own.
bool ParseTag(const CTagDescription& description, const Zent::CUnicodeString& text, CTagInfo& info) {
  info.Clear();
  const wchar_t* tag = text.GetText();
  // The end is trimmed first. Text of nothing but white space leaves begin and end both at 0, and
  // the empty name is then reported as missing.
  int begin = 0, end = text.GetLength();
  while (end > 0 && Zent::IsWhiteSpace(tag[end - 1])) --end;
  while (begin < end && Zent::IsWhiteSpace(tag[begin])) ++begin;
  int split = begin;
  while (split < end && !isNameSeparator(tag[split])) ++split;
  const wchar_t* name = tag + begin;
  const int length = split - begin;
  if (length == 0) return fail(info, MSG_DSL_TAG_NAME_MISSED);

  // Checked in the code page of the default comparison language.
  if (!hasTagCharsOnly(description, name, length))
    return fail(info, MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_NAME, piece(name, length));

  // Splits the name into its leading name characters and the digits after them: "m12" gives "m"
  // and "12".
  int run = 0;
  while (run < length && description.TagNameChars().Has(static_cast<unsigned int>(name[run]))) ++run;
  if (run == 0) return fail(info, MSG_DSL_UNKNOWN_TAG_NAME, piece(name, length));
  // Whatever follows the run has to be digits to the end, so "sub2a" is an unknown tag, not "sub"
  // with an odd extension.
  for (int i = run; i < length; ++i)
    if (!description.TagDigitChars().Has(static_cast<unsigned int>(name[i])))
      return fail(info, MSG_DSL_UNKNOWN_TAG_NAME, piece(name, length));
  const int found = description.FindTagName(name, run);
  if (found < 0) return fail(info, MSG_DSL_UNKNOWN_TAG_NAME, piece(name, length));
  // Set before the parameters are read, so after a parameter error the id is already filled in;
  // callers have to go by the return value.
  info.id = description.GetId(found);
  info.name = GetTagTable()[info.id].name;
  if (run < length) info.extension.SetString(name + run, length - run);
  // Skips the one separator after the name: in "c red" split is 1 and the three characters from 2
  // on are passed.
  if (split + 1 < end) return parseTagParameters(description, piece(tag + split + 1, end - split - 1), info);
  return true;
}

// Adds the parameters to info in the order written and stops at the first bad one; those before it
// stay in the list.
bool parseTagParameters(const CTagDescription& description, const Zent::CUnicodeString& parameters,
                        CTagInfo& info) {
  Zent::CArray<Zent::CUnicodeString> parts;
  if (!splitParameters(parameters, parts, info)) return false;
  // Remembered across the loop so that both orders are refused: "red name=a" as well as "name=a
  // red".
  bool seenNameless = false;
  for (int i = 0; i < parts.GetSize(); ++i) {
    CTagParameter parameter;
    if (!parseParameter(description, parts[i], parameter, info)) return false;
    if (parameter.name.IsEmpty()) seenNameless = true;
    // A nameless parameter is only accepted as the one parameter of the tag.
    if (seenNameless && info.parameters.GetSize() > 0)
      return fail(info, MSG_DSL_INVALID_FORMAT_OF_TAG_PARAMETERS, parameters);
    parameter.flag = 1;
    info.parameters.Add(parameter);
  }
  return true;
}

}  // namespace TavimoNamespace
