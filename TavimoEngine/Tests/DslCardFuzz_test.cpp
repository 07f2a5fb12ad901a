// Random and cut-off article text through the card builder: every input
// ends in a card, a card left unbuilt or a check error, never in an
// internal error or anything else, and the words always agree with their
// blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "CardDataBuilder.h"
#include "CardTestUtil.h"
#include "Exception.h"
#include "MessageHandlers.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

class DslCardFuzz : public CardTest::TextServicesTest {
 protected:
  void SetUp() override { builder.Initialize(); }

  // What the build ended in, for the counts.
  enum Outcome { Built, NotBuilt, CheckError, Outcomes };

  Outcome build(const Zent::CUnicodeString& header, const Zent::CUnicodeString& article, bool brief,
                bool truncated, const CLanguagePair& pair) {
    Zent::CEmptyMessageHandler silent;
    Zent::CMessageHandlerSwitcher quiet(&silent);
    CCardData card;
    bool hasOptional = false;
    Outcome outcome = NotBuilt;
    try {
      const bool built = brief ? builder.BuildBriefCardData(pair, header, article, card, hasOptional, truncated)
                               : builder.BuildCardData(pair, header, article, card, hasOptional, truncated);
      if (built) outcome = Built;
      card.ConvertTranscriptions();
    } catch (Zent::CCheckException* e) {
      e->Delete();
      outcome = CheckError;
    } catch (Zent::CException* e) {
      ADD_FAILURE() << CardTest::ws(article) << " " << Zent::UnicodeToUtf8(e->GetErrorText()).GetText();
      e->Delete();
    }
    EXPECT_TRUE(card.IsConsistent()) << CardTest::ws(article);
    return outcome;
  }

  CCardDataBuilder builder;
};

// Pieces that random articles are made of: tags good and bad, brackets,
// escapes, blanks and line breaks, text in several scripts.
const wchar_t* const pieces[] = {
    L"[b]", L"[/b]", L"[i]", L"[/i]", L"[*]", L"[/*]", L"[m1]", L"[m]", L"[/m]", L"[m10]", L"[c red]",
    L"[c]", L"[/c]", L"[trn]", L"[/trn]", L"[!trs]", L"[/!trs]", L"[s]", L"[/s]", L"[t]", L"[/t]",
    L"[ref]", L"[/ref]", L"[ref dict=\"A B\"]", L"[lang id=1049]", L"[/lang]", L"[sub]", L"[sup]", L"[/sub]",
    L"[']", L"[/']", L"[p]", L"[/p]", L"[url]", L"[/url]", L"[", L"]", L"[[", L"]]", L"<<", L">>", L"<",
    L"\\", L"\\[", L"\\ ", L" ", L"  ", L"\n", L"\r\n", L"\t", L"/", L"\x2014", L"word", L"x", L"\x4e2d\x6587",
    L"\x0434\x043e\x043c", L"a.wav", L"\x00a0", L"{{c}}", L"[zz]", L"[B]", L"[lang"};

TEST_F(DslCardFuzz, RandomArticles) {
  std::mt19937 random(20261219);
  const CLanguagePair pairs[] = {CLanguagePair(1033, 1049), CLanguagePair(1033, 2052), CLanguagePair(2052, 1033)};
  int outcomes[Outcomes] = {0, 0, 0};
  const int count = sizeof pieces / sizeof pieces[0];
  for (int i = 0; i < 3000; ++i) {
    Zent::CUnicodeString article, header;
    const int length = 1 + random() % 24;
    for (int k = 0; k < length; ++k) article += pieces[random() % count];
    if (random() % 4 == 0) header = pieces[random() % count];
    ++outcomes[build(header, article, random() % 2, random() % 3 == 0, pairs[random() % 3])];
  }
  EXPECT_EQ(GetSecondaryAttributesInUse(), 0);
  // The mix reaches every ending, so that none of them is left untested.
  for (int o = 0; o < Outcomes; ++o) EXPECT_GT(outcomes[o], 30) << o;
}

TEST_F(DslCardFuzz, SampleArticlesCutAnywhere) {
  std::ifstream in(TAVIMO_SAMPLE_SOURCE);
  ASSERT_TRUE(in.good());
  std::vector<Zent::CUnicodeString> articles;
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '\t') {
      current += line.substr(1) + "\n";
    } else if (!current.empty()) {
      articles.push_back(Zent::Utf8ToUnicode(current.c_str()));
      current.clear();
    }
  }
  if (!current.empty()) articles.push_back(Zent::Utf8ToUnicode(current.c_str()));
  ASSERT_GT(articles.size(), 20u);
  std::mt19937 random(7);
  int built = 0;
  for (const Zent::CUnicodeString& article : articles) {
    EXPECT_EQ(build(L"h", article, false, false, CLanguagePair(1033, 1049)), Built) << CardTest::ws(article);
    for (int cut = 0; cut < 4; ++cut) {
      const int n = 1 + random() % article.GetLength();
      if (build(L"", article.Mid(0, n), random() % 2, true, CLanguagePair(1033, 1049)) == Built) ++built;
    }
  }
  // A cut text is truncated: the open tags it leaves do not fail it.
  EXPECT_GT(built, static_cast<int>(articles.size()) * 3);
  EXPECT_EQ(GetSecondaryAttributesInUse(), 0);
}

}  // namespace
