// The card document over the engine's own collection: the dictionaries of a
// direction that hold the word, selection, what each change of the request
// drops, the article as text, card data and HTML, the failures that leave
// an empty document, and the shared document that follows its group.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "CardDocument.h"
#include "CardTestUtil.h"
#include "CollectionTestUtil.h"

using namespace EngineTest;
using namespace TavimoNamespace;
using CardTest::ws;

namespace {

class CardDocuments : public CollectionTest {
 protected:
  // The language names are set up once for the whole suite and released after its last test.
  static void SetUpTestSuite() { InitLanguageNames(); }
  static void TearDownTestSuite() { DeinitLanguageNames(); }

  // The writer dictionaries card_<name>, each loaded from its own folder so
  // that the group keeps this order.
  void LoadCards(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string folder = "c" + std::to_string(i);
      Put("card_" + names[i] + ".tsd", folder + "/" + names[i] + ".tsd");
      Load({folder});
    }
  }
  // Takes the interface, so it serves both a document made here and the engine's shared one.
  // Asking for the names makes the document fetch its list if it has none yet.
  static std::vector<std::wstring> Names(ICardDocument& document) {
    Zent::CArray<Zent::CUnicodeString> names;
    document.GetDictionaryNames(names);
    return Texts(names);
  }
  // The list includes the heading, which the card holds in front of the article, so a one-word
  // translation gives two words.
  static std::vector<std::wstring> Words(CCardDocument& document) {
    std::vector<std::wstring> words;
    CCardData& card = document.GetCardData();
    for (int i = 0; i < card.WordCount(); ++i) words.push_back(ws(card.GetWord(i).GetText()));
    return words;
  }
};

// Requests English to Russian. By default the dictionary is left open, optional zones are kept,
// and a length of -1 leaves the article uncut.
CCardParameters request(const wchar_t* word, const wchar_t* dictionary = L"", bool full = true, int length = -1) {
  return CCardParameters(word, enRu, dictionary, full, length);
}

// Of the five dictionaries D3 lacks the word, so the count is 4 in each case. The requested one
// moves to the front and the others keep the group's order; a request that matches none of the
// four changes nothing.
TEST_F(CardDocuments, RequestedDictionaryComesFirst) {
  LoadCards({"D1", "D2", "D3", "D4", "D5"});
  struct {
    const wchar_t* requested;
    std::vector<std::wstring> names;
  } cases[] = {
      {L"D2", {L"D2", L"D1", L"D4", L"D5"}},
      {L"D5", {L"D5", L"D1", L"D2", L"D4"}},
      {L"D1", {L"D1", L"D2", L"D4", L"D5"}},
      {L"D3", {L"D1", L"D2", L"D4", L"D5"}},  // it lacks the word
      {L"", {L"D1", L"D2", L"D4", L"D5"}},
      {L"d2", {L"D1", L"D2", L"D4", L"D5"}},  // names compare exactly
  };
  for (const auto& c : cases) {
    CCardDocument document;
    EXPECT_TRUE(document.SetParameters(request(L"cat", c.requested)));
    EXPECT_TRUE(document.IsEmpty()) << "nothing is fetched before it is asked for";
    // There is no list yet, hence no index. The count on the next line makes the document fetch,
    // and after that the first dictionary is selected.
    EXPECT_EQ(-1, document.DictionaryIndex());
    EXPECT_EQ(4, document.DictionaryCount()) << c.requested;
    EXPECT_EQ(c.names, Names(document)) << c.requested;
    EXPECT_EQ(0, document.DictionaryIndex());
    EXPECT_EQ(c.names[0], ws(document.ActiveDictionaryName()));
    EXPECT_FALSE(document.IsEmpty());
  }
  CCardDocument document;
  document.SetParameters(request(L"cat", L"D2"));
  Zent::CArray<Zent::CPtr<IDictionary> > dictionaries;
  // Gives the dictionaries themselves in the same order as the names, with the requested one
  // first.
  ASSERT_TRUE(document.GetDictionaries(dictionaries));
  ASSERT_EQ(4, dictionaries.GetSize());
  EXPECT_EQ(L"D2", ws(dictionaries[0]->Name()));
  EXPECT_EQ(L"D5", ws(dictionaries[3]->Name()));
  EXPECT_EQ(L"D2", ws(document.GetActiveDictionary()->Name()));
}

