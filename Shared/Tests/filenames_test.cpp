// File names from texts, files by masks and the own-dictionary title test.
#include "SharedTestFolder.h"

#include "FileNames.h"
#include "FileSystem.h"

namespace {

// Checks how characters are stripped from file names, how a semicolon-separated mask list picks
// files from a folder, and how titles are compared with a replaceable dictionary list. The mask
// tests each work in a fresh folder. The title tests share a list that outlives the single test,
// so the one that swaps it has to put the compiled list back.
typedef SharedFolderTest FindFilesByMasksTest;

TEST(RemoveInvalidFileNameCharsTest, DropsTheNineCharactersAndLimitsTheLength) {
  // Blanks and dots at either end and the device name CON come through unchanged; a text made of
  // removed characters alone becomes empty.
  struct Case {
    const wchar_t* text;
    const wchar_t* expected;
  } cases[] = {
      {L"a/b\\c", L"abc"},
      {L"*?<>:\"|\\/", L""},
      {L"", L""},
      {L" .Name (v2). ", L" .Name (v2). "},
      {L"CON", L"CON"},
      {L"x\x00E9\x4E2D:y", L"x\x00E9\x4E2Dy"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ws(RemoveInvalidFileNameChars(c.text))) << c.text;

  std::wstring clean;
  for (int i = 0; i < 5000; ++i) clean += static_cast<wchar_t>(L'a' + i % 26);
  EXPECT_EQ(clean.substr(0, 4046), ws(RemoveInvalidFileNameChars(clean.c_str())));
  // Removed characters do not count towards the limit.
  std::wstring mixed;
  // Every second character is dropped, leaving 2500, which is under the limit of 4046. Cutting
  // before dropping would leave only 2023.
  for (int i = 0; i < 5000; ++i) mixed += i % 2 ? L'*' : L'z';
  EXPECT_EQ(std::wstring(2500, L'z'), ws(RemoveInvalidFileNameChars(mixed.c_str())));
  EXPECT_EQ(4046, RemoveInvalidFileNameChars(std::wstring(4046, L'q').c_str()).GetLength());
}

std::vector<std::wstring> listed(const Zent::CArray<Zent::CUnicodeString>& paths) {
  std::vector<std::wstring> out;
  for (int i = 0; i < paths.GetSize(); ++i) out.push_back(ws(paths[i]));
  return out;
}

TEST_F(FindFilesByMasksTest, MasksInTheirOrderPlainFilesOnly) {
  writeBytes("x.png", {1});
  writeBytes("x.bmp", {2});
  writeBytes("y.txt", {3});
  // A folder whose name fits *.png; the case with that mask expects x.png alone.
  std::filesystem::create_directory(path("d.png"));
  std::wstring png = ws(Zent::MakePath(wideFolder(), L"x.png"));
  std::wstring bmp = ws(Zent::MakePath(wideFolder(), L"x.bmp"));

  // Results follow the order of the masks, a repeated mask repeats its file, and a separator at
  // the end adds nothing.
  struct Case {
    const wchar_t* masks;
    std::vector<std::wstring> expected;
  } cases[] = {
      {L"x.png;x.bmp", {png, bmp}},
      {L"x.bmp;x.png", {bmp, png}},
      {L"x.png;x.png", {png, png}},
      {L"x.png;", {png}},
      {L"*.png", {png}},
      {L"x.gif;x.bmp", {bmp}},
      {L"", {}},
      {L"x.gif", {}},
  };
  for (const Case& c : cases) {
    Zent::CArray<Zent::CUnicodeString> paths;
    // The expected lists lack this entry, so the call must clear the array even when it finds
    // nothing.
    paths.Add(L"stale");
    EXPECT_EQ(!c.expected.empty(), FindFilesByMasks(wideFolder(), paths, c.masks)) << c.masks;
    EXPECT_EQ(c.expected, listed(paths)) << c.masks;
  }
}

TEST_F(FindFilesByMasksTest, EmptyMaskBetweenSeparatorsIsPassedOn) {
  writeBytes("x.png", {1});
  Zent::CArray<Zent::CUnicodeString> expected, paths;
  // What an empty mask yields is asked of GetFileNames itself, so the test does not fix that
  // answer.
  Zent::GetFileNames(wideFolder(), expected, L"");
  FindFilesByMasks(wideFolder(), paths, L"x.png;;x.png");
  ASSERT_EQ(2 + expected.GetSize(), paths.GetSize());
  // The files of the empty mask lie between the two hits for x.png.
  EXPECT_EQ(ws(paths[0]), ws(paths[paths.GetSize() - 1]));
}

TEST_F(FindFilesByMasksTest, MissingFolderGivesNothing) {
  Zent::CArray<Zent::CUnicodeString> paths;
  paths.Add(L"stale");
  EXPECT_FALSE(FindFilesByMasks(widePath("missing"), paths, L"x.png;x.bmp"));
  EXPECT_EQ(0, paths.GetSize());
}

TEST(ZorimDictionaryTitleTest, CompiledListCaseIgnored) {
  CTitleList titles = GetZorimDictionaryTitles();
  ASSERT_EQ(161, titles.Count);
  Zent::CUnicodeString first = titles.Titles[0];
  Zent::CUnicodeString last = titles.Titles[160];
  EXPECT_TRUE(IsZorimDictionaryTitle(first));
  EXPECT_TRUE(IsZorimDictionaryTitle(last));
  first.MakeUpper();
  last.MakeLower();
  EXPECT_TRUE(IsZorimDictionaryTitle(first));
  EXPECT_TRUE(IsZorimDictionaryTitle(last));
  EXPECT_FALSE(IsZorimDictionaryTitle(L""));
  EXPECT_FALSE(IsZorimDictionaryTitle(Zent::CUnicodeString(titles.Titles[0]) + L" "));
}

TEST(ZorimDictionaryTitleTest, AnotherListPutInPlace) {
  // The literal is split because a hex escape swallows each hex digit after it, and the d of
  // "dition" is one.
  static const wchar_t* const titles[] = {L"Tavimo Pro \x00C9" L"dition", L"Tavimo Lite"};
  SetZorimDictionaryTitles(titles, 2);
  EXPECT_TRUE(IsZorimDictionaryTitle(L"tavimo lite"));
  EXPECT_TRUE(IsZorimDictionaryTitle(L"TAVIMO PRO \x00C9" L"DITION"));
  EXPECT_FALSE(IsZorimDictionaryTitle(GetZorimDictionaryTitles().Titles[0] == titles[0] ? L"Tavimo" : L"x"));
  // A null list brings back the compiled 161 titles; without this, later tests would see the two
  // above.
  SetZorimDictionaryTitles(0, 0);
  EXPECT_EQ(161, GetZorimDictionaryTitles().Count);
  EXPECT_FALSE(IsZorimDictionaryTitle(L"Tavimo Lite"));
}

}  // namespace
