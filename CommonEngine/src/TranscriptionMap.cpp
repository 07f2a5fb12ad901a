/*
 * Converts text typed in a phonetic font's byte codes, as seen through code page 1251, into
 * Unicode phonetic symbols. A constant table is copied into a shared hash map, and conversion
 * looks up each character there and joins the results. Filling happens on demand, so callers need
 * not run the initialiser first.
 */
#include "TranscriptionMap.h"

#include "Map.h"

namespace {

// Text may hold several characters, so one font code can expand: 0x0402 becomes U+0069 followed by
// U+02D0.
struct CTranscriptionRow {
  int Key;
  const wchar_t* Text;
};

// Keys are what code page 1251 gives for the font's byte codes.
const CTranscriptionRow TranscriptionRows[] = {
    {0x0020, L"\x0020"}, {0x0027, L"\x0027"}, {0x0028, L"\x0028"}, {0x0029, L"\x0029"},
    {0x002C, L"\x02CC"}, {0x002D, L"\x002D"}, {0x002E, L"\x002E"}, {0x002F, L"\x002F"},
    {0x0030, L"\x0030"}, {0x0031, L"\x0031"}, {0x0032, L"\x0032"}, {0x0033, L"\x0033"},
    {0x0034, L"\x0034"}, {0x0035, L"\x0035"}, {0x0036, L"\x0036"}, {0x0037, L"\x0037"},
    {0x0038, L"\x0038"}, {0x003A, L"\x02D0"}, {0x003B, L"\x003B"}, {0x006F, L"\x006F"},
    {0x0078, L"\x0078"}, {0x0079, L"\x0079"}, {0x0402, L"\x0069\x02D0"}, {0x0403, L"\x0251\x02D0"},
    {0x201A, L"\x0254\x02D0"}, {0x0453, L"\x0075\x02D0"}, {0x201E, L"\x0259\x02D0"}, {0x2026, L"\x028C"},
    {0x2020, L"\x0259"}, {0x2021, L"\x00E6"}, {0x20AC, L"\x0254"}, {0x2030, L"\x00F0"},
    {0x0409, L"\x0292"}, {0x2039, L"\x02A4"}, {0x040A, L"\x014B"}, {0x040C, L"\x0075"},
    {0x040B, L"\x03B8"}, {0x040F, L"\x0283"}, {0x0452, L"\x0076"}, {0x2018, L"\x0251"},
    {0x00A0, L"\x02A7"}, {0x040E, L"\x0069"}, {0x045E, L"\x0065"}, {0x0408, L"\x0070"},
    {0x00A4, L"\x0062"}, {0x0490, L"\x006D"}, {0x00A6, L"\x0077"}, {0x00A7, L"\x0066"},
    {0x00A9, L"\x0073"}, {0x0404, L"\x007A"}, {0x00AB, L"\x0074"}, {0x00AC, L"\x0064"},
    {0x00AD, L"\x006E"}, {0x00AE, L"\x006C"}, {0x0407, L"\x0072"}, {0x00B0, L"\x006B"},
    {0x00B1, L"\x0067"}, {0x0406, L"\x0068"}, {0x0456, L"\x006A"}, {0x0491, L"\x025B"},
    {0x00B5, L"\x0061"}, {0x00B6, L"\x028A"}, {0x00B7, L"\x0251\x0303"}, {0x0458, L"\x0153"},
    {0x0405, L"\x0153\x0303"}, {0x0455, L"\x012D"}, {0x0457, L"\x0265"}, {0x0440, L"\x00F5"},
    {0x0442, L"\x0254\x02D0"}, {0x0443, L"\x00F8"}, {0x0444, L"\x016D"}, {0x0445, L"\x025B\x0303"},
    {0x0446, L"\x00E7"}, {0x044C, L"\x0251\x0303"}, {0x044D, L"\x026A"},
};
// Adding or removing a row stops the build until this number is changed too.
static_assert(sizeof(TranscriptionRows) / sizeof(TranscriptionRows[0]) == 75, "75 font codes");

// Built on first call, so it is usable even during static initialisation elsewhere; the map is
// never deleted, so no destructor runs on it at exit.
Zent::CMap<int, Zent::CUnicodeString>& transcriptionMap() {
  static Zent::CMap<int, Zent::CUnicodeString>* map = new Zent::CMap<int, Zent::CUnicodeString>(31);
  return *map;
}

bool mapFilled = false;

}  // namespace

void InitTranscriptionMap() {
  Zent::CMap<int, Zent::CUnicodeString>& map = transcriptionMap();
  for (const CTranscriptionRow& row : TranscriptionRows) map.Set(row.Key, row.Text);
  mapFilled = true;
}

// Does not trigger the fill, unlike conversion.
int GetTranscriptionMapCount() { return transcriptionMap().GetCount(); }

Zent::CUnicodeString ConvertTranscription(const Zent::CUnicodeString& text) {
  Zent::CUnicodeString result;
  Zent::CMap<int, Zent::CUnicodeString>& map = transcriptionMap();
  for (int i = 0; i < text.GetLength(); ++i) {
    // Checked inside the loop, so empty text returns without filling the map.
    if (!mapFilled) InitTranscriptionMap();
    // The font's codes are 16-bit: the key is the low half read as signed.
    int key = static_cast<short>(static_cast<unsigned int>(text[i]) & 0xFFFF);
    // A character without a row adds nothing to the result. Codes from 0x8000 up turn negative,
    // e.g. 0xF020 gives -4064, and match no key in the table.
    if (const Zent::CUnicodeString* converted = map.Find(key)) result += *converted;
  }
  return result;
}