TEST_F(CardDocuments, Selection) {
  LoadCards({"D1", "D2", "D3", "D4"});
  CCardDocument document;
  document.SetParameters(request(L"cat"));
  // The tags "[m1][trn]" take 4 + 5 = 9 characters, so the translation starts at 9.
  EXPECT_EQ(L"кот", ws(document.GetDslArticle()).substr(9, 3));
  EXPECT_FALSE(document.SelectDictionary(0)) << "the current index";
  EXPECT_NE(L"", ws(document.GetDslArticle()));
  // A new index returns true and replaces the article; the current one above returned false and
  // kept it.
  EXPECT_TRUE(document.SelectDictionary(1));
  EXPECT_EQ(L"D2", ws(document.ActiveDictionaryName()));
  EXPECT_NE(std::wstring::npos, ws(document.GetDslArticle()).find(L"кошка")) << "the article of the new selection";
  // The word is in D1, D2 and D4, so the valid indexes are 0 to 2. An index out of range is a
  // caller's error and asserts, unlike a name that is not found.
  EXPECT_NE("", ZentTest::FailedAssertion([&] { document.SelectDictionary(3); }));
  EXPECT_NE("", ZentTest::FailedAssertion([&] { document.SelectDictionary(-1); }));

  EXPECT_TRUE(document.SelectDictionary(Zent::CUnicodeString(L"D4")));
  // The index counts the dictionaries that hold the word, not those of the group: D4 comes third
  // because D3 is left out.
  EXPECT_EQ(2, document.DictionaryIndex());
  // By name the answer is whether the dictionary can be selected, so the current one gives true
  // again, while by index it gives false.
  EXPECT_TRUE(document.SelectDictionary(Zent::CUnicodeString(L"D4")));
  EXPECT_FALSE(document.SelectDictionary(Zent::CUnicodeString(L"D3"))) << "it lacks the word";
  // A name that is not in the list clears the selection instead of keeping the old one: no index,
  // no name and no article. The list stays, so D1 can be selected afterwards.
  EXPECT_EQ(-1, document.DictionaryIndex());
  EXPECT_EQ(L"", ws(document.ActiveDictionaryName()));
  EXPECT_TRUE(document.IsEmpty());
  EXPECT_EQ(L"", ws(document.GetDslArticle()));
  EXPECT_TRUE(document.SelectDictionary(Zent::CUnicodeString(L"D1")));
  EXPECT_EQ(0, document.DictionaryIndex());

  // A new request forgets the old selection, also by name.
  EXPECT_TRUE(document.SetParameters(request(L"dog")));
  // Nothing has asked for the new list yet, so selecting by name has to fetch it. D4 is now at
  // index 1, because for "dog" the list is D1 and D4.
  EXPECT_TRUE(document.SelectDictionary(Zent::CUnicodeString(L"D4")));
  EXPECT_EQ((std::vector<std::wstring>{L"D1", L"D4"}), Names(document));
  EXPECT_EQ(1, document.DictionaryIndex());
}

