// The fixture kit's dictionary files against hand-typed bytes, so that the
// processor's header checks are tested against the layout and not against
// themselves.
#include <gtest/gtest.h>

#include "Exception.h"
#include "FixtureKit.h"
#include "StemAttributes.h"
#include "LanguageDictionaries.h"
#include "ModelTestUtil.h"
#include "MorphoLanguages.h"
#include "MorphoSession.h"

using namespace MorphTest;

namespace {

// Puts four bytes together with the lowest first, so 54 21 00 00 gives 0x2154 = 8532. The cast to
// unsigned char comes before the widening because a signed char of 0x80 or more would fill the
// upper bits with ones. The caller must see to it that offset + 3 lies inside the string.
uint32_t U32At(const std::string& bytes, size_t offset) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + 3])) << 24;
}

}  // namespace

TEST(FixtureKit, MainDictionaryLayout) {
  std::string file = DictionaryFile(MainDictionary());
  const size_t part = ExamplePart().size();
  // The part starts right after the header and is padded to a multiple of four: a part of 10 bytes
  // would take 12. A wrong size stops the test here, before the fixed offsets below are read.
  ASSERT_EQ(8532u + (part + 3) / 4 * 4, file.size());
  // Numbers are stored lowest byte first: a6010000 is 422, 0700 is model identifier 7 and 0904 is
  // 0x0409, language 1033.
  EXPECT_EQ("a6010000" "01000000" "0700" "0904" "01000000", Hex(file.substr(0, 16)));
  // 'a' 'b' 'c' are bits 1-3 of the bit set's byte 12.
  EXPECT_EQ("000e00", Hex(file.substr(16 + 11, 3)));
  EXPECT_EQ("00000000", Hex(file.substr(8208, 4)));
  // The part table starts at 8212 with eight bytes a part, the offset and then the size. Parts 0
  // to 2 are empty, which gives 24 zero bytes, and part 3 has its offset at 8236 (8532, just after
  // the header) and its size at 8240.
  EXPECT_EQ(std::string(48, '0') + "54210000", Hex(file.substr(8212, 28)));
  EXPECT_EQ(part, U32At(file, 8212 + 28));
  // Parts 4 to 7 are empty: four entries of eight bytes from 8244 on.
  EXPECT_EQ(std::string(64, '0'), Hex(file.substr(8244, 32)));
  EXPECT_EQ(ExamplePart(), file.substr(8532, part));
}

TEST(FixtureKit, ExtensionDictionaryHasPartSevenOnly) {
  std::string extension = DictionaryFile(ExtensionDictionary());
  std::string main = DictionaryFile(MainDictionary());
  // The first field is 422 here as in the main dictionary, so it doesn't tell the two kinds of
  // file apart.
  EXPECT_EQ(422u, U32At(extension, 0));
  EXPECT_GE(extension.size(), 8532u);
  EXPECT_EQ(ExamplePart().size(), U32At(extension, 8272));
  EXPECT_EQ(8532u, U32At(extension, 8268));
  EXPECT_EQ(0u, U32At(main, 8272));
  // The size of part k is at 8216 + 8 * k, so this loop ends at 8264, just before the entry of
  // part 7 at 8268.
  for (int k = 0; k < 7; ++k) EXPECT_EQ(0u, U32At(extension, 8216 + 8 * k)) << k;
}

TEST(FixtureKit, WritingTwiceGivesTheSameBytes) {
  EXPECT_EQ(DictionaryFile(MainDictionary()), DictionaryFile(MainDictionary()));
  // Values other than the defaults, so that a language or model identifier that changes the layout
  // is covered too.
  EXPECT_EQ(DictionaryFile(ExtensionDictionary(1049, 9)), DictionaryFile(ExtensionDictionary(1049, 9)));
  MorphoFolder a, b;
  a.WriteStandard();
  b.WriteStandard();
  EXPECT_EQ(a.folder().Read("English.zmm"), b.folder().Read("English.zmm"));
  EXPECT_EQ(a.folder().Read("English.zmd"), b.folder().Read("English.zmd"));
}

