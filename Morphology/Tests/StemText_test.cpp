// Stems in the archives of sorted streams, and a stem's text with an
// inflexion in its stored and in a requested letter case.
#include <gtest/gtest.h>

#include <string>

#include "Archive.h"
#include "AssertionProbe.h"
#include "Exception.h"
#include "FixtureKit.h"
#include "FormCase.h"
#include "LanguageDictionaries.h"
#include "MemoryFile.h"
#include "ModelWriter.h"
#include "MorphoDictionary.h"
#include "ModelTestUtil.h"
#include "Throws.h"
#include "WordBuffers.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Nearly all the values differ, so a swapped field shows in the stored bytes. The four bytes of
// 0x11223344 differ too, which makes the byte order visible: 44 33 22 11 in a little-endian
// stream.
CStemAttributes SampleAttributes() {
  CStemAttributes a;
  a.gClass = 5;
  a.recordForm = 3;
  a.triple[0] = 0x11223344;
  a.triple[1] = 2;
  a.triple[2] = 3;
  a.flags[1] = true;
  a.pair.first = 7;
  a.pair.second = 9;
  a.recordValue = 12;
  return a;
}

// The archive's scope ends before the buffer is read, so the bytes are taken only once writing is
// over. The length is passed along because the data holds zero bytes.
std::string Stored(const CStem& stem, bool bigEndian) {
  Zent::CMemoryFile file;
  file.SetBigEndian(bigEndian);
  {
    Zent::CArchive out(&file, Zent::CArchive::store);
    stem.Store(out);
  }
  return std::string(reinterpret_cast<const char*>(file.GetBuffer()), static_cast<size_t>(file.GetLength()));
}

// Without the seek back to the start, loading would begin behind the bytes just written. What Load
// throws passes through to the caller, which the damaged streams rely on.
CStem Loaded(const std::string& bytes, bool bigEndian) {
  Zent::CMemoryFile file;
  file.SetBigEndian(bigEndian);
  file.Write(bytes.data(), static_cast<int>(bytes.size()));
  file.Seek(0, 0);
  Zent::CArchive in(&file, Zent::CArchive::load);
  CStem stem;
  stem.Load(in);
  return stem;
}

std::string Text(const CWideWord& word) { return Narrow(Zent::CUnicodeString(word.GetText())); }

}  // namespace

TEST(StemArchive, StoredBytesAndRoundTrip) {
  // "ab": count 2, the symbols, the 32-byte block, the triple, pair and V.
  const WORD ab[] = {'a', 'b', 0};
  CStem small(ab, SampleAttributes());
  const std::string expected = FromHex(
      "02 6100 6200"
      "ffffff7f 00000000 ffffffff 05000000 0000 0000 03000000 01 01 00 00 01 00 0000"
      "44332211 02000000 03000000  07000000 09000000 0c000000");
  EXPECT_EQ(Hex(expected), Hex(Stored(small, false)));

  // 300 symbols: the count byte 255 and a u32; read back without a part.
  std::u16string long300;
  // The text starts with 'a', so the first stored symbol is 0x61 in either byte order.
  for (int i = 0; i < 300; ++i) long300 += static_cast<char16_t>(u'a' + i % 26);
  CStem big(CGString(reinterpret_cast<const WORD*>(long300.data()), 300), SampleAttributes());
  for (bool bigEndian : {false, true}) {
    const std::string bytes = Stored(big, bigEndian);
    // Seven bytes cover the marker, the count and one symbol: 300 is 0x12C, stored as 2c 01 00 00
    // or 00 00 01 2c, and the symbol as 61 00 or 00 61.
    EXPECT_EQ(Hex(bytes.substr(0, 7)), bigEndian ? "ff0000012c0061" : "ff2c0100006100") << bigEndian;
    const CStem back = Loaded(bytes, bigEndian);
    EXPECT_FALSE(back.HasPart());
    EXPECT_TRUE(back.GetText() == big.GetText()) << bigEndian;
    const CStemAttributes& a = back.GetAttributes();
    EXPECT_EQ(a.gClass, 5u);
    EXPECT_EQ(a.recordForm, 3u);
    EXPECT_EQ(a.triple[0], 0x11223344u);
    EXPECT_TRUE(a.flags[1]);
    EXPECT_EQ(a.pair.first, 7u);
    EXPECT_EQ(a.pair.second, 9u);
    EXPECT_EQ(a.recordValue, 12u);
  }
}

