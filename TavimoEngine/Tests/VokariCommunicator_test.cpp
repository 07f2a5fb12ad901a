// The flash-card product's history cards: which records count as the same,
// the exchange file byte for byte against hand-typed goldens, reading it
// back, and damaged or missing files that keep the cards held.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <iterator>
#include <string>
#include <vector>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "CardTestUtil.h"
#include "CollectionTestUtil.h"
#include "Exception.h"
#include "MemoryFile.h"
#include "RegistryKey.h"
#include "TavimoRegPaths.h"
#include "VokariCommunicator.h"

using namespace EngineTest;
using namespace TavimoNamespace;
using CardTest::ws;

namespace {

typedef std::vector<unsigned char> Bytes;

// The defaults give a card without a key in the enRu pair, so a test spells out only what it is
// about.
HistoryCardRecord record(const wchar_t* heading, const wchar_t* key = L"", CLanguagePair pair = enRu) {
  HistoryCardRecord r;
  r.Key = key;
  r.Languages = pair;
  r.Heading = heading;
  return r;
}

// The test framework builds a new fixture object for each test, so communicator starts without
// cards every time. Language names are set up once for the whole suite.
class Communicator : public CollectionTest {
 protected:
  static void SetUpTestSuite() { InitLanguageNames(); }
  static void TearDownTestSuite() { DeinitLanguageNames(); }

