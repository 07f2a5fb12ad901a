/*
 * Exercises an object that represents a dictionary file by title, path, language pair and own
 * flag, and attaches the real dictionary when a question needs the file. The tests copy fixtures
 * into a folder of their own, build the object from stored properties or from a dictionary already
 * read, and then follow its open result, enabled state and attached pointer. Questions such as the
 * word count open the file, keep the closed dictionary attached and answer from it. The order of
 * calls matters throughout, because an earlier question may already have attached the dictionary
 * that a later check expects to be absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DictionaryTestUtil.h"
#include "Exception.h"
#include "FileSystem.h"
#include "ShellDictionary.h"
#include "StringsCompare.h"
#include "TempFolder.h"
#include "ZORIMDictionaries.h"

using namespace DictTest;
using namespace TavimoNamespace;

namespace {

const CLanguagePair enRu(1033, 1049);
const CLanguagePair ruEn(1049, 1033);

// Each test gets a folder of its own, removed afterwards.
class ShellDictionary : public ::testing::Test {
 protected:
  // Reads m_temp, which is constructed first because it is declared before m_folder; swapping the
  // two declarations would read an unconstructed folder.
  ShellDictionary() : m_folder(m_temp.Path()) {}
  void SetUp() override {
    InitStringsCompare();
  }

  // A copy of a writer fixture at folder/relative.
  std::string Copy(const std::string& fixture, const std::string& relative, const std::string& extension = ".tsd") {
    // An existing file at the path is replaced, which the test of changed files depends on. The
    // extension selects the fixture only; the name of the copy comes entirely from relative.
    const std::string path = m_folder + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteBytes(path, ReadBytes(Fixture(fixture, extension)));
    return path;
  }
  std::string Touch(const std::string& relative) {
    const std::string path = m_folder + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // One byte makes the file exist without making it a dictionary, which suits checks that depend
    // on the name or the presence of a file.
    WriteBytes(path, std::vector<unsigned char>(1, 'x'));
    return path;
  }
  // The file's own properties, read through the factory.
  static int HeadingCount(const std::string& path) {
    CDictionary* d = 0;
    EXPECT_EQ(DR_Opened, CreateDictionary(Wide(path), d));
    // -1 marks a dictionary that could not be created, apart from a real count of zero. The
    // factory hands the dictionary over open, and deleting it here ends that use of the file.
    const int count = d ? d->GetHeadingCount() : -1;
    delete d;
    return count;
  }

  ZentTest::TempFolder m_temp;
  std::string m_folder;
};

}  // namespace

TEST_F(ShellDictionary, StoredPropertiesAttachOnDemand) {
  const std::string path = Copy("sound", "x.tsd");
  const int headings = HeadingCount(path);
  ASSERT_GT(headings, 0);

  CShellDictionary shell(L"Small", Wide(path), enRu, false);
  EXPECT_TRUE(shell.IsEnabled());  // the file exists, it was never opened
  EXPECT_TRUE(shell.IsEmpty());
  // Reported from construction on, before an attempt to open, so DR_Opened at this point does not
  // mean that a dictionary is attached.
  EXPECT_EQ(DR_Opened, shell.GetOpenResult());
  EXPECT_FALSE(shell.IsOldFormat());

  // The first question that needs the file: it attaches the dictionary and closes it again. The
  // following checks pin down that the same object is kept and reused, so a pointer taken here
  // stays valid across later questions.
  EXPECT_EQ(headings, shell.GetWordsCount());
  CDictionary* attached = shell.AttachedDictionary();
  ASSERT_NE(nullptr, attached);
  EXPECT_FALSE(attached->IsOpen());
  EXPECT_FALSE(shell.IsEmpty());
  EXPECT_EQ(headings, shell.GetWordsCount());
  EXPECT_EQ(attached, shell.AttachedDictionary());
  EXPECT_FALSE(attached->IsOpen());

  // Open and Close nest as the file dictionary's do.
  shell.Open();
  EXPECT_EQ(DR_Opened, shell.GetOpenResult());
  EXPECT_EQ(headings, shell.GetWordsCount());
  EXPECT_TRUE(attached->IsOpen());
  shell.Close();
  EXPECT_FALSE(attached->IsOpen());
  // The count is already back at zero, so one Close too many is a programming error and not a
  // silent no-op.
  EXPECT_ASSERTION(shell.Close());

  // The file goes: the shell notices it and is disabled.
  std::filesystem::remove(path);
  EXPECT_FALSE(shell.updateFileState());
  EXPECT_EQ(DR_FileMissing, shell.GetOpenResult());
  EXPECT_FALSE(shell.IsEnabled());
  // Asking for the dictionary itself asserts once the file is gone, whereas the checks above
  // merely report the state. Callers have to look at IsEnabled first.
  EXPECT_ASSERTION(shell.Dictionary());
}

TEST_F(ShellDictionary, StoredPropertiesThatTheFileDoesNotMatch) {
  const std::string path = Copy("sound", "x.tsd");
  // Each row differs from the fixture, which is titled Small and goes from English to Russian, in
  // one property: the title, its capitals, both languages, the contents language alone, or the own
  // flag.
  struct Case {
    const wchar_t* name;
    CLanguagePair pair;
    bool own;
  } cases[] = {
      {L"Other", enRu, false},
      {L"small", enRu, false},  // titles compare exactly
      {L"Small", ruEn, false},
      {L"Small", CLanguagePair(1033, 1031), false},
      {L"Small", enRu, true},
  };
  for (const Case& c : cases) {
    CShellDictionary shell(c.name, Wide(path), c.pair, c.own);
    // Nothing has been compared yet: the file exists, and that is enough until Open reads the real
    // properties. Open then records the mismatch as its result, drops the dictionary and disables
    // the shell.
    EXPECT_TRUE(shell.IsEnabled());
    shell.Open();
    EXPECT_EQ(DR_InvalidFormat, shell.GetOpenResult()) << c.name;
    EXPECT_FALSE(shell.IsEnabled());
    EXPECT_EQ(0, shell.GetWordsCount());
    EXPECT_EQ(nullptr, shell.AttachedDictionary());
    EXPECT_TRUE(shell.IsEmpty());
  }

  CShellDictionary missing(L"Small", Wide(m_folder + "/none.tsd"), enRu, false);
  EXPECT_EQ(DR_FileMissing, missing.GetOpenResult());
  EXPECT_FALSE(missing.IsEnabled());
  EXPECT_EQ(0, missing.GetWordsCount());
  // The word count of 0 asked for in between must not turn the missing file into another result.
  EXPECT_EQ(DR_FileMissing, missing.GetOpenResult());

  // Invalid properties are refused at once.
  EXPECT_ASSERTION(CShellDictionary(L"", Wide(path), enRu, false));
  EXPECT_ASSERTION(CShellDictionary(L"Small", L"", enRu, false));
  EXPECT_ASSERTION(CShellDictionary(L"Small", Wide(path), CLanguagePair(), false));
}

TEST_F(ShellDictionary, FromAFileDictionary) {
  const std::string path = Copy("sound", "x.tsd");
  CDictionary* d = 0;
  ASSERT_EQ(DR_Opened, CreateDictionary(Wide(path), d));
  // The factory returns the dictionary open, and this Close balances that. The heading count and
  // the archive name remain readable afterwards, so they can be compared with the shell's answers.
  d->Close();
  const int headings = d->GetHeadingCount();
  const Zent::CUnicodeString sound = d->GetSoundArchiveName();
  // The test hands d over here and does not delete it afterwards.
  CShellDictionary shell(d, DR_Opened);
  EXPECT_STREQ(L"Small", shell.Name().GetText());
  EXPECT_EQ(Wide(path), shell.Path());
  EXPECT_TRUE(shell.LanguagePair() == enRu);
  EXPECT_FALSE(shell.IsZorimDictionary());
  EXPECT_TRUE(shell.IsEnabled());
  EXPECT_EQ(d, shell.AttachedDictionary());
  EXPECT_FALSE(shell.IsEmpty());
  EXPECT_EQ(sound, shell.SoundArchiveName());
  EXPECT_EQ(headings, shell.GetWordsCount());
  EXPECT_FALSE(d->IsOpen());

  // A file that vanished before the shell was made: no file dictionary kept.
  const std::string gone = Copy("sound", "gone.tsd");
  CDictionary* e = 0;
  ASSERT_EQ(DR_Opened, CreateDictionary(Wide(gone), e));
  e->Close();
  std::filesystem::remove(gone);
  CShellDictionary vanished(e, DR_Opened);
  EXPECT_EQ(DR_FileMissing, vanished.GetOpenResult());
  EXPECT_EQ(nullptr, vanished.AttachedDictionary());
  // The title is still known although no dictionary is attached, so it has to be taken from e
  // before e is given up.
  EXPECT_STREQ(L"Small", vanished.Name().GetText());

  EXPECT_ASSERTION(CShellDictionary(nullptr, DR_Opened));
}

TEST_F(ShellDictionary, IconIndexByTableAndFileKind) {
  const Zent::CUnicodeString sample(L"English-Russian Sample Dictionary");
  ASSERT_TRUE(GetStaffDictionaries().HasDictionary(sample, enRu));
  // Taken from the table itself, so the test does not depend on a particular icon number. The
  // assertion above makes sure the title and pair are listed, otherwise the staff row would prove
  // nothing.
  const int staffIcon = static_cast<int>(GetStaffDictionaries().GetIconIndex(sample, enRu));
  const std::string tsd = Touch("d.tsd"), tud = Touch("d.tud"), other = Touch("d.dat");
  // The table's icon needs all three: the exact title, the listed pair and the own flag. It then
  // wins over the extension, as the .tud row with own set shows. Otherwise .tud gives 29 and the
  // rest, even .dat, give 30.
  struct Case {
    Zent::CUnicodeString name;
    std::string path;
    CLanguagePair pair;
    bool own;
    int icon;
    bool staff;
  } cases[] = {
      {L"Small", tsd, enRu, false, 30, false},
      {L"Small", tud, enRu, false, 29, false},
      {L"Small", tsd, enRu, true, 30, false},  // own, but not in the table
      {L"Small", other, enRu, false, 30, false},
      {sample, tsd, enRu, false, 30, false},  // listed, but not marked as own
      {sample, tud, enRu, true, staffIcon, true},
      {sample, tsd, ruEn, true, 30, false},
      {L"english-russian sample dictionary", tsd, enRu, true, 30, false},
  };
  for (const Case& c : cases) {
    CShellDictionary shell(c.name, Wide(c.path), c.pair, c.own);
    EXPECT_EQ(c.icon, shell.GetIconIndex()) << c.path;
    EXPECT_EQ(c.staff, shell.IsStaffDictionary()) << c.path;
  }
}

TEST_F(ShellDictionary, IconPathFromResourcesThenBesideTheFile) {
  const std::string path = Copy("sound", "dicts/x.tsd");
  const std::string resources = m_folder + "/res";
  std::filesystem::create_directories(resources);
  Zent::SetResourceDir(Wide(resources));

  // The collection names the icon after the title without its last
  // parenthesised part.
  Touch("res/SmallIcon.PNG");  // capitals: not an icon
  Touch("res/SmallIcon.txt");
  Touch("res/SmallIcon (En-Ru).png");  // named after the title, not the common name
  {
    CShellDictionary shell(L"SmallIcon (En-Ru)", Wide(path), enRu, false);
    EXPECT_STREQ(L"SmallIcon", shell.IconCommonName().GetText());
    // The three files just made are near misses: capitals in the extension, a text file, and the
    // full title with its parenthesised part.
    EXPECT_TRUE(shell.IconPath().IsEmpty());
    // An empty answer is computed again.
    const std::string beside = Touch("dicts/x.gif");
    // The fallback shares its base name with the dictionary file, x.gif beside x.tsd, and not with
    // the title.
    EXPECT_EQ(Wide(beside), shell.IconPath());
    // A found one is kept.
    const std::string resourceIcon = Touch("res/SmallIcon.jpg");
    EXPECT_EQ(Wide(beside), shell.IconPath());
    // A new shell has no kept answer, so it searches again and finds the resource folder first,
    // although x.gif is still there.
    CShellDictionary fresh(L"SmallIcon (En-Ru)", Wide(path), enRu, false);
    EXPECT_EQ(Wide(resourceIcon), fresh.IconPath());
  }
  // The common name comes from dictionary data: it is matched literally,
  // not as a pattern.
  std::filesystem::remove(m_folder + "/dicts/x.gif");
  // Read as a pattern, [S]mall would match this name, since the brackets stand for one letter S.
  // The literally named file made later is the one that counts.
  Touch("res/Small.bmp");
  CShellDictionary shell(L"[S]mall (x)", Wide(path), enRu, false);
  EXPECT_STREQ(L"[S]mall", shell.IconCommonName().GetText());
  EXPECT_TRUE(shell.IconPath().IsEmpty());
  const std::string literal = Touch("res/[S]mall.bmp");
  EXPECT_EQ(Wide(literal), shell.IconPath());
}

TEST_F(ShellDictionary, SoundArchiveNameReadOnceFromTheFile) {
  const std::string path = Copy("shell_sound", "x.tsd");
  CDictionary* d = 0;
  ASSERT_EQ(DR_Opened, CreateDictionary(Wide(path), d));
  const Zent::CUnicodeString expected = d->GetSoundArchiveName();
  delete d;
  ASSERT_FALSE(expected.IsEmpty());

  CShellDictionary shell(L"Small", Wide(path), enRu, false);
  // The number comes from the file, so it is 0 until the first question attaches the dictionary
  // and 7 afterwards.
  EXPECT_EQ(0, shell.GetDictionaryId().GetDictionaryNumber());
  EXPECT_EQ(expected, shell.SoundArchiveName());
  CDictionary* attached = shell.AttachedDictionary();
  ASSERT_NE(nullptr, attached);
  EXPECT_EQ(0, attached->GetOpenCount());
  EXPECT_EQ(7, shell.GetDictionaryId().GetDictionaryNumber());
  // Later answers need no file.
  std::filesystem::remove(path);
  EXPECT_EQ(expected, shell.SoundArchiveName());
  EXPECT_EQ(attached, shell.AttachedDictionary());
}

TEST_F(ShellDictionary, SameDictionaryAtAnotherPath) {
  const std::string a = Copy("sound", "a/x.tsd");
  const std::string b = Copy("sound", "b/y.tsd");
  const std::string c = Copy("shell_pages", "c/z.tsd");  // same title and pair, another size
  CShellDictionary first(L"Small", Wide(a), enRu, false);
  CShellDictionary second(L"Small", Wide(b), enRu, false);
  CShellDictionary third(L"Small", Wide(c), enRu, false);
  CShellDictionary samePath(L"Small", Wide(a), enRu, false);
  CShellDictionary otherName(L"Other", Wide(a), enRu, false);
  CShellDictionary otherFlag(L"Small", Wide(a), enRu, true);

  EXPECT_TRUE(first.IsSameDictionary(first));
  EXPECT_TRUE(first.IsSameDictionary(samePath));  // detached, equal paths
  EXPECT_FALSE(first.IsSameDictionary(otherName));
  EXPECT_FALSE(first.IsSameDictionary(otherFlag));
  EXPECT_FALSE(first.IsSameDictionary(second));  // neither attached
  // Asking for the attached dictionary is itself enough to attach it, which is why the comparisons
  // of detached shells come first.
  ASSERT_NE(nullptr, first.AttachedDictionary());
  EXPECT_FALSE(first.IsSameDictionary(second));  // one attached
  ASSERT_NE(nullptr, second.AttachedDictionary());
  ASSERT_NE(nullptr, third.AttachedDictionary());
  // The dictionary numbers are equal too, so number, title and pair cannot tell the third file
  // apart; its other size has to.
  ASSERT_EQ(first.GetDictionaryId().GetDictionaryNumber(), third.GetDictionaryId().GetDictionaryNumber());
  EXPECT_TRUE(first.IsSameDictionary(second));
  EXPECT_TRUE(second.IsSameDictionary(first));
  EXPECT_FALSE(first.IsSameDictionary(third));
}

TEST_F(ShellDictionary, AnnotationMorphologyAndCompanion) {
  const std::string path = Copy("sample", "EnRu.tsd");
  CShellDictionary shell(L"English-Russian Sample Dictionary", Wide(path), enRu, false);
  EXPECT_STREQ(L"A small English-Russian dictionary written as sample data for the Tavimo engine.",
               shell.GetAnnotation(1049).GetText());
  ASSERT_NE(nullptr, shell.AttachedDictionary());
  EXPECT_FALSE(shell.AttachedDictionary()->IsOpen());
  // Read directly while open, and left open.
  shell.Open();
  EXPECT_FALSE(shell.GetAnnotation(1033).IsEmpty());
  EXPECT_TRUE(shell.AttachedDictionary()->IsOpen());
  shell.Close();

  CShellDictionary missing(L"Small", Wide(m_folder + "/none.tsd"), enRu, false);
  EXPECT_TRUE(missing.GetAnnotation(1033).IsEmpty());

  // The translator names no morphology file yet: the shell passes its answer on.
  EXPECT_TRUE(shell.GetMorphologyDictionaryFileName().IsEmpty());

  EXPECT_TRUE(GetExistingAbbreviationDictionaryPath(shell).IsEmpty());
  // A single byte is enough: the companion is looked up by existence and not opened here.
  const std::string companion = Touch("EnRu_abrv.tsd");
  EXPECT_EQ(Wide(companion), GetExistingAbbreviationDictionaryPath(shell));
}

TEST_F(ShellDictionary, UserDictionaryChangedOnDisk) {
  const std::string path = Copy("small", "u/x.tud", ".tud");
  Copy("small", "u/x.zdx", ".zdx");
  const int before = HeadingCount(path);
  CShellDictionary shell(L"Small", Wide(path), enRu, false);
  EXPECT_EQ(29, shell.GetIconIndex());
  EXPECT_EQ(before, shell.GetWordsCount());
  ASSERT_NE(nullptr, shell.AttachedDictionary());

  // Another writer replaces both files; the next opening reads them again.
  Copy("shell_changed", "u/x.tud", ".tud");
  Copy("shell_changed", "u/x.zdx", ".zdx");
  // Read through a separate dictionary, so the shell has not yet noticed the change. The assertion
  // after it guards the test: with equal counts a stale answer would pass.
  const int after = HeadingCount(path);
  ASSERT_NE(before, after);
  EXPECT_EQ(after, shell.GetWordsCount());
  EXPECT_EQ(DR_Reopened, shell.GetOpenResult());
  EXPECT_TRUE(shell.IsEnabled());
  EXPECT_FALSE(shell.AttachedDictionary()->IsOpen());
}

TEST_F(ShellDictionary, UserDictionaryAnnotationFile) {
  const std::string path = Copy("small", "x.tud", ".tud");
  Copy("small", "x.zdx", ".zdx");
  CShellDictionary shell(L"Small", Wide(path), enRu, false);
  // No annotation file: empty, nothing raised.
  EXPECT_TRUE(shell.GetAnnotation(1049).IsEmpty());

  // UTF-16 with its mark, two sections.
  const std::u16string text = u"intro\r\n#LANGUAGE Russian\r\nprivet\r\n#LANGUAGE English\r\nhello\r\n";
  std::vector<unsigned char> bytes = {0xFF, 0xFE};
  for (char16_t c : text) {
    // Low byte first, as the mark 0xFF 0xFE announces: the letter p, 0x0070, is written as 70 00.
    bytes.push_back(static_cast<unsigned char>(c & 0xFF));
    bytes.push_back(static_cast<unsigned char>(c >> 8));
  }
  WriteBytes(m_folder + "/x.ann", bytes);
  EXPECT_STREQ(L"privet", shell.GetAnnotation(1049).GetText());
  EXPECT_STREQ(L"hello", shell.GetAnnotation(1033).GetText());
  EXPECT_STREQ(L"intro", shell.GetAnnotation(1031).GetText());
  EXPECT_FALSE(shell.AttachedDictionary()->IsOpen());
}
