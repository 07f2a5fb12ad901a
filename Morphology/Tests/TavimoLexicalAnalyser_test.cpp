// The lexical analyser over processors of a few languages: chunks, leading
// blanks, the punctuation around words and the words the processor is asked
// for. The forms come from a stand-in that knows a fixed list of words.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "InternalForm.h"
#include "Languages.h"
#include "FormsFixture.h"
#include "LexiconFixture.h"
#include "PhraseFixture.h"
#include "StageSpies.h"
#include "TavimoLexicalAnalyser.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

std::set<std::wstring> g_known;
std::vector<std::wstring> g_asked;

void KnownWordForms(CLanguageData& processor, const wchar_t* text, DWORD flags, CFormArray& forms) {
  EXPECT_EQ(64u, flags);
  g_asked.push_back(text);
  if (g_known.count(text)) forms.Add(Zent::CPtr<IForm>(new CNumberForm(text, 4, processor.GetLanguageId())));
}

CAnalysisStages KnownWordStages() {
  CAnalysisStages spies = {};
  spies.lexicalForms = &KnownWordForms;
  return spies;
}

// The stand-in as the processors' forms, knowing words; nothing asked yet.
struct KnownWords {
  KnownWords(std::initializer_list<CLanguageDictionaries*> processors, std::set<std::wstring> words)
      : spies(processors, KnownWordStages()) {
    g_known = words;
    g_asked.clear();
  }
  StageSpies spies;
};

struct Token {
  int kind, start, length;
  bool operator==(const Token& o) const { return kind == o.kind && start == o.start && length == o.length; }
};

std::ostream& operator<<(std::ostream& out, const Token& t) {
  return out << "{" << t.kind << "," << t.start << "," << t.length << "}";
}

std::vector<Token> Tokens(CLanguageDictionaries* p, const std::wstring& text, int* leadingBlanks = 0,
                          int* chunkLength = 0) {
  CTavimoLexicalAnalyser analyser(Zent::CPtr<CLanguageDictionaries>(p), text.c_str(), 64);
  CLexicalTokenArray tokens;
  analyser.Analyse(tokens);
  if (leadingBlanks) *leadingBlanks = analyser.GetLeadingBlanks();
  if (chunkLength) *chunkLength = analyser.GetChunkLength();
  std::vector<Token> out;
  for (int i = 0; i < tokens.GetSize(); ++i) {
    const CLexicalToken& t = tokens[i];
    out.push_back({t.kind, t.start, t.length});
    // Words carry their forms; words and punctuation the processor.
    EXPECT_EQ(t.kind == TK_Word, t.forms.GetSize() > 0);
    EXPECT_EQ(t.kind != TK_Text, t.processor.Get() == p);
  }
  return out;
}

}  // namespace

TEST(LexicalAnalyser, ChunksAndBlanks) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  KnownWords known({p}, {L"word", L"a", L"b", L"a-\x2028" L"b"});
  struct Row {
    std::wstring text;
    int blanks, chunk;
    std::vector<Token> tokens;
  } rows[] = {
      {L"   word", 3, 4, {{TK_Word, 3, 4}}},
      {L"\t\x2028 word next", 3, 4, {{TK_Word, 3, 4}}},
      // A line separator stays inside a chunk only after a joiner that is
      // not the chunk's first character.
      {L"a-\x2028" L"b", 0, 4, {{TK_Word, 0, 4}}},
      {L"a\x2028" L"b", 0, 1, {{TK_Word, 0, 1}}},
      {L"-\x2028" L"b", 0, 1, {{TK_Punctuator, 0, 1}}},
      {L"", 0, 0, {}},
      {L"   ", 3, 0, {}},
      {L"word\tb", 0, 4, {{TK_Word, 0, 4}}},
  };
  for (const Row& r : rows) {
    int blanks = -1, chunk = -1;
    EXPECT_EQ(r.tokens, Tokens(p, r.text, &blanks, &chunk)) << testing::PrintToString(r.text);
    EXPECT_EQ(r.blanks, blanks) << testing::PrintToString(r.text);
    EXPECT_EQ(r.chunk, chunk) << testing::PrintToString(r.text);
  }
}

