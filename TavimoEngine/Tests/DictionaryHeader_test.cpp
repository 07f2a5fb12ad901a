/*
 * Loads dictionary headers from fixtures and from files made on the spot, and checks which are
 * accepted, what their fields hold and how long they measure. LoadError does the file work: it
 * opens the path, runs Load through CheckErrorOf and hands back the check error's message, or
 * null. The header belongs to the caller, so its fields can be examined after the file is gone.
 * Other tests skip the disk and set fields directly, m_version first of all, because the major
 * version decides which parts are measured and how the checksum is formed.
 */
#include <gtest/gtest.h>

#include "CRCCalculator.h"
#include "DictionaryHeader.h"
#include "DictionaryTestUtil.h"
#include "Exception.h"
#include "File.h"

using namespace DictTest;
using namespace TavimoNamespace;

namespace {

// Loads a header from a file; the message of the check error it raises.
const Zent::CMessageName* LoadError(const std::string& path, CDictionaryHeader& header,
                                    Zent::CUnicodeString* parameter = 0) {
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. Load is therefore
  // still tried when the open fails.
  Zent::CFile file;
  EXPECT_TRUE(file.Open(Wide(path), Zent::CFile::OF_Read | Zent::CFile::OF_ShareDenyWrite)) << path;
  return CheckErrorOf([&] { header.Load(file); }, parameter);
}

}  // namespace

TEST(CrcCalculator, TableAndRunningValue) {
  const unsigned int* table = CCRCCalculator::GetHeaderTable();
  EXPECT_EQ(0u, table[0]);
  EXPECT_EQ(0xA9D3E6A6u, table[1]);
  EXPECT_EQ(0x5766D0FBu, table[2]);
  CCRCCalculator bytes, words;
  const unsigned char data[8] = {1, 2, 3, 4, 0xFF, 0xEE, 0xDD, 0xCC};
  bytes.Add(data, 8);
  // Adding a word must equal adding its four bytes lowest first: 01 02 03 04 is 0x04030201.
  words.Add(0x04030201u);
  words.Add(0xCCDDEEFFu);
  EXPECT_EQ(bytes.GetValue(), words.GetValue());
  CCRCCalculator one;
  one.Add(data, 1);
  // With a start value of 0 the first byte, 1, picks table[1] directly and nothing else is mixed
  // in.
  EXPECT_EQ(table[1], one.GetValue());  // start value 0, no inversion
}

TEST(DictionaryHeader, AcceptedAndRefusedFiles) {
  struct Case {
    const char* fixture;
    bool loads;
  } cases[] = {
      {"sound", true},           {"coding2", true},         {"byte7", true},
      {"byte6", false},          {"major18", true},         {"major18_badtail", false},
      {"major19_kind0", false},  {"major19_minor2", false}, {"major20_kind1", false},
      {"major20_kind2", true},   {"major20_kind3", true},   {"major19_kind3", true},
      {"major17", true},         {"major16_badsum", false}, {"major15", true},
      {"major9", true},          {"own_flag2", false},      {"id_version2", false},
      {"negative_alphabet", false},  {"sample_beyond_file", false},
      {"major15_code28", false},
  };
  for (const Case& c : cases) {
    CDictionaryHeader header;
    Zent::CUnicodeString parameter;
    const Zent::CMessageName* error = LoadError(Fixture(c.fixture), header, &parameter);
    if (c.loads) {
      EXPECT_EQ(nullptr, error) << c.fixture;
    } else {
      EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, error) << c.fixture;
      // A refusal also names the file: the error's first parameter is the path as it was opened.
      EXPECT_EQ(0, parameter.Compare(Wide(Fixture(c.fixture)))) << c.fixture;
    }
  }
}

TEST(DictionaryHeader, FieldsOfASoundFile) {
  CDictionaryHeader header;
  ASSERT_EQ(nullptr, LoadError(Fixture("sound"), header));
  EXPECT_EQ(19, header.GetMajorVersion());
  EXPECT_EQ(2, header.GetCodingKind());
  EXPECT_EQ(0, header.m_title.Compare(L"Small"));
  EXPECT_EQ(0, header.m_firstHeading.Compare(L"apple"));
  EXPECT_EQ(0, header.m_lastHeading.Compare(L"plum"));
  EXPECT_EQ(8, header.m_headingCount);
  EXPECT_EQ(3u, header.m_revision);
  EXPECT_EQ(1033, header.m_headingsLanguage);
  EXPECT_EQ(1049, header.m_contentsLanguage);
  EXPECT_EQ(7, header.m_alphabet.GetSize());
  // m_headerLength comes from the load, while GetStoredLengthInBytes works from the fields, so
  // equality shows that reading and measuring agree.
  EXPECT_EQ(static_cast<int>(header.m_headerLength), header.GetStoredLengthInBytes());
  EXPECT_FALSE(header.m_ownDictionary);
  EXPECT_EQ(0, header.m_decoderSample.GetSize());  // coding kind 2 has none
}

