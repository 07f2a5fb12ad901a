// lookup DICTIONARY [WORD...]: opens a compiled or user dictionary and, for
// each word (a default one when none is given), prints the best-matching
// heading, the headings around it and its article text (the articles of all
// headings equal to it when there are several).
#include <stdio.h>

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

void lookUp(CDictionary& dictionary, const Zent::CUnicodeString& word) {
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
  // Every heading equal to the found one has its own article; they stand
  // together in index order, the found one first among equal texts.
  Zent::CArray<Zent::CUnicodeString> words, homonyms;
  words.Add(heading);
  dictionary.GetHomonyms(words, homonyms, false);
  Zent::CUnicodeString current = homonyms.GetSize() > 1 ? dictionary.GetBestMatch(homonyms[0]) : heading;
  if (homonyms.GetSize() > 1) printf("homonyms: %d\n", homonyms.GetSize());
  for (int i = 0; i < homonyms.GetSize() || i == 0; ++i) {
    if (i > 0) current = dictionary.GetNextName(current);
    if (current.IsEmpty()) break;
    Zent::CUnicodeString text, displayed;
    if (dictionary.GetArticleText(current, text, displayed, 0)) {
      print("heading:  ", displayed);
      print("article:\n", text);
    } else {
      printf("article:  (none)\n");
    }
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
  try {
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
    print("dictionary: ", shell.Name());
    printf("headings:   %d\n", shell.GetWordsCount());
    if (argc == 2) {
      lookUp(*shell.Dictionary(), Zent::Utf8ToUnicode(defaultWord));
    } else {
      for (int i = 2; i < argc; ++i) lookUp(*shell.Dictionary(), Zent::Utf8ToUnicode(argv[i]));
    }
    shell.Close();
  } catch (Zent::CException* e) {
    fprintf(stderr, "lookup: %s: %s\n", argv[1], Zent::UnicodeToUtf8(e->GetErrorText()).GetText());
    e->Delete();
    return 1;
  }
  return 0;
}
