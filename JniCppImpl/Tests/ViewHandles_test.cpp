// The views of a card document's card and of a group's states, over the
// engine's own objects: found again while their owner holds them, refused
// once it does not. Runs on the 32-bit build too, where handles are
// sign-extended addresses.
#include <gtest/gtest.h>

#include "../../TavimoEngine/Tests/CollectionTestUtil.h"
#include "AssertionProbe.h"
#include "JniCPtrStorage.h"
#include "ViewHandles.h"

using namespace EngineTest;
using namespace TavimoNamespace;
using JniCppSupport::HandleOf;

namespace {

typedef CollectionTest Views;

bool refused(const std::function<void()>& body) { return !ZentTest::FailedAssertion(body).empty(); }

TEST_F(Views, EveryWordAndBlockOfALiveCardIsFoundAndNothingElse) {
  Put("A_small.tsd", "d/A.tsd");
  Load({"d"});
  CViewHandles& views = CViewHandles::GetInstance();
  long long document = JniCppSupport::StoreHandle(GetEngineObject()->CreateCardDocument());
  CardDocumentOf(document)->SetParameters(CCardParameters(L"plum", enRu, L"", true, -1));
  long long card = views.HandCardData(document);
  ICardData* data = views.ResolveCardData(card);
  ASSERT_GT(data->BlockCount(), 1);
  for (int i = 0; i < data->WordCount(); ++i) EXPECT_EQ(data->Word(i), views.ResolveWord(HandleOf(data->Word(i))));
  for (int i = 0; i < data->BlockCount(); ++i)
    EXPECT_EQ(data->Block(i), views.ResolveBlock(HandleOf(data->Block(i))));

  const long long block = HandleOf(data->Block(1));
  for (long long forged : {block + 1, block - 1, HandleOf(data->Word(0)) + 2, card, document, 0LL})
    EXPECT_TRUE(refused([&] { views.ResolveBlock(forged); })) << forged;
  EXPECT_TRUE(refused([&] { views.ResolveWord(block); })) << "a block is no word";
  EXPECT_TRUE(refused([&] { views.ResolveCardData(block); }));

  JniCppSupport::CJniCPtrStorage::GetInstance().Release(document);
  EXPECT_TRUE(refused([&] { views.ResolveCardData(card); })) << "the document went";
  EXPECT_TRUE(refused([&] { views.ResolveBlock(block); }));
  views.Clear();
}

TEST_F(Views, AStateIsRefusedOnceItsPlaceHoldsAnotherDictionary) {
  Put("A_small.tsd", "d/A.tsd");
  Put("B.tsd", "d/B.tsd");
  Load({"d"});
  CViewHandles& views = CViewHandles::GetInstance();
  long long group = JniCppSupport::StoreHandle(Collection().Group(enRu));
  long long first = views.HandState(group, 0);
  long long second = views.HandState(group, 1);
  EXPECT_TRUE(refused([&] { views.HandState(group, 2); }));
  IDictionaryState* state = views.ResolveState(first);
  const Zent::CUnicodeString name = state->Dictionary()->Name();
  Collection().GetGroup(enRu)->RemoveDictionary(name);
  EXPECT_TRUE(refused([&] { views.ResolveState(first); })) << "another dictionary's state took its place";
  EXPECT_TRUE(refused([&] { views.ResolveState(second); })) << "that place is gone";
  long long again = views.HandState(group, 0);
  EXPECT_NE(name, views.ResolveState(again)->Dictionary()->Name());
  JniCppSupport::CJniCPtrStorage::GetInstance().Release(group);
  EXPECT_TRUE(refused([&] { views.ResolveState(again); })) << "the group went";
  views.Clear();
}

}  // namespace
