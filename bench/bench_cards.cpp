// Opening a card: card data, full and brief, and the HTML page of synthetic
// articles of 1 KB, 32 KB and 1 MB (a fifth of them tags, nested zones and
// margins) and of the sample dictionary's articles, beside cmark rendering
// Markdown of the same size; and the HTML page of an article of mixed tags,
// deeply nested and long runs of repeated ones, beside cmark rendering
// Markdown of nested quotes, lists and emphasis and runs of links of the same
// size. Throughput in characters per second.
#include <benchmark/benchmark.h>

#include <cmark.h>

#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "ArticleHtmlRenderer.h"
#include "CardDataBuilder.h"
#include "FakeRendererDictionary.h"
#include "Utils.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

// The lines in turn up to `characters`, whole lines only, so that every tag
// is closed.
Zent::CUnicodeString repeatLines(const Zent::CUnicodeString* lines, int count, int characters) {
  Zent::CUnicodeString text;
  for (int i = 0; text.GetLength() < characters; ++i) text += lines[i % count];
  text.SetLength(characters);
  const int end = text.ReverseFindChar(L'\n', text.GetLength() - 1);
  if (end > 0) text.SetLength(end + 1);
  return text;
}

// Text runs between tags, about one character in five belonging to markup.
Zent::CUnicodeString makeArticle(int characters) {
  static const Zent::CUnicodeString lines[] = {
      L"[m1][p]n[/p] [trn]the first meaning of the word, with a [b]bold[/b] part[/trn][/m]\n",
      L"[m2][*][ex]an example sentence written out at length[/ex][/*][/m]\n",
      L"[m2][com]a comment [i]in italics[/i] and <<reference>>[/com][/m]\n",
      L"[m1][trn]another meaning[/trn] [c red]coloured[/c] [lang id=1049]text[/lang][/m]\n"};
  return repeatLines(lines, 4, characters);
}

std::string makeMarkdown(int characters) {
  static const char* const lines[] = {"1. *n* the first meaning of the word, with a **bold** part\n",
                                      "   > an example sentence written out at length\n",
                                      "   - a comment *in italics* and [reference](ref)\n",
                                      "2. another meaning `coloured` text\n"};
  std::string text;
  for (int i = 0; static_cast<int>(text.size()) < characters; ++i) text += lines[i % 4];
  text.resize(characters);
  return text;
}

// Every kind of tag, in runs of one kind (references, abbreviations, links,
// sounds, colours, languages), in tags nested a hundred deep and in tags
// crossed by the closing of an outer one.
Zent::CUnicodeString makeMixedArticle(int characters) {
  Zent::CUnicodeString nested;
  for (int i = 0; i < 100; ++i) nested += i % 3 == 0 ? L"[i]" : i % 3 == 1 ? L"[b]" : L"[c red]";
  nested += L"deep text";
  for (int i = 99; i >= 0; --i) nested += i % 3 == 0 ? L"[/i]" : i % 3 == 1 ? L"[/b]" : L"[/c]";
  nested += L"\n";
  const Zent::CUnicodeString blocks[] = {
      nested,
      L"[m1][ref]water[/ref], [ref]ice[/ref], <<steam>>, [ref dict=\"Other Dictionary\"]snow[/ref][/m]\n",
      L"[m1][p]n[/p] [p]v[/p] [p]adj[/p] [s]a.wav[/s] [s]b.wav[/s] [url]http://example.org/a[/url][/m]\n",
      L"[m2][trn][lang id=1049]one[/lang] [lang name=Russian]two[/lang] [sup]3[/sup][sub]4[/sub][/trn][/m]\n",
      L"[m2][ex][i]crossed [b]tags[/i] reopened[/b] after[/ex] [com][*]optional[/*] \\[[t]trans[/t]\\][/com][/m]\n"};
  return repeatLines(blocks, 5, characters);
}

std::string makeMixedMarkdown(int characters) {
  std::string nested;
  for (int i = 0; i < 100; ++i) nested += i % 2 ? "> " : "- ";
  nested += "*deep **text***\n\n";
  static const char* const blocks[] = {
      nullptr,
      "1. [water](w), [ice](i), [steam](s), [snow](o)\n\n",
      "- *n* *v* *adj* ![a](a.wav) ![b](b.wav) <http://example.org/a>\n\n",
      "  > `one` **two** ^3^ ~4~\n\n",
      "  > *crossed **tags* reopened** after `trans`\n\n"};
  std::string text;
  for (int i = 0; static_cast<int>(text.size()) < characters; ++i) text += i % 5 ? blocks[i % 5] : nested;
  text.resize(characters);
  return text;
}

