/*
 * Checks how the collection finds dictionary files in folders, settles conflicts between equal
 * names, and deletes files. A test puts fixtures into a temporary resource tree, loads folders one
 * or more times, and compares the collection, the files on disk, the black list, the messages
 * shown and the installations reported to the callback. The order of loads matters: a name met
 * twice in one scan is settled differently from a name that an earlier scan installed. Deletions
 * that fail stay pending in the collection until a later deletion or its destruction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "../../Zentile/Tests/RefusedRemovals.h"
#include "CollectionTestUtil.h"
#include "Setup.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

// The alias gives these tests their own suite name on the unchanged fixture.
typedef CollectionTest Discovery;

// For comparisons where the order comes from the folder listing, which the tests do not rely on.
std::vector<std::wstring> Sorted(std::vector<std::wstring> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

Zent::CUnicodeString registryText(const wchar_t* key, const wchar_t* value) {
  // The default text tells a value that was never stored from one stored empty.
  return Zent::CSetup<Zent::CUnicodeString>(key, value, Zent::CSetupBase::KindUserSection, L"<none>").Get();
}

TEST_F(Discovery, OneFolderTwiceAbbreviationsSkippedGarbageReportedOnce) {
  Put("A.tud", "d/A.tud");
  Put("B.tsd", "d/A_abrv.tsd");
  Put("B.tsd", "d/b_ABRV.TSD");
  Put("C.tud", "d/C.TUD");
  const std::string garbage = Put("garbage.tud", "d/garbage.tud");
  // Naming the folder twice must neither install nor report anything twice. The suffix _abrv and
  // the extension are both matched without regard to case, so b_ABRV.TSD is skipped and C.TUD is
  // loaded.
  Load({"d", "d"});

  EXPECT_EQ((std::vector<std::wstring>{L"A", L"C"}), Names());
  ASSERT_EQ(1u, callback.installations.size());
  EXPECT_EQ(2u, callback.installations[0].names.size());
  EXPECT_EQ((std::vector<std::wstring>{W(garbage)}), callback.installations[0].failedPaths);
  // Members join in listing order.
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"C"}), Sorted(Members(enRu)));
  EXPECT_EQ(enRu, Collection().GetCurrentLanguagePair());

  // Nothing new: no report, and the garbage stays on the black list.
  callback.Clear();
  Load({"d"});
  EXPECT_TRUE(callback.installations.empty());
  EXPECT_TRUE(Collection().IsBlackListed(DictTest::Wide(garbage)));

  Collection().SaveConfiguration();
  // The black list is stored as one text with a comma after the path, also when there is a single
  // entry.
  EXPECT_EQ(W(garbage) + L",", registryText(L"Dictionaries/BlackList", L"").GetText());
  EXPECT_TRUE(messages.Shown().empty()) << "opening files never talks to the user";
}

TEST_F(Discovery, MissingFoldersAndUnreadableFilesAreSkippedSilently) {
  Put("A.tud", "d/A.tud");
  std::filesystem::create_directories(InResources("d/X.tsd"));  // a folder named like a dictionary
  // The link's target does not exist. Neither it nor the folder above counts as a failed file, so
  // the report holds no failed paths.
  std::filesystem::create_symlink(InResources("d/none.tsd"), InResources("d/dangling.tsd"));
  Load({"d", "nowhere", folders.Root() + "/absent"});
  EXPECT_EQ((std::vector<std::wstring>{L"A"}), Names());
  ASSERT_EQ(1u, callback.installations.size());
  EXPECT_TRUE(callback.installations[0].failedPaths.empty());
}

TEST_F(Discovery, OnlyFailuresCallNoCallbackButAreBlackListed) {
  const std::string garbage = Put("garbage.tud", "d/garbage.tud");
  Load({"d"});
  // An installation is reported only when a dictionary was added. The failure still puts the file
  // on the black list, and the collection counts as initialized.
  EXPECT_TRUE(callback.installations.empty());
  EXPECT_TRUE(Collection().IsBlackListed(DictTest::Wide(garbage)));
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(Collection().IsInitialized());
}

TEST_F(Discovery, SameNameInOneScanKeepsTheFirstWithoutAsking) {
  const std::string first = Put("A_small.tsd", "d1/A.tsd");
  const std::string second = Put("A_navigation.tsd", "d2/A.tsd");
  Load({"d1", "d2"});
  // The folder order given to the scan decides: d1 comes first, and the file from d2 is
  // black-listed instead of replacing it.
  EXPECT_EQ(W(first), PathOf(L"A"));
  EXPECT_TRUE(Collection().IsBlackListed(DictTest::Wide(second)));
  EXPECT_TRUE(messages.Shown().empty());
  ASSERT_EQ(1u, callback.installations.size());
  EXPECT_EQ((std::vector<std::wstring>{L"A"}), callback.installations[0].names);
}

TEST_F(Discovery, SameNameInALaterScanAsksTheUser) {
  struct Case {
    int answer;
    bool replaced;
  } cases[] = {{7, false}, {6, true}};
  for (const Case& c : cases) {
    // Each case gets its own folder tree, so files deleted or replaced in one cannot affect the
    // next. The callback is registered for the case and withdrawn at its end.
    EngineFolders fresh;
    Collection().SetCallback(&callback);
    const std::string installed = fresh.Place("collection/A_small.tsd", "resources/d1/A.tsd");
    const std::string companion = fresh.Place("collection/B.tsd", "resources/d1/A_abrv.tsd");
    Collection().LoadFromFolders(Strings({"d1"}));
    const std::string added = fresh.Place("collection/A_navigation.tsd", "resources/d2/A.tsd");
    messages.Clear();
    messages.AnswerStartingWith(L"MSG_TV_REPLACE_DICT", c.answer);
    // The second scan meets A in d2 while the file from d1 is already installed, which is what
    // brings up the question. Its text names the dictionary, the installed path and then the new
    // path.
    Collection().LoadFromFolders(Strings({"d1", "d2"}));

    ASSERT_EQ(1u, messages.Shown().size()) << c.answer;
    EXPECT_EQ(L"MSG_TV_REPLACE_DICT A " + W(installed) + L" " + W(added), messages.Shown()[0].text);
    EXPECT_EQ(36u, messages.Shown()[0].flags);
    EXPECT_EQ(W(c.replaced ? added : installed), PathOf(L"A")) << c.answer;
    // Replacing deletes the installed file together with its _abrv companion. Declining leaves
    // both and black-lists the new file, which stays on disk either way.
    EXPECT_EQ(!c.replaced, std::filesystem::exists(installed)) << c.answer;
    EXPECT_EQ(!c.replaced, std::filesystem::exists(companion)) << c.answer;
    EXPECT_TRUE(std::filesystem::exists(added));
    EXPECT_EQ(!c.replaced, Collection().IsBlackListed(DictTest::Wide(added))) << c.answer;
    EXPECT_EQ((std::vector<std::wstring>{L"A"}), Members(enRu));
    Collection().SetCallback(0);
  }
}

TEST_F(Discovery, OwnDictionariesByHeaderValuesWithoutAsking) {
  struct Case {
    const char* installed;
    const char* added;
    bool replaced;
  } cases[] = {
      {"A_own5.tsd", "A_own6.tsd", true},          // greater value at offset 16
      {"A_own6.tsd", "A_own5.tsd", false},         // smaller
      {"A_own5.tsd", "A_own5_minor1.tsd", true},   // equal at 16, greater version at 8
      {"A_own5_minor1.tsd", "A_own5.tsd", false},  // equal at 16, smaller version
      {"A_own5.tsd", "A_own5.tsd", false},         // equal in both
      {"A_small.tsd", "A_own5.tsd", true},         // own replaces non-own
      {"A_own5.tsd", "A_small.tsd", false},        // non-own never replaces own
  };
  for (const Case& c : cases) {
    EngineFolders fresh;
    const std::string installed = fresh.Place(std::string("collection/") + c.installed, "resources/d1/A.tsd");
    Collection().LoadFromFolders(Strings({"d1"}));
    const std::string added = fresh.Place(std::string("collection/") + c.added, "resources/d2/A.tsd");
    messages.Clear();
    // The value at offset 16 is compared first and the version at offset 8 breaks a tie; equal in
    // both keeps what is installed. The loser is treated as in the test above: an installed file
    // is deleted, a new one black-listed.
    Collection().LoadFromFolders(Strings({"d1", "d2"}));
    const std::string label = std::string(c.installed) + " then " + c.added;
    EXPECT_TRUE(messages.Shown().empty()) << label;
    EXPECT_EQ(W(c.replaced ? added : installed), PathOf(L"A")) << label;
    EXPECT_EQ(!c.replaced, std::filesystem::exists(installed)) << label;
    EXPECT_EQ(!c.replaced, Collection().IsBlackListed(DictTest::Wide(added))) << label;
  }
}

TEST_F(Discovery, DeletingKeepsCompanionsOfOthersAndRemovesUselessGroups) {
  Put("A_small.tsd", "d/A.tsd");
  Put("B.tsd", "d/A_abrv.tsd");
  Put("Mono.tsd", "d/Mono.tsd");
  Put("B.tsd", "d/Mono_abrv.tsd");
  Load({"d"});
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"Mono"}), Sorted(Members(enRu)));
  // Mono belongs to two groups, its own pair and enRu. Deleting A must therefore drop enRu, where
  // only Mono would remain, but leave enEn with its file and companion.
  EXPECT_EQ((std::vector<std::wstring>{L"Mono"}), Members(enEn));

  Collection().DeleteDictionaries(Strings({"A"}));
  EXPECT_FALSE(Present("d/A.tsd"));
  EXPECT_FALSE(Present("d/A_abrv.tsd"));
  EXPECT_TRUE(Present("d/Mono.tsd"));
  EXPECT_TRUE(Present("d/Mono_abrv.tsd"));
  // A two-language group of one-language members only is no group.
  EXPECT_FALSE(Collection().HasLanguagePair(enRu));
  EXPECT_TRUE(Collection().HasLanguagePair(enEn));
  EXPECT_FALSE(Collection().HasDictionary(L"A"));
}

TEST_F(Discovery, AFailedDeletionIsTriedAgainButNeverHitsAReinstalledFile) {
  const std::string a = Put("A_small.tsd", "d/A.tsd");
  const std::string b = Put("B.tsd", "d/B.tsd");
  Load({"d"});
  {
    ZentTest::RefusedRemovals refused;
    // While removals are refused the file stays, and the path is remembered as a pending deletion.
    // The refusal ends with the block, so what follows can delete again.
    refused.RefuseAll(true);
    Collection().DeleteDictionaries(Strings({"B"}));
    EXPECT_TRUE(std::filesystem::exists(b));
    EXPECT_EQ(1, Collection().GetPendingDeletions().GetSize());
  }
  // Found again while its deletion is pending: it is the user's again.
  Load({"d"});
  ASSERT_TRUE(Collection().HasDictionary(L"B"));
  EXPECT_EQ(0, Collection().GetPendingDeletions().GetSize());
  {
    ZentTest::RefusedRemovals refused;
    // Only A's path is refused this time. B is no longer pending, so the retries below must not
    // touch it.
    refused.Refuse(W(a));
    Collection().DeleteDictionaries(Strings({"A"}));
  }
  EXPECT_TRUE(std::filesystem::exists(a));
  // The next deletion retries what is pending.
  Put("Sound.tsd", "snd/S.tsd");
  Put("B.tsd", "snd/Old.tsa");
  Load({"snd"});
  Collection().DeleteUnusedSoundFilesFromFolder(DictTest::Wide(InResources("snd")));
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_TRUE(std::filesystem::exists(b));
  // Destroying the collection makes the last attempt, and spares B.
  {
    ZentTest::RefusedRemovals refused;
    refused.RefuseAll(true);
    Put("B.tsd", "snd/Other.tsa");
    Collection().DeleteUnusedSoundFilesFromFolder(DictTest::Wide(InResources("snd")));
  }
  EXPECT_TRUE(Present("snd/Other.tsa"));
  // Resetting the engine destroys the collection. Other.tsa, whose removal was refused just
  // before, is deleted now.
  GetTavimoEngine()->Reset();
  EXPECT_FALSE(Present("snd/Other.tsa"));
  EXPECT_TRUE(std::filesystem::exists(b));
}

TEST_F(Discovery, SoundArchivesInUseAreKept) {
  // The files are placed as S.tsd and S2.tsd, but the collection lists them as Sound and Sound2,
  // so the name does not come from the file name.
  Put("Sound.tsd", "d/S.tsd");
  Put("Sound2.tsd", "d/S2.tsd");
  Put("A_small.tsd", "d/A.tsd");
  Put("B.tsd", "snd/En.tsa");
  Put("B.tsd", "snd/Old.tsa");
  Put("B.tsd", "snd/notes.txt");
  Load({"d"});

  Zent::CArray<Zent::CUnicodeString> names;
  EXPECT_TRUE(Collection().GetUsedSoundFileNames(names));
  // Both dictionaries use En, and it is listed once.
  EXPECT_EQ((std::vector<std::wstring>{L"En"}), Texts(names));
  EXPECT_TRUE(Collection().GetDictionariesBeingUsedSoundFile(L"En", names));
  // Map order: "Sound2" hashes to an earlier slot than "Sound".
  EXPECT_EQ((std::vector<std::wstring>{L"Sound2", L"Sound"}), Texts(names));
  EXPECT_FALSE(Collection().GetDictionariesBeingUsedSoundFile(L"Old", names));

  Collection().DeleteUnusedSoundFilesFromFolder(DictTest::Wide(InResources("snd")));
  EXPECT_TRUE(Present("snd/En.tsa"));
  // Of the files in the folder only an archive that no dictionary names is deleted; notes.txt is
  // unused too, but it has another extension.
  EXPECT_FALSE(Present("snd/Old.tsa"));
  EXPECT_TRUE(Present("snd/notes.txt"));
}

TEST_F(Discovery, NoArchiveNamedNoSoundFileDeleted) {
  Put("A_small.tsd", "d/A.tsd");
  Put("B.tsd", "snd/Old.tsa");
  Load({"d"});
  Collection().DeleteUnusedSoundFilesFromFolder(DictTest::Wide(InResources("snd")));
  // With no archive name known, an unused archive cannot be told from a needed one, and the folder
  // is left as it is.
  EXPECT_TRUE(Present("snd/Old.tsa"));
}

TEST_F(Discovery, IconNameOfADictionaryNotInstalled) {
  struct Case {
    const wchar_t* name;
    const wchar_t* expected;
  } cases[] = {
      {L"English-Russian (Pocket)", L"English-Russian"},
      {L"X (a) (b)", L"X (a)"},
      {L"a:b*c", L"abc"},
      {L"Who? What: *Star* <x>|\"q\" a\\b/c", L"Who What Star xq abc"},
      {L"No parenthesis(", L"No parenthesis("},
      {L"", L""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.expected, GetEngineObject()->Dictionaries()->GetIconCommonNameForNonInstalledDictionary(c.name).GetText())
        << c.name;
}

TEST_F(Discovery, PairForANamedDictionaryWhenTheCurrentPairHasNoGroup) {
  Put("Mono.tsd", "d/Mono.tsd");
  Put("A_small.tsd", "d/A.tsd");
  Load({"d"});
  // Mono is in enEn and enRu. The current pair is preferred when its group has the dictionary;
  // once the current pair has no group, the other groups are searched and enEn is found.
  EXPECT_EQ(enRu, Collection().GetLanguagePairForDictionary(L"Mono"));
  ASSERT_TRUE(Collection().SetCurrentLanguagePair(CLanguagePair(1033, 1031)));
  EXPECT_FALSE(Collection().HasLanguagePair(CLanguagePair(1033, 1031)));
  EXPECT_EQ(enEn, Collection().GetLanguagePairForDictionary(L"Mono"));
  EXPECT_EQ(enRu, Collection().GetLanguagePairForDictionary(L"A"));
  Collection().GetGroup(enEn)->SetDictionaryActive(L"Mono", false);
  Collection().GetGroup(enRu)->RemoveDictionary(L"Mono");
  // enEn still has Mono, but inactive, and enRu has lost it, so the empty pair comes back: an
  // inactive member does not count.
  EXPECT_EQ(CLanguagePair(), Collection().GetLanguagePairForDictionary(L"Mono"));
}

TEST_F(Discovery, BrokenPreconditionsAreInternalErrors) {
  // Nothing has been loaded yet, so deleting is refused. Loading an empty list of folders then
  // readies the collection, and asking for an unknown name or pair fails in turn.
  EXPECT_NE("", ZentTest::FailedAssertion([] { Collection().DeleteDictionaries(Strings({"A"})); }));
  Load({});
  EXPECT_NE("", ZentTest::FailedAssertion([] { Collection().GetDictionary(L"nobody"); }));
  EXPECT_NE("", ZentTest::FailedAssertion([] { Collection().GetGroup(enRu); }));
}

}  // namespace