TEST(StemArchive, DamagedStreamsAreCheckErrors) {
  const WORD ab[] = {'a', 'b', 0};
  const std::string good = Stored(CStem(ab, SampleAttributes()), false);
  // Offsets follow from the layout of "ab": the count at 0, the symbols at 1 to 4, the attribute
  // block from 5. Three bytes therefore end after the first symbol, twenty leave 15 of the block's
  // 32, and offset 29 is byte 24 of the block, a stored 01 that becomes 02.
  const std::string cases[] = {
      good.substr(0, 3),                         // cut inside the symbols
      good.substr(0, 20),                        // cut inside the attributes
      FromHex("ff ffffffff") + good.substr(1),   // a count beyond any stem
      good.substr(0, 29) + "\x02" + good.substr(30),  // a flag byte above 1
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(Hex(bytes));
    EXPECT_ZENT_THROW(Loaded(bytes, false), Zent::CException*);
  }
}

// Both files must be written before the processor is created from them. Members are destroyed in
// reverse order, so the processor pointer goes before the files and the session.
class StemFormText : public ::testing::Test {
 protected:
  StemFormText() {
    files.Write(".zmm", ClassesModel().Build());
    files.Write(".zme", DictionaryFile(ExtensionDictionary()));
    processor = session->CreateLanguageProcessorForFiles(1033, files.Wide(".zmm"), files.Wide(".zme"), Zent::CUnicodeString());
  }
  // The cast is unchecked: it relies on the session creating its processors as
  // CLanguageDictionaries.
  const CLanguageDictionaries& dictionaries() const {
    return *static_cast<const CLanguageDictionaries*>(processor.Get());
  }
  EngineSession session;
  MorphoFolder files;
  Zent::CPtr<ILanguageProcessor> processor;
};

TEST_F(StemFormText, StoredAndRequestedCase) {
  ASSERT_TRUE(dictionaries().GetModel() != 0);
  struct Case {
    // Goes into triple[0]; bit i makes symbol i a capital in the mixed case. 0x5 sets bits 0 and
    // 2, so "cat" becomes "CaT"; 0x2 gives "cAt".
    DWORD recordForm;
    DWORD mask;
    // Rows with 0x7FFFFFFF expect the bare stem, with no ending added.
    DWORD inflexion;  // the classes model's inflexions: 1 "s", 2 "es"
    const char* stored;
    int caseType;
    const char* converted;
  } cases[] = {
      {CaseTypeNative, 0, 1, "cats", CaseTypeAllCapitals, "CATS"},
      {CaseTypeNative, 0, 1, "cats", CaseTypeFirstCapital, "Cats"},
      // Stored capitals stay in every case type.
      {CaseTypeFirstCapital, 0, 2, "Cates", CaseTypeNative, "Cates"},
      {CaseTypeFirstCapital, 0, 2, "Cates", CaseTypeAllCapitals, "CATES"},
      {CaseTypeAllCapitals, 0, 0x7FFFFFFF, "CAT", CaseTypeNative, "CAT"},
      {CaseTypeMixed, 0x5, 1, "CaTs", CaseTypeAllCapitals, "CATS"},
      {CaseTypeMixed, 0x2, 0x7FFFFFFF, "cAt", CaseTypeMixed, "cAt"},
  };
  const WORD cat[] = {'c', 'a', 't', 0};
  for (const Case& c : cases) {
    CStemAttributes a;
    a.recordForm = c.recordForm;
    a.triple[0] = c.mask;
    CStem stem(cat, a);
    CWideWord out;
    stem.BuildFormText(dictionaries(), c.inflexion, out);
    EXPECT_EQ(Text(out), c.stored) << c.stored;
    // The buffer still holds the stored text here, so the next comparison also shows that the call
    // replaces it and does not append.
    ASSERT_TRUE(stem.GetPrimaryFormText(dictionaries(), c.inflexion, c.caseType, out)) << c.stored;
    EXPECT_EQ(Text(out), c.converted) << c.stored;
  }
  // Braces are needed: with parentheses this line would declare a function.
  const CStem empty{CGString(), CStemAttributes()};
  CWideWord out;
  empty.BuildFormText(dictionaries(), 0x7FFFFFFF, out);
  EXPECT_TRUE(out.IsEmpty());
}
