// Short cards: the first meaningful piece of a word's article in one
// dictionary, cut to a handful of words, for history entries, word lists
// and mini-cards.
#include "CardDocument.h"
#include "Dictionaries.h"
#include "DictionariesGroupWordList.h"
#include "DictionariesOpeningController.h"
#include "DynamicBitSet.h"
#include "StringsCompare.h"
#include "Translator.h"
#include "WordSplitting.h"

namespace TavimoNamespace {

namespace {

// Finds the short translation of a heading and trims it to at most fifteen words. GetShortCard
// walks the words of the card document until a usable translation turns up, keeps the first
// comment and margin text in reserve, and passes the outcome to shortenTranslation. That applies
// ever rougher cuts, each working on the text in place and returning the new word count, and stops
// as soon as the text is short enough. The list requests at the end call the same path once per
// entry and keep one group open meanwhile.
enum {
  ShortCardTextLength = 1024,
  LongestShortTranslation = 15,  // more words than this are shortened
  FewestKeptWords = 5            // no shortening step leaves fewer
};

// The count must match the array, which arrives as a bare pointer.
Zent::CDynamicBitSet<> attributeSet(const int* attributes, int count) {
  Zent::CDynamicBitSet<> set;
  for (int i = 0; i < count; ++i) set.Include(attributes[i]);
  return set;
}

// A character without case, such as a digit or a bracket, is neither capital nor small by these
// two tests.
bool isCapital(wchar_t c, LANGID language) { return MakeLower(c, language) != c; }
bool isSmall(wchar_t c, LANGID language) { return MakeUpper(c, language) != c; }

}  // namespace

int CTranslator::countWords(const Zent::CUnicodeString& text) const {
  Zent::CUnicodeStringArray words;
  Zent::CUnicodeStringArray runs;
  SplitTextToWordsAndDelimiters(text, m_separators, words, runs);
  return words.GetSize();
}

// Returns false for an unknown pair, a heading that is not in the word list, or an empty document;
// the card is not touched until all three are ruled out. True does not promise a translation,
// since that text may still be empty.
bool CTranslator::GetShortCard(const CHistoryEntry& entry, CShortCard& card) {
  CDictionaries& dictionaries = collection();
  if (!dictionaries.HasLanguagePair(entry.Language)) return false;
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(entry.Language);
  CDictionariesOpeningController open(group.Get(), true);
  const Zent::CUnicodeString match = group->GetWordList().GetBestMatch(entry.Heading);
  // The best match may be merely a neighbouring heading, so it counts only if it equals the
  // requested one apart from case.
  if (match.IsEmpty() || match.CompareNoCase(entry.Heading) != 0) return false;
  Zent::CPtr<CCardDocument> document(new CCardDocument);
  document->SetIsCardContentUsed(true);
  document->SetParameters(
      CCardParameters(entry.Heading, entry.Language, entry.DictName, false, ShortCardTextLength));
  CCardData& data = document->GetCardData();
  if (data.WordCount() == 0 && data.BlockCount() == 0) return false;
  card.DictionaryName = document->ActiveDictionaryName();
  card.Languages = document->Languages();
  card.Name = document->GetParameters()->Name;
  card.DslHeading = document->GetDslHeader();
  Zent::CPtr<IDictionary> active = document->GetActiveDictionary();
  if (active) card.SoundArchive = active->SoundArchiveName();
  card.SoundName.Empty();

  static const int base[] = {CBA_Multimedia, CBA_Transcription};
  static const int soundLeftOut[] = {CBA_Multimedia, CBA_Transcription, CBA_Translation};
  static const int translationLeftOut[] = {CBA_Multimedia, CBA_Transcription, CBA_Label, CBA_Comment};
  static const int translationWithComments[] = {CBA_Multimedia, CBA_Transcription, CBA_Label};
  const Zent::CDynamicBitSet<> baseSet = attributeSet(base, 2);
  const int last = data.WordCount() - 1;
  Zent::CUnicodeString translation;
  Zent::CUnicodeString comment;
  Zent::CUnicodeString margin;
  bool done = false;
  // Each word is judged by its first block. Multimedia can give a sound name, a translation ends
  // the search, and comment and margin texts are gathered in passing in case no translation is
  // found.
  for (int word = 0; word <= last && !done; ++word) {
    const CCardWord& cardWord = data.GetWord(word);
    if (cardWord.BlockCount() == 0) continue;
    const CWordBlock& block = data.GetBlock(cardWord.FirstBlock());
    if (!block.HasAttribute(CBA_Text)) {
      // The sound is the first name that passes the type test; later ones are ignored because
      // SoundName is no longer empty.
      if (block.HasAttribute(CBA_Multimedia) && card.SoundName.IsEmpty()) {
        const Zent::CUnicodeString name =
            ExtractShortTranslation(*document, word, last, CBA_Multimedia, false, attributeSet(soundLeftOut, 3),
                                    card.Languages.HeadingsLanguage, false);
        if (!name.IsEmpty() && data.GetMultimediaType(name) == 0) card.SoundName = name;
      }
      continue;
    }
    if (block.IsNewAttribute(CBA_Bold) && !block.HasAttribute(CBA_Heading)) {
      const Zent::CUnicodeString bold = ExtractShortTranslation(*document, word, last, CBA_Bold, true, baseSet, 0, false);
      // The second sense begins: what the first one gave is the translation.
      if (bold == L"II" && (!comment.IsEmpty() || !margin.IsEmpty())) break;
    }
    if (block.HasAttribute(CBA_Translation)) {
      // The extraction below starts where the attribute begins, so the remaining words of the same
      // translation are passed over.
      if (!block.IsNewAttribute(CBA_Translation)) continue;
      translation = ExtractShortTranslation(*document, word, last, CBA_Translation, true,
                                            attributeSet(translationLeftOut, 4), 0, false);
      // The first attempt leaves out comments. If nothing remains, the translation consisted of
      // them, and they are let in on the second attempt.
      if (translation.IsEmpty())
        translation = ExtractShortTranslation(*document, word, last, CBA_Translation, true,
                                              attributeSet(translationWithComments, 3), 0, false);
      // Line breaks become semicolons, and the second replacement removes the space this can leave
      // in front: "house \r\nhome" becomes "house ; home" and then "house; home".
      translation.ReplaceAll(L"\r\n", L"; ");
      translation.ReplaceAll(L" ;", L";");
      translation.Trim();
      const bool bracketed = !translation.IsEmpty() && translation[0] == L'[' &&
                             translation[translation.GetLength() - 1] == L']';
      // A text wholly in square brackets does not end the search. It stays in translation and is
      // used after the loop unless a later translation replaces it.
      if (!translation.IsEmpty() && !bracketed) {
        card.Translation = translation;
        done = true;
      }
      continue;
    }
    if (comment.IsEmpty() && block.HasAttribute(CBA_Comment) && block.IsNewAttribute(CBA_Comment))
      comment = ExtractShortTranslation(*document, word, last, CBA_Comment, true, baseSet, 0, false);
    if (margin.IsEmpty() && !block.HasAttribute(CBA_Heading))
      margin = ExtractShortTranslation(*document, word, last, CBA_Margin, true, baseSet, 0, false);
  }
  // Reached without a full translation, the order of preference is a bracketed translation, then
  // the first comment, then the margin text.
  if (!done) card.Translation = !translation.IsEmpty() ? translation : (!comment.IsEmpty() ? comment : margin);
  shortenTranslation(card.Translation, card.Languages);
  return true;
}

// The order goes from the smallest loss to the largest: bracketed remarks, closing sentences,
// closing semicolon parts, and last a plain cut after fifteen words. The first three may stop
// early to keep five words, so only the last one guarantees the limit.
void CTranslator::shortenTranslation(Zent::CUnicodeString& text, const CLanguagePair& pair) const {
  int words = countWords(text);
  if (words <= LongestShortTranslation) return;
  words = removeBracketedParts(text, words);
  if (words <= LongestShortTranslation) return;
  words = cutAtSentenceEnd(text, words, pair);
  if (words <= LongestShortTranslation) return;
  words = cutAtSemicolon(text, words);
  if (words <= LongestShortTranslation) return;
  cutToWords(text);
}

// Works from the last opening bracket towards the start, so an inner pair goes before the one
// around it.
int CTranslator::removeBracketedParts(Zent::CUnicodeString& text, int words) const {
  int position = text.GetLength();
  for (;;) {
    const int open = text.ReverseFindOneOf(L"([", position);
    if (open < 0) break;
    const int close = text.FindChar(text[open] == L'(' ? L')' : L']', open + 1);
    if (close >= 0) {
      const int partWords = countWords(text.Mid(open, close - open + 1));
      // With 18 words, a bracket of 4 leaves 14 and is removed; one of 14 would leave 4, below the
      // minimum, and ends the step with that bracket still in place.
      if (words - partWords < FewestKeptWords) break;
      text.DeleteAt(open, close - open + 1);
      words -= partWords;
    }
    if (words <= LongestShortTranslation || open == 0) break;
    position = open;
  }
  while (text.Find(L"  ") >= 0) text.ReplaceAll(L"  ", L" ");
  // Counted afresh, because removing a bracket can join its neighbours: "ab(c)de" becomes "abde".
  return countWords(text);
}

// Separators up to the end of the text are no sentence. A character without case, such as a digit,
// does count as a beginning.
bool CTranslator::startsSentence(const Zent::CUnicodeString& text, int from, const CLanguagePair& pair) const {
  int i = from;
  while (i < text.GetLength() && m_separators.FindChar(text[i]) >= 0) ++i;
  // The first character after the separators: a sentence begins with a
  // capital, so one that is small in both languages continues the sentence.
  if (i >= text.GetLength()) return false;
  return !(isSmall(text[i], pair.HeadingsLanguage) && isSmall(text[i], pair.ContentsLanguage));
}

// Drops whole sentences from the end and keeps the full stop before the cut. With 25 words, a last
// sentence of 8 leaves 17, and another of 6 leaves 11, where it stops.
int CTranslator::cutAtSentenceEnd(Zent::CUnicodeString& text, int words, const CLanguagePair& pair) const {
  if (text.GetLength() <= 3) return words;
  int position = text.GetLength() - 2;
  for (;;) {
    const int end = text.ReverseFind(L". ", position);
    if (end <= 0) break;
    position = end + 1;
    const wchar_t before = text[end - 1];
    // A capital right before the full stop is taken for an initial, as in "U. S.", and not for the
    // end of a sentence. It must be a capital in both languages.
    const bool abbreviation = isCapital(before, pair.HeadingsLanguage) && isCapital(before, pair.ContentsLanguage);
    if (!abbreviation && startsSentence(text, end + 2, pair)) {
      const int cutWords = countWords(text.Mid(end + 1, text.GetLength() - end - 1));
      // An earlier full stop would take away even more words, so there is no point in searching
      // on.
      if (words - cutWords < FewestKeptWords) break;
      text = text.Mid(0, end + 1);
      words -= cutWords;
      if (words <= LongestShortTranslation) break;
    }
    position = end;
  }
  return words;
}

// Like the sentence cut, but the semicolon itself goes too. If 16 words split into 3 before the
// only semicolon and 13 after it, the text stays whole and is left to cutToWords.
int CTranslator::cutAtSemicolon(Zent::CUnicodeString& text, int words) const {
  int position = text.GetLength();
  for (;;) {
    const int semicolon = text.ReverseFindChar(L';', position);
    if (semicolon < 2) break;
    const int cutWords = countWords(text.Mid(semicolon, text.GetLength() - semicolon));
    if (words - cutWords < FewestKeptWords) break;
    text = text.Mid(0, semicolon);
    words -= cutWords;
    if (words <= LongestShortTranslation) break;
    position = semicolon;
  }
  return words;
}

void CTranslator::cutToWords(Zent::CUnicodeString& text) const {
  Zent::CUnicodeStringArray words;
  Zent::CUnicodeStringArray runs;
  SplitTextToWordsAndDelimiters(text, m_separators, words, runs);
  if (words.GetSize() <= LongestShortTranslation) return;
  words.SetSize(LongestShortTranslation);
  // There is one more run of delimiters than there are words. The run after the last kept word is
  // emptied so that the dots follow that word directly.
  runs.SetSize(LongestShortTranslation + 1);
  runs[LongestShortTranslation] = Zent::CUnicodeString();
  text = GetTextFromWords(words, runs) + L"...";
}

// An empty result means either that there is no card or that the card has no translation.
Zent::CUnicodeString CTranslator::GetShortTranslation(const CHistoryEntry& entry) {
  CShortCard card;
  if (!GetShortCard(entry, card)) return Zent::CUnicodeString();
  return card.Translation;
}

// On a normal run translations has one item per entry, empty ones included, so the indexes match.
// If no entry has a known pair, it stays empty and the result is false.
bool CTranslator::GetShortTranslations(const Zent::CArray<CCardEntry>& entries,
                                       Zent::CArray<Zent::CUnicodeString>& translations) {
  translations.RemoveAll();
  CDictionaries& dictionaries = collection();
  int held = -1;
  for (int i = 0; i < entries.GetSize() && held < 0; ++i)
    if (dictionaries.HasLanguagePair(entries[i].Language)) held = i;
  if (held < 0) return false;
  // The group of the first entry with a known pair is held open over the whole loop, while
  // GetShortCard opens and leaves its group for each entry. Entries of other pairs still work, but
  // without this hold.
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(entries[held].Language);
  CDictionariesOpeningController open(group.Get(), true);
  bool any = false;
  for (int i = 0; i < entries.GetSize(); ++i) {
    translations.Add(GetShortTranslation(CHistoryEntry(entries[i].Heading, entries[i].Language, Zent::CUnicodeString())));
    any = any || !translations.GetLast().IsEmpty();
  }
  return any;
}

bool CTranslator::GetShortTranslationsOfWords(const Zent::CArray<Zent::CUnicodeString>& words,
                                              const CLanguagePair& pair,
                                              Zent::CArray<Zent::CUnicodeString>& translations) {
  translations.RemoveAll();
  if (words.GetSize() == 0 || !collection().HasLanguagePair(pair)) return false;
  Zent::CArray<CCardEntry> entries;
  for (int i = 0; i < words.GetSize(); ++i) entries.Add(CCardEntry(words[i], pair));
  return GetShortTranslations(entries, translations);
}

}  // namespace TavimoNamespace
