/*
 * Checks the list of language pairs offered for choosing and the list of recently used pairs that
 * feeds it. Update rebuilds the offered list from the current pair, its inverse, the recent pairs
 * and the pairs with dictionaries, while SetLanguagePair moves a pair to the front of the recent
 * list and may change the collection's current pair. Saving and loading concern the recent pairs,
 * so after a load the offered list is empty until Update runs.
 */
#include <gtest/gtest.h>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "CollectionTestUtil.h"
#include "RegistryKey.h"
#include "Setup.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

const CLanguagePair enDe(1033, 1031);
const CLanguagePair deEn(1031, 1033);
const CLanguagePair enFr(1033, 1036);
const CLanguagePair frEn(1036, 1033);
const CLanguagePair enEs(1033, 1034);

class ShortList : public CollectionTest {
 protected:
  IShortLangsList& List() { return *GetEngineObject()->ShortLangsList(); }
  // Gives dictionaries for three pairs, enDe, deEn and enRu, with enDe current. The offered list
  // is not built here; a test calls Update itself.
  void LoadPairs() {
    Put("EnDe.tsd", "d/EnDe.tsd");
    Put("DeEn.tsd", "d/DeEn.tsd");
    Put("A_small.tsd", "d/A.tsd");
    Load({"d"});
    ASSERT_TRUE(Collection().SetCurrentLanguagePair(enDe));
  }
  std::vector<CLanguagePair> Offered() {
    std::vector<CLanguagePair> pairs;
    for (int i = 0; i < List().Count(); ++i) pairs.push_back(List().LanguagePair(i));
    return pairs;
  }
  std::vector<CLanguagePair> Recent() {
    CLanguagePairArray pairs;
    List().GetMostRecentlyUsedLanguages(pairs);
    return std::vector<CLanguagePair>(pairs.GetData(), pairs.GetData() + pairs.GetSize());
  }
};

TEST_F(ShortList, TheCurrentPairAndItsInverseComeFirst) {
  LoadPairs();
  EXPECT_TRUE(List().Update(false));
  EXPECT_EQ((std::vector<CLanguagePair>{enDe, deEn, enRu}), Offered());
  EXPECT_TRUE(List().HasActiveInvertedLanguagePair());
  EXPECT_TRUE(List().IsFull());
  EXPECT_TRUE(List().HasActiveAndEnabledDictionaries(0));
  EXPECT_TRUE(List().HasActiveAndEnabledDictionaries(2));
  // Three pairs are offered, so 3 is the first invalid position. FailedAssertion gives an empty
  // string when nothing failed, hence the comparison with one.
  EXPECT_NE("", ZentTest::FailedAssertion([&] { List().HasActiveAndEnabledDictionaries(3); }));
  EXPECT_NE("", ZentTest::FailedAssertion([&] { List().LanguagePair(-1); }));

  Collection().GetGroup(deEn)->SetAllDictionariesActive(false);
  List().Update(false);
  EXPECT_EQ((std::vector<CLanguagePair>{enDe, enRu}), Offered()) << "only pairs with active dictionaries";
  EXPECT_FALSE(List().HasActiveInvertedLanguagePair());
  EXPECT_FALSE(List().IsFull()) << "three pairs have enabled dictionaries";
  // Without the test every candidate counts, up to the limit.
  List().Update(true);
  EXPECT_EQ(6, List().Count());
  EXPECT_EQ(deEn, List().LanguagePair(1));
}

