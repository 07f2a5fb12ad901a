/*
 * Cuts text into words, cleans up its spaces and punctuation, and tells which of two languages a
 * word belongs to. The splitting functions rest on SplitTextToWordsAndDelimiters, which keeps the
 * delimiter runs so that GetTextFromWords can rebuild the text. For symbolic languages the parts
 * between blanks are cut further, into single letters of the alphabet. The character sets are
 * built once and shared, while alphabets come from the sort data of each language.
 */
#include "WordSplitting.h"

#include "Assert.h"
#include "Exception.h"
#include "StringsCompare.h"
#include "Utils.h"

namespace {

// The plain apostrophe and the hyphen U+002D are not here, but U+2019 is, so NormalizeText keeps
// an apostrophe typed as U+0027 and drops one typed as U+2019.
const wchar_t PunctuationText[] =
    L"[]()!\",.:;?"
    L"\x2018\x2019\x201A\x201B\x201C\x201D\x201E\x201F"
    L"\x00AB\x00BB\x00BF\x00A1"
    L"\x00AD"
    L"\x055B\x055C\x055D\x055E\x055F";

// U+0000 cannot be listed, since it would end the string. U+0020 is absent too: it is what
// NormalizeSpaces puts in place of these characters.
const wchar_t ControlText[] =
    L"\x00A0\x0001\x0002\x0003\x0004\x0005\x0006\x0007\x0008\x0009\x000A\x000B\x000C\x000D\x000E\x000F"
    L"\x0010\x0011\x0012\x0013\x0014\x0015\x0016\x0017\x0018\x0019\x001A\x001B\x001C\x001D\x001E\x001F";

// Read-only once built.
struct CWordSets {
  Zent::CUnicodeString Spaces;
  Zent::CUnicodeSet SpaceSet;
  Zent::CUnicodeSet Controls;
  Zent::CUnicodeString Punctuation;
  Zent::CUnicodeSet PunctuationSet;
  // The hyphen counts as a Latin letter here, so DetectWordLanguage does not take it as a sign of
  // either language.
  Zent::CUnicodeSet Latin;

  CWordSets()
      : Spaces(L" \t\x00A0"),
        SpaceSet(L" \t\x00A0"),
        Controls(ControlText),
        Punctuation(PunctuationText),
        PunctuationSet(PunctuationText),
        Latin(L"QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm-") {}
};

// Built on first use; strings and set pages come from the process-wide pools.
const CWordSets& sets() {
  // Never deleted, so the references handed out by the getters below stay valid until the process
  // ends.
  static const CWordSets* instance = new CWordSets();
  return *instance;
}


// Membership in a delimiter string: a set lookup, with a scan of the string
// for characters beyond U+FFFF, which a set does not hold.
class CDelimiters {
 public:
  explicit CDelimiters(const Zent::CUnicodeString& delimiters) : m_text(delimiters), m_set(delimiters.GetText()) {}
  bool Has(wchar_t c) const {
    return static_cast<unsigned int>(c) <= 0xFFFF ? m_set.Has(c) : m_text.FindChar(c) >= 0;
  }

 private:
  // Only a reference is kept, so the delimiter string must outlive this object.
  const Zent::CUnicodeString& m_text;
  Zent::CUnicodeSet m_set;
};

// Letters of a symbolic language's alphabet become words of their own;
// characters outside it stay together.
void appendSymbolicWordParts(const Zent::CUnicodeString& part, LANGID language, Zent::CUnicodeStringArray& words) {
  // Appends to words without clearing it, which lets SplitTextInSymbolicLang gather the parts of a
  // whole text. With X and Y in the alphabet, "abXYc" gives "ab", "X", "Y" and "c". For a language
  // that is not symbolic the part is added uncut.
  if (!IsSymbolicLanguage(language)) {
    words.Add(part);
    return;
  }
  const Zent::CUnicodeSet& alphabet = GetLanguageAlphabet(language);
  Zent::CUnicodeString run;
  for (int i = 0; i < part.GetLength(); ++i) {
    wchar_t c = part[i];
    if (alphabet.Has(c)) {
      if (!run.IsEmpty()) {
        words.Add(run);
        run.Empty();
      }
      words.Add(Zent::CUnicodeString(c, 1));
    } else {
      run += c;
    }
  }
  if (!run.IsEmpty()) words.Add(run);
}

// The non-empty parts between U+0020 characters.
void splitAtBlanks(const Zent::CUnicodeString& text, Zent::CUnicodeStringArray& parts) {
  SplitText(parts, text, L" ");
}

int countIn(const Zent::CUnicodeString& word, const Zent::CUnicodeSet& set) {
  int count = 0;
  for (int i = 0; i < word.GetLength(); ++i)
    if (set.Has(word[i])) ++count;
  return count;
}

}  // namespace

