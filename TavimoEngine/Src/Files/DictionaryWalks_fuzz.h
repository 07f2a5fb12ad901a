// The walks a user can start from the heading a word finds, shared by the
// fuzz targets of compiled and user dictionaries.
#ifndef TAVIMOENGINE_DICTIONARYWALKS_FUZZ_H
#define TAVIMOENGINE_DICTIONARYWALKS_FUZZ_H

#include "Array.h"
#include "TavimoDictionary.h"
#include "ZentString.h"

namespace ZentFuzz {

inline void ExploreDictionary(TavimoNamespace::CDictionary& dictionary, const Zent::CUnicodeString& word,
                              bool askMatch) {
  Zent::CUnicodeString heading = dictionary.GetBestMatch(word);
  if (heading.IsEmpty()) return;
  Zent::CArray<Zent::CUnicodeString> before, after, homonyms, words;
  dictionary.GetPrevBlock(heading, 3, before);
  dictionary.GetNextBlock(heading, 3, after);
  dictionary.GetPrevName(heading);
  dictionary.GetNextName(heading);
  words.Add(heading);
  dictionary.GetHomonyms(words, homonyms, false);
  Zent::CUnicodeString text, displayed;
  dictionary.GetArticleText(heading, text, displayed, 0);
  // As a short card reads it: its first 1,024 characters.
  dictionary.GetArticleText(heading, text, displayed, 1024);
  if (askMatch && !word.IsEmpty()) dictionary.HasMatch(word);
}

}  // namespace ZentFuzz

#endif
