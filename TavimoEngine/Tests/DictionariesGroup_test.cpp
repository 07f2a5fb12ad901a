/*
 * Checks how a group of dictionaries for one language pair is switched, reordered, emptied and
 * opened, and which of these steps notify the callback, close the group or drop its word list. The
 * fixture fills the English-Russian group with A, B and D and then clears the callback, so a test
 * counts just its own notifications. Opening mostly goes through CDictionariesOpeningController,
 * which accepts a group that is open already, whereas calling Open on such a group fails an
 * assertion. Misuse is run inside FailedAssertion, whose result is empty text when nothing failed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "CollectionTestUtil.h"
#include "DictionariesOpeningController.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

// A group of three usable members A, B, D (in that order) and the
// collection around it.
class Group : public CollectionTest {
 protected:
  // One scan for each file makes the order follow arrival and not the way a folder happens to be
  // listed. The positions used in the tests depend on it.
  void SetUp() override {
    Put("A_small.tsd", "d/A.tsd");
    Load({"d"});
    Put("B.tsd", "d/B.tsd");
    Load({"d"});
    Put("D.tsd", "d/D.tsd");
    Load({"d"});
    group = Collection().GetGroup(enRu);
    ASSERT_EQ((std::vector<std::wstring>{L"A", L"B", L"D"}), Members(enRu));
    callback.Clear();
  }
  // A member whose file is missing: not usable, and not usable when it joined.
  void AddMissing(const char* name) {
    // Enters the dictionary past the scan, which would never find a file that does not exist. It
    // must be in the collection before the group is given its name.
    Collection().addDictionaryToMap(Zent::CPtr<CShellDictionary>(
        new CShellDictionary(DictTest::Wide(name), DictTest::Wide(InResources("gone.tsd")), enRu, false)));
    group->AddDictionaries(Strings({name}), false, false);
    callback.Clear();
  }
  void Open() {
    // The controller ends with this function, but the group stays open after it.
    CDictionariesOpeningController controller(group.Get(), true);
    ASSERT_TRUE(group->IsOpen());
  }
  std::vector<bool> Active() const {
    std::vector<bool> active;
    for (int i = 0; i < group->Count(); ++i) active.push_back(group->GetState(i)->IsActive());
    return active;
  }

  Zent::CPtr<CDictionariesGroup> group;
};

TEST_F(Group, ActivationSettersCloseTheGroupAndNotifyOnlyOnChange) {
  Open();
  // A is active already, so the result is false and nobody is notified, yet the group is closed
  // all the same.
  EXPECT_FALSE(group->SetDictionaryActive(L"A", true));
  EXPECT_FALSE(group->IsOpen());
  EXPECT_TRUE(callback.groupChanges.empty());

  Open();
  // Builds the word list, so that its loss can be seen below.
  group->GetWordList();
  EXPECT_TRUE(group->SetDictionaryActive(L"A", false));
  EXPECT_FALSE(group->IsOpen());
  EXPECT_FALSE(group->HasWordList());
  EXPECT_EQ((std::vector<CLanguagePair>{enRu}), callback.groupChanges);
  EXPECT_EQ((std::vector<bool>{false, true, true}), Active());

  callback.Clear();
  // Only A changes here; B is on already and the second A finds nothing to do.
  EXPECT_TRUE(group->SetDictionariesActive(Strings({"A", "B", "A"}), true));
  EXPECT_EQ(1u, callback.groupChanges.size()) << "one notification for the whole list";
  // An unknown name is no error here: it matches no member, so all of them go off.
  EXPECT_TRUE(group->SetTheOnlyDictionaryActive(L"nonmember"));
  EXPECT_EQ((std::vector<bool>{false, false, false}), Active());
  EXPECT_TRUE(group->SetTheOnlyDictionaryActive(L"B"));
  EXPECT_EQ((std::vector<bool>{false, true, false}), Active());
  EXPECT_TRUE(group->SetAllDictionariesActive(true));
  EXPECT_FALSE(group->SetAllDictionariesActive(true));
  // The list, the nonmember, B and the first switch of all make four; the repeated call changed
  // nothing and adds none.
  EXPECT_EQ(4u, callback.groupChanges.size());
}

TEST_F(Group, SwitchingAnUnusableMemberStoresTheFlagOnly) {
  AddMissing("M");
  group->GetWordList();
  // False means that nothing changed for a lookup, not that the flag was refused: the flag is
  // stored, while word list and listeners are left alone.
  EXPECT_FALSE(group->SetDictionaryActive(L"M", true));
  EXPECT_TRUE(group->IsDictionaryActive(L"M"));
  EXPECT_FALSE(group->IsDictionaryEnable(L"M"));
  EXPECT_TRUE(group->HasWordList());
  EXPECT_TRUE(callback.groupChanges.empty());
}

TEST_F(Group, MovesByNameAndByPosition) {
  struct Case {
    const wchar_t* name;
    const wchar_t* after;
    std::vector<std::wstring> order;
  } cases[] = {
      {L"A", L"", {L"A", L"B", L"D"}},  {L"D", L"", {L"D", L"A", L"B"}},  {L"A", L"B", {L"B", L"A", L"D"}},
      {L"A", L"D", {L"B", L"D", L"A"}}, {L"D", L"A", {L"A", L"D", L"B"}}, {L"B", L"B", {L"A", L"B", L"D"}},
  };
  for (const Case& c : cases) {
    // These three moves restore A, B, D from any order, so the rows do not depend on each other.
    group->MoveDictionary(L"A", L"");
    group->MoveDictionary(L"B", L"A");
    group->MoveDictionary(L"D", L"B");
    ASSERT_EQ((std::vector<std::wstring>{L"A", L"B", L"D"}), Members(enRu));
    group->MoveDictionary(c.name, c.after);
    EXPECT_EQ(c.order, Members(enRu)) << c.name << " after " << c.after;
    for (int i = 0; i < group->Count(); ++i) EXPECT_TRUE(group->HasDictionary(c.order[i].c_str()));
  }
  // Positions keep the group open and its word list; priorities move along.
  group->MoveDictionary(L"A", L"");
  Open();
  group->GetWordList();
  const int priorityOfA = group->GetState(0)->Priority();
  callback.Clear();
  // The second number is the position after the move: A goes from 0 to 2 while B and D move up by
  // one.
  group->MoveDictionary(0, 2);
  EXPECT_EQ((std::vector<std::wstring>{L"B", L"D", L"A"}), Members(enRu));
  EXPECT_EQ(priorityOfA, group->GetState(2)->Priority());
  EXPECT_TRUE(group->IsOpen());
  EXPECT_TRUE(group->HasWordList());
  EXPECT_EQ(1u, callback.groupChanges.size());
  EXPECT_TRUE(group->IsDictionaryActive(L"A"));
}

TEST_F(Group, PositionsFromOutsideAreChecked) {
  // With three members the valid positions are 0 to 2, so 3 is the first one past the end.
  for (int index : {-1, 3, 1 << 30}) {
    EXPECT_NE("", ZentTest::FailedAssertion([&] { group->GetState(index); })) << index;
    EXPECT_NE("", ZentTest::FailedAssertion([&] { group->MoveDictionary(index, 0); })) << index;
    EXPECT_NE("", ZentTest::FailedAssertion([&] { group->MoveDictionary(0, index); })) << index;
  }
  // The refused moves must not have shifted anything before they failed.
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"D"}), Members(enRu));
  EXPECT_NE("", ZentTest::FailedAssertion([&] { group->IsDictionaryActive(L"nobody"); }));
  EXPECT_NE("", ZentTest::FailedAssertion([&] { group->MoveDictionary(L"A", L"nobody"); }));
}

TEST_F(Group, RemovalsNotifyAsTheirKindSays) {
  group->SetDictionaryActive(L"B", false);
  callback.Clear();
  // B was switched off, so its removal changes nothing for a lookup: false, and no notification.
  EXPECT_FALSE(group->RemoveDictionary(L"B"));
  EXPECT_FALSE(group->HasDictionary(L"B"));
  EXPECT_TRUE(callback.groupChanges.empty());
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"D"}), Members(enRu));
  // D moved from position 2 to 1, and a stale position would now point past the end.
  EXPECT_TRUE(group->IsDictionaryActive(L"D")) << "the index follows the shift";

  AddMissing("M");
  group->SetDictionaryActive(L"M", true);
  EXPECT_FALSE(group->RemoveDictionaries(Strings({"M"})));
  EXPECT_EQ(1u, callback.groupChanges.size()) << "notified even when nothing a lookup sees changed";

  callback.Clear();
  EXPECT_TRUE(group->RemoveAllDictionaries());
  EXPECT_EQ(1u, callback.groupChanges.size());
  EXPECT_FALSE(group->HasDictionaries());
  callback.Clear();
  // An empty group has nothing to remove, so this is no change and stays silent.
  EXPECT_FALSE(group->RemoveAllDictionaries());
  EXPECT_TRUE(callback.groupChanges.empty());
}

TEST_F(Group, OpenOpensActiveUsableMembersAndReportsChanges) {
  group->SetDictionaryActive(L"B", false);
  callback.Clear();
  EXPECT_EQ(5, group->Open(true, true));
  // A and D; B is switched off and its file stays closed.
  EXPECT_EQ(2, group->GetOpenedDictionaries().GetSize());
  EXPECT_TRUE(group->GetDictionary(L"A").Get() == group->GetOpenedDictionaries()[0].Get());
  EXPECT_FALSE(group->IsEmpty());
  EXPECT_TRUE(group->HasActiveAndEnabledDictionaries());
  EXPECT_FALSE(Collection().GetDictionary(L"B")->IsFileOpen());
  EXPECT_NE("", ZentTest::FailedAssertion([&] { group->Open(true, true); }));

  // A member's file vanished: the next open sees it and says so.
  group->GetWordList();
  // B is off already, and setting the same value again closes the group without touching the word
  // list. A real change would drop the list here and hide what Open does to it.
  group->SetDictionaryActive(L"B", false);  // closes, keeps the word list
  ASSERT_TRUE(group->HasWordList());
  callback.Clear();
  std::filesystem::remove(InResources("d/D.tsd"));
  EXPECT_EQ(4, group->Open(false, true));
  EXPECT_FALSE(group->HasWordList());
  EXPECT_EQ(1u, callback.groupChanges.size());
  EXPECT_FALSE(group->IsDictionaryEnable(L"D"));
  // Only A is left: B is off and D has no file.
  EXPECT_EQ(1, group->GetOpenedDictionaries().GetSize());
}

TEST_F(Group, ADisabledGroupOpensNothing) {
  group->Enable(false);
  // The same result as for an enabled group, so callers cannot tell from it that nothing was
  // opened; IsEmpty does.
  EXPECT_EQ(5, group->Open(true, true));
  EXPECT_TRUE(group->IsEmpty());
  EXPECT_FALSE(group->HasActiveAndEnabledDictionaries());
  EXPECT_FALSE(Collection().GetDictionary(L"A")->IsFileOpen());
  // Looks at the members and not at the group's own switch.
  EXPECT_TRUE(group->HasEnabledDictionaries());
}

TEST_F(Group, StatisticsAreOneSharedObjectCountingEveryMember) {
  AddMissing("M");
  group->SetDictionaryActive(L"B", false);
  IGroupStatistics* statistics = group->Statistics();
  // A, B, D and M are four; M has no file, which leaves three enabled, and B is off, which leaves
  // A and D.
  EXPECT_EQ(4, statistics->TotalCount());
  EXPECT_EQ(3, statistics->EnabledCount());
  EXPECT_EQ(2, statistics->ActiveCount());

  Zent::CPtr<CDictionariesGroup> other(new CDictionariesGroup(ruEn));
  // Counts have to be read before another group is asked, as both calls return the same object.
  EXPECT_EQ(statistics, other->Statistics());
  EXPECT_EQ(0, statistics->TotalCount()) << "the last group asked overwrites the counts";
}

TEST_F(Group, NestedControllersLeaveTheGroupOpen) {
  {
    CDictionariesOpeningController outer(group.Get(), true);
    // Finds the group open and leaves it so; its end must not close the group under the outer one.
    CDictionariesOpeningController inner(group.Get(), true);
    EXPECT_TRUE(group->IsOpen());
  }
  EXPECT_TRUE(group->IsOpen());
  EXPECT_TRUE(Collection().GetDictionary(L"A")->IsFileOpen());
}

TEST_F(Group, ADictionaryControllerClosesOnlyWhatItOpened) {
  CShellDictionary* a = Collection().GetDictionary(L"A").Get();
  {
    CDictionariesOpeningController controller(a);
    EXPECT_TRUE(a->IsFileOpen());
  }
  EXPECT_FALSE(a->IsFileOpen());

  // Now the group opens A first, so the controller below finds the file open and must not close
  // it.
  Open();
  {
    CDictionariesOpeningController controller(a);
    EXPECT_TRUE(a->IsFileOpen());
  }
  EXPECT_TRUE(a->IsFileOpen()) << "the group had opened it";
  // The casts choose the constructor that the null pointer is passed to.
  EXPECT_NE("", ZentTest::FailedAssertion([] { CDictionariesOpeningController controller(static_cast<CShellDictionary*>(0)); }));
  EXPECT_NE("", ZentTest::FailedAssertion([] { CDictionariesOpeningController controller(static_cast<CDictionariesGroup*>(0), true); }));
}

TEST_F(Group, ConstructedOnlyForTwoRealLanguages) {
  // Language 0 is refused in either half of the pair.
  EXPECT_NE("", ZentTest::FailedAssertion([] { CDictionariesGroup g(CLanguagePair(1033, 0)); }));
  EXPECT_NE("", ZentTest::FailedAssertion([] { CDictionariesGroup g(CLanguagePair(0, 1049)); }));
  // A one-language member joins any group of its headings language; another
  // headings language never does.
  Put("RuEn.tsd", "e/RuEn.tsd");
  Load({"e"});
  EXPECT_NE("", ZentTest::FailedAssertion([&] { group->AddDictionaries(Strings({"RuEn"}), true, false); }));
}

}  // namespace