TEST_F(CardDocuments, WhatEachChangeDrops) {
  LoadCards({"D1", "D2"});
  CCardDocument document;
  document.SetParameters(request(L"cat", L"D1"));
  ASSERT_EQ(2u, Words(document).size());  // the heading and the translation
  // False means that the request is the same and nothing was dropped.
  EXPECT_FALSE(document.SetParameters(request(L"cat", L"D1"))) << "nothing changed";
  EXPECT_FALSE(document.HasOptionalData());

  // Without optional zones both views are one card: it is kept, so it
  // outlives the dictionary it came from.
  Zent::CArray<Zent::CUnicodeString> gone;
  gone.Add(L"D1");
  // With D1 deleted, a document that tried to load the article again would find nothing. Words
  // that are still there must come from the card it kept.
  Collection().DeleteDictionaries(gone);
  EXPECT_TRUE(document.GetActiveDictionary().IsNull());
  // Only the view changes, from full to brief, and it still counts as a change of the request.
  EXPECT_TRUE(document.SetParameters(request(L"cat", L"D1", false)));
  EXPECT_EQ(2u, Words(document).size());
  EXPECT_EQ(enRu, document.Languages());
  // Any other change drops it; a dictionary gone from the collection loads
  // nothing.
  EXPECT_TRUE(document.SetParameters(request(L"cat", L"D1", false, 100)));
  EXPECT_TRUE(Words(document).empty());
  // The languages belong to the loaded article, so without one they fall back to an empty pair.
  EXPECT_EQ(CLanguagePair(), document.Languages());

  CCardDocument optional;
  optional.SetParameters(request(L"cat", L"D2"));
  const std::vector<std::wstring> full = Words(optional);
  EXPECT_TRUE(optional.HasOptionalData());
  // This dictionary has an optional zone, so its two views differ and the card has to be built
  // again.
  EXPECT_TRUE(optional.SetParameters(request(L"cat", L"D2", false)));
  const std::vector<std::wstring> brief = Words(optional);
  EXPECT_EQ(full.size() - 2, brief.size()) << "the example's two words are gone";

  // Only the length: the article goes, list and index stay.
  optional.SelectDictionary(0);
  EXPECT_TRUE(optional.SetParameters(request(L"cat", L"D2", false, 12)));
  EXPECT_EQ(0, optional.DictionaryIndex());
  // The length is a number of characters of the article text, tags included, so the cut may fall
  // inside a tag.
  EXPECT_EQ(12, ws(optional.GetDslArticle()).size());
  EXPECT_EQ(enRu, optional.Languages()) << "a cut article still builds";

  // Card content is in use from the start, so true changes nothing and returns false. Turning it
  // off is a change but keeps the selected dictionary.
  EXPECT_FALSE(optional.SetIsCardContentUsed(true));
  EXPECT_TRUE(optional.SetIsCardContentUsed(false));
  EXPECT_EQ(0, optional.DictionaryIndex());
  // With card content turned off, asking for it is a caller's error.
  EXPECT_NE("", ZentTest::FailedAssertion([&] { optional.GetCardContent(); }));
}

// The brief text loses its zones, and a margin line that held nothing else goes with its line end:
// "margin" is left with "[m1]y[/m]".
TEST_F(CardDocuments, ArticleTextWithoutCardContent) {
  LoadCards({"D2"});
  struct {
    const wchar_t* word;
    bool full;
    const wchar_t* article;
  } cases[] = {
      {L"abc", false, L"ac"},
      {L"abc", true, L"a[*]b[/*]c"},
      {L"margin", false, L"[m1]y[/m]"},
      {L"margin", true, L"[m1][*]x[/*][/m]\n[m1]y[/m]"},
      {L"cat", false, L"[m1][trn]кошка[/trn][/m]\n[m2]more[/m]"},
  };
  for (const auto& c : cases) {
    CCardDocument document;
    // Turned off before the request, so the article is fetched as text from the start.
    document.SetIsCardContentUsed(false);
    document.SetParameters(request(c.word, L"", c.full));
    EXPECT_EQ(c.article, ws(document.GetDslArticle())) << c.word;
    // True for both views: the document still tells that there were zones after they have been
    // taken out.
    EXPECT_TRUE(document.HasOptionalData()) << c.word;
    EXPECT_EQ(c.word, ws(document.GetDslHeader()));
    EXPECT_EQ(enRu, document.Languages());
  }
}

