// The test model writer against hand-typed bytes: the layouts as a reader of
// the format would spell them, so that writer and loader cannot share one
// misreading.
#include <gtest/gtest.h>

#include "ModelWriter.h"

using namespace MorphTest;

TEST(ModelWriter, LayoutsMatchHandTypedBytes) {
  struct Case {
    const char* what;
    std::string written;
    const char* hex;
  } cases[] = {
      {"text element", TextElement(u"es"), "0200 0000 6500 7300"},
      {"odd text padded", TextElement(u"s"), "0100 0000 7300 0000"},
      {"storage of two texts", Storage({TextElement(u"s"), TextElement(u"es")}),
       "02000000 00000000 08000000 10000000 01000000 73000000 02000000 65007300"},
      {"empty storage", Storage({}), "00000000 00000000"},
      {"block", Block("ab"), "02000000 6162 0000"},
      {"array of symbols", Array(2, Bytes().u16('-').u16('\'').str()), "02000000 2d00 2700"},
      {"packed count of 300", Bytes().packedCount(300).str(), "ff 2c010000"},
      {"wide string", Bytes().wide(u"Ab").str(), "02 4100 6200"},
      {"pointer array", PointerArray({"x"}), "01000000 00000000 78 01000000"},
      {"template rule", TemplateRuleRecord(0x11, 0x22, 0x80000000u, 3, 4, 2),
       "11000000 22000000 00000080 03000000 04000000 0200 0000"},
      {"category record", CategoryRecord({u"N", {u"U"}, {}}), "01 4e00 00 01000000 01 5500 00000000"},
      {"masks", MasksSection({0}, {{0x1F, 0}}, {{2, {0x4}}}),
       "01000000 00000000  01000000 1f000000  00000000"
       "  01000000 02000000 04000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(FromHex(c.hex)), Hex(c.written)) << c.what;
}

TEST(ModelWriter, FileHeadSymbolsAndHeaderMatchHandTypedBytes) {
  ModelWriter w;
  w.symbols = {'a', 'b'};
  std::string file = w.Build();
  // S = 12, B = 20 (12 + 4 symbols of 2 bytes), model id 7; the symbols, the
  // 0 and the count 3; version 61, language 1033, 4 bytes; the masks section
  // first after the 424-byte header.
  EXPECT_EQ(Hex(FromHex("0c000000 14000000 0700 0000 6100 6200 0000 0300 3d000000 09040000 00000000 a8010000")),
            Hex(file.substr(0, 36)));
  // The masks section of the minimal model: 1,024 row indexes of 0 and one
  // all-absent row of two descriptors.
  EXPECT_EQ(Hex(FromHex("00040000")), Hex(file.substr(20 + 424, 4)));
  EXPECT_EQ(Hex(FromHex("02000000 00000000 00000000 00000000 00000000")),
            Hex(file.substr(20 + 424 + 4 + 4096, 20)));
}

TEST(ModelWriter, AssemblerMatchesHandTypedInstructions) {
  GAssembler a;
  // Opcode, op0 (0 for string operators, else the register), op1 .. op3.
  EXPECT_EQ(Hex(FromHex("0200 0000"
                        "06000000 00000000 00000000 00000000 00000000"
                        "09000000 00000000 01000000 00000000 00000000")),
            Hex(a.Function("cutstringbackwards \"y\"; affix \"i\"")));
  EXPECT_EQ(Hex(FromHex("0200 0000"
                        "01000000 00100000 00000000 ffffffff 00000000"
                        "10000000 00000000 00100000 00000000 00000000")),
            Hex(a.Function("seekbackwards [\"y\"] -> r0; delete r0 1")));
  // The pools: strings "y" and "i" (the list reuses "y"), the list [0], the number 1.
  EXPECT_EQ(Hex(FromHex("02000000 00000000 08000000 10000000 01000000 79000000 01000000 69000000")),
            Hex(a.StringsSection()));
  EXPECT_EQ(Hex(FromHex("01000000 00000000 08000000 01000000 00000000")), Hex(a.ListsSection()));
  EXPECT_EQ(Hex(FromHex("01000000 01000000")), Hex(a.NumbersSection()));
}
