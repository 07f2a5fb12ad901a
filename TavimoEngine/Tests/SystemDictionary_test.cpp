/*
 * Tests reading compiled dictionary files, from the factory that opens them down to single index
 * pages, articles and headings. A lookup goes from the root page through node pages to a leaf,
 * whose entry gives an article offset, and the text is decoded from there. Damage named by the
 * header is refused at opening, while damage inside a page surfaces as an error when that page is
 * read. The factory returns a dictionary with an open count of one, so tests of reopening close it
 * first. Later parts cover file names and versions, companion files, user-dictionary records and
 * the properties taken from a header.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>

#include "ArticleHeading.h"
#include "DictionaryHeader.h"
#include "DictionaryTestUtil.h"
#include "Exception.h"
#include "File.h"
#include "SystemDictionary.h"

using namespace DictTest;
using namespace TavimoNamespace;

namespace {

// Owns what the factory made and deletes it at the end of the scope; on refusal the pointer stays
// null and the delete does nothing. Tests that use the dictionary therefore assert DR_Opened
// first.
struct Opened {
  CDictionary* dictionary = 0;
  int result;
  explicit Opened(const std::string& path) { result = CreateDictionary(Wide(path), dictionary); }
  ~Opened() { delete dictionary; }
  CSystemDictionary* System() const { return dynamic_cast<CSystemDictionary*>(dictionary); }
};

// Looks up a word that is expected to be found. A limit of 0 asks for the whole article, a
// positive one cuts it. A failed lookup marks the test as failed but does not stop it.
Zent::CUnicodeString Article(CDictionary& dictionary, const wchar_t* word, Zent::CUnicodeString* heading = 0,
                             int limit = 0) {
  Zent::CUnicodeString text, shown;
  EXPECT_TRUE(dictionary.GetArticleText(word, text, shown, limit)) << Zent::UnicodeToUtf8(word).GetText();
  if (heading) *heading = shown;
  return text;
}

}  // namespace

TEST(CreateDictionary, ResultCodes) {
  std::string folder = TempFolder("create");
  WriteBytes(folder + "/notes.txt", {'n', 'o'});
  struct Case {
    std::string path;
    int result;
    const wchar_t* reported;  // the identifier of the reported error, if any
  } cases[] = {
      {folder + "/notes.txt", DR_FileMissing, 0},
      {folder + "/x.tsd", DR_FileMissing, 0},
      {Fixture("sound"), DR_Opened, 0},
      {Fixture("coding2"), DR_Opened, 0},
      {Fixture("major18"), DR_Opened, 0},
      {Fixture("major17"), DR_Opened, 0},
      {Fixture("marks"), DR_Opened, 0},  // A = H + 2: an empty annotation
      {Fixture("header_short"), DR_InvalidFormat, L"ERR_TV_INVALID_DICTIONARY_FORMAT"},
      {Fixture("marks_a1"), DR_InvalidFormat, L"ERR_TV_INVALID_DICTIONARY_FORMAT"},
      {Fixture("major19_kind3"), DR_InvalidFormat, L"ERR_TV_INVALID_DICTIONARY_FORMAT"},
      {Fixture("byte6"), DR_InvalidFormat, L"ERR_TV_INVALID_DICTIONARY_FORMAT"},
      {Fixture("duplicate_table"), DR_InvalidFormat, L"ERR_TV_INVALID_DICTIONARY_FORMAT"},
      {Fixture("own18"), DR_InvalidFormat, L"ERR_TV_OLD_DICTIONARY_FORMAT"},
      {Fixture("own20"), DR_InvalidFormat, L"ERR_TV_INVALID_DICTIONARY_FORMAT"},
      {Fixture("own19"), DR_Opened, 0},
      {Fixture("own_title17"), DR_InvalidFormat, L"ERR_TV_OLD_DICTIONARY_FORMAT"},  // an own title before 19
      // Pages named by the header beyond the index: refused at open.
      {Fixture("root_past"), DR_InvalidFormat, L"ERR_TV_INVALID_DICTIONARY_FORMAT"},
      {Fixture("first_leaf_past"), DR_InvalidFormat, L"ERR_TV_INVALID_DICTIONARY_FORMAT"},
      {Fixture("last_leaf_past"), DR_InvalidFormat, L"ERR_TV_INVALID_DICTIONARY_FORMAT"},
  };
  for (const Case& c : cases) {
    // Made anew for each row and before the opening, so the count covers that one attempt.
    CCapturingHandler messages;
    Opened opened(c.path);
    EXPECT_EQ(c.result, opened.result) << c.path;
    EXPECT_EQ(c.result == DR_Opened, opened.dictionary != 0) << c.path;
    if (opened.dictionary) {
      // The factory's own opening counts, so a caller who wants the file closed has to call Close
      // once.
      EXPECT_EQ(1, opened.dictionary->GetOpenCount());
    }
    if (c.reported) {
      EXPECT_EQ(1, messages.Count) << c.path;
      EXPECT_TRUE(messages.LastContains(c.reported)) << c.path;
    } else {
      EXPECT_EQ(0, messages.Count) << c.path;
    }
  }
}

TEST(CreateDictionary, PropertiesArticlesAndAnnotation) {
  // The four files hold the same entries in different encodings, so a single set of expectations
  // serves them all.
  for (const char* fixture : {"sound", "coding2", "major18", "wide"}) {
    Opened opened(Fixture(fixture));
    ASSERT_EQ(DR_Opened, opened.result) << fixture;
    CDictionary& d = *opened.dictionary;
    EXPECT_EQ(0, d.GetTitle().Compare(L"Small"));
    EXPECT_EQ(1033, d.GetHeadingsLanguage());
    EXPECT_EQ(1049, d.GetContentsLanguage());
    EXPECT_EQ(8, d.GetHeadingCount());
    EXPECT_FALSE(d.IsTUDDictionary());
    EXPECT_EQ(0, Article(d, L"apple").Compare(Wide("[m1][trn]яблоко[/trn][/m]")));
    EXPECT_EQ(0, Article(d, L"apply").Compare(Wide("[m1][trn]применять[/trn][/m]"))) << fixture;
    // plum is stored twice, and the lookup joins both articles with one space.
    EXPECT_EQ(0, Article(d, L"plum").Compare(Wide("[m1][trn]слива[/trn][/m] [m1][trn]слива[/trn][/m]")));
    EXPECT_EQ(0, Article(d, L"plum", 0, 4).Compare(L"[m1]"));
    Zent::CUnicodeString text, shown;
    // An absent word gives false and is not an error.
    EXPECT_FALSE(d.GetArticleText(L"pear", text, shown, 0));
    ASSERT_TRUE(d.ReadAnnotation(text));
    EXPECT_EQ(0, text.Compare(L"Small test dictionary.")) << fixture;
    std::vector<unsigned char> bytes = ReadBytes(Fixture(fixture));
    EXPECT_EQ(static_cast<int>(bytes.size()), d.GetSizeOnDisk());
  }
}

TEST(SystemDictionary, ArticleOffsets) {
  Opened opened(Fixture("sound"));
  ASSERT_EQ(DR_Opened, opened.result);
  CSystemDictionary& d = *opened.System();
  Zent::CUnicodeString text = L"old";
  // The length of the article section, which lies between the two offsets. span - 1 is still
  // inside it, but no article can be read from its last byte alone.
  int span = d.GetOffsetC() - d.GetOffsetB();
  struct Case {
    int offset;
    bool result;
  } cases[] = {{-1, false}, {-2, false}, {-0x7FFFFFFF, false}, {span - 1, false}, {0x7FFFFFFF, false}, {0, true}};
  // The valid offset is the last row on purpose: it shows that the refusals before it left the
  // dictionary usable, and the comparison after the loop reads the text it produced.
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, d.readArticleText(text, c.offset, 0)) << c.offset;
    if (!c.result) {
      EXPECT_TRUE(text.IsEmpty());
    }
  }
  EXPECT_EQ(0, text.Compare(Wide("[m1][trn]яблоко[/trn][/m]")));
}

TEST(SystemDictionary, PagesAndTheirBounds) {
  Opened opened(Fixture("wide"));
  ASSERT_EQ(DR_Opened, opened.result);
  CSystemDictionary& d = *opened.System();
  std::vector<unsigned char> bytes = ReadBytes(Fixture("wide"));
  // Pages of 512 bytes fill the file from offset C to its end. Five of them are numbered 0 to 4,
  // so page 5 is the first invalid one.
  int pages = (static_cast<int>(bytes.size()) - d.GetOffsetC()) / 512;
  EXPECT_EQ(5, pages);
  EXPECT_EQ(pages, d.getPagesCount());
  EXPECT_TRUE(d.isValidPage(pages - 1));
  EXPECT_FALSE(d.isValidPage(pages));
  // The root: four children, three separators and the catch-all.
  CCachePage* root = d.getPage(d.GetRootPage());
  ASSERT_FALSE(root->IsLeaf());
  const CCacheNodePage& node = *static_cast<CCacheNodePage*>(root);
  ASSERT_EQ(4, node.Count());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(node.m_entries[i].Key.IsEmpty()) << i;
  // The empty key marks the last child, which takes the words beyond the three separators.
  EXPECT_TRUE(node.m_entries[3].Key.IsEmpty());
  CCacheLeafPage* first = d.readLeafPage(d.GetFirstLeafPage());
  ASSERT_EQ(2, first->Count());
  // -1 means there is no neighbour: the first leaf has no page before it and the last leaf none
  // after it.
  EXPECT_EQ(-1, first->m_previousPage);
  EXPECT_EQ(0, first->m_entries[1].m_text.Compare(L"apply"));
  CCacheLeafPage* last = d.readLeafPage(d.GetLastLeafPage());
  EXPECT_EQ(-1, last->m_nextPage);
  // One byte short of a whole last page: that page, the root, lies past the
  // end, and the file is refused when it opens.
  ASSERT_EQ(pages - 1, d.GetRootPage());
  std::string folder = TempFolder("pages");
  // The five pages take 2560 bytes. With 2559 left, division by 512 gives four whole pages, 0 to
  // 3, and the root is page 4.
  bytes.pop_back();
  WriteBytes(folder + "/short.tsd", bytes);
  Opened cut(folder + "/short.tsd");
  EXPECT_EQ(DR_InvalidFormat, cut.result);
}

namespace {

// Everything a page read gives, as text: refused, or the header and every
// entry (text, offset, extended part; key and child).
std::string DecodePage(CSystemDictionary& d, const std::vector<unsigned char>& page, bool fromBytes) {
  std::vector<unsigned char> bytes(page);
  // The cursor may look past the end of the page, so the buffer gets its slack. The stream is told
  // the page size alone and does not count these bytes.
  bytes.resize(kPageSize + CBitCursor::Slack);
  CBitStream stream(bytes.data(), kPageSize);
  CCachePage* made = 0;
  int count = 0;
  bool ok = d.createNewPage(made, 0, stream, count);
  // Takes the page over before ok is looked at, so it is released after a refusal as well.
  std::unique_ptr<CCachePage> owned(made);
  if (ok) {
    const BYTE* start;
    int position;
    // The stream stands just after the header, and the cursor must start at that same position or
    // both routes would decode different entries.
    stream.InMemory(start, position);
    CBitCursor bits(bytes.data(), position, kPageSize * 8);
    if (made->IsLeaf()) {
      CCacheLeafPage& leaf = *static_cast<CCacheLeafPage*>(made);
      ok = fromBytes ? d.readLeafPage(leaf, bits, count) : d.readLeafPage(leaf, stream, count);
    } else {
      CCacheNodePage& node = *static_cast<CCacheNodePage*>(made);
      ok = fromBytes ? d.readNodePage(node, bits, count) : d.readNodePage(node, stream, count);
    }
  }
  // Refusals in the header and in the entries look alike here, so the two routes are compared on
  // whether they refuse and not on where.
  if (!ok) return "refused";
  std::ostringstream out;
  out << made->IsLeaf() << " " << made->m_previousPage << " " << made->m_headerPage << " " << made->m_nextPage << "\n";
  if (made->IsLeaf()) {
    const CCacheLeafPage& leaf = *static_cast<CCacheLeafPage*>(made);
    for (int e = 0; e < leaf.Count(); ++e) {
      const CArticleHeading& h = leaf.m_entries[e];
      out << Zent::UnicodeToUtf8(h.m_text).GetText() << " " << h.m_articleOffset << " " << h.m_isTudDictionary;
      for (int i = 0; i < h.GetExtendedCount(); ++i)
        out << " " << h.GetExtendedElement(i).Position << ":" << h.GetExtendedElement(i).Character;
      out << "\n";
    }
  } else {
    const CCacheNodePage& node = *static_cast<CCacheNodePage*>(made);
    for (int e = 0; e < node.Count(); ++e)
      out << Zent::UnicodeToUtf8(node.m_entries[e].Key).GetText() << " " << node.m_entries[e].Page << "\n";
  }
  return out.str();
}

}  // namespace

// The entries of a page read straight from its bytes are those read through
// the stream, on every page of the fixtures and on damaged ones: the same
// entries or the same refusal.
TEST(SystemDictionary, PageBytesReadAsThroughTheStream) {
  // A fixed seed gives the same sequence on each run, so a page and damage number from a failure
  // message can be reproduced.
  std::mt19937 random(512);
  int pagesRead = 0, damagedRead = 0, damagedRefused = 0;
  for (const char* name : {"wide", "sound", "coding2", "sample", "sample1", "marks", "marks16", "navigation",
                           "homonyms", "homonyms_many", "long_headings", "wide_postfix0", "leaf_prefix",
                           "extended_positions"}) {
    SCOPED_TRACE(name);
    Opened opened(Fixture(name));
    ASSERT_EQ(DR_Opened, opened.result);
    CSystemDictionary& d = *opened.System();
    std::vector<unsigned char> file = ReadBytes(Fixture(name));
    for (int p = 0; p < d.getPagesCount(); ++p) {
      std::vector<unsigned char> page(file.begin() + d.GetOffsetC() + kPageSize * p,
                                      file.begin() + d.GetOffsetC() + kPageSize * (p + 1));
      // The stream's result is the reference, and it must hold on the intact page before damage is
      // tried.
      std::string expected = DecodePage(d, page, false);
      ASSERT_EQ(expected, DecodePage(d, page, true)) << "page " << p;
      pagesRead += expected != "refused";
      for (int k = 0; k < 200; ++k) {
        std::vector<unsigned char> damaged = page;
        if (k % 2) {
          // One bit: the entries after it mostly still decode, to something else.
          int bit = 88 + static_cast<int>(random() % (kPageSize * 8 - 88));
          damaged[bit / 8] ^= static_cast<unsigned char>(0x80 >> (bit % 8));
        } else {
          // One to four bytes anywhere on the page, the header included, which often makes the
          // page unreadable. A byte may be given the value it already had.
          for (int changes = 1 + random() % 4; changes > 0; --changes)
            damaged[random() % kPageSize] = static_cast<unsigned char>(random());
        }
        std::string through = DecodePage(d, damaged, false);
        ASSERT_EQ(through, DecodePage(d, damaged, true)) << "page " << p << " damage " << k;
        (through == "refused" ? damagedRefused : damagedRead) += 1;
      }
    }
  }
  // Equal results would prove little if few pages were read or one outcome were rare, so both
  // readable and refused pages must occur in number.
  EXPECT_GT(pagesRead, 40);
  EXPECT_GT(damagedRead, 1000);
  EXPECT_GT(damagedRefused, 1000);
}

TEST(SystemDictionary, DamagedPagesAreInvalid) {
  struct Case {
    const char* fixture;
    const wchar_t* word;
  } cases[] = {{"leaf_prefix", L"apple"},
               {"extended_positions", L"apple"},
               {"wide_postfix0", L"plum"},
               {"next_beyond", L"plum"},
               {"self_copy_ahead", L"apple"},
               {"article_overshoot", L"apple"},
               {"child_cycle", L"apple"}};
  for (const Case& c : cases) {
    // The header of these files is sound, so opening succeeds; the fault shows up when the lookup
    // reaches the damaged part.
    Opened opened(Fixture(c.fixture));
    ASSERT_EQ(DR_Opened, opened.result) << c.fixture;
    Zent::CUnicodeString text, shown, parameter;
    // The error is identified by its address, and its parameter must be the path, so that a
    // message can name the damaged file.
    EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT,
              CheckErrorOf([&] { opened.dictionary->GetArticleText(c.word, text, shown, 0); }, &parameter))
        << c.fixture;
    EXPECT_EQ(0, parameter.Compare(Wide(Fixture(c.fixture)))) << c.fixture;
  }
}

TEST(SystemDictionary, ExtendedPartsAndDisplayedHeadings) {
  struct Case {
    const char* fixture;
    const wchar_t* word;
    const wchar_t* shown;
  } cases[] = {
      {"marks", L"ab", L"a-b"},       {"marks", L"abcd", L"abc--d"},   {"marks", L"C#", L"C#"},
      {"marks16", L"ab", L"a-b"},     {"marks16", L"C#", L"C\\#"},     {"marks16", L"x@y", L"x\\@y"},
  };
  for (const Case& c : cases) {
    Opened opened(Fixture(c.fixture));
    ASSERT_EQ(DR_Opened, opened.result) << c.fixture;
    // The flag goes with the escaping in the table: marks shows C# as it stands, while marks16
    // shows it with a backslash before the # sign. The inserted hyphens appear in both.
    EXPECT_EQ(std::string(c.fixture) == "marks16", opened.dictionary->IsTUDDictionary());
    Zent::CUnicodeString shown;
    Article(*opened.dictionary, c.word, &shown);
    EXPECT_EQ(0, shown.Compare(c.shown)) << c.fixture << " " << Zent::UnicodeToUtf8(shown).GetText();
  }
}

TEST(SystemDictionary, ReopeningNoticesAReplacedFile) {
  std::string folder = TempFolder("reopen");
  std::string path = folder + "/x.tsd";
  // The same content opens normally, the same title with other content is reported as reopened,
  // and another title counts as if the file were gone.
  struct Case {
    const char* replacement;
    int result;
  } cases[] = {{"sound", DR_Opened}, {"other_title", DR_FileMissing}, {"revision4", DR_Reopened}};
  for (const Case& c : cases) {
    WriteBytes(path, ReadBytes(Fixture("sound")));
    Opened opened(path);
    ASSERT_EQ(DR_Opened, opened.result);
    // The file is compared when the count rises from zero, so the factory's opening has to be
    // given back first.
    opened.dictionary->Close();
    EXPECT_EQ(DR_Opened, opened.dictionary->Open());  // unchanged file, read again
    opened.dictionary->Close();
    EXPECT_EQ(0, opened.dictionary->GetOpenCount());
    WriteBytes(path, ReadBytes(Fixture(c.replacement)));
    EXPECT_EQ(c.result, opened.dictionary->Open()) << c.replacement;
    // The title is kept even when the replacement was rejected, so the dictionary can still be
    // named.
    EXPECT_EQ(0, opened.dictionary->GetTitle().Compare(L"Small")) << c.replacement;
    // A rejected replacement leaves the dictionary closed, so that Open needs no matching Close.
    EXPECT_EQ(c.result != DR_FileMissing, opened.dictionary->IsOpen()) << c.replacement;
  }
  // Opened twice, closed once: still open and not read again.
  WriteBytes(path, ReadBytes(Fixture("sound")));
  Opened opened(path);
  // Raises the count to two without looking at the file again. The two Close calls below bring it
  // to zero, and a third one asserts.
  EXPECT_EQ(DR_Opened, opened.dictionary->Open());
  opened.dictionary->Close();
  EXPECT_TRUE(opened.dictionary->IsOpen());
  opened.dictionary->Close();
  EXPECT_FALSE(opened.dictionary->IsOpen());
  EXPECT_DICT_ASSERTION(opened.dictionary->Close());
  // A missing file gives 2.
  std::remove(path.c_str());
  EXPECT_EQ(DR_FileMissing, opened.dictionary->Open());
}

TEST(DictionaryFileNames, TestsByExtensionAndVersions) {
  // Extensions and the _abrv suffix match in either case. The extension is the last one, so
  // .tsd.bak fails, and the underscore is required, so abrv.tsd is an ordinary dictionary. Offered
  // means a .tsd or .tud that is not an abbreviation companion.
  struct Name {
    const wchar_t* path;
    bool tsd, tud, abbreviation, offered;
  } names[] = {
      {L"d/EnRu.TSD", true, false, false, true},     {L"d/EnRu.Tsd", true, false, false, true},
      {L"d/EnRu_ABRV.tsd", true, false, true, false}, {L"d/_abrv.tsd", true, false, true, false},
      {L"d/EnRu.tsd.bak", false, false, false, false}, {L"d/My.tud", false, true, false, true},
      {L"d/abrv.tsd", true, false, false, true},
  };
  for (const Name& n : names) {
    EXPECT_EQ(n.tsd, IsTsdFileName(n.path)) << Zent::UnicodeToUtf8(n.path).GetText();
    EXPECT_EQ(n.tud, IsTudFileName(n.path)) << Zent::UnicodeToUtf8(n.path).GetText();
    EXPECT_EQ(n.abbreviation, IsAbbreviationDictionaryFileName(n.path)) << Zent::UnicodeToUtf8(n.path).GetText();
    EXPECT_EQ(n.offered, IsDictionaryFileName(n.path)) << Zent::UnicodeToUtf8(n.path).GetText();
  }
  EXPECT_EQ(0, GetAbbreviationDictionaryPath(L"d/EnRu.tsd").Compare(L"d/EnRu_abrv.tsd"));
  EXPECT_EQ(0, GetAbbreviationDictionaryPath(L"/d/EnRu.tud").Compare(L"/d/EnRu_abrv.tud"));
  // An abbreviation dictionary has no companion of its own, so there is no name such as
  // EnRu_abrv_abrv.tsd.
  EXPECT_TRUE(GetAbbreviationDictionaryPath(L"d/EnRu_abrv.tsd").IsEmpty());
  // The parts are packed below as major, then four bits of kind, then twelve of minor: 19, 2, 1
  // becomes 0x132001. The rows probe the borders, for example 19/2/1 is accepted and 19/2/2 is
  // not, and kind matters from 19 on.
  struct Version {
    unsigned int major, kind, minor;
    bool supported;
  } versions[] = {{7, 15, 0xFFF, true}, {9, 3, 2, true},  {18, 0, 7, true},  {6, 0, 0, false},
                  {8, 2, 0, false},     {0, 0, 0, false}, {19, 2, 1, true},  {19, 2, 2, false},
                  {19, 0, 0, false},    {20, 4, 0, false}, {20, 3, 0, true}, {19, 1, 0, true}};
  for (const Version& v : versions)
    EXPECT_EQ(v.supported, IsSupportedDictionaryVersion(v.major << 16 | v.kind << 12 | v.minor))
        << v.major << "/" << v.kind << "/" << v.minor;
}

TEST(AbbreviationDictionary, CompanionsLoadOnce) {
  std::string folder = TempFolder("abbreviations");
  WriteBytes(folder + "/EnRu.tsd", ReadBytes(Fixture("sound")));
  // The first block needs a folder without the companion, even if the folder kept one from before.
  std::remove((folder + "/EnRu_abrv.tsd").c_str());
  Opened main(folder + "/EnRu.tsd");
  ASSERT_EQ(DR_Opened, main.result);
  Zent::CUnicodeString text;
  {
    // Missing companion: false on every call, the file tried only once.
    CAbbreviationDictionary missing(Wide(folder + "/EnRu_abrv.tsd"));
    EXPECT_FALSE(missing.GetArticleText(L"apple", text));
    EXPECT_TRUE(missing.GetPath().IsEmpty());
    // The file now exists, but this object has already tried and remembers the failure. Another
    // object for the same path, made later, does find it.
    WriteBytes(folder + "/EnRu_abrv.tsd", ReadBytes(Fixture("sound")));
    EXPECT_FALSE(missing.GetArticleText(L"apple", text));
    EXPECT_EQ(nullptr, missing.GetLoadedDictionary());
  }
  // The companion beside the dictionary, kept closed between requests.
  EXPECT_TRUE(main.dictionary->GetAbbreviationArticleText(L"apple", text));
  EXPECT_EQ(0, text.Compare(Wide("[m1][trn]яблоко[/trn][/m]")));
  EXPECT_FALSE(main.dictionary->GetAbbreviationArticleText(L"", text));
  CAbbreviationDictionary companion(Wide(folder + "/EnRu_abrv.tsd"));
  EXPECT_TRUE(companion.GetArticleText(L"plum", text));
  ASSERT_NE(nullptr, companion.GetLoadedDictionary());
  // Loaded but closed: the dictionary object is kept for the next request without holding the file
  // open.
  EXPECT_EQ(0, companion.GetLoadedDictionary()->GetOpenCount());
  EXPECT_FALSE(companion.GetArticleText(L"pear", text));
  // A user-dictionary companion is opened as a compiled one: refused once.
  WriteBytes(folder + "/My_abrv.tud", ReadBytes(Fixture("small", ".tud")));
  CCapturingHandler messages;
  CAbbreviationDictionary user(Wide(folder + "/My_abrv.tud"));
  EXPECT_FALSE(user.GetArticleText(L"apple", text));
  EXPECT_FALSE(user.GetArticleText(L"apple", text));
  // Two requests give at most one message, so the refused file is not opened a second time.
  EXPECT_LE(messages.Count, 1);
}

TEST(DictionaryAnnotation, FileBesideTheDictionary) {
  std::string folder = TempFolder("annotation");
  WriteBytes(folder + "/My.tsd", ReadBytes(Fixture("sound")));
  std::remove((folder + "/My.ann").c_str());
  Opened opened(folder + "/My.tsd");
  ASSERT_EQ(DR_Opened, opened.result);
  CDictionary& d = *opened.dictionary;
  CCapturingHandler messages;
  Zent::CUnicodeString text = L"old";
  // The qualified call skips the override, which would give the annotation stored inside the
  // dictionary, and reads the .ann file beside it. Without that file the answer is false and the
  // old text is cleared, with no error reported.
  EXPECT_FALSE(d.CDictionary::ReadAnnotation(text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(0, messages.Count);
  WriteBytes(folder + "/My.ann", {});
  text = L"old";
  // An empty file counts as an annotation that is present: true with empty text, unlike the
  // missing file above.
  EXPECT_TRUE(d.CDictionary::ReadAnnotation(text));
  EXPECT_TRUE(text.IsEmpty());
  WriteBytes(folder + "/My.ann", {0xFF, 0xFE, 'H', 0, 'i', 0});
  EXPECT_TRUE(d.CDictionary::ReadAnnotation(text));
  EXPECT_EQ(0, text.Compare(L"Hi"));
  EXPECT_EQ(0, messages.Count);
}

TEST(UserRecords, ArticlesAndRecords) {
  // The writer's contents file: the first article stands at offset 0.
  Zent::CFile zdx;
  ASSERT_TRUE(zdx.Open(Wide(Fixture("small", ".zdx")), Zent::CFile::OF_Read));
  Zent::CUnicodeString whole, cut;
  readUserArticle(whole, zdx, 0);
  ASSERT_GT(whole.GetLength(), 4);
  // The article is read from the current file position, which the first read has moved on, so it
  // has to be set back.
  zdx.Seek(0, 0);
  readUserArticle(cut, zdx, 4);
  EXPECT_EQ(0, cut.Compare(whole.Mid(0, 4)));
  CBTreeNode node;
  // A record of two bytes has a page number, low byte first, and nothing else. It stands for an
  // empty key, with no length byte.
  const BYTE empty[] = {7, 0};
  ASSERT_TRUE(readNodeRecord(node, empty, 2));
  EXPECT_EQ(7, node.Page);
  EXPECT_TRUE(node.Key.IsEmpty());
  EXPECT_EQ(2, getNodeRecordSize(node));
  // Two bytes of page number, one of length and two characters of two bytes make 2 + 1 + 4 = 7.
  // With 6 bytes the last character is cut off, and with 1 not even the page number fits; both are
  // refused.
  const BYTE keyed[] = {1, 0, 2, 'a', 0, 'b', 0};
  ASSERT_TRUE(readNodeRecord(node, keyed, 7));
  EXPECT_EQ(0, node.Key.Compare(L"ab"));
  EXPECT_EQ(7, getNodeRecordSize(node));
  EXPECT_FALSE(readNodeRecord(node, keyed, 6));
  EXPECT_FALSE(readNodeRecord(node, keyed, 1));
  CArticleHeading heading;
  // The record states its own size first: 2 for the size, 1 for the length, 4 for the text, 4 for
  // the offset and 3 for one extended element make 14. Given 13 bytes, the stated size does not
  // fit and the record is refused.
  const BYTE leaf[] = {14, 0, 2, 'a', 0, 'b', 0, 5, 0, 0, 0, 1, '-', 0};
  ASSERT_TRUE(heading.readFromUserPage(leaf, 14));
  EXPECT_EQ(0, heading.m_text.Compare(L"ab"));
  EXPECT_EQ(5, heading.m_articleOffset);
  EXPECT_EQ(0, heading.GetDisplayText().Compare(L"a-b"));
  EXPECT_FALSE(heading.readFromUserPage(leaf, 13));
  // The size matches the bytes given, but 15 - 11 leaves 4 for the extended part, which is not a
  // whole number of three-byte elements.
  const BYTE badSize[] = {15, 0, 2, 'a', 0, 'b', 0, 5, 0, 0, 0, 1, '-', 0, 0};
  EXPECT_FALSE(heading.readFromUserPage(badSize, 15));
}

TEST(ArticleHeading, DisplayEscapingIsOnePass) {
  struct Case {
    const wchar_t* heading;
    const wchar_t* shown;
  } cases[] = {
      {L"C#", L"C\\#"},        {L"a\\b", L"a\\\\b"},     {L"x@y", L"x\\@y"},   {L"{a}", L"\\{a\\}"},
      {L"a<<b>>", L"a\\<<b\\>>"}, {L"[[x]]", L"\\[[x\\]]"}, {L"^~", L"\\^~"},     {L"plain", L"plain"},
      {L"\\#", L"\\\\\\#"},
  };
  for (const Case& c : cases) {
    CArticleHeading heading;
    heading.m_text = c.heading;
    heading.m_isTudDictionary = true;
    EXPECT_EQ(0, heading.GetDisplayText().Compare(c.shown)) << Zent::UnicodeToUtf8(heading.GetDisplayText()).GetText();
    // Without the flag the same heading is shown untouched, so the escaping depends on the flag
    // and not on the text.
    heading.m_isTudDictionary = false;
    EXPECT_EQ(0, heading.GetDisplayText().Compare(c.heading));
  }
  // Copies share the extended part until one of them changes.
  CArticleHeading a;
  a.m_text = L"ab";
  // Positions count in the finished text: the hyphen goes to 1, which gives a-b, and the ! added
  // to the copy goes to 3, right after the b. The first heading must not pick up that second
  // element.
  a.appendElement(1, L'-');
  CArticleHeading b(a);
  b.appendElement(3, L'!');
  EXPECT_EQ(0, a.getExtendedName().Compare(L"a-b"));
  EXPECT_EQ(0, b.getExtendedName().Compare(L"a-b!"));
  CArticleHeading unreachable;
  unreachable.m_text = L"ab";
  // With two characters and no other elements the text cannot grow to position 5, and building it
  // asserts.
  unreachable.appendElement(5, L'-');
  EXPECT_DICT_ASSERTION(unreachable.getExtendedName());
}

namespace {

// The headings of a writer source and the article lines that follow them.
std::vector<std::pair<std::string, std::string> > SourceArticles(const std::string& path) {
  std::vector<unsigned char> bytes = ReadBytes(path);
  std::string text(bytes.begin(), bytes.end()), line;
  std::vector<std::pair<std::string, std::string> > result;
  std::vector<std::string> pending;
  bool inArticle = false;
  size_t start = 0;
  // The last line may lack a newline: end is then set to the text size, start goes one past it and
  // the loop stops.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '\t' || line[0] == ' ') {
      size_t first = line.find_first_not_of(" \t");
      std::string body = line.substr(first);
      if (!inArticle) {
        // The first article line creates a result for each waiting heading. They stay in pending,
        // because its size is needed for the lines that follow.
        for (auto& h : pending) result.push_back({h, body});
        inArticle = true;
      } else {
        // The current article's results are the last ones, as many as there are pending headings.
        // With five results and two headings, entries 3 and 4 get the line.
        for (size_t i = result.size() - pending.size(); i < result.size(); ++i) result[i].second += "\n" + body;
      }
    } else {
      // A heading after an article starts a new group; one after another heading joins the group
      // already waiting.
      if (inArticle) pending.clear();
      inArticle = false;
      pending.push_back(line);
    }
  }
  return result;
}

}  // namespace

// Every heading of the sample through a three-level index, in both codings.
TEST(SystemDictionary, EveryArticleOfTheSample) {
  std::vector<std::pair<std::string, std::string> > articles = SourceArticles(TAVIMO_SAMPLE_SOURCE);
  // An empty or misread source would let the loop below pass without checking anything.
  ASSERT_GT(articles.size(), 100u);
  for (const char* fixture : {"sample", "sample1"}) {
    Opened opened(Fixture(fixture));
    ASSERT_EQ(DR_Opened, opened.result) << fixture;
    EXPECT_EQ(static_cast<int>(articles.size()), opened.dictionary->GetHeadingCount());
    for (auto& a : articles) {
      Zent::CUnicodeString text, shown;
      ASSERT_TRUE(opened.dictionary->GetArticleText(Wide(a.first), text, shown, 0)) << fixture << " " << a.first;
      EXPECT_EQ(a.second, Zent::UnicodeToUtf8(text).GetText()) << fixture << " " << a.first;
      EXPECT_EQ(a.first, Zent::UnicodeToUtf8(shown).GetText());
    }
    // Lookups all over the index must not pile up pages: the cache stays within ten even after
    // every heading has been read.
    EXPECT_LE(static_cast<CBaseDictionary*>(opened.dictionary)->GetCachedPageCount(), 10);
  }
}

// An article of many coded kilobytes between two short ones: whole, and cut
// at limits below, at and beyond the bytes an article is first read in.
TEST(SystemDictionary, LongArticleWholeAndCut) {
  std::vector<std::pair<std::string, std::string> > articles = SourceArticles(Fixture("long_article", ".txt"));
  ASSERT_EQ(3u, articles.size());
  Opened opened(Fixture("long_article"));
  ASSERT_EQ(DR_Opened, opened.result);
  CSystemDictionary& d = *opened.System();
  // Makes sure the fixture is still long enough to need several reads of 4096 bytes.
  ASSERT_GT(d.GetOffsetC() - d.GetOffsetB(), 3 * 4096);
  for (auto& a : articles) EXPECT_EQ(a.second, Zent::UnicodeToUtf8(Article(d, Wide(a.first).GetText())).GetText());
  const std::string& whole = articles[1].second;
  ASSERT_EQ("long", articles[1].first);
  for (int limit : {1, 2000, 4096, 9000, 29000, 30008, 30009, 40000}) {
    // Counts UTF-8 bytes, which agrees with a limit in characters as long as the text takes one
    // byte per character. A limit beyond the end gives the whole article.
    std::string expected = whole.substr(0, static_cast<size_t>(limit));
    EXPECT_EQ(expected, Zent::UnicodeToUtf8(Article(d, L"long", 0, limit)).GetText()) << limit;
  }
}

TEST(BaseDictionary, PropertiesFromTheHeaderAndTheirChecks) {
  // Builds a header with a supported version, 19 with kind 2, and varies what the checks look at:
  // the heading count, the alphabet and the contents language.
  auto header = [](int headings, std::vector<unsigned int> alphabet, LANGID contents = 1049) {
    std::unique_ptr<CDictionaryHeader> h(new CDictionaryHeader);
    h->m_version = 19u << 16 | 2u << 12;
    h->m_title = L"T";
    h->m_headingsLanguage = 1033;
    h->m_contentsLanguage = contents;
    h->m_headingCount = headings;
    h->m_rootPage = 3;
    h->m_firstLeafPage = 65535;
    for (unsigned int c : alphabet) h->m_alphabet.Add(c);
    return h;
  };
  // Consistency and order are separate questions: letters out of order are still consistent, and a
  // repeated letter is still in order. Two letters for one heading are inconsistent, and so are a
  // negative count and an unknown language.
  struct Case {
    const char* what;
    int headings;
    std::vector<unsigned int> alphabet;
    LANGID contents;
    bool consistent, sorted;
  } cases[] = {
      {"empty alphabet, no headings", 0, {}, 1049, true, true},
      {"more letters than headings", 1, {'a', 'b'}, 1049, false, true},
      {"letters in order", 5, {'a', 'b', 'b', 'c'}, 1049, true, true},
      {"letters out of order", 5, {'b', 'a'}, 1049, true, false},
      {"an unknown contents language", 5, {}, 0x0436 + 0x7000, false, true},
      {"negative heading count", -1, {}, 1049, false, true},
  };
  for (const Case& c : cases) {
    // A dictionary takes its properties once, so each row needs a new one. Even inconsistent
    // values are accepted here; judging them is left to isConsistent.
    CSystemDictionary d(L"x.tsd");
    ASSERT_TRUE(d.initializeDictionary(*header(c.headings, c.alphabet, c.contents))) << c.what;
    EXPECT_EQ(c.consistent, d.isConsistent()) << c.what;
    EXPECT_EQ(c.sorted, d.isAlphabetSorted()) << c.what;
    EXPECT_EQ(3, d.GetRootPage());
    // As a signed 16-bit number this would come out as -1, the value that elsewhere means no page.
    EXPECT_EQ(65535, d.GetFirstLeafPage());  // widened without sign
  }
  CSystemDictionary d(L"x.tsd");
  std::unique_ptr<CDictionaryHeader> h = header(0, {});
  h->m_version = 8u << 16;
  // The unsupported version is refused before properties are taken over: the title stays empty and
  // the same object can still be initialized below. After that success another attempt asserts.
  EXPECT_FALSE(d.initializeDictionary(*h));
  EXPECT_TRUE(d.GetTitle().IsEmpty());
  h->m_version = 19u << 16 | 2u << 12;
  ASSERT_TRUE(d.initializeDictionary(*h));
  EXPECT_DICT_ASSERTION(d.initializeDictionary(*h));
}
