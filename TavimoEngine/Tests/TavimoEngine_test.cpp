/*
 * Checks the process-wide engine object: which accessors share a member, how it holds the content
 * manager, and what Reset, saving and loading do to its state. The tests reach the same engine
 * through GetTavimoEngine and GetEngineObject, one typed as the class and the other as the
 * interface. Reset replaces the dictionaries, translator, communicator and card document but not
 * the content manager, so a member pointer fetched before Reset must not be used after it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CollectionTestUtil.h"
#include "RegistryKey.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

// Counts its live instances in an int owned by the test, which shows when the last reference goes.
// The int is held by reference and must outlive the manager.
struct CountedManager : ContentManager::IContentManager {
  explicit CountedManager(int& alive) : m_alive(alive) { ++m_alive; }
  ~CountedManager() override { --m_alive; }
  int& m_alive;
};

typedef CollectionTest EngineRoot;

TEST_F(EngineRoot, OneEngineWhoseAccessorsAgree) {
  CTavimoEngine* engine = GetTavimoEngine();
  EXPECT_EQ(engine, GetTavimoEngine());
  EXPECT_EQ(static_cast<ITavimoEngine*>(engine), GetEngineObject());
  EXPECT_EQ(engine->Dictionaries(), engine->GetDictionaries());
  EXPECT_EQ(engine->Translator(), engine->GetTranslator());
  EXPECT_EQ(engine->GetDictionaries(), GetEngineDictionaries());
}

TEST_F(EngineRoot, ContentManagerIsOnlyStoredAndReferenceCounted) {
  ITavimoEngine* engine = GetEngineObject();
  int alive = 0;
  {
    // The inner scope ends the test's own reference, so that whatever keeps the manager alive
    // afterwards is the engine's.
    Zent::CPtr<ContentManager::IContentManager> manager(new CountedManager(alive));
    engine->SetContentManager(manager);
    engine->SetContentManager(manager);
    // Storing the manager the engine already holds must neither destroy it nor leave an extra
    // reference behind.
    engine->SetContentManager(engine->GetContentManager());
  }
  EXPECT_EQ(1, alive) << "the engine keeps the one it holds";
  // Two references: the engine's own and the temporary pointer returned by this call.
  EXPECT_EQ(2, engine->GetContentManager()->GetRefCount());
  engine->Reset();
  EXPECT_EQ(1, alive) << "Reset leaves the content manager alone";
  // An empty pointer releases the manager. It must happen before the test ends, because the engine
  // would otherwise keep an object that refers to the dead local counter.
  engine->SetContentManager(Zent::CPtr<ContentManager::IContentManager>());
  EXPECT_EQ(0, alive);
  EXPECT_TRUE(engine->GetContentManager().IsNull());
}

TEST_F(EngineRoot, ResetBuildsNewMembersInDefaultState) {
  Put("A_small.tsd", "d/A.tsd");
  Load({"d"});
  CTavimoEngine* engine = GetTavimoEngine();
  // Fetched before Reset and afterwards only compared by address, since the old objects are gone
  // by then.
  CDictionaries* before = engine->GetDictionaries();
  ITranslator* translatorBefore = engine->Translator();
  ASSERT_TRUE(before->HasDictionary(L"A"));
  engine->Reset();
  // Each new member was complete before the old one went: other addresses.
  EXPECT_NE(before, engine->GetDictionaries());
  EXPECT_NE(translatorBefore, engine->Translator());
  EXPECT_FALSE(engine->GetDictionaries()->HasDictionary(L"A"));
  EXPECT_FALSE(engine->GetDictionaries()->IsInitialized());
  EXPECT_TRUE(engine->GetDictionaries()->GetCurrentLanguagePair().IsEmpty());
}

TEST_F(EngineRoot, SaveConfigurationWritesTheSettingsFile) {
  Put("A_small.tsd", "d/A.tsd");
  Load({"d"});
  const std::string settings = folders.Documents() + "/Settings.xml";
  // The file must be absent first, or its presence below would not prove that SaveConfiguration
  // wrote it.
  ASSERT_FALSE(std::filesystem::exists(settings));
  GetEngineObject()->SaveConfiguration();
  ASSERT_TRUE(std::filesystem::exists(settings));
  // Reset drops the loaded dictionary, so finding A at the end shows that LoadConfiguration
  // brought it back.
  GetEngineObject()->Reset();
  Zent::ResetRegistryDocument();
  GetEngineObject()->LoadConfiguration();
  EXPECT_TRUE(GetEngineDictionaries()->HasDictionary(L"A")) << "restored from the saved group";
}

TEST_F(EngineRoot, ResetRebuildsTheCommunicatorAndTheSharedCardDocument) {
  CTavimoEngine* engine = GetTavimoEngine();
  HistoryCardRecord card;
  card.Languages = enRu;
  card.Heading = L"cat";
  ASSERT_TRUE(engine->GetVokariCommunicator()->AddCard(card, false));
  // Each value differs from the default checked below, such as a length of 10 against -1, so a
  // document that survived Reset would fail.
  engine->SharedCardDocument()->SetParameters(CCardParameters(L"cat", enRu, L"D", false, 10));
  engine->SharedCardDocument()->SetIsCardContentUsed(false);
  engine->Reset();
  EXPECT_EQ(0, engine->GetVokariCommunicator()->GetCardCount());
  const CCardParameters* fresh = engine->SharedCardDocument()->GetParameters();
  EXPECT_TRUE(fresh->Name.IsEmpty());
  EXPECT_TRUE(fresh->Direction.IsEmpty());
  EXPECT_TRUE(fresh->IsFullView);
  EXPECT_EQ(-1, fresh->MaxCardTextLength);
  EXPECT_TRUE(engine->SharedCardDocument()->IsCardContentUsed());
  EXPECT_EQ(engine->SharedCardDocument(), engine->GetSharedCardDocument());
}

}  // namespace
