/*
 * Checks how a collection of dictionaries, grouped by language pair, lists its pairs and moves its
 * current one. Tests place dictionary files in a folder, load them into the engine's collection,
 * then enable, deactivate or empty groups and compare what the collection answers. The callback
 * records the notifications on the way. LoadPairs clears it last, so the counts a test compares
 * come from that test's own calls.
 */
#include <gtest/gtest.h>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "CollectionTestUtil.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

const CLanguagePair enDe(1033, 1031);
const CLanguagePair deEn(1031, 1033);
// Nothing that LoadPairs places creates a group for this pair, so it serves as a pair the
// collection has no dictionaries for.
const CLanguagePair enFr(1033, 1036);

class Languages : public CollectionTest {
 protected:
  // Groups in map order: en-en (slot 20), then en-ru and ru-en, which share
  // slot 5 and so stand in an overflow block after the primary slots.
  void LoadPairs() {
    Put("A_small.tsd", "d/A.tsd");
    // With A alone in the folder, this load makes enRu the current pair. The second load adds the
    // other groups without moving it, and the tests below start from there.
    Load({"d"});
    Put("Mono.tsd", "d/Mono.tsd");
    Put("RuEn.tsd", "d/RuEn.tsd");
    Load({"d"});
    callback.Clear();
  }
  // Takes the query as a member pointer, so one helper serves each of the list methods. Their bool
  // result is dropped; only order and content are compared.
  std::vector<CLanguagePair> Pairs(bool (CDictionaries::*query)(CLanguagePairArray&) const) const {
    CLanguagePairArray pairs;
    (Collection().*query)(pairs);
    return std::vector<CLanguagePair>(pairs.GetData(), pairs.GetData() + pairs.GetSize());
  }
};

TEST_F(Languages, ListsFollowMapOrder) {
  LoadPairs();
  EXPECT_EQ((std::vector<CLanguagePair>{enEn, enRu, ruEn}), Pairs(&CDictionaries::GetAllLanguages));
  // Deactivating the dictionaries leaves the group enabled, so enEn stays in the enabled list and
  // drops out of the active one.
  Collection().GetGroup(enEn)->SetAllDictionariesActive(false);
  EXPECT_EQ((std::vector<CLanguagePair>{enEn, enRu, ruEn}), Pairs(&CDictionaries::GetEnabledLanguages));
  EXPECT_EQ((std::vector<CLanguagePair>{enRu, ruEn}), Pairs(&CDictionaries::GetActiveLanguages));
  Collection().GetGroup(enEn)->SetAllDictionariesActive(true);
  Zent::CArray<LANGID> languages;
  EXPECT_TRUE(Collection().GetEnabledHeadingsLanguages(languages));
  EXPECT_EQ((std::vector<LANGID>{1033, 1049}), std::vector<LANGID>(languages.GetData(), languages.GetData() + 2));
  EXPECT_EQ(2, languages.GetSize()) << "each headings language once";
  // Headings language 1033 occurs in enEn and enRu, which gives the contents languages 1033 and
  // 1049. For 1031 the result is false and the array, still holding two entries, is emptied.
  EXPECT_TRUE(Collection().GetEnabledContentsLanguagesForHeadingsLanguage(1033, languages));
  EXPECT_EQ(2, languages.GetSize());
  EXPECT_EQ(1033, languages[0]);
  EXPECT_EQ(1049, languages[1]);
  EXPECT_FALSE(Collection().GetEnabledContentsLanguagesForHeadingsLanguage(1031, languages));
  EXPECT_EQ(0, languages.GetSize());
}

TEST_F(Languages, ChangingTheCurrentPair) {
  LoadPairs();
  ASSERT_EQ(enRu, Collection().GetCurrentLanguagePair());
  EXPECT_FALSE(Collection().SetCurrentLanguagePair(enRu));
  EXPECT_EQ(0, callback.currentLanguageChanges);
  EXPECT_TRUE(Collection().SetCurrentLanguagePair(enFr)) << "a pair without a group is taken";
  EXPECT_EQ(1, callback.currentLanguageChanges);
  // A missing group does not stop a pair from becoming current, but a disabled group does: the
  // call returns false and enFr stays.
  Collection().GetGroup(ruEn)->Enable(false);
  EXPECT_FALSE(Collection().SetCurrentLanguagePair(ruEn));
  EXPECT_EQ(enFr, Collection().GetCurrentLanguagePair());
  EXPECT_FALSE(Collection().IsCurrentLanguageEnabled());
  EXPECT_TRUE(Collection().SetCurrentLanguagePair(enEn));
  EXPECT_TRUE(Collection().IsCurrentLanguageEnabled());
}