TEST(LexicalAnalyser, LongChunkKeepsEightyCharacters) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  KnownWords known({p}, {std::wstring(80, L'q')});
  int chunk = 0;
  EXPECT_EQ((std::vector<Token>{{TK_Word, 0, 80}}), Tokens(p, std::wstring(100, L'q'), 0, &chunk));
  EXPECT_EQ(80, chunk);
  // The next analyser starts behind the last token: the other 20.
  EXPECT_EQ((std::vector<Token>{{TK_Text, 0, 20}}), Tokens(p, std::wstring(20, L'q'), 0, &chunk));
}

TEST(LexicalAnalyser, PunctuationAroundWords) {
  // French: « is a prefix and » a suffix character, both attachable.
  Lexicon french(LangInfo::GetId("FrenchStandard"));
  CLanguageDictionaries* fr = french.Load();
  Lexicon english;
  CLanguageDictionaries* en = english.Load();
  KnownWords known({fr, en}, {L"word", L"a", L"cat", L"dog"});
  struct Row {
    CLanguageDictionaries* p;
    std::wstring text;
    std::vector<Token> tokens;
  } rows[] = {
      {fr, L"\xABword\xBB", {{TK_Punctuator, 0, 1}, {TK_Word, 1, 4}, {TK_Punctuator, 5, 1}}},
      // In English « is attachable (an interword punctuator) but no prefix,
      // » attachable but no suffix.
      {en, L"\xABword\xBB", {{TK_OtherPunctuator, 0, 1}, {TK_Word, 1, 4}, {TK_OtherPunctuator, 5, 1}}},
      // A single character and two exclamation marks: the marks follow it.
      {en, L"a!!", {{TK_Word, 0, 1}, {TK_Punctuator, 1, 2}}},
      {en, L"cat,", {{TK_Word, 0, 3}, {TK_Punctuator, 3, 1}}},
      // Punctuation is trimmed only at the edges of a chunk.
      {en, L"cat,dog", {{TK_Text, 0, 7}}},
      // Unknown text swallows the punctuation before it.
      {en, L"(zzz)", {{TK_Text, 0, 4}, {TK_Punctuator, 4, 1}}},
      {en, L"zzz", {{TK_Text, 0, 3}}},
      // Only punctuation: one token for the whole chunk.
      {en, L"?!", {{TK_Punctuator, 0, 2}}},
      {en, L"?\x2741", {{TK_Text, 0, 2}}},
      // "$" before a word is attachable but no English prefix character.
      {en, L"$word", {{TK_OtherPunctuator, 0, 1}, {TK_Word, 1, 4}}},
  };
  for (const Row& r : rows) EXPECT_EQ(r.tokens, Tokens(r.p, r.text)) << testing::PrintToString(r.text);
}

TEST(LexicalAnalyser, ProcessorsOfOneLanguageKeepTheirOwnCharacters) {
  // Two English processors, one with \xE9 among its letters: the character
  // classes are kept from one analyser to the next, so each must still get
  // its own, whichever ran last. A chunk without a letter of the processor
  // is not asked for.
  Lexicon plain;
  CLanguageDictionaries* en = plain.Load();
  Lexicon accented;
  accented.extraSymbols = u"\u00E9";
  CLanguageDictionaries* withAccent = accented.Load();
  KnownWords known({en, withAccent}, {L"\xE9\xE9", L"caf\xE9"});
  struct Row {
    CLanguageDictionaries* p;
    std::wstring text;
    std::vector<Token> tokens;
  } rows[] = {
      {en, L"\xE9\xE9", {{TK_Text, 0, 2}}},
      {withAccent, L"\xE9\xE9", {{TK_Word, 0, 2}}},
      {en, L"\xE9\xE9", {{TK_Text, 0, 2}}},
      {en, L"caf\xE9", {{TK_Word, 0, 4}}},
      {withAccent, L"\xE9\xE9", {{TK_Word, 0, 2}}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.tokens, Tokens(r.p, r.text)) << testing::PrintToString(r.text) << (r.p == en ? " plain" : " accented");
  }
  EXPECT_EQ((std::vector<std::wstring>{L"\xE9\xE9", L"caf\xE9", L"\xE9\xE9"}), g_asked);
}

TEST(LexicalAnalyser, NotAttachablePunctuationBeforeAWordIsDropped) {
  // Hebrew has « neither as punctuator, prefix nor suffix.
  Lexicon hebrew(LangInfo::GetId("Hebrew"));
  CLanguageDictionaries* p = hebrew.Load();
  KnownWords known({p}, {L"word"});
  EXPECT_EQ((std::vector<Token>{{TK_Word, 1, 4}, {TK_Text, 5, 1}}), Tokens(p, L"\xABword\xBB"));
}