TEST(FixtureKit, MultiPartDictionaryFromTheBuilderOpensInAProcessor) {
  // Declared before the processor, so that the processor is released before the process-wide state
  // is emptied.
  EngineStateGuard guard;
  Morphology::InitMorphoLanguages();
  DictionaryFileLayout main = MainDictionary();
  // The stems are given out of order and share beginnings: "cat" is a whole stem and also the
  // start of "catch", while "ca" is a start that is no stem and must not be found.
  main.parts[Morphology::DT_Core1] = BuiltPart({{u"dog", 5}, {u"cat", 5}, {u"catch", 5}}, Morphology::DT_Core1);
  main.parts[Morphology::DT_Periphery] = BuiltPart({{u"zebra", 5}}, Morphology::DT_Periphery);
  DictionaryFileLayout extension = ExtensionDictionary();
  extension.parts[kExtensionKind] = BuiltPart({{u"gnu", 5}}, kExtensionKind);
  MorphoFolder files;
  files.Write(".zmm", ToyModel().Build());
  files.Write(".zmd", DictionaryFile(main));
  files.Write(".zme", DictionaryFile(extension));
  Zent::CPtr<Morphology::CLanguageDictionaries> processor(new Morphology::CLanguageDictionaries(
      files.Wide(".zmm"), files.Wide(".zmd"), files.Wide(".zme"), Morphology::StandardDictionaryType, false, 1033));
  // The constructor gets just the paths; the state checked below is that after load().
  processor->load();
  ASSERT_TRUE(processor->IsLoaded());
  EXPECT_TRUE(processor->HasExtensionHeader());
  const struct {
    int kind;
    const char16_t* word;
    bool found;
  } cases[] = {
      {Morphology::DT_Core1, u"cat", true},       {Morphology::DT_Core1, u"catch", true},
      {Morphology::DT_Core1, u"dog", true},       {Morphology::DT_Core1, u"ca", false},
      {Morphology::DT_Periphery, u"zebra", true}, {Morphology::DT_Periphery, u"cat", false},
  };
  for (const auto& c : cases) {
    const Morphology::CDictionaryPart* part = processor->GetPart(c.kind);
    ASSERT_TRUE(part != 0) << c.kind;
    std::u16string word(c.word);
    Morphology::CSymbolVariants variants;
    variants.SetSize(static_cast<int>(word.size()));
    // One variant at each position, so the search has a single spelling to follow.
    for (size_t i = 0; i < word.size(); ++i) variants[static_cast<int>(i)].Add(word[i]);
    Morphology::CPrefixSearchResult result;
    EXPECT_EQ(c.found, part->FindDictionaryWord(variants, result)) << Narrow(Zent::CUnicodeString(
        std::wstring(word.begin(), word.end()).c_str()));
  }
}

// A test's session takes with it the folders it found and the processors
// it cached, so the next test starts from nothing.
TEST(FixtureKit, ASessionLeavesNoProcessWideStateBehind) {
  MorphoFolder files;
  files.WriteStandard();
  {
    // The inner block ends the session before the last two checks, which look at what its guard
    // has left.
    EngineSession session;
    Zent::CArray<Zent::CUnicodeString> folders;
    folders.Add(files.WideFolder());
    session->Init(folders);
    // The returned pointer is a temporary, yet the count below is still 1: the cache keeps its
    // entry without the caller's help.
    ASSERT_TRUE(session->CreateLanguageProcessor(1033).Get() != 0);
    EXPECT_EQ(1, Morphology::GetCachedProcessorCount());
    EXPECT_TRUE(Morphology::CLanguageData::IsStandardDictionaryFound(1033));
  }
  EXPECT_EQ(0, Morphology::GetCachedProcessorCount());
  EXPECT_FALSE(Morphology::CLanguageData::IsStandardDictionaryFound(1033));
}

// Each failed assertion leaves exactly one line in the recording log.
TEST(FixtureKit, AssertionLogHoldsOneLineAnAssertion) {
  AssertionLog log;
  // Gives true only for an internal error; another engine exception, or none, gives false. The
  // type is read before Delete, after which the exception can't be used.
  auto fail = [](int confidenceClass) {
    try {
      Morphology::GetConfidenceByClass(confidenceClass, false);
    } catch (Zent::CException* e) {
      const bool internal = dynamic_cast<Zent::CInternalError*>(e) != 0;
      e->Delete();
      return internal;
    }
    return false;
  };
  EXPECT_TRUE(fail(4));
  EXPECT_EQ(log.Count("GetConfidenceByClass"), 1);
  EXPECT_EQ(log.Count("Stem"), 0);
  EXPECT_TRUE(fail(-1));
  EXPECT_EQ(log.Count("GetConfidenceByClass"), 2);
  // Lines counts all records, so the two failures have logged nothing besides their own lines.
  EXPECT_EQ(log.Lines().size(), 2u);
}
