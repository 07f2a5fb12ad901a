// Registry facts and translations of the code pages, on small fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodePageData.h"
#include "CodePages.h"
#include "Languages.h"
#include "AssertionProbe.h"

using namespace LangInfo;

namespace {

// Checks the code-page registry and the translations in both directions against small hand-written
// tables. Three helpers turn the pointer-and-count calls into functions on vectors, trimmed to the
// length the call reports or, for the one-byte form, to the input length. The registry tests walk
// the static buckets and question the lookups, and one of them ties the pages named by the
// language table to this registry. The translation tests loop over rows of input, page and
// expected output.
std::vector<unsigned> decode(const std::vector<unsigned char>& bytes, unsigned codePage) {
  std::vector<unsigned char> in(bytes);
  in.push_back(0xEE);  // never null, also for no input
  // Each character uses up at least one byte, so bytes.size() places are enough. The extra one
  // keeps out.data() from being null when there is no input.
  std::vector<wchar_t> out(bytes.size() + 1, 0);
  int n = TranslateCharToUnicode(in.data(), out.data(), static_cast<int>(bytes.size()), codePage);
  return std::vector<unsigned>(out.begin(), out.begin() + n);
}

// A character may take two bytes, so the buffer has room for that and the returned count trims it.
// In 932, {0x41, 0x3042} becomes 41 82 A0: two characters, n = 3.
std::vector<unsigned char> encodeBytes(const std::vector<unsigned>& chars, unsigned codePage, bool* all) {
  std::vector<wchar_t> in(chars.begin(), chars.end());
  std::vector<unsigned char> out(chars.size() * 2 + 1, 0xEE);
  int n = TranslateUnicodeToCharBytes(in.data(), static_cast<int>(in.size()), out.data(), codePage, all);
  out.resize(n);
  return out;
}

// This form returns whether everything could be encoded, not a length, as it fills one byte per
// character. The L'x' lies just past the counted text: a loop that ran one too far would put a
// byte over the last 0xEE, which the check below notices. It also keeps in.data() from being null
// for empty text.
std::vector<unsigned char> encodeBuffer(const std::vector<unsigned>& chars, unsigned codePage, bool* all) {
  std::vector<wchar_t> in(chars.begin(), chars.end());
  in.push_back(L'x');
  std::vector<unsigned char> out(chars.size() + 1, 0xEE);
  *all = TranslateUnicodeToChar(in.data(), out.data(), static_cast<int>(chars.size()), codePage);
  EXPECT_EQ(0xEE, out[chars.size()]) << "wrote past count";
  out.resize(chars.size());
  return out;
}

// The buckets must be consecutive slices of g_Records, so the row numbered seen is compared by
// address with the row the bucket shows. A page belongs in bucket CodePage % 53: 1252 is 23 * 53 +
// 33 and goes to bucket 33.
TEST(CodePageRegistry, HoldsSixtyRecordsInBucketOrder) {
  ASSERT_EQ(60u, CodePageData::g_RecordCount);
  unsigned seen = 0;
  for (unsigned b = 0; b < CodePageData::RegistryBuckets; ++b) {
    const CStaticMapBucket<CodePageData::CCodePageRecord>& bucket = CodePageData::g_RegistryBuckets[b];
    for (unsigned i = 0; i < bucket.Count; ++i) {
      const CodePageData::CCodePageRecord& r = bucket.First[i];
      EXPECT_EQ(b, r.CodePage % 53) << r.CodePage;
      EXPECT_EQ(&CodePageData::g_Records[seen], &r) << "rows of a bucket lie together, buckets in order";
      EXPECT_TRUE(IsCodePageSupported(r.CodePage));
      EXPECT_EQ(0x3Fu, r.DefaultChar);
      // With the next line this gives a page the table of its own width and not the other: a
      // one-byte page that also had DoubleBytePages would fail.
      EXPECT_EQ(r.MaxBytes == 1, r.SingleBytePages != 0) << r.CodePage;
      EXPECT_EQ(r.MaxBytes == 2, r.DoubleBytePages != 0) << r.CodePage;
      ++seen;
    }
  }
  EXPECT_EQ(60u, seen);
}

TEST(CodePageRegistry, KindsLengthsAndNames) {
  EXPECT_TRUE(CheckCodePageType(5002, CPK_Ansi));
  EXPECT_TRUE(CheckCodePageType(5002, CPK_Iso));
  EXPECT_FALSE(CheckCodePageType(5002, CPK_Oem));
  // Kinds out of range must answer false, not assert. In C++ a 32-bit shift by 32 or more is
  // undefined, and x86 would take 40 as 8 and 32 as 0, so a bit test without a range check could
  // show up here.
  EXPECT_FALSE(CheckCodePageType(5002, 40));
  EXPECT_FALSE(CheckCodePageType(5002, 32));
  EXPECT_TRUE(CheckCodePageType(932, CPK_Oem));
  EXPECT_TRUE(CheckCodePageType(5005, CPK_Other));
  EXPECT_TRUE(CheckCodePageType(10000, CPK_Macintosh));
  EXPECT_EQ(2u, GetMaxMultiByteLength(932));
  EXPECT_EQ(1u, GetMaxMultiByteLength(1252));
  EXPECT_EQ(2u, GetMaxMultiByteLength(10008));
  EXPECT_STREQ("Arabic_TransparentASMO", GetCodePageEnglishName(720));
  EXPECT_STREQ(L"MSG_TURKISH_MSDOS", GetCodePageDisplayName(857).GetName());
  EXPECT_STREQ(L"MSG_CODEPAGE_ARMENIAN", GetCodePageDisplayName(5002).GetName());
  EXPECT_EQ(0, GetCodePageDisplayName(5002).GetParameterCount());
  // Every display-name message is registered at load.
  for (unsigned i = 0; i < CodePageData::g_RecordCount; ++i) {
    const Zent::CMessageName* wanted = CodePageData::g_Records[i].DisplayName;
    // The search is by address: a second message object with the same text would not count as
    // registered.
    const Zent::CMessageName* m = Zent::GetFirstMessageName();
    while (m && m != wanted) m = m->GetNext();
    EXPECT_TRUE(m != 0) << CodePageData::g_Records[i].CodePage;
  }
  EXPECT_EQ(204u, GetCodePageCharset(1251));
  EXPECT_EQ(255u, GetCodePageCharset(437));
  EXPECT_EQ(0u, GetCodePageCharset(1252));
}

TEST(CodePageRegistry, UnregisteredPagesAndBadArgumentsAreAssertions) {
  const wchar_t* registry = L"LangInfo/SRC/CodePages";
  const wchar_t* translate = L"LangInfo/SRC/Unicode";
  unsigned char b[2] = {'a', 'b'};
  wchar_t w[2] = {L'a', L'b'};
  bool all = true;
  // 0 and 1 are the Win32 values CP_ACP and CP_OEMCP; 1200, 12000 and 65001 are UTF-16, UTF-32 and
  // UTF-8. None has a record, so callers must deal with them before these calls. Only
  // IsCodePageSupported may be asked about such a page.
  for (unsigned cp : {0u, 1u, 1200u, 12000u, 65001u, 28600u}) {
    SCOPED_TRACE(cp);
    EXPECT_FALSE(IsCodePageSupported(cp));
    EXPECT_ASSERTION_AT(CheckCodePageType(cp, 0), registry, 143);
    EXPECT_ASSERTION_AT(GetMaxMultiByteLength(cp), registry, 51);
    EXPECT_ASSERTION_AT(TranslateCharToUnicode(b, w, 1, cp), translate, 350);
    EXPECT_ASSERTION_AT(TranslateUnicodeToChar(w, b, 1, cp), translate, 265);
    EXPECT_ASSERTION_AT(TranslateUnicodeToCharBytes(w, 1, b, cp, &all), translate, 250);
  }
  // Page 1252 is registered, so just the null pointer or the negative count can be at fault. The
  // three cases share one number, 347, distinct from the 350 of an unregistered page.
  EXPECT_ASSERTION_AT(TranslateCharToUnicode(0, w, 1, 1252), translate, 347);
  EXPECT_ASSERTION_AT(TranslateCharToUnicode(b, 0, 1, 1252), translate, 347);
  EXPECT_ASSERTION_AT(TranslateCharToUnicode(b, w, -1, 1252), translate, 347);
  EXPECT_ASSERTION_AT(TranslateUnicodeToChar(0, b, 1, 1252), translate, 262);
  EXPECT_ASSERTION_AT(TranslateUnicodeToChar(w, 0, 1, 1252), translate, 262);
  EXPECT_ASSERTION_AT(TranslateUnicodeToChar(w, b, -1, 1252), translate, 262);
}

TEST(CodePageRegistry, EveryCodePageOfTheLanguageTableIsRegisteredWithItsKind) {
  unsigned named = 0;
  for (unsigned i = 0; i < GetLanguageCount(); ++i) {
    LANGID id = GetLanguageAt(i);
    for (unsigned kind = 0; kind < 5; ++kind) {
      DWORD cp = GetCodePage(id, kind);
      // 0 means that the language has no page of this kind, which is a valid answer and not a page
      // to look up.
      if (cp == 0) continue;
      ++named;
      ASSERT_TRUE(IsCodePageSupported(cp)) << "language " << id << " code page " << cp;
      EXPECT_TRUE(CheckCodePageType(cp, kind)) << "language " << id << " code page " << cp << " kind " << kind;
    }
  }
  // Guards against a loop that passes because it found nothing: there are 302 languages, so they
  // must name more than one page each on average.
  EXPECT_GT(named, 302u);
}

struct DecodeCase {
  std::vector<unsigned char> bytes;
  unsigned codePage;
  std::vector<unsigned> expected;
};

TEST(CodePageTranslate, Decoding) {
  // Decoding ends early, without an error, at a NUL, an undefined byte, a bad trail byte or a lead
  // byte left alone. {0x83, 0x65, 0x83} in 932 gives 0x30C6 and drops the last byte, so a caller
  // sees the loss only in the count.
  const DecodeCase cases[] = {
      {{0x41, 0x00, 0x42}, 1252, {0x41}},
      {{0xC0, 0xC1}, 1251, {0x0410, 0x0411}},
      {{0x8A}, 5000, {0x04E8}},
      {{0x81}, 1252, {0x0081}},
      {{0x83, 0x65, 0x83, 0x58, 0x83, 0x67}, 932, {0x30C6, 0x30B9, 0x30C8}},
      {{0x83, 0x65, 0x83}, 932, {0x30C6}},
      {{0x41, 0x83, 0x20, 0x42}, 932, {0x41}},  // stops at a bad trail byte
      {{0xF0, 0x40}, 932, {0xE000}},             // user-defined area
      {{0x80}, 936, {0x20AC}},
      {{0xA4, 0x40}, 950, {0x4E00}},
      {{0xB0, 0xA1}, 949, {0xAC00}},
      {{0x88, 0x61}, 1361, {0xAC00}},
      {{0x41, 0x00, 0x42}, 932, {0x41}},
      {{0x61, 0xD5, 0x62}, 857, {0x61}},         // undefined byte ends the translation
      {{0xA1, 0xA2}, 28597, {0x02BD, 0x02BC}},
      {{0xBD}, 10000, {0x2126}},
      {{0xDB, 0xBD}, 10079, {0x00A4, 0x2126}},
      {{0xA2, 0xB6, 0xFF}, 10007, {0x00A2, 0x2202, 0x00A4}},
      {{0x9C}, 10006, {0x00AD}},
      {{0x61, 0x81}, 869, {0x61, 0x81}},
      {{}, 1252, {}},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(c.expected, decode(c.bytes, c.codePage)) << c.codePage;
}

struct OwnByteCase {
  unsigned codePage;
  unsigned char byte;
  unsigned code;
};

TEST(CodePageTranslate, OwnPagesDecode) {
  const OwnByteCase cases[] = {
      {5001, 0xF3, 0x04E8}, {5001, 0x80, 0x0410}, {5006, 0x83, 0x04A0}, {5006, 0xC0, 0x0410},
      {5005, 0x80, 0x0905}, {5005, 0xD8, 0x093C}, {5005, 0xE7, 0x0963}, {5005, 0xE8, 0x00E8},
      {5005, 0x41, 0x0041}, {5007, 0x7F, 0x2260}, {5007, 0xFF, 0x221E}, {5007, 0xC1, 0x0391},
      {5007, 0xDE, 0x0664}, {5008, 0x80, 0x0660}, {5008, 0x8A, 0x06F0}, {5008, 0x93, 0x06F9},
      {5008, 0xE9, 0x00E9}, {5002, 0xA0, 0x00A0}, {5002, 0x80, 0x0020}, {5002, 0xA1, 0x2741},
      {5002, 0xFF, 0x055A}, {5003, 0x80, 0x0531}, {5003, 0xAD, 0x0577}, {5003, 0xE0, 0x0548},
      {5003, 0xFD, 0x0586}, {5003, 0x2D, 0x2014}, {5003, 0x41, 0x0041}, {5003, 0xB0, 0x2591},
      {5004, 0xAE, 0x00AB}, {5004, 0xAF, 0x00BB}, {5004, 0x80, 0x0531}, {5004, 0xB0, 0x221E},
      {5004, 0xFE, 0x055A}, {5000, 0xC0, 0x0410}, {5000, 0x9F, 0x04BB},
  };
  for (const OwnByteCase& c : cases) {
    std::vector<unsigned> got = decode({c.byte}, c.codePage);
    ASSERT_EQ(1u, got.size()) << c.codePage << " " << int(c.byte);
    EXPECT_EQ(c.code, got[0]) << c.codePage << " " << int(c.byte);
  }
  // In 5002 capital and small Armenian letters alternate. i = 0 reads B2 as 0x0531 and B3 as
  // 0x0561; the last, i = 0x25, reads FC as 0x0556 and FD as 0x0586.
  for (unsigned i = 0; i < 0x26; ++i) {
    EXPECT_EQ(std::vector<unsigned>{0x0531 + i}, decode({static_cast<unsigned char>(0xB2 + 2 * i)}, 5002));
    EXPECT_EQ(std::vector<unsigned>{0x0561 + i}, decode({static_cast<unsigned char>(0xB3 + 2 * i)}, 5002));
  }
}

struct EncodeCase {
  std::vector<unsigned> chars;
  unsigned codePage;
  std::vector<unsigned char> expected;
  bool all;
};

TEST(CodePageTranslate, EncodingStringForm) {
  // What a page lacks becomes '?' and turns the flag false, but the rest is still encoded. U+0000
  // is treated this way too: {0x0000, 0x41} gives '?' and 0x41, whereas in decoding a NUL ends the
  // text.
  const EncodeCase cases[] = {
      {{0x20AC}, 1252, {0x80}, true},
      {{0x0416, 0x41}, 1252, {'?', 0x41}, false},
      {{0x3042}, 932, {0x82, 0xA0}, true},
      {{0x41, 0x3042, 0x0416}, 932, {0x41, 0x82, 0xA0, 0x84, 0x47}, true},
      {{0x28}, 5002, {0xA5}, true},
      {{0x29, 0x2C, 0x2E}, 5002, {0xA4, 0xAB, 0xA9}, true},
      {{0x20}, 5002, {0x20}, true},
      {{0x2026, 0x2013, 0x055A}, 5002, {0xAE, 0xAC, 0xFE}, true},
      {{0x055A}, 5003, {0xFE}, true},
      {{0x055A, 0x2014, 0x2013, 0x00AB, 0x00BB, 0x2026}, 5004, {0xFE, 0x2D, 0x5F, 0xAE, 0xAF, 0xDE}, true},
      {{0x0000, 0x41}, 1252, {'?', 0x41}, false},
      {{0x0000}, 932, {'?'}, false},
      {{0x1F600}, 1252, {'?'}, false},
      {{0x2713}, 1251, {'?'}, false},
      {{0x20AC}, 936, {0x80}, true},
      {{0x00E9}, 10000, {0x8E}, true},
  };
  for (const EncodeCase& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag unset fails.
    bool all = !c.all;
    EXPECT_EQ(c.expected, encodeBytes(c.chars, c.codePage, &all)) << c.codePage;
    EXPECT_EQ(c.all, all) << c.codePage;
  }
}

// A character needing two bytes cannot fit here, so 0x3042 in 932 gives '?' and false, though the
// string form encodes it as 82 A0. 0xFF61 has the single byte A1 and passes. Empty text loses
// nothing and answers true.
TEST(CodePageTranslate, EncodingBufferFormWritesOneBytePerCharacter) {
  const EncodeCase cases[] = {
      {{0x20AC}, 1252, {0x80}, true},
      {{0x0416, 0x41, 0xE9}, 1252, {'?', 0x41, 0xE9}, false},
      {{0x3042}, 932, {'?'}, false},
      {{0x41, 0xFF61}, 932, {0x41, 0xA1}, true},
      {{0x28, 0x20, 0x2026}, 5002, {0xA5, 0x20, 0xAE}, true},
      {{0x0000}, 1251, {'?'}, false},
      {{0x61, 0x0416, 0x20AC}, 1251, {0x61, 0xC6, 0x88}, true},
      {{}, 1252, {}, true},
  };
  for (const EncodeCase& c : cases) {
    bool all = !c.all;
    EXPECT_EQ(c.expected, encodeBuffer(c.chars, c.codePage, &all)) << c.codePage;
    EXPECT_EQ(c.all, all) << c.codePage;
  }
}

}  // namespace
