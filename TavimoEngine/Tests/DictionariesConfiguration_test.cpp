/*
 * Saves the dictionary collection's settings, reads them back and checks what survives, what the
 * stored texts look like and which damaged texts are skipped. A test places dictionary files and
 * scans them with Load, or writes raw settings texts, then loads the configuration and compares
 * groups, order, switches and black list. A collection takes LoadConfiguration only once, so a
 * test that loads again has to start the engine over in between. The settings are shared by the
 * helpers here and the engine, so what writeText stores shows in the collection only after a load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "CollectionTestUtil.h"
#include "RegistryKey.h"
#include "Setup.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

Zent::CUnicodeString readText(const wchar_t* key, const wchar_t* value) {
  return Zent::CSetup<Zent::CUnicodeString>(key, value, Zent::CSetupBase::KindUserSection, L"<none>").Get();
}

void writeText(const wchar_t* key, const wchar_t* value, const Zent::CUnicodeString& text) {
  Zent::CSetup<Zent::CUnicodeString>(key, value, Zent::CSetupBase::KindUserSection, L"").Set(text);
}

// A key that is absent or cannot be opened gives an empty list, not a failure.
std::vector<std::wstring> subKeys(const wchar_t* key) {
  Zent::CRegistryKey k;
  Zent::CArray<Zent::CUnicodeString> names;
  if (k.Open(HKEY_CURRENT_USER, key, Zent::CRegistryKey::ReadMode) && k.Exists()) k.GetSubKeyNames(names);
  return Texts(names);
}

class Configuration : public CollectionTest {
 protected:
  // Saves, then starts a new collection over the same settings.
  void SaveAndRestart() {
    // Saving has to come first, as the reset ends the collection whose state is to be written.
    GetEngineObject()->SaveConfiguration();
    // The callback stays off during the reset and is cleared before it is set again, so afterwards
    // it holds only what the load and later scans report.
    Collection().SetCallback(0);
    GetEngineObject()->Reset();
    Zent::ResetRegistryDocument();
    callback.Clear();
    Collection().SetCallback(&callback);
    Collection().LoadConfiguration();
  }
};

TEST_F(Configuration, GroupsMembersOrderAndSwitchesSurviveARestart) {
  Put("A_small.tsd", "d/A.tsd");
  Put("B.tsd", "d/B.tsd");
  Put("Mono.tsd", "d/Mono.tsd");
  Load({"d"});
  Zent::CPtr<CDictionariesGroup> group = Collection().GetGroup(enRu);
  // An empty second name moves to the front. With Mono first and B then put after Mono, the order
  // is Mono, B, A whatever the scan gave, and it differs from the alphabetical one, so a restart
  // that merely sorted by name would be noticed.
  group->MoveDictionary(L"Mono", L"");
  group->MoveDictionary(L"B", L"Mono");
  group->SetDictionaryActive(L"A", false);
  const std::vector<std::wstring> order = Members(enRu);
  ASSERT_EQ((std::vector<std::wstring>{L"Mono", L"B", L"A"}), order);
  Collection().EnableLanguage(1049, false);
  Collection().EnableLanguage(1049, true);
  SaveAndRestart();

  EXPECT_EQ(order, Members(enRu));
  EXPECT_FALSE(Collection().GetGroup(enRu)->IsDictionaryActive(L"A"));
  EXPECT_TRUE(Collection().GetGroup(enRu)->IsDictionaryActive(L"B"));
  EXPECT_EQ(enEn, Collection().GetDictionary(L"Mono")->LanguagePair()) << "the one-language record";
  // All three members came from the settings, none from a scan.
  EXPECT_EQ(3, Collection().GetGroup(enRu)->GetRestoredCount());
  EXPECT_TRUE(Collection().IsInitialized());
  // The settings hold what the files say: nothing is opened on load.
  EXPECT_FALSE(Collection().GetDictionary(L"A")->IsFileOpen());

  // A later scan finds nothing new, reports nothing, keeps the order.
  Load({"d"});
  EXPECT_TRUE(callback.installations.empty());
  EXPECT_EQ(order, Members(enRu));
}

TEST_F(Configuration, TheRecordsAsWritten) {
  const std::string a = Put("A_small.tsd", "d/A.tsd");
  Put("Mono.tsd", "d/Mono.tsd");
  Load({"d"});
  // Fixes A as the first member, so that it is written as Dict0 and Mono as Dict1.
  Collection().GetGroup(enRu)->MoveDictionary(L"A", L"");
  Collection().SaveConfiguration();
  EXPECT_EQ(L"2", std::wstring(readText(L"Dictionaries/1033-1049", L"Count").GetText()));
  // A record holds name, path, own flag, a further number and the active flag. A sixth field, 1,
  // is added for a one-language dictionary in a group of two languages: Mono has it under
  // 1033-1049 and lacks it under 1033-1033.
  EXPECT_EQ(L"A," + W(a) + L",0,0,1", readText(L"Dictionaries/1033-1049", L"Dict0").GetText());
  EXPECT_EQ(L"Mono," + W(InResources("d/Mono.tsd")) + L",0,0,1,1",
            readText(L"Dictionaries/1033-1049", L"Dict1").GetText());
  EXPECT_EQ(L"Mono," + W(InResources("d/Mono.tsd")) + L",0,0,1",
            readText(L"Dictionaries/1033-1033", L"Dict0").GetText())
      << "no one-language mark in a group of one language";
  EXPECT_EQ(L"1033-1049", std::wstring(readText(L"Dictionaries", L"CurrentLanguage").GetText()));
  EXPECT_EQ(L"", std::wstring(readText(L"Dictionaries", L"DisabledLanguages").GetText()));

  // A group that lost its members loses its key with the next save.
  Collection().DeleteDictionaries(Strings({"Mono"}));
  Collection().SaveConfiguration();
  EXPECT_EQ((std::vector<std::wstring>{L"1033-1049"}), subKeys(L"Dictionaries"));
  // Languages are stored by name, not by id, and a bar follows each name, the last one too: 1031
  // and 1036 become German|French|.
  Collection().EnableLanguage(1031, false);
  Collection().EnableLanguage(1036, false);
  Collection().SaveConfiguration();
  EXPECT_EQ(L"German|French|", std::wstring(readText(L"Dictionaries", L"DisabledLanguages").GetText()));
}

// The garbage file, the disabled language and the history entry put something into several
// sections, so that a list which grew or changed its order on the second save would show in the
// bytes.
TEST_F(Configuration, SavingTwiceWritesTheSameFile) {
  Put("A_small.tsd", "d/A.tsd");
  Put("Mono.tsd", "d/Mono.tsd");
  Put("garbage.tud", "d/bad.tud");
  Load({"d"});
  Collection().EnableLanguage(1031, false);
  GetEngineObject()->History()->Append(CHistoryEntry(L"apple", enRu, L"A"));
  const std::string file = folders.Documents() + "/Settings.xml";
  GetEngineObject()->SaveConfiguration();
  const std::vector<unsigned char> first = DictTest::ReadBytes(file);
  GetEngineObject()->SaveConfiguration();
  EXPECT_EQ(first, DictTest::ReadBytes(file));
  // Guards the comparison above, which two empty reads would pass as well.
  EXPECT_GT(first.size(), 100u);
}

TEST_F(Configuration, BlackListWithEscapesAndWithoutEnabledFiles) {
  // The C++ literal stands for bad\x.tud, so the path has both characters the list must escape: a
  // comma in the folder and a backslash in the file name.
  const std::string comma = Put("garbage.tud", "d,e/bad\\x.tud");
  const std::string a = Put("A_small.tsd", "d,e/A.tsd");
  Load({"d,e"});
  ASSERT_TRUE(Collection().IsBlackListed(DictTest::Wide(comma)));
  Collection().SaveConfiguration();
  const std::wstring saved = readText(L"Dictionaries/BlackList", L"").GetText();
  // The comma of d,e is written as \, and the backslash is doubled. The last comma in the searched
  // text is a bare one, the separator that ends the path.
  EXPECT_NE(std::wstring::npos, saved.find(L"d\\,e/bad\\\\x.tud,")) << saved;

  // An entry naming the file of a dictionary that is enabled when loading
  // is dropped.
  Zent::CUnicodeStringArray list;
  list.Add(DictTest::Wide(comma));
  list.Add(L"");
  list.Add(DictTest::Wide(a));
  list.Add(L"A");
  list.Add(L"unpaired");
  Zent::CSetupLongArray(L"Dictionaries/BlackList", L"", Zent::CSetupBase::KindUserSection).Set(list);
  Zent::CPtr<CDictionariesGroup> group = Collection().GetGroup(enRu);
  SaveAndRestart();
  EXPECT_TRUE(Collection().IsBlackListed(DictTest::Wide(comma)));
  EXPECT_TRUE(Collection().HasDictionary(L"A"));
}

TEST_F(Configuration, DisabledLanguagesAndCurrentPairFromText) {
  struct Case {
    const wchar_t* disabled;
    const wchar_t* current;
    // The ids expected to be off; the other ids probed below must be enabled. Empty pieces between
    // bars are ignored and the last name needs no bar after it, so |German||French gives 1031 and
    // 1036. An unknown name such as Klingon is passed over without losing the German after it.
    std::vector<LANGID> off;
  } cases[] = {
      {L"German|", L"1033-1049", {1031}},
      {L"|German||French", L"1033-1049", {1031, 1036}},
      {L"Klingon|German", L"1033-1049", {1031}},
      {L"", L"0-0", {}},
      {L"", L"junk", {}},
  };
  for (const Case& c : cases) {
    // Each row needs a new start, since a second LoadConfiguration on the same collection fails an
    // assertion.
    EngineFolders fresh;
    writeText(L"Dictionaries", L"DisabledLanguages", c.disabled);
    writeText(L"Dictionaries", L"CurrentLanguage", c.current);
    Collection().LoadConfiguration();
    for (LANGID id : {1031, 1036, 1049, 1033}) {
      const bool off = std::find(c.off.begin(), c.off.end(), id) != c.off.end();
      EXPECT_EQ(!off, Collection().IsLanguageEnabled(id)) << c.disabled << " " << id;
    }
    EXPECT_TRUE(Collection().GetCurrentLanguagePair().IsEmpty()) << "only the configured pair is read";
  }
}

TEST_F(Configuration, RecordsThatCannotBeTakenAreSkipped) {
  const std::string a = Put("A_small.tsd", "d/A.tsd");
  const std::string other = Put("A_navigation.tsd", "e/A.tsd");
  const std::string b = Put("B.tsd", "d/B.tsd");
  const std::string comma = Put("Comma.tsd", "d/Comma.tsd");
  // Matches the nine records below, Dict0 to Dict8; a smaller count would leave the last ones
  // untested.
  writeText(L"Dictionaries/1033-1049", L"Count", L"9");
  const wchar_t* records[] = {
      L"A,%A,0,0,1",            // taken
      L"A,%O,0,0,1",            // a second A: skipped
      L"B,%B,0,0,1,0,extra",    // seven elements
      L",%B,0,0,1",             // no name
      L"B,,0,0,1",              // no path
      L"B,%B,x,0,1",            // own flag not a number
      L"B,%B,0,0, 1 ",          // blanks around numbers are allowed
      L"Big\\, \\\\Dict,%C,0,0,0",  // escapes
      L"Black,%K,0,0,1",        // the black list is read after the groups
  };
  // Puts the real paths in place of the marks, which cannot be literals because the folders are
  // known only at run time. Only the first occurrence of a mark is replaced, and no record has
  // more than one.
  auto fill = [&](const wchar_t* r) {
    std::wstring s(r);
    for (auto [mark, path] : std::vector<std::pair<std::wstring, std::string>>{
             {L"%A", a}, {L"%O", other}, {L"%B", b}, {L"%C", comma}, {L"%K", InResources("k.tsd")}}) {
      const size_t at = s.find(mark);
      if (at != std::wstring::npos) s.replace(at, mark.size(), W(path));
    }
    return Zent::CUnicodeString(s.c_str());
  };
  for (int i = 0; i < 9; ++i)
    writeText(L"Dictionaries/1033-1049", (L"Dict" + std::to_wstring(i)).c_str(), fill(records[i]));
  Zent::CUnicodeStringArray black;
  // The black list is one flat list in which a path is followed by its name.
  black.Add(DictTest::Wide(InResources("k.tsd")));
  black.Add(L"Black");
  Zent::CSetupLongArray(L"Dictionaries/BlackList", L"", Zent::CSetupBase::KindUserSection).Set(black);
  Collection().LoadConfiguration();
  // Four of nine records remain. B comes from the record with blanks around its 1, as the other
  // records for B are refused, and a refused record neither ends the reading nor leaves a gap in
  // the order.
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"Big, \\Dict", L"Black"}), Members(enRu));
  EXPECT_TRUE(Collection().IsBlackListed(DictTest::Wide(InResources("k.tsd"))));
  // The fifth field of its record is 0.
  EXPECT_FALSE(Collection().GetGroup(enRu)->IsDictionaryActive(L"Big, \\Dict"));
  // Of two records with the same name the first one wins, so A keeps the path in d and not the one
  // in e.
  EXPECT_EQ(W(a), PathOf(L"A"));
  EXPECT_NE("", ZentTest::FailedAssertion([] { Collection().LoadConfiguration(); })) << "only once";
}

TEST_F(Configuration, ADamagedCountReadsOnlyTheRecordsThatAreThere) {
  const std::string a = Put("A_small.tsd", "d/A.tsd");
  // The largest 32-bit int, while only Dict0 exists. Loading must not trust the count, or it would
  // ask for some two billion records.
  writeText(L"Dictionaries/1033-1049", L"Count", L"2147483647");
  writeText(L"Dictionaries/1033-1049", L"Dict0", (L"A," + W(a) + L",0,0,1").c_str());
  Collection().LoadConfiguration();
  EXPECT_EQ((std::vector<std::wstring>{L"A"}), Members(enRu));
}

TEST_F(Configuration, AGroupSkipsARecordWhosePathIsBlackListed) {
  const std::string garbage = Put("garbage.tud", "d/garbage.tud");
  const std::string a = Put("A_small.tsd", "d/A.tsd");
  // The scan puts the garbage file on the black list before any group record names it. This is the
  // reverse of a collection's own load, where the groups are read first and a black-listed path
  // can still become a member.
  Load({"d"});
  writeText(L"Dictionaries/1033-1049", L"Count", L"2");
  writeText(L"Dictionaries/1033-1049", L"Dict0", (L"G," + W(garbage) + L",0,0,1").c_str());
  writeText(L"Dictionaries/1033-1049", L"Dict1", (L"A," + W(a) + L",0,0,1").c_str());
  // Made outside the collection, so that LoadConfiguration can be called on it directly; it reads
  // the key of its own pair.
  Zent::CPtr<CDictionariesGroup> group(new CDictionariesGroup(enRu));
  EXPECT_TRUE(group->LoadConfiguration());
  Zent::CArray<Zent::CUnicodeString> names;
  group->GetAllDictionaryNames(names);
  EXPECT_EQ((std::vector<std::wstring>{L"A"}), Texts(names)) << "the collection's own A, being the same";
  // Compares the objects and not just the names: the group must share the collection's A instead
  // of making a second one.
  EXPECT_EQ(Collection().GetDictionary(L"A").Get(), group->GetDictionary(L"A").Get());
  EXPECT_FALSE(Collection().HasDictionary(L"G"));
}

TEST_F(Configuration, AFileReplacedInPlaceByAnotherDictionaryIsKept) {
  const std::string path = Put("A_small.tsd", "d/A.tsd");
  Load({"d"});
  // With the file gone, the restart still knows A from its record, but A is not enabled. That is
  // the state in which a new file at the same path can be met.
  std::filesystem::remove(path);
  SaveAndRestart();
  ASSERT_FALSE(Collection().GetDictionary(L"A")->IsEnabled());
  // Another dictionary now stands in A's file.
  Put("B.tsd", "d/A.tsd");
  // The answer must be set before the scan that raises the question.
  messages.AnswerStartingWith(L"MSG_TV_REPLACE_DICT", 6);
  Load({"d"});
  // A and B name the same path, so letting go of A must neither delete the file nor black-list it,
  // or B would be lost with it.
  EXPECT_TRUE(std::filesystem::exists(path)) << "the new dictionary's file";
  EXPECT_EQ((std::vector<std::wstring>{L"B"}), Names());
  EXPECT_EQ(W(path), PathOf(L"B"));
  EXPECT_FALSE(Collection().IsBlackListed(DictTest::Wide(path)));
  EXPECT_EQ((std::vector<std::wstring>{L"B"}), Members(enRu));
  GetTavimoEngine()->Reset();
  EXPECT_TRUE(std::filesystem::exists(path)) << "nothing pending for it either";
}

TEST_F(Configuration, SortingAfterALoadLeavesTheRestoredOrder) {
  Put("B.tsd", "d/B.tsd");
  Put("A_small.tsd", "d/A.tsd");
  Load({"d"});
  // Makes the restored order B, A, the opposite of the alphabetical one.
  Collection().GetGroup(enRu)->MoveDictionary(L"B", L"");
  SaveAndRestart();
  // Added after the restart, so D is the one member that did not come from the settings.
  Put("D.tsd", "d/D.tsd");
  Load({"d"});
  Zent::CPtr<CDictionariesGroup> group = Collection().GetGroup(enRu);
  group->MoveDictionary(L"D", L"");
  group->SortByPriority(false);
  EXPECT_EQ((std::vector<std::wstring>{L"D", L"B", L"A"}), Members(enRu)) << "restored members stay first";
  group->SortByPriority(true);
  EXPECT_EQ((std::vector<std::wstring>{L"D", L"B", L"A"}), Members(enRu)) << "equal priorities keep their order";
}

// Settings texts damaged at random (fixed seed): loading, saving and loading
// again skip what cannot be read and never fail.
TEST_F(Configuration, DamagedSettingsLoadWithoutErrors) {
  const std::string a = Put("A_small.tsd", "d/A.tsd");
  // Digits, separators and escapes are mixed with the letters of a real path, so that some texts
  // come close to valid records. Repeated characters are drawn more often: the comma stands here
  // three times.
  const std::wstring alphabet = L"0123456789--,,,\\||/ADabz" + W(a);
  const wchar_t* values[][2] = {
      {L"Dictionaries/1033-1049", L"Count"}, {L"Dictionaries/1033-1049", L"Dict0"},
      {L"Dictionaries/1033-1049", L"Dict1"}, {L"Dictionaries/BlackList", L""},
      {L"Dictionaries", L"DisabledLanguages"}, {L"Dictionaries", L"CurrentLanguage"},
      {L"History", L""},                      {L"Dictionaries", L"MostRecentlyUsedLanguages"},
  };
  // The standard fixes the output of mt19937 for a given seed, so a failing round fails again in
  // the next run.
  std::mt19937 random(31);
  for (int round = 0; round < 150; ++round) {
    Zent::ResetRegistryDocument();
    for (const auto& v : values) {
      std::wstring text;
      const int length = static_cast<int>(random() % 40);
      for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
      // About a quarter of the texts start with the path of an existing file, which pure chance
      // would hardly produce.
      if (random() % 4 == 0) text = W(a) + L"," + text;
      writeText(v[0], v[1], text.c_str());
    }
    // Gives each round a collection that has not loaded yet.
    GetTavimoEngine()->Reset();
    // The second load reads what the first one made of the damaged text and saved, so this also
    // checks that a save never writes something the next load fails on. The scan at the end runs
    // over whatever members were left.
    const std::string failed = ZentTest::FailedAssertion([] {
      GetEngineObject()->LoadConfiguration();
      Collection().SaveConfiguration();
      GetEngineObject()->History()->SaveConfiguration();
      GetEngineObject()->ShortLangsList()->SaveConfiguration();
      GetEngineObject()->Reset();
      GetEngineObject()->LoadConfiguration();
      Collection().LoadFromFolders(Strings({"d"}));
    });
    // Stops at the first failing round, as later rounds would start from a state left half
    // changed.
    ASSERT_EQ("", failed) << "round " << round;
  }
}

}  // namespace