TEST(DictionaryHeader, VersionSpecificParts) {
  {
    CDictionaryHeader header;
    ASSERT_EQ(nullptr, LoadError(Fixture("major9"), header));
    EXPECT_EQ(0, header.m_secondString.Compare(L"Two"));
    EXPECT_EQ(0, header.m_thirdString.Compare(L"Three"));
    EXPECT_EQ(0, header.m_firstHeading.Compare(L"apple"));
  }
  {
    // Majors 10 to 17 count two bytes that are never read.
    CDictionaryHeader header;
    ASSERT_EQ(nullptr, LoadError(Fixture("major17"), header));
    EXPECT_EQ(static_cast<int>(header.m_headerLength), header.GetStoredLengthInBytes());
    // The sum is recomputed from the loaded fields, so a field read wrongly would show up here as
    // well.
    EXPECT_EQ(header.m_checksum, header.calculateCrc());
    EXPECT_EQ(0u, header.calculateCrc() & 4);
  }
  {
    // Before 19 the own-dictionary flag comes from the title.
    CDictionaryHeader own, other;
    ASSERT_EQ(nullptr, LoadError(Fixture("own_title17"), own));
    EXPECT_TRUE(own.m_ownDictionary);
    ASSERT_EQ(nullptr, LoadError(Fixture("major17"), other));
    EXPECT_FALSE(other.m_ownDictionary);
  }
  {
    CDictionaryHeader header;
    ASSERT_EQ(nullptr, LoadError(Fixture("major15_codes"), header));
    EXPECT_EQ(1033, header.m_headingsLanguage);  // old code 0
    EXPECT_EQ(1033, header.m_contentsLanguage);  // old code 27
  }
  {
    CDictionaryHeader header;
    ASSERT_EQ(nullptr, LoadError(Fixture("major15"), header));
    EXPECT_EQ(1033, header.m_headingsLanguage);
    EXPECT_EQ(1049, header.m_contentsLanguage);
    EXPECT_EQ(static_cast<int>(header.m_headerLength), header.GetStoredLengthInBytes());
  }
  {
    // Coding kind 1 reads the decoder sample of region A..B.
    CDictionaryHeader header;
    ASSERT_EQ(nullptr, LoadError(Fixture("coding2"), header));
    int d = static_cast<int>(header.m_offsetB - header.m_offsetA);
    // The sample's place and size both follow from the region length d. For d = 1000 it starts 8 *
    // 62 = 496 bytes after A and has 1000 % 128 + 128 = 232 bytes. For d = 100 it starts at 4 * 6
    // = 24, and the 76 bytes left before B limit it, not the 228 of the formula.
    int p = static_cast<int>(header.m_offsetA) + (d % 16) * (d / 16);
    int n = std::min(static_cast<int>(header.m_offsetB) - p, d % 128 + 128);
    // Checked before the loop, which would otherwise index past a sample that came out too short.
    ASSERT_EQ(n, header.m_decoderSample.GetSize());
    std::vector<unsigned char> bytes = ReadBytes(Fixture("coding2"));
    for (int i = 0; i < n; ++i) ASSERT_EQ(bytes[p + i], header.m_decoderSample[i]) << i;
  }
}

TEST(DictionaryHeader, ChecksumOnlyForCompiledFilesOfMajors16And17) {
  std::string folder = TempFolder("header_crc");
  std::vector<unsigned char> bytes = ReadBytes(Fixture("major16_badsum"));
  WriteBytes(folder + "/x.tud", bytes);
  // The same bytes under two names, so only the extension can explain the different results. The
  // upper case shows that TSD is recognised whatever its case.
  WriteBytes(folder + "/x.TSD", bytes);
  CDictionaryHeader user, compiled;
  EXPECT_EQ(nullptr, LoadError(folder + "/x.tud", user));
  EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, LoadError(folder + "/x.TSD", compiled));
}

