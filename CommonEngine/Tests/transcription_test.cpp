// The transcription font's text turned into phonetic symbols.
#include <gtest/gtest.h>

#include <string>

#include "TranscriptionMap.h"

namespace {

std::wstring ws(const Zent::CUnicodeString& s) { return std::wstring(s.GetText(), s.GetLength()); }

// Runs first: the map starts empty and the empty text does not fill it.
TEST(TranscriptionMapTest, ConvertsKeysAndDropsEverythingElse) {
  EXPECT_EQ(0, GetTranscriptionMapCount());
  EXPECT_EQ(L"", ws(ConvertTranscription(L"")));
  EXPECT_EQ(0, GetTranscriptionMapCount());

  struct Case {
    const wchar_t* text;
    const wchar_t* expected;
  } cases[] = {
      {L"\x040F\x00B5:", L"\x0283\x0061\x02D0"},
      {L"cat", L""},
      {L"ox", L"ox"},
      {L"0123456789", L"012345678"},
      {L" '(),-./;y", L" '()\x02CC-./;y"},
      {L"\x0405\x00B7\x0442", L"\x0153\x0303\x0251\x0303\x0254\x02D0"},
      // The key is the low 16 bits as a signed value: codes from 0x8000 drop,
      // higher planes whose low bits hit a key convert.
      {L"\xFF6F\x8000\x1006F\x1040F", L"\x006F\x0283"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ws(ConvertTranscription(c.text))) << ws(c.text);
  EXPECT_EQ(75, GetTranscriptionMapCount());
  ConvertTranscription(L"abc");
  InitTranscriptionMap();
  EXPECT_EQ(75, GetTranscriptionMapCount());
}

// Every byte the font uses, decoded through code page 1251, is a key.
TEST(TranscriptionMapTest, FontBytesThroughCodePage1251) {
  const unsigned char bytes[] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C,
                                 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5,
                                 0xB6, 0xB7, 0xBC, 0xBD, 0xBE, 0xBF, 0xF0, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xFC,
                                 0xFD};
  for (unsigned char b : bytes) {
    Zent::CUnicodeString decoded(reinterpret_cast<const char*>(&b), 1, 1251);
    ASSERT_EQ(1, decoded.GetLength()) << std::hex << int(b);
    Zent::CUnicodeString converted = ConvertTranscription(decoded);
    EXPECT_GE(converted.GetLength(), 1) << std::hex << int(b);
    EXPECT_LE(converted.GetLength(), 2) << std::hex << int(b);
  }
  EXPECT_EQ(L"\x0069\x02D0", ws(ConvertTranscription(Zent::CUnicodeString(L'\x0402', 1))));
}

}  // namespace