const Zent::CUnicodeString& GetSpaceCharacters() { return sets().Spaces; }
const Zent::CUnicodeSet& GetControlCharacters() { return sets().Controls; }
const Zent::CUnicodeString& GetPunctuationDelimiters() { return sets().Punctuation; }
const Zent::CUnicodeSet& GetPunctuationDelimiterSet() { return sets().PunctuationSet; }
const Zent::CUnicodeSet& GetLatinLetters() { return sets().Latin; }

// Drops spaces at both ends and keeps the first character of each inner run as it is, so a run
// that begins with a tab leaves a tab.
void CollapseSpaces(Zent::CUnicodeString& text) {
  const Zent::CUnicodeSet& spaces = sets().SpaceSet;
  int length = text.GetLength();
  // Copied into a fresh buffer rather than deleted in place: one pass.
  Zent::CUnicodeString result;
  // At most one character is written for each one read, so the source length is enough room.
  wchar_t* out = result.GetBuffer(length);
  const wchar_t* in = text.GetText();
  int kept = 0;
  // Starting as if after a space makes the loop skip leading spaces.
  bool afterSpace = true;
  for (int i = 0; i < length; ++i) {
    if (spaces.Has(in[i])) {
      if (afterSpace) continue;
      afterSpace = true;
    } else {
      afterSpace = false;
    }
    out[kept++] = in[i];
  }
  // At most one trailing space can have been kept, so one step back removes it. For empty or
  // all-space text kept is 0 and must not go below that.
  if (afterSpace && kept > 0) --kept;
  result.SetLength(kept);
  text = result;
}

// The controls include the tab and U+00A0, so once they are replaced the only space left for
// CollapseSpaces is U+0020. NormalizeText depends on this when it splits at that character alone.
void NormalizeSpaces(Zent::CUnicodeString& text) {
  const Zent::CUnicodeSet& controls = sets().Controls;
  for (int i = 0; i < text.GetLength(); ++i)
    if (controls.Has(text[i])) text.SetAt(i, L' ');
  CollapseSpaces(text);
}

void NormalizeText(Zent::CUnicodeString& text) {
  NormalizeSpaces(text);
  Zent::CUnicodeStringArray words;
  SplitText(words, text, L" ");
  const Zent::CUnicodeSet& punctuation = sets().PunctuationSet;
  Zent::CUnicodeString result;
  for (int w = 0; w < words.GetSize(); ++w) {
    Zent::CUnicodeString cleaned;
    for (int i = 0; i < words[w].GetLength(); ++i)
      if (!punctuation.Has(words[w][i])) cleaned += words[w][i];
    if (w > 0) result += L' ';
    // A word made up wholly of punctuation is kept, so no word vanishes and no double space
    // appears: "Hello, world !" becomes "Hello world !".
    result += cleaned.IsEmpty() ? words[w] : cleaned;
  }
  text = result;
}

Zent::CUnicodeString GetWordDelimiters() { return sets().Punctuation + ControlText; }

void SplitText(Zent::CUnicodeStringArray& words, const Zent::CUnicodeString& text,
               const Zent::CUnicodeString& delimiters) {
  Zent::CUnicodeStringArray runs;
  SplitTextToWordsAndDelimiters(text, delimiters, words, runs);
}

// Runs and words alternate, beginning and ending with a run, so there is always one run more than
// words; a run at either end may be empty. With a blank as delimiter, "  a b" gives the words "a",
// "b" and the runs "  ", " ", "". Empty text gives no words and one empty run. The arrays are
// cleared before the text is read, so neither text nor delimiters may be an element of them.
void SplitTextToWordsAndDelimiters(const Zent::CUnicodeString& text, const Zent::CUnicodeString& delimiters,
                                   Zent::CUnicodeStringArray& words, Zent::CUnicodeStringArray& runs) {
  words.SetSize(0);
  runs.SetSize(0);
  CDelimiters delimiterSet(delimiters);
  int length = text.GetLength();
  int i = 0;
  while (true) {
    int start = i;
    while (i < length && delimiterSet.Has(text[i])) ++i;
    runs.Add(text.Mid(start, i - start));
    if (i >= length) break;
    start = i;
    while (i < length && !delimiterSet.Has(text[i])) ++i;
    words.Add(text.Mid(start, i - start));
    if (i >= length) {
      runs.Add(Zent::CUnicodeString());
      break;
    }
  }
}