TEST_F(CardDocuments, OldDictionaryTextsAndCards) {
  LoadCards({"Old"});
  CCardDocument document;
  document.SetParameters(request(L"cat"));
  EXPECT_EQ(2u, Words(document).size());
  // The same request goes on in the other mode: the article has to be available as text although
  // it was first used to build a card.
  document.SetIsCardContentUsed(false);
  EXPECT_EQ(L"[m1][trn]кот[/trn][/m]", ws(document.GetDslArticle()));
  EXPECT_EQ(enRu, document.Languages());
}

TEST_F(CardDocuments, ArticleAsHtml) {
  LoadCards({"D1"});
  CCardDocument document;
  document.SetParameters(request(L"cat"));
  const std::wstring html = ws(document.GetArticleAsHtml(false, false, 0));
  EXPECT_NE(std::wstring::npos, html.find(L"кот")) << html;
  // The brackets around the word make sure that the heading is the text of an element and not part
  // of an attribute.
  EXPECT_NE(std::wstring::npos, html.find(L">cat<")) << html;
  document.SetParameters(request(L"zebra"));
  // No dictionary holds the word, so the result is an empty text and not a page without content.
  EXPECT_EQ(L"", ws(document.GetArticleAsHtml(false, false, 0)));
}

TEST_F(CardDocuments, NothingFoundLeavesAnEmptyDocument) {
  LoadCards({"D1"});
  CCardDocument missing;
  missing.SetParameters(request(L"zebra"));
  EXPECT_EQ(0, missing.DictionaryCount());
  EXPECT_EQ(L"", ws(missing.ActiveDictionaryName()));
  EXPECT_EQ(L"", ws(missing.GetDslArticle()));
  EXPECT_TRUE(Words(missing).empty());
  EXPECT_TRUE(missing.GetActiveDictionary().IsNull());
  // An update that finds the same empty list reports no change.
  EXPECT_FALSE(missing.Update());
  // A word that is not found is an ordinary answer, so the user sees no message.
  EXPECT_TRUE(messages.Shown().empty());

  // No group for the direction: reported once, nothing escapes.
  CCardDocument stranger;
  // The languages are the other way round, and the dictionary loaded above serves just one
  // direction.
  stranger.SetParameters(CCardParameters(L"cat", ruEn, L"", true, -1));
  EXPECT_EQ(0, stranger.DictionaryCount());
  EXPECT_EQ(1u, messages.Shown().size());
  EXPECT_TRUE(stranger.IsEmpty());

  CCardDocument unsupported;
  // A second language of 0 must not raise anything when the request is set.
  unsupported.SetParameters(CCardParameters(L"cat", CLanguagePair(1033, 0), L"", true, -1));
  EXPECT_TRUE(unsupported.IsEmpty());
}

TEST_F(CardDocuments, SharedDocumentFollowsItsGroup) {
  ITavimoEngine* engine = GetEngineObject();
  ICardDocument* shared = engine->SharedCardDocument();
  ASSERT_NE(nullptr, shared);
  // The engine keeps one shared document and returns it on each call, while CreateCardDocument
  // makes a new one.
  EXPECT_EQ(shared, engine->SharedCardDocument());
  Zent::CPtr<ICardDocument> made = engine->CreateCardDocument();
  EXPECT_NE(shared, made.Get());
  // The pointer held here is the sole owner of the new document.
  EXPECT_EQ(1, made->GetRefCount());

  LoadCards({"D1"});
  shared->SetParameters(request(L"cat"));
  // Both documents get the same request and fetch a list of one, so a later difference comes from
  // how they follow the group.
  made->SetParameters(request(L"cat"));
  EXPECT_EQ(1, shared->DictionaryCount());
  EXPECT_EQ(1, made->DictionaryCount());
  Put("card_D2.tsd", "later/D2.tsd");
  // Loading the second dictionary changes the group that both lists were taken from.
  Load({"later"});
  EXPECT_EQ(2, shared->DictionaryCount()) << "updated by the group's change";
  EXPECT_EQ(1, made->DictionaryCount()) << "a document of its own keeps its list";
  // True because the list has grown; a document made by CreateCardDocument has to be updated by
  // its holder.
  EXPECT_TRUE(made->Update());
  EXPECT_EQ(2, made->DictionaryCount());
}

