// Integrity of the compiled-in sort tables and the placement of their groups.
#include "CollationFixture.h"

#include <set>
#include <string>
#include <vector>

#include "CodePages.h"

// Checks the sort table of each supported language from the inside, then the order its weights
// give to single characters. The consistency test walks a table's entries for their links, weights
// and byte decoding, and a second test pins sizes and flags. The placement tests describe an order
// as a string of runs, which expectGroups cuts up and hands pair by pair to primary, the one place
// here that calls CompareStrings.
typedef CollationTest CollationTablesTest;

namespace {

std::vector<LANGID> allLanguages() {
  Zent::CFastArray<LANGID, 128> languages;
  GetSupportedLanguages(languages);
  return std::vector<LANGID>(languages.GetData(), languages.GetData() + languages.GetSize());
}

// Compares at level 0 without preparing the strings, so no expansion rule applies and a character
// such as Æ is judged by its own weight. The result is cut down to -1, 0 or 1 because
// CompareStrings may return any difference of keys.
int primary(wchar_t a, wchar_t b, LANGID language) {
  int position;
  int r = CompareStrings(Zent::CUnicodeString(a, 1), Zent::CUnicodeString(b, 1), language, 0, position);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// groups: runs separated by '|' of characters; inside a run all are equal at
// the primary level, and each run sorts before the next.
void expectGroups(LANGID language, const std::wstring& groups) {
  // For "Aa|Bb" the first pass finds the bar at 2, stores "Aa" and moves to 3; the second finds
  // none, takes 5 as the end and stores "Bb". The bar is therefore not available as a tested
  // character, and a run must not be empty, as its first character is used below.
  std::vector<std::wstring> runs;
  size_t start = 0;
  while (start < groups.size()) {
    size_t end = groups.find(L'|', start);
    if (end == std::wstring::npos) end = groups.size();
    runs.push_back(groups.substr(start, end - start));
    start = end + 1;
  }
  // Comparing every character with the first of its run, and each first with the next run's first,
  // is enough: order between distant runs follows from the chain.
  for (size_t r = 0; r < runs.size(); ++r) {
    for (wchar_t c : runs[r])
      EXPECT_EQ(0, primary(runs[r][0], c, language)) << language << " run " << r << " U+" << std::hex << c;
    if (r + 1 < runs.size()) {
      EXPECT_EQ(-1, primary(runs[r][0], runs[r + 1][0], language))
          << language << " runs " << r << ", " << r + 1 << " U+" << std::hex << runs[r][0];
    }
  }
}

}  // namespace

TEST_F(CollationTablesTest, EveryTableIsConsistent) {
  for (LANGID language : allLanguages()) {
    CSortInfo* info = getSortInfo(language);
    ASSERT_NE(nullptr, info);
    int n = info->Symbols.GetSize();
    ASSERT_GE(n, 256);
    std::set<unsigned> weights;
    int zeros = 0;
    for (int i = 0; i < n; ++i) {
      const CSymbolInfo* s = info->Symbols[i];
      // The links below are positions in Symbols, so an entry's Index has to match its place.
      ASSERT_EQ(i, s->Index) << language;
      if (s->Weight == 0) ++zeros;
      weights.insert(s->Weight);
      EXPECT_LT(s->BaseIndex, n);
      const CSymbolInfo* upper = info->Symbols[s->UpperIndex];
      const CSymbolInfo* lower = info->Symbols[s->LowerIndex];
      // Case links must end after one step: the capital of a capital is itself, and likewise for
      // small letters.
      EXPECT_EQ(upper->Index, upper->UpperIndex) << language << " " << i;
      EXPECT_EQ(lower->Index, lower->LowerIndex) << language << " " << i;
      // a base letter has the entry's own primary key
      const CSymbolInfo* base = info->Symbols[s->BaseIndex];
      EXPECT_EQ(base->BaseIndex, base->Index) << language << " " << i;
      // bytes decode as the code page does; an unassigned byte stands for itself
      if (i < 256) {
        // 936 and 950 are double-byte code pages, where a lone byte may be half a character, so
        // their single bytes are checked against 1252.
        unsigned page = info->CodePage == 936 || info->CodePage == 950 ? 1252 : info->CodePage;
        unsigned char byte = static_cast<unsigned char>(i);
        wchar_t decoded = 0;
        TranslateCharToUnicode(&byte, &decoded, 1, page);
        if (static_cast<unsigned>(decoded) != s->Char) {
          EXPECT_EQ(static_cast<unsigned>(i), s->Char) << language;
        }
      }
    }
    // The eight entries of weight 0 count once in the set, hence n - 7 distinct weights: 249 for a
    // table of 256.
    if (language == 1055) {
      EXPECT_EQ(8, zeros);  // U+0000 and the seven unassigned bytes
      EXPECT_EQ(static_cast<size_t>(n - 7), weights.size());
    } else {
      // One zero, n distinct values and a maximum of n - 1 together mean that the weights are
      // exactly 0 to n - 1, without gaps or repeats.
      EXPECT_EQ(1, zeros) << language;
      EXPECT_EQ(static_cast<size_t>(n), weights.size()) << language;
      EXPECT_EQ(static_cast<unsigned>(n - 1), *weights.rbegin()) << language;
    }
  }
}

TEST_F(CollationTablesTest, TableSizes) {
  struct { unsigned language; int entries; } cases[] = {{1029, 259}, {1051, 265}, {1092, 268}, {1087, 274},
                                                       {1034, 262}, {3082, 262}, {2052, 284}, {1028, 284},
                                                       {1033, 256}, {1055, 256}};
  for (auto& c : cases) EXPECT_EQ(c.entries, getSortInfo(lang(c.language))->Symbols.GetSize()) << c.language;
  EXPECT_FALSE(getSortInfo(1049)->HasExpansions);
  EXPECT_TRUE(getSortInfo(1059)->HasExpansions);
  // The whole flag word is compared, so giving these languages a further flag fails here too.
  EXPECT_EQ(static_cast<unsigned>(SLF_BackwardAccents), getSortInfo(1036)->Flags);
  EXPECT_EQ(static_cast<unsigned>(SLF_LangInfoCase), getSortInfo(1032)->Flags);
}

// Neighbouring runs need not be neighbours in the table: "Ææ|Zz" only says that Æ sorts somewhere
// before Z.
TEST_F(CollationTablesTest, PrimaryGroups) {
  struct { unsigned language; const wchar_t* groups; } cases[] = {
      {1033, L"Aaáä|Ææ|Zz"},
      {1053, L"Uu|VvWw|YyÜü|Zz|Åå|Ää|ÖöØø"},            // Swedish
      {1030, L"Zz|ÆæÄä|ØøÖö|Åå"},                       // Danish
      {1049, L"Zz|ЕеЁё|Жж|Яя"},                          // Russian
      {1059, L"Ее|Ёё|Жж"},                               // Belarusian keeps them apart
      {1063, L"Hh|IiYy|Jj"},                             // Lithuanian
      {1055, L"Hh|ıI|iİ|Jj|Oo|öÖ|Pp"},                   // Turkish
      {1029, L"Hh|\xEC00\xEC01\xEC02|Ii|Rr|Řř|Ss"},     // Czech
      {1051, L"Dd|\xEC06\xEC07\xEC08|\xEC09\xEC0A\xEC0B|Ee"},
      {1034, L"Ll|\xEC03\xEC04\xEC05|Mm|Nn|Ññ"},
      {1028, L"ĀāÁáǍǎÀàAa|Bb|Uuü|\x1E7A\x1E7BǗǘǙǚǛǜ|Vv"},
      {1032, L"Zz|ΑαΆά|Σσ|ς|Ττ"},
      {1092, L"Аа|Әә|Бб|Үү|Фф"},
      {1087, L"Ыы|ЇїІі|Ьь"}};
  for (auto& c : cases) expectGroups(lang(c.language), c.groups);
}

TEST_F(CollationTablesTest, NonLetters) {
  struct { unsigned language; const wchar_t* groups; } cases[] = {
      // controls, spaces and dashes, symbols, digits, letters
      {1033, L"\x01|\x81|\x20|\xA0|'|-|\xAD|\x2013|\x2014|!|\x20AC|0|\xBC|1|\xB9|9|Aa"},
      {1033, L"Tt|Þþ|\x2122|Uu"},
      {1033, L"Oo|Œœ"},
      {1033, L"Nn|\x2122"},
      {1033, L"Oo|\xBA|Œœ"},
      {1049, L"Nn|\x2116|Oo"},
      {1049, L"Tt|\x2122|Uu"},
      {1049, L"'|Яя"},
      {1059, L"Яя|'"},                                  // apostrophe after the letters
      {1058, L"Ьь|'"},
      {1045, L"Tt|\x2122|Uu"},
      {1048, L"'|-|\x20|\xA0|\x09|!|\xB5|0|Aa"},        // pattern two
      {1048, L"\xB0|\xB5|\xB6"},                        // the micro sign keeps its place
      {1055, L"\x00\x81\x8E|\x01"},                     // unassigned bytes share weight 0
      {1055, L"Oo|\xBA|œŒ"},
      {1039, L"Oo|\xBA|Œœ|Óó"}};                         // Icelandic holds º as a letter
  for (auto& c : cases) expectGroups(lang(c.language), c.groups);
  // In 1055 the byte 0x81 shares weight 0 with U+0000, while in 1033 it has a weight of its own
  // above it.
  EXPECT_EQ(0, primary(0, 0x81, 1055));
  EXPECT_EQ(-1, primary(0, 0x81, 1033));
}