  std::string File() const { return folders.Module() + "/HistoryCards.bak"; }
  // A missing file reads as an empty vector, which matches no golden, since even an empty list
  // takes four bytes.
  Bytes Read() const {
    std::ifstream in(File(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const Bytes& bytes) const {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<std::wstring> Headings(const CVokariCommunicator& c) {
    std::vector<std::wstring> out;
    for (int i = 0; i < c.GetCardCount(); ++i) out.push_back(ws(c.GetCard(i)->Heading));
    return out;
  }

  CVokariCommunicator communicator;
};

TEST_F(Communicator, WhichRecordsAreTheSame) {
  ASSERT_TRUE(communicator.AddCard(record(L"cat", L"k"), false));
  struct {
    HistoryCardRecord candidate;
    bool added;
  } cases[] = {
      {record(L"cat", L"k"), false},
      {record(L"cat"), false},  // a key on one side only is no difference
      {record(L"cat", L"other"), true},
      {record(L"cat", L"k", ruEn), true},
      {record(L"cat", L"k", enEn), true},
      {record(L"dog", L"k"), true},
      {record(L""), false},
      {record(L"cat", L"k", CLanguagePair(1033, 0)), false},
      {record(L"cat", L"k", CLanguagePair(0, 1049)), false},
  };
  for (const auto& c : cases) {
    // A new holder for each candidate, so a card added by one case cannot decide the next.
    CVokariCommunicator fresh;
    fresh.AddCard(record(L"cat", L"k"), false);
    EXPECT_EQ(c.added, fresh.AddCard(c.candidate, false)) << ws(c.candidate.Heading) << "/" << ws(c.candidate.Key);
    EXPECT_EQ(c.added ? 2 : 1, fresh.GetCardCount());
  }

  HistoryCardRecord replacement = record(L"cat");
  replacement.Texts[2] = L"new";
  communicator.AddCard(record(L"dog"), false);
  // The keyless replacement matches the card with key "k". Without the second argument set, the
  // held card stays and the answer is false; with it set, the old card is removed and the new one
  // appended, hence dog before cat.
  EXPECT_FALSE(communicator.AddCard(replacement, false));
  EXPECT_TRUE(communicator.AddCard(replacement, true));
  EXPECT_EQ((std::vector<std::wstring>{L"dog", L"cat"}), Headings(communicator)) << "the old one gone, the new last";
  EXPECT_EQ(L"new", ws(communicator.GetCard(1)->Texts[2]));
  // The held cat has no key since the replacement, so a removal with an arbitrary key matches it.
  // The second removal finds nothing left.
  EXPECT_TRUE(communicator.RemoveCard(record(L"cat", L"any")));
  EXPECT_FALSE(communicator.RemoveCard(record(L"cat")));
  EXPECT_FALSE(communicator.RemoveCard(record(L"dog", L"", CLanguagePair())));
  // Only dog is left at index 0, so 1 is the first index past the end; both bad indexes must trip
  // an assertion.
  EXPECT_NE("", ZentTest::FailedAssertion([&] { communicator.GetCard(1); }));
  EXPECT_NE("", ZentTest::FailedAssertion([&] { communicator.GetCard(-1); }));
  communicator.RemoveAllCards();
  EXPECT_EQ(0, communicator.GetCardCount());
}

TEST_F(Communicator, FileBytes) {
  // False here does not mean nothing was written: an empty list still produces a file holding a
  // zero count.
  EXPECT_FALSE(communicator.Save());
  EXPECT_EQ(Bytes({0, 0, 0, 0}), Read());

  communicator.AddCard(record(L"cat"), false);
  EXPECT_TRUE(communicator.Save());
  // A 4-byte card count, a key length of 0, the languages 0x0409 and 0x0419 low byte first, a
  // heading length of 3 with two bytes per letter, then six zero lengths for the empty texts: 22
  // bytes.
  EXPECT_EQ(Bytes({0x01, 0, 0, 0, 0x00, 0x09, 0x04, 0x19, 0x04, 0x03, 'c', 0, 'a', 0, 't', 0, 0, 0, 0, 0, 0, 0}),
            Read());

  // A character beyond the 16-bit plane is stored as a surrogate pair.
  HistoryCardRecord wide = record(L"\U0001F600", L"k");
  wide.Texts[5] = L"z";
  communicator.RemoveAllCards();
  communicator.AddCard(wide, false);
  EXPECT_TRUE(communicator.Save());
  EXPECT_EQ(Bytes({0x01, 0, 0, 0, 0x01, 'k', 0, 0x09, 0x04, 0x19, 0x04, 0x02, 0x3D, 0xD8, 0x00, 0xDE, 0, 0, 0, 0, 0,
                   0x01, 'z', 0}),
            Read());
}

TEST_F(Communicator, ReadBackInOrder) {
  HistoryCardRecord first = record(L"cat", L"k1");
  // Each text holds its own index, so a text read into the wrong place would show.
  for (int i = 0; i < HistoryCardRecord::TextCount; ++i) first.Texts[i] = std::to_wstring(i).c_str();
  communicator.AddCard(first, false);
  communicator.AddCard(record(L"\x0434\x043e\x043c", L"", ruEn), false);
  communicator.AddCard(record(L"apple", L"k3"), false);
  ASSERT_TRUE(communicator.Save());

  CVokariCommunicator other;
  // Loading replaces the cards held and does not append: this one must be gone from the headings
  // below.
  other.AddCard(record(L"held"), false);
  EXPECT_TRUE(other.Load(true));
  EXPECT_EQ((std::vector<std::wstring>{L"cat", L"\x0434\x043e\x043c", L"apple"}), Headings(other));
  EXPECT_EQ(L"k1", ws(other.GetCard(0)->Key));
  EXPECT_EQ(L"5", ws(other.GetCard(0)->Texts[5]));
  EXPECT_EQ(ruEn, other.GetCard(1)->Languages);
  EXPECT_TRUE(other.GetCard(1)->Key.IsEmpty());
}

TEST_F(Communicator, MissingOrDamagedFilesKeepTheCards) {
  communicator.AddCard(record(L"held"), false);
  // Has to come before the first Write, while the folder still has no exchange file.
  EXPECT_FALSE(communicator.Load(true)) << "no file";
  const Bytes good = {0x01, 0, 0, 0, 0x00, 0x09, 0x04, 0x19, 0x04, 0x03, 'c', 0, 'a', 0, 't', 0, 0, 0, 0, 0, 0, 0};
  const struct {
    const char* what;
    Bytes bytes;
  } damaged[] = {
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"cut in a record", Bytes(good.begin(), good.begin() + 12)},
      {"more records than the file", {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x09, 0x04}},
      {"no count", {0x01}},
      {"string past the end", {0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& d : damaged) {
    Write(d.bytes);
    EXPECT_FALSE(communicator.Load(false)) << d.what;
    // Checked after every damaged file on the same object, so a card lost in one case would fail
    // the ones after it too.
    EXPECT_EQ(std::vector<std::wstring>{L"held"}, Headings(communicator)) << d.what;
  }
  Write(good);
  EXPECT_TRUE(communicator.Load(false));
  EXPECT_EQ(std::vector<std::wstring>{L"cat"}, Headings(communicator));
  Write({0, 0, 0, 0});
  // The same false as for a damaged file, but here the held card is gone. A caller who must tell
  // the two apart has to look at the card count.
  EXPECT_FALSE(communicator.Load(false)) << "an empty list is read, and is false";
  EXPECT_EQ(0, communicator.GetCardCount());
}

// A saved file with bytes changed, cut or added at random: every reading
// ends in the records or a foundation exception, and a refused file leaves
// the cards held.
TEST_F(Communicator, RandomDamage) {
  CVokariCommunicator source;
  for (const wchar_t* h : {L"cat", L"\U0001F600x", L"\x0434\x043e\x043c"}) {
    HistoryCardRecord r = record(h, L"key");
    // 300 units do not fit a one-byte length, so the damage can also hit the longer form.
    r.Texts[0] = std::wstring(300, L'a').c_str();  // a long count
    source.AddCard(r, false);
  }
  Zent::CMemoryFile file;
  Zent::CArray<HistoryCardRecord> cards;
  for (int i = 0; i < source.GetCardCount(); ++i) cards.Add(*source.GetCard(i));
  CVokariCommunicator::WriteCards(file, cards);
  Bytes good(static_cast<size_t>(file.GetLength()));
  // Writing left the position at the end; without going back there would be nothing to read.
  file.Seek(0, 0);
  file.Read(good.data(), static_cast<int>(good.size()));

  // A fixed seed makes every run damage the same bytes, so a failing round can be repeated.
  std::mt19937 random(20261219);
  int refused = 0, read = 0;
  for (int round = 0; round < 2000; ++round) {
    Bytes bytes = good;
    const int changes = 1 + random() % 4;
    for (int c = 0; c < changes; ++c) {
      const size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0: bytes[at] = static_cast<unsigned char>(random()); break;
        // A cut at 0 leaves nothing, and the next change would then divide by a size of zero. The
        // check after the switch ends the loop in time.
        case 1: bytes.resize(at); break;
        default: bytes.insert(bytes.begin() + at, static_cast<unsigned char>(random())); break;
      }
      if (bytes.empty()) break;
    }
    Zent::CMemoryFile damaged;
    damaged.Write(bytes.data(), static_cast<int>(bytes.size()));
    damaged.Seek(0, 0);
    Zent::CArray<HistoryCardRecord> held;
    held.Add(record(L"held"));
    // Only foundation exceptions are caught; anything else thrown by the reader fails the test.
    try {
      CVokariCommunicator::ReadCards(damaged, held);
      ++read;
    } catch (Zent::CException* e) {
      Zent::CException::Delete(e);
      ++refused;
      // An ASSERT, because the next line reads element 0.
      ASSERT_EQ(1, held.GetSize());
      EXPECT_EQ(L"held", ws(held[0].Heading));
    }
  }
  // Both outcomes must occur, or the rounds would have tried only one side of the reader.
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);
}

TEST_F(Communicator, SavingClearsTheProductsFlagAndWritesTheSettings) {
  const Zent::CUnicodeString key = Zent::CUnicodeString(VokariRegistryKey) + L"/TavimoHistory";
  {
    Zent::CRegistryKey k;
    ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, key, Zent::CRegistryKey::WriteMode));
    k.SetStringValue(L"Saving", L"1");
    k.SetStringValue(L"Other", L"kept");
  }
  communicator.AddCard(record(L"cat"), false);
  EXPECT_TRUE(communicator.Save());
  Zent::CRegistryKey k;
  ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, key, Zent::CRegistryKey::ReadMode));
  // The "-" is the default returned for a value that does not exist, so it shows Saving was
  // deleted and not just emptied. The neighbouring value must survive.
  EXPECT_EQ(L"-", ws(k.QueryStringValue(L"Saving", L"-")));
  EXPECT_EQ(L"kept", ws(k.QueryStringValue(L"Other", L"-")));
  std::ifstream settings(folders.Documents() + "/Settings.xml");
  std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
  // Dropping the zero bytes turns the UTF-16 text into something a plain search can match. The key
  // must appear in the settings without the Saving flag.
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());  // UTF-16, names in ASCII
  EXPECT_NE(std::string::npos, text.find("TavimoHistory")) << text;
  EXPECT_EQ(std::string::npos, text.find("Saving")) << text;
}