// A callback that reads the shared document while the group change it
// reports comes from that document's own fetch.
class ReadingCallback : public RecordingDictionariesCallback {
 public:
  void OnDictionariesGroupChange(Zent::CPtr<IDictionariesGroup> group) override {
    // The base class still records the change, so the reading comes on top of the usual recording.
    RecordingDictionariesCallback::OnDictionariesGroupChange(group);
    ICardDocument* shared = GetEngineObject()->SharedCardDocument();
    // These calls come back into the document while it may be in the middle of a fetch. They must
    // return at once with what it has and not start another.
    counts.push_back(shared->DictionaryCount());
    articles.push_back(ws(shared->GetDslArticle()));
  }
  // Both lists get one entry for each reported change, so the same index belongs to the same
  // change.
  std::vector<int> counts;
  std::vector<std::wstring> articles;
};

TEST_F(CardDocuments, AFetchReachedAgainFromItsOwnGroupChange) {
  LoadCards({"D1", "D2"});
  // The group's first opening finds D2's file gone: the group changes while
  // the shared document is fetching its list.
  std::filesystem::remove(InResources("c1/D2.tsd"));
  ReadingCallback reading;
  // The callback is a local object, so the fixture's own has to be put back before this function
  // ends.
  Collection().SetCallback(&reading);
  ICardDocument* shared = GetEngineObject()->SharedCardDocument();
  shared->SetParameters(request(L"cat"));
  // The first question to the document starts the fetch; the group opens its dictionaries, misses
  // the file and calls back before this count is known.
  EXPECT_EQ(1, shared->DictionaryCount());
  Collection().SetCallback(&callback);
  // An assert, because the next lines read the first entry; without a change the case under test
  // would not have happened at all.
  ASSERT_FALSE(reading.counts.empty()) << "the group reported no change";
  EXPECT_EQ(0, reading.counts[0]) << "the fetch under way answers what it has";
  EXPECT_EQ(L"", reading.articles[0]);
  // Once the outer fetch has finished, the list holds the dictionary that is left, and the empty
  // answers given during the callback have not stuck.
  EXPECT_EQ((std::vector<std::wstring>{L"D1"}), Names(*shared));
  EXPECT_NE(L"", ws(shared->GetDslArticle()));
}

// The short translation of a word: the first word where the attribute
// opens, to the card's end.
class ShortTranslations : public CardDocuments {
 protected:
  // Builds the brief card for the heading, looks for the word to start from and extracts from
  // there. The numbers in leftOut name attributes whose text is skipped, and stop and severalZones
  // are handed on as they are.
  std::wstring Extract(const wchar_t* heading, int attribute, bool stop, std::vector<int> leftOut,
                       LANGID language = 0, bool severalZones = false, bool fromOpening = true,
                       bool soundsWithoutBlanks = false) {
    CCardDocument document;
    document.SetParameters(request(heading, L"Short", false, -1));
    // A reference to the document's own card, so the change to the sound blocks below is seen by
    // the extraction, which gets the document and not the card.
    CCardData& card = document.GetCardData();
    // The builder gives every sound block a blank after it; without one it
    // is a block of no text at all.
    for (int b = 0; soundsWithoutBlanks && b < card.BlockCount(); ++b)
      if (card.GetBlock(b).HasAttribute(CBA_Multimedia)) card.GetBlock(b).SetAttribute(CBA_BlankAfter, false);
    int first = -1;
    // The search ends at the first match. Only a word's first block is looked at, so an attribute
    // that opens later in a word is not found.
    for (int w = 0; w < card.WordCount() && first == -1; ++w) {
      const CWordBlock& block = card.GetBlock(card.GetWord(w).FirstBlock());
      // From the opening, the block must have the attribute as new. Otherwise it must carry the
      // attribute without opening it, which picks a word in the middle of the zone; the heading at
      // 0 is passed over.
      if (fromOpening ? block.IsNewAttribute(attribute) : ((*block.Attributes() >> attribute) & 1) && w > 0 &&
                                                              !block.IsNewAttribute(attribute))
        first = w;
    }
    // No expectation contains this text, so a missing start word fails with a clear message
    // instead of reading at -1.
    if (first == -1) return L"(no word)";
    Zent::CDynamicBitSet<> set;
    for (int a : leftOut) set.Include(a);
    return ws(ExtractShortTranslation(document, first, -1, attribute, stop, set, language, severalZones));
  }
};