TEST_F(ShortList, ChoosingPairs) {
  LoadPairs();
  List().Update(false);
  callback.Clear();
  // The pair at 0 is already current and first, so the order stays and false comes back, yet the
  // pair is still entered as recently used.
  EXPECT_FALSE(List().SetLanguagePair(0));
  EXPECT_EQ((std::vector<CLanguagePair>{enDe}), Recent());
  EXPECT_EQ((std::vector<CLanguagePair>{enDe, deEn, enRu}), Offered());
  EXPECT_EQ(0, callback.currentLanguageChanges);

  EXPECT_TRUE(List().SetLanguagePair(2));
  EXPECT_EQ(enRu, Collection().GetCurrentLanguagePair());
  // enRu leads as the new current pair and its inverse has no dictionaries, so the recently used
  // enDe comes next.
  EXPECT_EQ((std::vector<CLanguagePair>{enRu, enDe, deEn}), Offered());
  EXPECT_EQ((std::vector<CLanguagePair>{enRu, enDe}), Recent());

  // Any other position stands for the current pair, which is not set again.
  ASSERT_TRUE(Collection().SetCurrentLanguagePair(enFr));
  // Clears the change just caused by setting enFr directly, so the zero below speaks for
  // SetLanguagePair alone.
  callback.Clear();
  EXPECT_TRUE(List().SetLanguagePair(-1));
  EXPECT_EQ((std::vector<CLanguagePair>{enFr, enRu, enDe}), Recent());
  EXPECT_EQ(enFr, List().LanguagePair(0));
  EXPECT_EQ(0, callback.currentLanguageChanges);
  EXPECT_FALSE(List().SetLanguagePair(99)) << "already first";
}

TEST_F(ShortList, LimitsCutBothLists) {
  LoadPairs();
  // The last pair used comes first, so this leaves enDe, deEn, enFr, frEn, enEs, and the limit of
  // 3 keeps the first three.
  for (const CLanguagePair& pair : {enEs, frEn, enFr, deEn, enDe}) {
    Collection().SetCurrentLanguagePair(pair);
    List().SetLanguagePair(-1);
  }
  EXPECT_EQ(5u, Recent().size());
  List().SetLimits(3, 0);
  EXPECT_EQ((std::vector<CLanguagePair>{enDe, deEn, enFr}), Recent());
  List().Update(false);
  EXPECT_EQ((std::vector<CLanguagePair>{enDe, deEn, enRu}), Offered()) << "no limit: every pair that passes";
  // The new limit cuts the offered list at once, without another Update.
  List().SetLimits(3, 2);
  EXPECT_EQ(2, List().Count());

  GetEngineObject()->SaveConfiguration();
  EXPECT_STREQ(L"1033-1031,1031-1033,1033-1036",
               Zent::CSetup<Zent::CUnicodeString>(L"Dictionaries", L"MostRecentlyUsedLanguages",
                                                  Zent::CSetupBase::KindUserSection, L"")
                   .Get()
                   .GetText());
  GetEngineObject()->Reset();
  // Drops the settings held in memory, so the pairs loaded next must have come from what was
  // saved.
  Zent::ResetRegistryDocument();
  EXPECT_TRUE(List().LoadConfiguration());
  EXPECT_EQ((std::vector<CLanguagePair>{enDe, deEn, enFr}), Recent());
  EXPECT_EQ(0, List().Count()) << "the short list waits for Update";
}

TEST_F(ShortList, SavedPairsAreTakenOnceAndOnlyWhenKnown) {
  Zent::CSetup<Zent::CUnicodeString>(L"Dictionaries", L"MostRecentlyUsedLanguages", Zent::CSetupBase::KindUserSection,
                                     L"")
      .Set(L"1033-1031,1033-1031,0-0,9999-1033,1031-1033,junk");
  EXPECT_TRUE(List().LoadConfiguration());
  EXPECT_EQ((std::vector<CLanguagePair>{enDe, deEn}), Recent());
}

TEST_F(ShortList, NoDictionariesOnlyTheCurrentPair) {
  Load({"nothing"});
  EXPECT_FALSE(List().Update(false));
  EXPECT_EQ(0, List().Count());
  // A current pair is offered even without dictionaries of its own, but that does not make the
  // list full.
  Collection().SetCurrentLanguagePair(enFr);
  EXPECT_TRUE(List().Update(false));
  EXPECT_EQ((std::vector<CLanguagePair>{enFr}), Offered());
  EXPECT_FALSE(List().IsFull());
}

}  // namespace