// The reverse of SplitTextToWordsAndDelimiters: with both arrays unchanged it gives back the
// original text. Words may be replaced in between as long as their number stays the same.
Zent::CUnicodeString GetTextFromWords(const Zent::CUnicodeStringArray& words, const Zent::CUnicodeStringArray& runs) {
  ZENT_ASSERT_AT(runs.GetSize() == words.GetSize() + 1, "GetTextFromWords", "CommonEngine/src/WordSplitting",
                 __LINE__);
  Zent::CUnicodeString text = runs[0];
  for (int i = 0; i < words.GetSize(); ++i) {
    text += words[i];
    text += runs[i + 1];
  }
  return text;
}

const Zent::CUnicodeSet& GetLanguageAlphabet(LANGID language) {
  CSortInfo* info = language == 0 ? 0 : getSortInfo(language);
  // The dereference below relies on this call not returning. Language 0 ends here without a
  // lookup.
  if (!info) Zent::RaiseCheckError(ERR_TV_NOT_SUPPORTED_LANGUAGE, GetLocalizedLanguageName(language));
  return info->GetAlphabet();
}

void SplitWordInSymbolicLang(const Zent::CUnicodeString& word, LANGID language, Zent::CUnicodeStringArray& words) {
  ZENT_ASSERT_AT(IsSymbolicLanguage(language), "SplitWordInSymbolicLang", "CommonEngine/src/WordSplitting",
                 __LINE__);
  words.SetSize(0);
  appendSymbolicWordParts(word, language, words);
}

void SplitTextInSymbolicLang(const Zent::CUnicodeString& text, LANGID language, Zent::CUnicodeStringArray& words) {
  words.SetSize(0);
  Zent::CUnicodeStringArray parts;
  splitAtBlanks(text, parts);
  for (int i = 0; i < parts.GetSize(); ++i) appendSymbolicWordParts(parts[i], language, words);
}

// In a symbolic language two characters are enough, as each may be a word. Elsewhere two parts
// separated by U+0020 are needed, so "a " is not a phrase although its length is 2.
bool IsPhrase(const Zent::CUnicodeString& text, LANGID language) {
  if (text.GetLength() < 2) return false;
  if (IsSymbolicLanguage(language)) return true;
  Zent::CUnicodeStringArray parts;
  splitAtBlanks(text, parts);
  return parts.GetSize() >= 2;
}

LANGID DetectWordLanguage(const Zent::CUnicodeString& word, LANGID first, LANGID second, bool anyLetter) {
  // Handled apart because the differences taken below would be empty for equal languages. In the
  // strict mode an empty word passes, as 0 letters out of 0 match; with anyLetter it gives 0.
  if (first == second) {
    int count = countIn(word, GetLanguageAlphabet(first));
    if (anyLetter) return count > 0 ? first : 0;
    return count == word.GetLength() ? first : 0;
  }
  const Zent::CUnicodeSet& a1 = GetLanguageAlphabet(first);
  const Zent::CUnicodeSet& a2 = GetLanguageAlphabet(second);
  const Zent::CUnicodeSet& latin = sets().Latin;
  // Letters found in both alphabets, and the basic Latin ones, prove nothing and are left out. A
  // word made only of those gives 0 in both modes.
  int count1 = countIn(word, (a1 - a2) - latin);
  int count2 = countIn(word, (a2 - a1) - latin);
  // With counts of 2 and 1 this mode picks first, whereas the strict mode below gives 0, since
  // there a single letter of the other language rules the word out. A tie gives 0 here.
  if (anyLetter) {
    if (count1 == count2) return 0;
    return count2 > count1 ? second : first;
  }
  if (count1 > 0 && count2 == 0) return first;
  if (count2 > 0 && count1 == 0) return second;
  return 0;
}