TEST_F(ShortTranslations, Cases) {
  LoadCards({"Short"});
  const std::vector<int> usual = {3, 15, 21, 24};
  // The usual set gives "a, b", while leaving out 13 alone gives "a (), b ;": with that set the
  // empty brackets and the loose semicolon stay.
  EXPECT_EQ(L"a, b", Extract(L"bracket", 13, true, usual));
  EXPECT_EQ(L"a (), b ;", Extract(L"bracket", 13, true, {13})) << "only the attribute: no cleaning";
  // Brackets that cross each other do not form pairs, so "([)]" is kept as text.
  EXPECT_EQ(L"a, b ([)]", Extract(L"brackets", 13, true, usual)) << "pairs emptied by inner pairs go too";
  EXPECT_EQ(L"a b c", Extract(L"back", 13, true, usual));
  // Starting inside the zone gives the same text as starting at its beginning, so the extraction
  // has to go back to where the zone opens.
  EXPECT_EQ(L"a b c", Extract(L"back", 13, true, usual, 0, false, false)) << "from the middle, backwards too";
  // With language 1049 the word b is left out; 0 names no language and leaves out nothing.
  EXPECT_EQ(L"a c", Extract(L"language", 13, true, usual, 1049));
  EXPECT_EQ(L"a b c", Extract(L"language", 13, true, usual, 0));
  EXPECT_EQ(L"a b", Extract(L"sound", 13, true, usual));
  // Without 21 in the set the name of the sound file stays in the translation.
  EXPECT_EQ(L"a x.wav b", Extract(L"sound", 13, true, {3, 15}));
  EXPECT_EQ(L"a", Extract(L"sound", 13, true, usual, 0, false, true, true)) << "stops at a block of no text";
  // The same card as above, but without stop the extraction passes over the empty block and goes
  // on to b.
  EXPECT_EQ(L"a b", Extract(L"sound", 13, false, usual, 0, false, true, true));
  EXPECT_EQ(L"one", Extract(L"zones", 13, true, usual));
  // Several zones are joined by a line end; with the flag off the result ends after the first
  // zone.
  EXPECT_EQ(L"one \r\ntwo", Extract(L"zones", 13, true, usual, 0, true));
}

TEST(CardDocumentTexts, OptionalZones) {
  struct {
    const wchar_t* text;
    const wchar_t* brief;
    bool removed;
  } cases[] = {
      {L"a[*]b[/*]c", L"ac", true},
      {L"a[*]b[/*]c[*]d[/*]e", L"ace", true},
      {L"[*]a[*]b[/*]c[/*]d", L"c[/*]d", true},
      {L"plain", L"plain", false},
      {L"a[*]b", L"a", true},  // left open: to the end
      {L"a[*]b[/*]c[*]d", L"ac", true},
      {L"[m1][*]x[/*][/m]\n  [m1]y[/m]", L"[m1]y[/m]", true},
      {L"[m1]a[*]x[/*][/m]\n[m1]y[/m]", L"[m1]a[/m]\n[m1]y[/m]", true},
      {L"[m1][*]x[/*][/m]", L"", true},
  };
  for (const auto& c : cases) {
    Zent::CUnicodeString text(c.text);
    // The text is changed in place and the result tells whether a zone was found, so the next line
    // compares the changed text.
    EXPECT_EQ(c.removed, removeOptionalZones(text)) << c.text;
    EXPECT_EQ(c.brief, ws(text)) << c.text;
  }
}

