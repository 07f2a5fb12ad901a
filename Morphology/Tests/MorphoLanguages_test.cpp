/*
 * Checks the table of morphology languages and the constants built from it, without opening a
 * dictionary. Language names go through LangInfo::GetId to an id, FindMorphoLanguage turns the id
 * into a row, and file names, paths and the support level are then read from that row. Other tests
 * walk the table up to its closing row, run InitMorphoLanguages twice to show that the
 * process-wide ids and letter sets do not change, and test which symbols belong to the sets.
 */
#include <gtest/gtest.h>

#include "Languages.h"
#include "ModelTestUtil.h"
#include "MorphoLanguages.h"
#include "UnicodeSets.h"

using namespace Morphology;
using MorphTest::Narrow;

TEST(MorphoLanguages, RowsFileNamesAndSupportLevels) {
  struct Case {
    const char* language;
    int row;  // position, from 1
    const char* dictionary;
    const char* extension;
    const char* model;
    int level;
  } cases[] = {
      {"English", 1, "English.zmd", "English.zme", "English.zmm", 4},
      {"Russian", 2, "Russian.zmd", "Russian.zme", "Russian.zmm", 4},
      {"Dutch", 7, "Dutch.zmd", "Dutch.zme", "Dutch.zmm", 3},
      {"NorwegianBokmal", 11, "NorwBok.zmd", "NorwBok.zme", "NorwBok.zmm", 3},
      {"DutchBelgian", 27, "Flemmish.zmd", "Flemmish.zme", "Flemmish.zmm", 3},
      {"Universal", 40, "Univers.zmd", "Univers.zme", "Univers.zmm", 4},
      {"RussianMoldavia", 43, "MoldCyr.zmd", "MoldCyr.zme", "MoldCyr.zmm", 3},
      {"RussianProperNames", 47, "RussianPN.zmd", "RussianPN.zme", "RussianPN.zmm", 3},
      {"Arabic", 62, "Arabic.zmd", "Arabic.zme", "Arabic.zmm", 4},
  };
  for (const Case& c : cases) {
    const CMorphoLanguage* row = FindMorphoLanguage(LangInfo::GetId(c.language));
    ASSERT_NE(nullptr, row) << c.language;
    // Subtracting the table's start gives an index from 0, so 1 is added: Dutch lies at index 6
    // and is expected as row 7.
    EXPECT_EQ(c.row, row - MorphoLanguageTable + 1) << c.language;
    EXPECT_EQ(LangInfo::GetId(c.language), GetMorphoLanguageId(row));
    EXPECT_EQ(c.dictionary, Narrow(GetDictionaryFileName(row)));
    EXPECT_EQ(c.extension, Narrow(GetExtDictionaryFileName(row)));
    EXPECT_EQ(c.model, Narrow(GetModelFileName(row)));
    EXPECT_EQ(c.level, GetLanguageSupportLevel(row)) << c.language;
    // The folder is given with and without its closing slash, and both forms must give a path with
    // a single slash between folder and file.
    EXPECT_EQ(std::string("/data/m/") + c.model, Narrow(GetModelFilePath(row, L"/data/m")));
    EXPECT_EQ(std::string("/data/m/") + c.extension, Narrow(GetExtDictionaryFilePath(row, L"/data/m/")));
    EXPECT_EQ(std::string("/data/m/") + c.dictionary, Narrow(GetDictionaryFilePath(row, L"/data/m")));
  }
  // Flag bit 1, the processor's option, only where the table sets it.
  EXPECT_EQ(3u, FindMorphoLanguage(LangInfo::GetId("Greek"))->flags);
  // A value of 1 is bit 0 alone, while the 3 of Greek is bits 0 and 1 together.
  EXPECT_EQ(1u, FindMorphoLanguage(LangInfo::GetId("German"))->flags);
}

