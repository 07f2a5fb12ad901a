// The small values that travel between the engine and the application:
// results, history records, short cards and mini-cards, the requests of card
// documents and the flags of card requests.
// Each has a Java class of the same name with the same fields.
#ifndef TAVIMOENGINE_ENGINETYPES_H
#define TAVIMOENGINE_ENGINETYPES_H

#include "Array.h"
#include "LanguagePair.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

// One translation result, or one card to open.
struct CCardEntry {
  Zent::CUnicodeString Heading;
  CLanguagePair Language;

  CCardEntry() {}
  CCardEntry(const Zent::CUnicodeString& heading, const CLanguagePair& language)
      : Heading(heading), Language(language) {}
  // Same heading character by character and the same pair in both halves.
  bool operator==(const CCardEntry& other) const {
    return Heading == other.Heading && Language == other.Language;
  }
  bool operator!=(const CCardEntry& other) const { return !(*this == other); }
};

// A looked-up word with its direction and dictionary; an empty DictName
// stands for any dictionary of the direction.
struct CHistoryEntry {
  Zent::CUnicodeString Heading;
  CLanguagePair Language;
  Zent::CUnicodeString DictName;

  CHistoryEntry() {}
  CHistoryEntry(const Zent::CUnicodeString& heading, const CLanguagePair& language,
                const Zent::CUnicodeString& dictName)
      : Heading(heading), Language(language), DictName(dictName) {}
  bool operator==(const CHistoryEntry& other) const {
    return Heading == other.Heading && Language == other.Language && DictName == other.DictName;
  }
  bool operator!=(const CHistoryEntry& other) const { return !(*this == other); }
};

// The short card of one word in one dictionary; empty texts and pair 0/0
// by default.
struct CShortCard {
  Zent::CUnicodeString DictionaryName;
  CLanguagePair Languages;
  Zent::CUnicodeString Name;
  Zent::CUnicodeString DslHeading;
  Zent::CUnicodeString Translation;
  Zent::CUnicodeString SoundArchive;
  Zent::CUnicodeString SoundName;
};

// The flags of a cards request.
struct CCardsParameters {
  bool EnableLemmasAlways;
  bool EnablePrefixVariantsForLastWord;
  bool EnableSuggestions;
  bool DetectLanguageDirection;

  CCardsParameters()
      : EnableLemmasAlways(true),
        EnablePrefixVariantsForLastWord(false),
        EnableSuggestions(false),
        DetectLanguageDirection(false) {}
};

struct CMinicardParameters {
  CCardsParameters CardsParameters;
  bool TranslateVariants;
  bool TranslateSuggestions;

  CMinicardParameters() : TranslateVariants(false), TranslateSuggestions(false) {}
};

// The request of a card document. Java has a class with the same fields.
struct CCardParameters {
  Zent::CUnicodeString Name;
  CLanguagePair Direction;
  Zent::CUnicodeString DictionaryName;
  bool IsFullView;
  // Most characters of article text to fetch; -1 for no limit.
  int MaxCardTextLength;

  CCardParameters() : IsFullView(true), MaxCardTextLength(-1) {}
  CCardParameters(const Zent::CUnicodeString& name, const CLanguagePair& direction,
                  const Zent::CUnicodeString& dictionaryName, bool isFullView, int maxCardTextLength)
      : Name(name),
        Direction(direction),
        DictionaryName(dictionaryName),
        IsFullView(isFullView),
        MaxCardTextLength(maxCardTextLength) {}
};

// A word picked in running text: its short cards and the entries found but
// not translated.
struct CMinicard {
  CCardEntry Entry;
  Zent::CArray<CShortCard> ShortCards;
  Zent::CArray<CCardEntry> Variants;  // found but not translated
  bool VariantsAreSuggestions;
  CMinicard() : VariantsAreSuggestions(false) {}
};

// One word of a query text with its language.
struct CLanguageWord {
  Zent::CUnicodeString Text;
  LANGID LangId;

  CLanguageWord() : LangId(0) {}
  CLanguageWord(const Zent::CUnicodeString& text, LANGID language) : Text(text), LangId(language) {}
  bool operator==(const CLanguageWord& other) const { return Text == other.Text && LangId == other.LangId; }
};

}  // namespace TavimoNamespace

#endif
