// The views of a card document's card and of a group's states, over the
// engine's own objects: found again while their owner holds them, refused
// once it does not, or once the card was built again. Runs on the 32-bit
// build too.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>

#include "CollectionTestUtil.h"
#include "JniCPtrStorage.h"
#include "RefusalProbe.h"
#include "ViewHandles.h"

using namespace EngineTest;
using namespace TavimoNamespace;
using JniCppSupport::HandleOf;

namespace {

typedef CollectionTest Views;

std::wstring hex(long long handle) {
  // A 64-bit value has at most 16 hex digits, so 24 characters leave room for the terminator. The
  // cast prints a negative handle as its bit pattern.
  wchar_t text[24];
  swprintf(text, 24, L"%llx", static_cast<unsigned long long>(handle));
  return text;
}

// Accepts any refusal whatever its text; where the wording matters, the tests compare the message
// itself.
bool refused(const std::function<void()>& body) { return !JniTest::Refusal(body).empty(); }

TEST_F(Views, EveryWordAndBlockOfALiveCardIsFoundAndNothingElse) {
  Put("A_small.tsd", "d/A.tsd");
  Load({"d"});
  CViewHandles& views = CViewHandles::GetInstance();
  long long document = JniCppSupport::StoreHandle(GetEngineObject()->CreateCardDocument());
  CardDocumentOf(document)->SetParameters(CCardParameters(L"plum", enRu, L"", true, -1));
  long long card = views.HandCardData(document);
  EXPECT_EQ(card, views.HandCardData(document)) << "the same card, the same handle";
  ICardData* data = views.ResolveCardData(card);
  // Block 1 is used below, so the card needs at least two blocks.
  ASSERT_GT(data->BlockCount(), 1);
  for (int i = 0; i < data->WordCount(); ++i) {
    EXPECT_EQ(data->Word(i), views.ResolveWord(views.HandWord(card, i)));
    EXPECT_EQ(views.HandWord(card, i), views.HandWord(card, i));
  }
  for (int i = 0; i < data->BlockCount(); ++i) EXPECT_EQ(data->Block(i), views.ResolveBlock(views.HandBlock(card, i)));

  wchar_t outside[80];
  // The first index past the end is the word count itself: a card of 3 words must report index 3
  // outside 0..2.
  swprintf(outside, 80, L"Refused: index %d outside 0..%d of the card's words", data->WordCount(),
           data->WordCount() - 1);
  EXPECT_EQ(std::wstring(outside), JniTest::Refusal([&] { views.HandWord(card, data->WordCount()); }));
  EXPECT_TRUE(refused([&] { views.HandBlock(card, -1); }));
  const long long block = views.HandBlock(card, 1);
  const long long word = views.HandWord(card, 0);
  // Tries the neighbours of real handles, the block's raw address, handles of other kinds and
  // zero. None is in the table as a block, so each is refused.
  for (long long forged : {block + 1, block - 1, word + 2, HandleOf(data->Block(1)), card, document, 0LL})
    EXPECT_TRUE(refused([&] { views.ResolveBlock(forged); })) << forged;
  EXPECT_EQ(L"Refused: card word handle 0x" + std::wstring(hex(block)) + L" is unknown or no longer valid",
            JniTest::Refusal([&] { views.ResolveWord(block); }))
      << "a block is no word";
  EXPECT_TRUE(refused([&] { views.ResolveCardData(block); }));
  EXPECT_TRUE(refused([&] { views.HandWord(word, 0); })) << "a word is no card";

  JniCppSupport::CJniCPtrStorage::GetInstance().Release(document);
  // This refusal also forgets the card and its parts, so the block below is already unknown when
  // it is looked up.
  EXPECT_TRUE(refused([&] { views.ResolveCardData(card); })) << "the document went";
  EXPECT_TRUE(refused([&] { views.ResolveBlock(block); }));
  // The tables belong to a process-wide instance, so each test empties them for the next one.
  views.Clear();
}

// A card built again lies at the addresses of the old one: the old handles
// must not read it.
TEST_F(Views, HandlesOfACardBuiltAgainAreRefused) {
  Put("A_small.tsd", "d/A.tsd");
  Load({"d"});
  CViewHandles& views = CViewHandles::GetInstance();
  long long document = JniCppSupport::StoreHandle(GetEngineObject()->CreateCardDocument());
  ICardDocument* d = CardDocumentOf(document);
  d->SetParameters(CCardParameters(L"plum", enRu, L"", true, -1));
  const long long card = views.HandCardData(document);
  const long long word = views.HandWord(card, 0);
  const long long block = views.HandBlock(card, 0);
  // Shows that the handle works before any change, so that the refusals below can only come from
  // the rebuild.
  ASSERT_EQ(CardDocumentOf(document)->GetCardContent()->Word(0), views.ResolveWord(word));
  struct Case {
    const char* change;
    std::function<void()> apply;
  } cases[] = {
      {"another word", [&] { d->SetParameters(CCardParameters(L"apple", enRu, L"", true, -1)); }},
      {"the same word again", [&] { d->Update(); }},
      {"card content off and on", [&] {
         d->SetIsCardContentUsed(false);
         d->SetIsCardContentUsed(true);
       }},
  };
  long long old = card, oldWord = word, oldBlock = block;
  // Each case starts from the handles of the card before it, so every change is measured against
  // the latest build and not only the first.
  for (const Case& c : cases) {
    c.apply();
    // Asking for the new card first makes HandCardData forget the old one. The three old handles
    // are therefore refused as unknown, before any stamp is compared.
    const long long fresh = views.HandCardData(document);
    EXPECT_NE(old, fresh) << c.change;
    EXPECT_TRUE(refused([&] { views.ResolveCardData(old); })) << c.change;
    EXPECT_TRUE(refused([&] { views.ResolveWord(oldWord); })) << c.change;
    EXPECT_TRUE(refused([&] { views.ResolveBlock(oldBlock); })) << c.change;
    // The new handles must lead to the new card, which shows that the refusals do not hit the
    // whole document.
    EXPECT_EQ(views.ResolveCardData(fresh)->Word(0), views.ResolveWord(views.HandWord(fresh, 0))) << c.change;
    old = fresh;
    oldWord = views.HandWord(fresh, 0);
    oldBlock = views.HandBlock(fresh, 0);
  }
  JniCppSupport::CJniCPtrStorage::GetInstance().Release(document);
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
  // Two dictionaries fill places 0 and 1, so 2 is the first index outside.
  EXPECT_TRUE(refused([&] { views.HandState(group, 2); }));
  IDictionaryState* state = views.ResolveState(first);
  // The name is copied before the removal, because the state and its dictionary must not be read
  // through the old pointer afterwards.
  const Zent::CUnicodeString name = state->Dictionary()->Name();
  Collection().GetGroup(enRu)->RemoveDictionary(name);
  // The group is alive and place 0 is filled, so only the comparison of the state and its
  // dictionary can refuse this handle. The second one already fails on its index, as one state is
  // left.
  EXPECT_TRUE(refused([&] { views.ResolveState(first); })) << "another dictionary's state took its place";
  EXPECT_TRUE(refused([&] { views.ResolveState(second); })) << "that place is gone";
  // Place 0 can be handed out again and now leads to the remaining dictionary, hence the different
  // name.
  long long again = views.HandState(group, 0);
  EXPECT_NE(name, views.ResolveState(again)->Dictionary()->Name());
  JniCppSupport::CJniCPtrStorage::GetInstance().Release(group);
  // Here the state itself has not changed; the handle fails because its group is no longer held
  // for Java.
  EXPECT_TRUE(refused([&] { views.ResolveState(again); })) << "the group went";
  views.Clear();
}

}  // namespace