TEST(MorphoLanguages, TableShapeAndUnknownLanguages) {
  int rows = 0;
  while (MorphoLanguageTable[rows].languageName) ++rows;
  // The count stops at the first row without a language name, so index 62 is the closing row and
  // Arabic, row 62, lies at index 61.
  EXPECT_EQ(62, rows);
  EXPECT_EQ(nullptr, MorphoLanguageTable[62].fileBaseName);
  for (int i = 0; i < rows; ++i) {
    EXPECT_EQ(nullptr, MorphoLanguageTable[i].extraSymbols);
    // Every row is found by its own language, first in table order.
    EXPECT_EQ(&MorphoLanguageTable[i], FindMorphoLanguage(GetMorphoLanguageId(&MorphoLanguageTable[i])));
  }
  EXPECT_EQ(nullptr, FindMorphoLanguage(LangInfo::GetId("Japanese") + 0x7000));
  EXPECT_EQ(nullptr, FindMorphoLanguage(LangInfo::GetId("Welsh")));
  EXPECT_EQ(nullptr, FindMorphoLanguage(0));
}

TEST(MorphoLanguages, InitialisationIsRepeatable) {
  InitMorphoLanguages();
  LANGID first[] = {EnglishLanguageId, UniversalLanguageId, FrenchLanguageId,
                    GreekLanguageId,   RussianLanguageId,   GermanLanguageId};
  // A copy taken before the second call; a reference would compare the set with itself.
  Zent::CUnicodeSet letters = UniversalLetters;
  InitMorphoLanguages();
  LANGID second[] = {EnglishLanguageId, UniversalLanguageId, FrenchLanguageId,
                     GreekLanguageId,   RussianLanguageId,   GermanLanguageId};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(first[i], second[i]);
  EXPECT_EQ(1033, EnglishLanguageId);
  EXPECT_EQ(1049, RussianLanguageId);
  EXPECT_EQ(1036, FrenchLanguageId);
  EXPECT_EQ(1031, GermanLanguageId);
  EXPECT_EQ(1032, GreekLanguageId);
  EXPECT_EQ(LangInfo::GetId("Universal"), UniversalLanguageId);
  for (wchar_t c = 0; c < 0x3000; ++c) ASSERT_EQ(letters.Has(c), UniversalLetters.Has(c)) << int(c);
  for (wchar_t c : {L'-', L'\'', L'/', L'.'}) EXPECT_FALSE(UniversalLetters.Has(c)) << char(c);
  // The rest of the Universal alphabet stays.
  const Zent::CUnicodeSet& alphabet = LangInfo::GetAlphabet(UniversalLanguageId);
  for (wchar_t c = 0; c < 0x3000; ++c) {
    // wcschr also finds the terminating zero of its string, so c == 0 is passed over together with
    // the four symbols and the dash.
    if (alphabet.Has(c) && !std::wcschr(L"-'/.", c) && c != DashSymbol) {
      ASSERT_TRUE(UniversalLetters.Has(c)) << int(c);
    }
  }
}

TEST(MorphoLanguages, SymbolConstants) {
  EXPECT_EQ(L'-', HyphenSymbol);
  EXPECT_EQ(L'\'', ApostropheSymbol);
  EXPECT_EQ(L'/', SlashSymbol);
  EXPECT_EQ(L'.', PeriodSymbol);
  EXPECT_EQ(L' ', SpaceSymbol);
  EXPECT_TRUE(UpperRomanDigits.HasAll(L"MDCLXVI"));
  // HasAny must be false here: a failed HasAll would still allow some of these letters in the set.
  EXPECT_FALSE(UpperRomanDigits.HasAny(L"mdclxviAB"));
  EXPECT_TRUE(LowerRomanDigits.HasAll(L"mdclxvi"));
  EXPECT_TRUE(CarrySymbols.Has(CarrySymbol));
  EXPECT_TRUE(HyphenCarrySymbols.Has(CarrySymbol) && HyphenCarrySymbols.Has(L'-'));
  EXPECT_TRUE(WordJoinerSymbols.HasAll(L"-'/"));
  EXPECT_TRUE(WordJoinerSymbols.Has(DashSymbol));
  EXPECT_FALSE(WordJoinerSymbols.Has(L'.'));
}