// A margin line goes if it holds nothing but tags and blanks, and the white space after it goes
// too: "[m1] [/m] [m1][/m]y" leaves y. Escaped brackets are text and keep their line.
TEST(CardDocumentTexts, EmptyMarginLines) {
  struct {
    const wchar_t* text;
    const wchar_t* kept;
  } cases[] = {
      {L"[m1][b][/b][/m]\n\t[m2]x[/m]", L"[m2]x[/m]"},
      {L"[m1] [/m] [m1][/m]y", L"y"},
      {L"[m1]x[/m]", L"[m1]x[/m]"},
      {L"[m1]\\[\\][/m]", L"[m1]\\[\\][/m]"},
      {L"[m1][b]", L"[m1][b]"},                   // never closed: article text
      {L"a [m1] [/m] [m1]x", L"a [m1]x"},
      {L"[m1]]x[/m][m1][/m]", L"[m1]]x[/m]"},    // brackets out of place: kept
      {L"[m1][[b][/m][m2][/m]", L"[m1][[b][/m]"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    Zent::CUnicodeString text(c.text);
    removeDslEmptyLines(text);
    EXPECT_EQ(c.kept, ws(text)) << c.text;
  }
}

// Tags go and the blanks at both ends are trimmed, but escapes stay as written. Three backslashes
// before "[" are one escaped backslash and one escaped bracket, so no tag begins there.
TEST(CardDocumentTexts, TextWithoutTags) {
  struct {
    const wchar_t* text;
    const wchar_t* stripped;
  } cases[] = {
      {L"[b]x[/b] \\[y\\]", L"x \\[y\\]"},
      {L"  [m1] a [/m]  ", L"a"},
      {L"\\\\[b]x[/b]", L"\\\\x"},  // an even run of backslashes escapes nothing
      {L"\\\\\\[x", L"\\\\\\[x"},
      {L"[c red]r[/c]g", L"rg"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.stripped, ws(getTextWithoutDlsTags(c.text))) << c.text;
  // A bracket inside a tag and a closing bracket without an opening one are each an assertion and
  // not text to pass through.
  for (const wchar_t* misnested : {L"[a[b]]", L"x]", L"[b]]"})
    EXPECT_NE("", ZentTest::FailedAssertion([&] { getTextWithoutDlsTags(misnested); })) << misnested;
}

// Random zones, margins and brackets: the brief text is always made, never
// longer than the article, and stripping a margin line fails only by its
// assertion.
TEST(CardDocumentTexts, RandomArticles) {
  // Besides whole tags there are halves of them, which can meet by chance: "[/" followed by "*]"
  // makes a closing zone tag, and "[m" may stay unfinished.
  const wchar_t* const pieces[] = {L"[*]", L"[/*]", L"[m1]", L"[m", L"[/m]", L"[/m", L"[b]", L"[/b]", L"[", L"]",
                                   L"\\", L"\\[", L" ", L"\n", L"x", L"*]", L"[/"};
  const int count = sizeof pieces / sizeof pieces[0];
  // A fixed seed gives the same articles on each run, so a failure can be repeated.
  std::mt19937 random(20261219);
  int misnested = 0;
  for (int i = 0; i < 3000; ++i) {
    Zent::CUnicodeString text;
    const int length = 1 + random() % 16;
    for (int k = 0; k < length; ++k) text += pieces[random() % count];
    // The removal works in place, so it gets a copy; the original is needed for the length and for
    // the second check.
    Zent::CUnicodeString brief(text);
    removeOptionalZones(brief);
    EXPECT_LE(brief.GetLength(), text.GetLength()) << ws(text);
    if (ZentTest::FailsAssertion([&] { getTextWithoutDlsTags(text); })) ++misnested;
  }
  // At least one article must have reached the assertion, otherwise the pieces would not have
  // tried the damaged case.
  EXPECT_GT(misnested, 0);
}

}  // namespace
