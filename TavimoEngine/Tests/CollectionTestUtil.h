// The fixture of the collection tests: one test's engine with recording
// callbacks and messages, and folders of writer dictionaries under its
// resource folder.
#ifndef TAVIMOENGINE_COLLECTIONTESTUTIL_H
#define TAVIMOENGINE_COLLECTIONTESTUTIL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Zentile/Tests/RecordingMessages.h"
#include "Dictionaries.h"
#include "DictionaryTestUtil.h"
#include "EngineTestUtil.h"
#include "TavimoEngine.h"

namespace EngineTest {

// Pairs of Windows language ids, headings language first: 1033 is English (United States), 1049
// Russian.
const CLanguagePair enRu(1033, 1049);
const CLanguagePair enEn(1033, 1033);
const CLanguagePair ruEn(1049, 1033);

class CollectionTest : public ::testing::Test {
 protected:
  // The body runs once the members are built, so the collection is handed a finished callback.
  CollectionTest() { Collection().SetCallback(&callback); }
  // Taken off before the members are destroyed; otherwise the collection could still call a dead
  // object.
  ~CollectionTest() override { Collection().SetCallback(0); }

  // Asked for at each use and not kept, because tests reset the engine halfway.
  static TavimoNamespace::CDictionaries& Collection() { return *TavimoNamespace::GetEngineDictionaries(); }
  // Copies collection fixture name (e.g. "A.tud", "A_own5.tsd") to
  // resources/relative; returns the path.
  std::string Put(const std::string& fixture, const std::string& relative) {
    return folders.Place("collection/" + fixture, "resources/" + relative);
  }
  // Builds the path only. The file need not exist, which tests use for missing dictionaries.
  std::string InResources(const std::string& relative) const { return folders.Resources() + "/" + relative; }
  bool Present(const std::string& relative) const { return folders.Exists("resources/" + relative); }
  void Load(const std::vector<std::string>& relativeFolders) { Collection().LoadFromFolders(Strings(relativeFolders)); }
  std::vector<std::wstring> Names() const {
    Zent::CArray<Zent::CUnicodeString> names;
    Collection().GetDictionaryNames(names);
    return Texts(names);
  }
  // The name must be in the collection: the result is dereferenced unchecked.
  std::wstring PathOf(const wchar_t* name) const { return Collection().GetDictionary(name)->Path().GetText(); }
  // Gives the names in the group's own order, so tests compare order and membership at once.
  std::vector<std::wstring> Members(const CLanguagePair& pair) const {
    Zent::CArray<Zent::CUnicodeString> names;
    Collection().GetGroup(pair)->GetAllDictionaryNames(names);
    return Texts(names);
  }

  // Declared first, so the folders are made before the callback and the messages and outlive both.
  EngineFolders folders;
  RecordingDictionariesCallback callback;
  ZentTest::RecordingMessages messages;
};

inline std::wstring W(const std::string& text) { return DictTest::Wide(text).GetText(); }

}  // namespace EngineTest

#endif
