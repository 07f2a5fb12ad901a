// The all-forms listing of a dictionary leaf's lexemes in the three formats,
// read back from the UTF-16 file.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AllFormsFilter.h"
#include "AssertionProbe.h"
#include "FormsFixture.h"
#include "LexiconFixture.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Looks the word up in the DT_Core1 part only. A miss is recorded as a test failure but does not
// stop the test, and the result is then returned as the search left it.
CPrefixSearchResult Leaf(CLanguageDictionaries* p, const std::u16string& text) {
  CDictWord word(reinterpret_cast<const WORD*>(text.data()), static_cast<int>(text.size()));
  CSymbolVariants positions;
  InitSymbolVariantsByWord(positions, word);
  CPrefixSearchResult found;
  EXPECT_TRUE(p->GetPart(DT_Core1)->FindDictionaryWord(positions, found));
  return found;
}

// Writes the leaves of the words in one format and reads the lines back.
std::vector<std::wstring> Listing(CLanguageDictionaries* p, const ZentTest::TempFolder& folder, int format,
                                  const std::vector<std::u16string>& words, const Zent::CArray<int>& categories) {
  Zent::CUnicodeString path = folder.Wide("all.txt");
  {
    CUnicodeTextFile file(path, CUnicodeTextFile::WriteMode);
    CAllFormsFilter filter(&file, p, format, &categories);
    for (const std::u16string& w : words) filter.NestFound(Leaf(p, w));
    // The file is closed, and the block ended, before the same path is opened for reading, so that
    // the reader sees the whole listing.
    file.Close();
  }
  std::vector<std::wstring> lines;
  CUnicodeTextFile file(path, CUnicodeTextFile::ReadMode);
  Zent::CUnicodeString line;
  while (file.ReadLine(line)) lines.push_back(Wide(line));
  return lines;
}

// A line with n tabs gives n + 1 fields, empty ones included: "a\tb" gives "a" and "b", "walk\t"
// gives "walk" and an empty text, and a line without a tab comes back whole.
std::vector<std::wstring> Split(const std::wstring& line) {
  std::vector<std::wstring> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find(L'\t', start)) != std::wstring::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

// Lists one verb in each format. The primary form must come first; the other forms are compared as
// sets, so their order is left open.
TEST(AllForms, Formats) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  ZentTest::TempFolder folder;
  Zent::CArray<int> categories;
  categories.Add(0);  // part of speech
  categories.Add(3);  // tense
  const std::vector<std::u16string> walk = {u"walk"};

  EXPECT_EQ((std::vector<std::wstring>{L"walk"}), Listing(p, folder, AllFormsWordList, walk, categories));

  std::vector<std::wstring> paradigm = Listing(p, folder, AllFormsParadigms, walk, categories);
  ASSERT_EQ(1u, paradigm.size());
  std::vector<std::wstring> texts = Split(paradigm[0]);
  // The primary form and three others, on one line with tabs between them.
  ASSERT_EQ(4u, texts.size());
  EXPECT_EQ(L"walk", texts[0]);
  EXPECT_EQ((std::set<std::wstring>{L"walked", L"walking", L"walks"}),
            std::set<std::wstring>(texts.begin() + 1, texts.end()));

  std::vector<std::wstring> grammemes = Listing(p, folder, AllFormsParadigmsWithGrammemes, walk, categories);
  // One line for each of the four forms, then an empty line that closes the lexeme.
  ASSERT_EQ(5u, grammemes.size());
  EXPECT_EQ(L"walk\tVerb;Undefined", grammemes[0]);
  EXPECT_EQ((std::set<std::wstring>{L"walked\tVerb;Past", L"walking\tVerb;Undefined", L"walks\tVerb;Present"}),
            std::set<std::wstring>(grammemes.begin() + 1, grammemes.begin() + 4));
  EXPECT_EQ(L"", grammemes[4]);

  // 7 is none of the three formats, and nothing is written for it.
  EXPECT_TRUE(Listing(p, folder, 7, walk, categories).empty());
  // A stem without the primary form is listed through its primary stem.
  EXPECT_TRUE(Listing(p, folder, AllFormsWordList, {u"carri"}, categories).empty());
  EXPECT_EQ((std::vector<std::wstring>{L"carry"}), Listing(p, folder, AllFormsWordList, {u"carry"}, categories));
  // No categories: the grammemes are empty.
  EXPECT_EQ(L"walk\t", Listing(p, folder, AllFormsParadigmsWithGrammemes, walk, Zent::CArray<int>())[0]);
}

// The lexeme reaches the same text by more than one form, which the paradigm and the pair listing
// must each show once.
TEST(AllForms, RepeatedTextsAndPairs) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  ZentTest::TempFolder folder;
  Zent::CArray<int> number;
  number.Add(2);
  // fox: fox, then foxs (Pl) twice and foxes (Pl) through the complex ending.
  std::vector<std::wstring> paradigm = Listing(p, folder, AllFormsParadigms, {u"fox"}, number);
  ASSERT_EQ(1u, paradigm.size());
  std::vector<std::wstring> texts = Split(paradigm[0]);
  EXPECT_EQ(L"fox", texts[0]);
  EXPECT_EQ((std::set<std::wstring>{L"foxs", L"foxes"}), std::set<std::wstring>(texts.begin() + 1, texts.end()));
  // The set above would hide a repeated "foxs", so the count is tested as well: fox, foxs and
  // foxes make three.
  EXPECT_EQ(3u, texts.size()) << "each text once";
  std::vector<std::wstring> pairs = Listing(p, folder, AllFormsParadigmsWithGrammemes, {u"fox"}, number);
  // The pairs after the primary form's come in the map's order.
  ASSERT_EQ(4u, pairs.size());
  EXPECT_EQ(L"fox\tSingular", pairs[0]);
  EXPECT_EQ((std::set<std::wstring>{L"foxs\tPlural", L"foxes\tPlural"}), std::set<std::wstring>(pairs.begin() + 1, pairs.begin() + 3));
  EXPECT_EQ(L"", pairs[3]);
}

TEST(AllForms, FileMustBeWritten) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  ZentTest::TempFolder folder;
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  // The four bytes are the UTF-16 little-endian byte order mark and one zero unit.
  folder.Write("in.txt", std::string("\xFF\xFE\0\0", 4));
  CUnicodeTextFile file(folder.Wide("in.txt"), CUnicodeTextFile::ReadMode);
  // Making the filter over a file opened for reading must already fail; no leaf is handed to it.
  EXPECT_ASSERTION(CAllFormsFilter(&file, p, 0, 0));
}