TEST(LexicalAnalyser, CandidateSpansInOrder) {
  // "'" and "-" as letters: English prefix and suffix characters, so word
  // prefix and word suffix characters, never inner ones.
  Lexicon lexicon;
  lexicon.extraSymbols = u"'-";
  CLanguageDictionaries* p = lexicon.Load();
  {
    KnownWords known({p}, {});
    EXPECT_EQ((std::vector<Token>{{TK_Text, 0, 7}}), Tokens(p, L"'cat-s'"));
    // The bare word first, then with more trailing characters, then with
    // more leading ones.
    EXPECT_EQ((std::vector<std::wstring>{L"cat-s", L"cat-s'", L"'cat-s", L"'cat-s'"}), g_asked);
  }
  {
    // Hyphen marks end a candidate only at the very end.
    KnownWords known({p}, {L"cat"});
    EXPECT_EQ((std::vector<Token>{{TK_Text, 0, 5}}), Tokens(p, L"cat-'"));
    EXPECT_EQ((std::vector<std::wstring>{L"cat-", L"cat-'"}), g_asked);
  }
  {
    // "." is a number character, so the span keeps it; the apostrophe
    // before it ends no candidate, so "cat" is never asked. The first span
    // with forms wins; what follows is punctuation.
    KnownWords known({p}, {L"cat", L"cat'"});
    EXPECT_EQ((std::vector<Token>{{TK_Word, 0, 4}, {TK_Punctuator, 4, 1}}), Tokens(p, L"cat'."));
    EXPECT_EQ((std::vector<std::wstring>{L"cat'"}), g_asked);
  }
}

TEST(LexicalAnalyser, DigitsWithoutNumbersAreNotAsked) {
  {
    // Digits are word characters of a processor with a main dictionary.
    Lexicon lexicon;
    CLanguageDictionaries* p = lexicon.Load();
    KnownWords known({p}, {L"123"});
    EXPECT_EQ((std::vector<Token>{{TK_Word, 0, 3}}), Tokens(p, L"123"));
    EXPECT_EQ(1u, g_asked.size());
  }
  // Started without one (capability 4), and without digits in the alphabet:
  // text, and the processor is not asked.
  FormsProcessor bare(FormsModelOptions(), true, true);
  KnownWords known({bare.Get()}, {L"123"});
  ASSERT_TRUE(bare->GetCapabilities() & CapabilityNoDictionary);
  ASSERT_FALSE(bare->GetAlphabet().Has(L'1'));
  EXPECT_EQ((std::vector<Token>{{TK_Text, 0, 3}}), Tokens(bare.Get(), L"123"));
  EXPECT_TRUE(g_asked.empty());
}

TEST(LexicalAnalyser, AnyTypedTextTilesItsChunks) {
  Lexicon lexicon;
  lexicon.extraSymbols = u"'-";
  CLanguageDictionaries* p = lexicon.Load();
  AnalysedFormsGuard forms(p);
  const std::wstring frequent = L"catdogsfoxwalked '-.,;!?()\xAB\xBB\x2028\t\xAC\x2014/0123MDCLXVI\xFFFD";
  std::mt19937 random(53);
  for (int round = 0; round < 300; ++round) {
    std::wstring text;
    int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) {
      // Mostly characters that make words and punctuation, some of them any
      // code point (unpaired surrogates and controls included).
      wchar_t c = random() % 4 ? frequent[random() % frequent.size()] : static_cast<wchar_t>(1 + random() % 0x10FFFF);
      text.push_back(c);
    }
    std::string fault;
    EXPECT_GE(AnalyseAllChunks(p, text.c_str(), fault), 0) << fault << " in round " << round;
  }
  // A line of 100,000 characters: 1,250 chunks of 80.
  std::string fault;
  std::wstring line(100000, L'c');
  AnalysedFormsGuard::Asked().clear();
  EXPECT_EQ(1250, AnalyseAllChunks(p, line.c_str(), fault)) << fault;
  ASSERT_EQ(1250u, AnalysedFormsGuard::Asked().size());
  EXPECT_EQ(std::wstring(80, L'c'), AnalysedFormsGuard::Asked().front());
}