TEST(DictionaryHeader, CutFilesAreInvalidNotEndOfFile) {
  std::string folder = TempFolder("header_cut");
  std::vector<unsigned char> bytes = ReadBytes(Fixture("sound"));
  // Inside the fixed part, inside the title, inside the tail.
  for (size_t length : {size_t(20), size_t(56), size_t(120)}) {
    std::string path = folder + "/cut" + std::to_string(length) + ".tsd";
    WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.begin() + length));
    CDictionaryHeader header;
    Zent::CUnicodeString parameter;
    // A read past the end has to surface as the invalid-format check error; CheckErrorOf would
    // record another kind of exception as a failure and return null.
    EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, LoadError(path, header, &parameter)) << length;
    EXPECT_EQ(0, parameter.Compare(Wide(path)));
  }
}

TEST(DictionaryHeader, MeasuredLengths) {
  for (int extra : {0, 1, 300}) {
    CDictionaryHeader header;
    header.m_version = 19u << 16 | 2u << 12;
    std::vector<unsigned char> data(extra, 7);
    if (extra) header.m_extraData.Write(data.data(), extra);
    // An otherwise empty header of this version takes 91 bytes, and extra data adds exactly its
    // own size: 300 bytes give 391.
    EXPECT_EQ(91 + extra, header.GetStoredLengthInBytes());
  }
  CDictionaryHeader header;
  header.m_version = 19u << 16 | 2u << 12;
  header.m_soundArchiveName = Zent::CUnicodeString(L'x', 255);  // a 5-byte packed count
  // The packed count grows from 1 byte to 5, which is the 4, and each character takes 2 bytes: 91
  // + 4 + 510 = 605.
  EXPECT_EQ(91 + 4 + 2 * 255, header.GetStoredLengthInBytes());
  header.m_version = 12u << 16;
  // The 255-character name is still set but adds nothing here: major 12 does not store it, and the
  // total is 61.
  EXPECT_EQ(52 + 3 + 4 + 2, header.GetStoredLengthInBytes());
}

// Characters above U+FFFF take two units on disk and must measure so.
TEST(DictionaryHeader, NonBmpTextsMeasureAsTheyRead) {
  CDictionaryHeader written;
  written.m_version = 19u << 16 | 2u << 12;
  // Three characters in memory but four units on disk. Measuring by GetLength alone would come out
  // 2 bytes short for this title.
  written.m_title = L"A\U0001F600B";
  written.m_firstHeading = L"\U00010400";
  written.m_soundArchiveName = L"s\U0001F600";
  Zent::CMemoryFile file(1024);
  written.Store(file);
  int stored = static_cast<int>(file.GetLength());
  // The length Store really wrote is the reference; the measured one must match it before and
  // after the round trip.
  EXPECT_EQ(stored, written.GetStoredLengthInBytes());
  CDictionaryHeader read;
  ASSERT_EQ(nullptr, CheckErrorOf([&] { read.Load(file); }));
  EXPECT_EQ(3, read.m_title.GetLength());
  EXPECT_EQ(0x1F600u, static_cast<unsigned int>(read.m_title[1]));
  EXPECT_EQ(0, read.m_soundArchiveName.Compare(written.m_soundArchiveName));
  EXPECT_EQ(stored, read.GetStoredLengthInBytes());
}

TEST(DictionaryHeader, ChecksumOfMajor17NeverHasBit2) {
  int withBit2 = 0;
  for (int i = 0; i < 64; ++i) {
    CDictionaryHeader header;
    // Gives each round its own title: i = 1 makes "b", i = 27 makes "bb". The revision differs
    // too, so the sums vary.
    header.m_title = Zent::CUnicodeString(static_cast<wchar_t>(L'a' + i % 26), 1 + i / 26);
    header.m_revision = i;
    header.m_version = 18u << 16;
    // The same fields are summed as major 18 and then as major 17, so the version alone accounts
    // for a missing bit.
    withBit2 += (header.calculateCrc() & 4) != 0;
    header.m_version = 17u << 16;
    EXPECT_EQ(0u, header.calculateCrc() & 4);
  }
  // Without this the zero checks above would prove little, since the bit might simply never occur
  // in these sums.
  EXPECT_GT(withBit2, 0);  // major 18 keeps the bit
}
