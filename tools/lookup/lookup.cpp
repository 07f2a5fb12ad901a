// lookup DICTIONARY [WORD...]: opens a compiled or user dictionary and, for
// each word (a default one when none is given), prints the best-matching
// heading, the headings around it and its article text (the articles of all
// headings equal to it when there are several, its own first).
#include <stdio.h>

#include "BaseDictionary.h"
#include "DictionaryHeader.h"
#include "DictionaryTextServices.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "ShellDictionary.h"
#include "StringsCompare.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

const int neighbourCount = 2;
const char* const defaultWord = "answer";

void print(const char* label, const Zent::CUnicodeString& text) {
  printf("%s%s\n", label, Zent::UnicodeToUtf8(text).GetText());
}

const char* openFailure(int result) {
  switch (result) {
    case DR_Unreadable: return "cannot be read";
    case DR_UnsupportedLanguages: return "has languages this engine does not support";
    case DR_FileMissing: return "does not exist (or is not a dictionary file name: .tsd or .tud)";
    case DR_InvalidFormat: return "is damaged or of an unsupported format";
    default: return "cannot be opened";
  }
}

// The articles of the headings equal to one text in the full order, in index
// order. The engine gives the article of such a heading as the first one's;
// the others are read from the leaves here.
void printArticles(CBaseDictionary& dictionary, const Zent::CUnicodeString& heading) {
  Zent::CUnicodeString text, displayed;
  if (!dictionary.GetArticleText(heading, text, displayed, 0)) {
    printf("article:  (none)\n");
    return;
  }
  print("heading:  ", displayed);
  print("article:\n", text);
  const CLastMatch& match = dictionary.GetLastMatch();
  int page = match.Page, index = match.Index + 1;
  // A damaged chain of leaves may lead round in a circle.
  for (int pages = 0; page != -1 && pages <= dictionary.getPagesCount(); ++pages) {
    const CCacheLeafPage leaf(*dictionary.readLeafPage(page));
    for (; index < leaf.Count(); ++index) {
      const CArticleHeading& entry = leaf.m_entries[index];
      if (CompareHeadings(dictionary.GetHeadingsLanguage(), entry.m_text, heading) != 0) return;
      if (entry.m_articleOffset == -1 || !dictionary.readArticleText(text, entry.m_articleOffset, 0))
        Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, dictionary.GetPath());
      print("heading:  ", entry.GetDisplayText());
      print("article:\n", text);
    }
    page = leaf.m_nextPage;
    index = 0;
  }
}

void lookUp(CBaseDictionary& dictionary, const Zent::CUnicodeString& word) {
  print("word:     ", word);
  const Zent::CUnicodeString heading = dictionary.GetBestMatch(word);
  if (heading.IsEmpty()) {
    printf("no headings\n");
    return;
  }
  print(heading == word ? "found:    " : "nearest:  ", heading);
  Zent::CArray<Zent::CUnicodeString> before, after;
  dictionary.GetPrevBlock(heading, neighbourCount, before);
  dictionary.GetNextBlock(heading, neighbourCount, after);
  for (int i = 0; i < before.GetSize(); ++i) print("before:   ", before[i]);
  for (int i = 0; i < after.GetSize(); ++i) print("after:    ", after[i]);
  // Every heading equal to the found one at the letters has its own article.
  // The found heading's come first; those that differ from it by accents or
  // case follow in index order.
  Zent::CArray<Zent::CUnicodeString> words, homonyms;
  words.Add(heading);
  dictionary.GetHomonyms(words, homonyms, false);
  if (homonyms.GetSize() > 1) printf("homonyms: %d\n", homonyms.GetSize());
  printArticles(dictionary, heading);
  const LANGID language = dictionary.GetHeadingsLanguage();
  for (int i = 0; i < homonyms.GetSize(); ++i) {
    if (CompareHeadings(language, homonyms[i], heading) == 0) continue;
    if (i > 0 && CompareHeadings(language, homonyms[i], homonyms[i - 1]) == 0) continue;
    printArticles(dictionary, homonyms[i]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s DICTIONARY [WORD...]\n", argv[0]);
    return 2;
  }
  InitStringsCompare();
  const Zent::CUnicodeString path = Zent::Utf8ToUnicode(argv[1]);
  return Zent::ResultOr(
      [&]() -> int {
        CDictionary* created = 0;
        const int result = CreateDictionary(path, created);
        if (result != DR_Opened) {
          delete created;
          fprintf(stderr, "lookup: %s %s\n", argv[1], openFailure(result));
          return 1;
        }
        created->Close();
        CShellDictionary shell(created, result);
        shell.Open();
        if (!shell.IsEnabled()) {
          fprintf(stderr, "lookup: %s %s\n", argv[1], openFailure(shell.GetOpenResult()));
          return 1;
        }
        // Both kinds of dictionary file are word indexes over leaves.
        CBaseDictionary& dictionary = static_cast<CBaseDictionary&>(*shell.Dictionary());
        print("dictionary: ", shell.Name());
        printf("headings:   %d\n", shell.GetWordsCount());
        if (argc == 2) {
          lookUp(dictionary, Zent::Utf8ToUnicode(defaultWord));
        } else {
          for (int i = 2; i < argc; ++i) lookUp(dictionary, Zent::Utf8ToUnicode(argv[i]));
        }
        shell.Close();
        return 0;
      },
      [&](Zent::CException& error) {
        fprintf(stderr, "lookup: %s: %s\n", argv[1], Zent::UnicodeToUtf8(error.GetErrorText()).GetText());
        return 1;
      });
}