TEST_F(Communicator, SavingMakesTheLibraryFolder) {
  // Neither a nor b exists yet, so saving has to create two levels.
  const std::string deeper = folders.Module() + "/a/b";
  RedirectModuleFolder(DictTest::Wide(deeper));
  communicator.AddCard(record(L"cat"), false);
  EXPECT_TRUE(communicator.Save());
  EXPECT_TRUE(folders.Exists("module/a/b/HistoryCards.bak"));
  std::filesystem::remove_all(deeper);
  // A folder that cannot be made: nothing written, false.
  std::ofstream(folders.Module() + "/file").put('x');
  RedirectModuleFolder(DictTest::Wide(folders.Module() + "/file/c"));
  EXPECT_FALSE(communicator.Save());
  // Points the module folder back to the fixture's own, so that what runs afterwards does not meet
  // the impossible path.
  RedirectModuleFolder(DictTest::Wide(folders.Module() + "/"));
}

TEST_F(Communicator, OwnedByTheEngineRoot) {
  CTavimoEngine* engine = GetTavimoEngine();
  IVokariCommunicator* owned = engine->GetVokariCommunicator();
  ASSERT_NE(nullptr, owned);
  owned->AddCard(record(L"cat"), false);
  engine->Reset();
  // Asks the engine again after Reset, since the pointer obtained before may no longer be valid.
  EXPECT_EQ(0, engine->GetVokariCommunicator()->GetCardCount()) << "Reset gives a new, empty one";
}

}  // namespace
