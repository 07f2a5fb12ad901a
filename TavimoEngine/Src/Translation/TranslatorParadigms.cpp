// The translator's paradigm requests: one HTML page per lexeme of a word,
// titled by its part of speech.
#include <wchar.h>

#include <algorithm>
#include <string>

#include "MorphoForms.h"
#include "Translator.h"

namespace TavimoNamespace {

namespace {

// What follows it is the paradigm builder's own detail, not shown.
const wchar_t vParadigmParagraph[] = L"<p><b>V-paradigm: ";
// The compound kind of a lexeme.
const int compoundLexeme = Morphology::LexemeByAnalysis;

// A strict order, as std::sort needs: two equal titles give false both ways.
bool titleBefore(const ParadigmPage& a, const ParadigmPage& b) {
  // Code units, so that "(10)" comes before "(2)".
  return wcscmp(a.Title.GetText(), b.Title.GetText()) < 0;
}

Zent::CUnicodeString numbered(const Zent::CUnicodeString& title, int number) {
  return title + L" (" + Zent::CUnicodeString(std::to_wstring(number).c_str()) + L")";
}

}  // namespace

// Runs the whole lexeme lookup and drops its result, so it costs as much as the first step of
// building the pages.
bool CTranslator::HasParadigms(const Zent::CUnicodeString& word, LANGID language) {
  Morphology::CLexemeArray lexemes;
  return getLexemes(word, language, lexemes);
}

// Titles, plain and kept run parallel to the lexemes, while pages holds only what survives both
// the compound rule and the check for duplicates. Three surviving lexemes titled "noun" end as
// "noun (1)", "noun (2)" and "noun (3)"; a single one stays "noun".
bool CTranslator::GetParadigmsAsHtmlPages(const Zent::CUnicodeString& word, LANGID language,
                                          Zent::CArray<ParadigmPage>& pages) {
  pages.RemoveAll();
  Morphology::CLexemeArray lexemes;
  if (!getLexemes(word, language, lexemes)) return false;
  const int count = lexemes.GetSize();
  Zent::CArray<Zent::CUnicodeString> titles;
  Zent::CArray<bool> plain;
  for (int i = 0; i < count; ++i) {
    titles.Add(lexemes[i]->GetClassifyingGrammarValue()->GetGrammemeDisplayName(0));
    plain.Add(lexemes[i]->GetLexemeType() != compoundLexeme);
  }
  // A compound lexeme gives way to a plain one of the same part of speech.
  Zent::CArray<bool> kept;
  for (int i = 0; i < count; ++i) {
    bool keep = plain[i];
    if (!keep) {
      keep = true;
      for (int j = 0; j < count && keep; ++j)
        if (plain[j] && titles[j] == titles[i]) keep = false;
    }
    kept.Add(keep);
  }
  // Seen pairs of (hash, primary form) and seen pages, kept lexemes or not.
  Zent::CArray<unsigned int> seenHashes;
  Zent::CArray<Zent::CUnicodeString> seenForms;
  Zent::CArray<Zent::CUnicodeString> seenHtml;
  Zent::CArray<Zent::CUnicodeString> pageTitles;
  for (int i = 0; i < count; ++i) {
    const unsigned int hash = lexemes[i]->GetClassifyingGrammarValue()->GetHashCode();
    const Zent::CUnicodeString primary = lexemes[i]->GetPrimaryFormText(0);
    Zent::CUnicodeString html = lexemes[i]->GetParadigmAsHtml(1);
    // The cut comes before the duplicate check, so two pages that differ only from this paragraph
    // on count as the same page.
    const int cut = html.Find(vParadigmParagraph);
    if (cut != -1) html.SetLength(cut);
    bool seen = false;
    // A lexeme is a repeat if both hash and primary form match an earlier one, or, failing that,
    // if its cut HTML equals an earlier page.
    for (int k = 0; k < seenHashes.GetSize() && !seen; ++k)
      seen = seenHashes[k] == hash && seenForms[k] == primary;
    for (int k = 0; k < seenHtml.GetSize() && !seen; ++k) seen = seenHtml[k] == html;
    if (seen) continue;
    seenHashes.Add(hash);
    seenForms.Add(primary);
    seenHtml.Add(html);
    if (!kept[i]) continue;
    int first = -1;
    for (int k = 0; k < pageTitles.GetSize() && first == -1; ++k)
      if (pageTitles[k] == titles[i]) first = k;
    ParadigmPage page;
    page.PrimaryFormText = primary;
    page.Html = html;
    if (first == -1) {
      pageTitles.Add(titles[i]);
      page.Title = titles[i];
      page.Count = 1;
    } else {
      // The first page of a title keeps the bare title until the loop after this one, which is why
      // it can be found by it here. Its Count is the running number: the second page raises it
      // from 1 to 2 and becomes "noun (2)".
      int firstPage = -1;
      for (int k = 0; k < pages.GetSize() && firstPage == -1; ++k)
        if (pages[k].Title == titles[i]) firstPage = k;
      ZENT_ASSERT(firstPage != -1);
      page.Title = numbered(titles[i], ++pages[firstPage].Count);
    }
    pages.Add(page);
  }
  // Only now is it known which titles occur more than once, so the first page gets its "(1)" last.
  for (int k = 0; k < pages.GetSize(); ++k)
    if (pages[k].Count >= 2) pages[k].Title = numbered(pages[k].Title, 1);
  // Sorting must follow the numbering, because the order is that of the final titles.
  std::sort(pages.GetData(), pages.GetData() + pages.GetSize(), titleBefore);
  return pages.GetSize() != 0;
}

// Splits the pages into two arrays that share an index. Both are cleared only after success, so on
// false the caller's arrays keep what they held.
bool CTranslator::GetParadigmsAsHtml(const Zent::CUnicodeString& word, LANGID language,
                                     Zent::CArray<Zent::CUnicodeString>& htmlPages,
                                     Zent::CArray<Zent::CUnicodeString>& titles) {
  Zent::CArray<ParadigmPage> pages;
  if (!GetParadigmsAsHtmlPages(word, language, pages)) return false;
  htmlPages.RemoveAll();
  titles.RemoveAll();
  for (int i = 0; i < pages.GetSize(); ++i) {
    htmlPages.Add(pages[i].Html);
    titles.Add(pages[i].Title);
  }
  return htmlPages.GetSize() != 0;
}

}  // namespace TavimoNamespace