CCardDataBuilder& builder() {
  static CCardDataBuilder* instance = 0;
  if (!instance) {
    InitLanguageNames();
    instance = new CCardDataBuilder;
    instance->Initialize();
  }
  return *instance;
}

void BM_CardData(benchmark::State& state, bool brief) {
  const Zent::CUnicodeString article = makeArticle(static_cast<int>(state.range(0)));
  CCardDataBuilder& b = builder();
  for (auto _ : state) {
    CCardData card;
    bool optional = false;
    const bool built = brief ? b.BuildBriefCardData(CLanguagePair(1033, 1049), L"word", article, card, optional, false)
                             : b.BuildCardData(CLanguagePair(1033, 1049), L"word", article, card, optional, false);
    benchmark::DoNotOptimize(built);
    state.counters["words"] = card.WordCount();
  }
  state.counters["records_left"] = GetSecondaryAttributesInUse();
  state.SetItemsProcessed(state.iterations() * article.GetLength());
}

void BM_CardDataFull(benchmark::State& state) { BM_CardData(state, false); }
void BM_CardDataBrief(benchmark::State& state) { BM_CardData(state, true); }

// The article the maker gives for the size, rendered to its page.
void renderArticleHtml(benchmark::State& state, Zent::CUnicodeString (*makeArticleOf)(int)) {
  builder();
  const Zent::CUnicodeString article = makeArticleOf(static_cast<int>(state.range(0)));
  // Every dictionary a reference names is taken for one the collection holds.
  CardTest::FakeRendererDictionary* dictionaries = new CardTest::FakeRendererDictionary(true);
  Zent::CPtr<IDictionary> keep(dictionaries);
  size_t output = 0;
  for (auto _ : state) {
    CArticleHtmlRenderer renderer(*dictionaries);
    renderer.Render(L"D", L"word", article, false, false, 0);
    output = renderer.GetHtml().GetLength();
    benchmark::DoNotOptimize(output);
  }
  state.counters["html_chars"] = static_cast<double>(output);
  state.SetItemsProcessed(state.iterations() * article.GetLength());
}

void BM_ArticleHtml(benchmark::State& state) { renderArticleHtml(state, makeArticle); }

// The anchor: cmark on the markdown the maker gives for the size.
void markdownToHtml(benchmark::State& state, std::string (*makeMarkdownOf)(int)) {
  const std::string markdown = makeMarkdownOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    char* html = cmark_markdown_to_html(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT);
    benchmark::DoNotOptimize(html);
    free(html);
  }
  state.SetItemsProcessed(state.iterations() * markdown.size());
}

void BM_CmarkMarkdownToHtml(benchmark::State& state) { markdownToHtml(state, makeMarkdown); }

void BM_MixedArticleHtml(benchmark::State& state) { renderArticleHtml(state, makeMixedArticle); }

void BM_CmarkMixedMarkdown(benchmark::State& state) { markdownToHtml(state, makeMixedMarkdown); }

// The articles of the sample dictionary, read from its source text.
std::vector<Zent::CUnicodeString>& sampleArticles() {
  static std::vector<Zent::CUnicodeString> articles;
  if (articles.empty()) {
    std::ifstream in(ZentBench::SourcePath("samples/dictionaries/EnRu-sample.txt"));
    std::string line, current;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '\t') {
        current += line.substr(1) + "\n";
      } else if (!current.empty()) {
        articles.push_back(Zent::Utf8ToUnicode(current.c_str()));
        current.clear();
      }
    }
    // The file ends with the last article's body.
    if (!current.empty()) articles.push_back(Zent::Utf8ToUnicode(current.c_str()));
  }
  return articles;
}

void BM_SampleArticlesHtml(benchmark::State& state) {
  builder();
  CardTest::FakeRendererDictionary* dictionaries = new CardTest::FakeRendererDictionary(true);
  Zent::CPtr<IDictionary> keep(dictionaries);
  long characters = 0;
  for (auto _ : state) {
    for (const Zent::CUnicodeString& article : sampleArticles()) {
      CArticleHtmlRenderer renderer(*dictionaries);
      renderer.Render(L"D", L"word", article, false, false, 0);
      benchmark::DoNotOptimize(renderer.GetHtml().GetLength());
      characters += article.GetLength();
    }
  }
  state.counters["articles"] = static_cast<double>(sampleArticles().size());
  state.SetItemsProcessed(characters);
}

}  // namespace

BENCHMARK(BM_CardDataFull)->Arg(1 << 10)->Arg(32 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardDataBrief)->Arg(1 << 10)->Arg(32 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArticleHtml)->Arg(1 << 10)->Arg(32 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CmarkMarkdownToHtml)->Arg(1 << 10)->Arg(32 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleArticlesHtml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixedArticleHtml)->Arg(32 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CmarkMixedMarkdown)->Arg(32 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
