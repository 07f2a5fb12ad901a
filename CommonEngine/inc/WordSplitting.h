// Cutting a text into words, cleaning a search text, the phrase test and
// guessing which of two languages a word is written in.
#ifndef COMMONENGINE_WORDSPLITTING_H
#define COMMONENGINE_WORDSPLITTING_H

#include "UnicodeSet.h"
#include "UnicodeString.h"
#include "WinTypes.h"

const Zent::CUnicodeString& GetSpaceCharacters();
const Zent::CUnicodeSet& GetControlCharacters();
const Zent::CUnicodeString& GetPunctuationDelimiters();
const Zent::CUnicodeSet& GetPunctuationDelimiterSet();
const Zent::CUnicodeSet& GetLatinLetters();

// These three edit the caller's string in place and return nothing, so pass a copy when the
// original text is still needed.
void CollapseSpaces(Zent::CUnicodeString& text);
void NormalizeSpaces(Zent::CUnicodeString& text);
void NormalizeText(Zent::CUnicodeString& text);
// Comes back by value, unlike the character lists and sets above, which are references to const
// objects; the caller owns this string and may add to it.
Zent::CUnicodeString GetWordDelimiters();

void SplitText(Zent::CUnicodeStringArray& words, const Zent::CUnicodeString& text,
               const Zent::CUnicodeString& delimiters);
// The two output arrays belong together: GetTextFromWords takes words and runs in this same order,
// so a change to one array has to keep it in step with the other.
void SplitTextToWordsAndDelimiters(const Zent::CUnicodeString& text, const Zent::CUnicodeString& delimiters,
                                   Zent::CUnicodeStringArray& words, Zent::CUnicodeStringArray& runs);
Zent::CUnicodeString GetTextFromWords(const Zent::CUnicodeStringArray& words, const Zent::CUnicodeStringArray& runs);

const Zent::CUnicodeSet& GetLanguageAlphabet(LANGID language);
void SplitWordInSymbolicLang(const Zent::CUnicodeString& word, LANGID language, Zent::CUnicodeStringArray& words);
void SplitTextInSymbolicLang(const Zent::CUnicodeString& text, LANGID language, Zent::CUnicodeStringArray& words);
bool IsPhrase(const Zent::CUnicodeString& text, LANGID language);
LANGID DetectWordLanguage(const Zent::CUnicodeString& word, LANGID first, LANGID second, bool anyLetter);

#endif