TEST_F(Languages, DisablingALanguageMovesTheCurrentPairAndSwitchesGroups) {
  LoadPairs();
  // Both groups containing 1049 are disabled, the current enRu among them, so the pair moves to
  // enEn with a single notification.
  Collection().EnableLanguage(1049, false);
  EXPECT_EQ(enEn, Collection().GetCurrentLanguagePair()) << "the first group with both languages enabled";
  EXPECT_FALSE(Collection().GetGroup(enRu)->IsEnabled());
  EXPECT_FALSE(Collection().GetGroup(ruEn)->IsEnabled());
  EXPECT_TRUE(Collection().GetGroup(enEn)->IsEnabled());
  EXPECT_FALSE(Collection().IsLanguageEnabled(1049));
  EXPECT_EQ(1, callback.currentLanguageChanges);

  Collection().EnableLanguage(1049, true);
  EXPECT_TRUE(Collection().GetGroup(enRu)->IsEnabled());
  EXPECT_TRUE(Collection().GetGroup(ruEn)->IsEnabled());
  EXPECT_EQ(enEn, Collection().GetCurrentLanguagePair()) << "not changed back";
  EXPECT_NE("", ZentTest::FailedAssertion([] { Collection().EnableLanguage(1033, true); }))
      << "a language of the current pair";
}

TEST_F(Languages, DefaultPairKeepsAUsableCurrentPairOrFindsAnActiveOne) {
  LoadPairs();
  Collection().GetGroup(enRu)->SetAllDictionariesActive(false);
  EXPECT_TRUE(Collection().SetDefaultActiveLanguagePair()) << "enabled, though nothing is active";
  EXPECT_EQ(enRu, Collection().GetCurrentLanguagePair());

  // The current pair now has no group, so a new one is searched. enEn comes first in map order but
  // has one language, enRu has nothing active, and ruEn is taken.
  ASSERT_TRUE(Collection().SetCurrentLanguagePair(enFr));
  EXPECT_TRUE(Collection().SetDefaultActiveLanguagePair());
  EXPECT_EQ(ruEn, Collection().GetCurrentLanguagePair()) << "a two-language variant with active dictionaries";
}

TEST_F(Languages, NoActiveDictionariesNoDefaultPair) {
  Load({"nothing"});
  EXPECT_FALSE(Collection().SetDefaultActiveLanguagePair());
  EXPECT_TRUE(Collection().GetCurrentLanguagePair().IsEmpty());
}

TEST_F(Languages, BestPairForALanguage) {
  LoadPairs();
  EXPECT_EQ(ruEn, Collection().GetBestEnabledLanguagePairByHeadingsLanguage(enRu, 1049));
  EXPECT_EQ(enEn, Collection().GetBestEnabledLanguagePairByHeadingsLanguage(enRu, 1031)) << "first enabled group";
  EXPECT_EQ(enEn, Collection().GetBestEnabledLanguagePairByContentsLanguage(enRu, 1033)) << "(en, en) itself";
  // Emptying the group takes (1033, 1033) out of the choice, so the search falls through to the
  // other groups.
  Collection().GetGroup(enEn)->RemoveAllDictionaries();
  EXPECT_EQ(ruEn, Collection().GetBestEnabledLanguagePairByContentsLanguage(enRu, 1033)) << "first whose contents match";
  EXPECT_EQ(enRu, Collection().GetBestEnabledLanguagePairByHeadingsLanguage(ruEn, 1033)) << "first of the headings";
  // enFr has no group and already has 1033 as its headings language; this call must end in an
  // assertion.
  EXPECT_NE("", ZentTest::FailedAssertion([] { Collection().GetBestEnabledLanguagePairByHeadingsLanguage(enFr, 1033); }));
}

TEST_F(Languages, GroupChangesReachTheCallbackOnly) {
  LoadPairs();
  // Without a callback the change is reported to nobody and the result is false.
  Collection().SetCallback(0);
  EXPECT_FALSE(Collection().OnDictionariesGroupChange(Collection().GetGroup(ruEn).Get()));
  Collection().SetCallback(&callback);
  EXPECT_TRUE(Collection().OnDictionariesGroupChange(Collection().GetGroup(ruEn).Get()));
  EXPECT_EQ((std::vector<CLanguagePair>{ruEn}), callback.groupChanges);
}

}  // namespace
