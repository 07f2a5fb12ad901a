/*
 * Cuts a query into language-tagged words and joins them back into text. SetText fills two
 * parallel stores, the words and a bit set of the positions followed by a space, and GetText reads
 * both. Add is the step that appends to them, so the bit numbers stay in line with the word
 * positions. The language sets are counted from the tags on each call, not kept.
 */
#include "LanguageWordsArray.h"

#include "Assert.h"
#include "StringsCompare.h"
#include "WordSplitting.h"

namespace TavimoNamespace {

namespace {

bool consistsOf(const Zent::CUnicodeString& word, const wchar_t* set) {
  // An empty word is not taken for punctuation, although the loop would find nothing against it.
  if (word.IsEmpty()) return false;
  for (int i = 0; i < word.GetLength(); ++i)
    if (Zent::wcschr(set, word[i]) == 0) return false;
  return true;
}

// A language whose words stand apart: supported and not written without spaces.
bool spacedLanguage(LANGID language) {
  // A pair with the same language in both halves is how one language is put to the pair test.
  return language != 0 && IsSupportedLanguagePair(CLanguagePair(language, language)) && !IsSymbolicLanguage(language);
}

}  // namespace

CLanguageWord* CLanguageWordsArray::GetAt(int index) {
  // The index comes from the application.
  ZENT_ASSERT(index >= 0 && index < m_words.GetSize());
  return &m_words[index];
}

const CLanguageWord* CLanguageWordsArray::WordAt(int index) const {
  // Gives null outside the words, where GetAt asserts, so callers can look at a neighbour without
  // checking the range first.
  return index >= 0 && index < m_words.GetSize() ? &m_words[index] : 0;
}

void CLanguageWordsArray::Add(const CLanguageWord& word, bool spaceAfter) {
  m_words.Add(word);
  if (spaceAfter) m_spaces.Include(m_words.GetSize() - 1);
}

void CLanguageWordsArray::AddWords(const Zent::CArray<CLanguageWord>& words) {
  // The words arrive without space flags, so GetText decides their spacing from brackets and
  // languages.
  for (int i = 0; i < words.GetSize(); ++i) Add(words[i], false);
}

void CLanguageWordsArray::AddAll(const ILanguageWordsArray& other) {
  const CLanguageWordsArray* source = dynamic_cast<const CLanguageWordsArray*>(&other);
  // The interface has no access to the private word list, so only this class, or one derived from
  // it, is accepted as a source.
  ZENT_ASSERT(source != 0);
  // A copy first: other may be this array.
  const Zent::CArray<CLanguageWord> words(source->m_words);
  Zent::CArray<bool> spaces;
  for (int i = 0; i < words.GetSize(); ++i) spaces.Add(source->HasSpace(i));
  for (int i = 0; i < words.GetSize(); ++i) Add(words[i], spaces[i]);
}

void CLanguageWordsArray::Copy(const ILanguageWordsArray& other) {
  // Without this test DeleteAll would empty the source before it is read.
  if (&other == this) return;
  DeleteAll();
  AddAll(other);
  m_mainLanguage = other.GetMainLanguage();
}

void CLanguageWordsArray::DeleteAll() {
  m_words.RemoveAll();
  // The bits must go together with the words; a bit left behind would give its space to whichever
  // word is added next at that position.
  m_spaces = Zent::CDynamicBitSet<>();
}

void CLanguageWordsArray::DeleteEmptyWords() {
  // Removing words shifts the positions after them, so the list is rebuilt through Add, which sets
  // the space bits anew. The main language is left as it was.
  CLanguageWordsArray kept;
  for (int i = 0; i < m_words.GetSize(); ++i)
    if (!m_words[i].Text.IsEmpty()) kept.Add(m_words[i], HasSpace(i));
  DeleteAll();
  AddAll(kept);
}

// The space flag of the position stays; an index outside the words is caught by GetAt.
void CLanguageWordsArray::SetWord(int index, const CLanguageWord& word) { *GetAt(index) = word; }

void CLanguageWordsArray::SetWordLanguage(int index, LANGID language) { GetAt(index)->LangId = language; }

Zent::CUnicodeString CLanguageWordsArray::GetText(LANGID language) const {
  Zent::CUnicodeString text;
  int lastUsed = -1;
  for (int i = 0; i < m_words.GetSize(); ++i) {
    const CLanguageWord& word = m_words[i];
    if (language != 0 && word.LangId != language) continue;
    if (lastUsed >= 0) {
      // A recorded space wins, then brackets and slashes suppress one, then either neighbour's
      // language may ask for one. With no flags and "word" in a spaced language, "word", "(", "s",
      // ")" gives "word (s)".
      bool space;
      if (HasSpace(i - 1))
        space = true;
      else if (consistsOf(word.Text, L"/])"))
        space = false;
      else if (consistsOf(m_words[i - 1].Text, L"/[("))
        space = false;
      else
        space = spacedLanguage(word.LangId) || spacedLanguage(m_words[lastUsed].LangId);
      if (space) text += L' ';
    }
    text += word.Text;
    lastUsed = i;
  }
  return text;
}

bool CLanguageWordsArray::SetText(const Zent::CUnicodeString& text, const CLanguagePair& pair) {
  DeleteAll();
  Zent::CUnicodeStringArray words;
  SplitText(words, text, L" ");
  // Zero means that neither half is written without spaces; when both are, the headings language
  // does the cutting.
  LANGID symbolic = 0;
  if (IsSymbolicLanguage(pair.HeadingsLanguage))
    symbolic = pair.HeadingsLanguage;
  else if (IsSymbolicLanguage(pair.ContentsLanguage))
    symbolic = pair.ContentsLanguage;
  for (int i = 0; i < words.GetSize(); ++i) {
    if (words[i].IsEmpty()) continue;
    if (symbolic == 0) {
      Add(CLanguageWord(words[i], DetectWordLanguage(words[i], pair.HeadingsLanguage, pair.ContentsLanguage, true)),
          true);
      continue;
    }
    Zent::CUnicodeStringArray pieces;
    SplitWordInSymbolicLang(words[i], symbolic, pieces);
    // Only the last piece carries the space flag of the whole word: a word cut into three gets
    // false, false, true, so GetText joins the pieces closely again.
    for (int k = 0; k < pieces.GetSize(); ++k)
      Add(CLanguageWord(pieces[k], DetectWordLanguage(pieces[k], pair.HeadingsLanguage, pair.ContentsLanguage, true)),
          k == pieces.GetSize() - 1);
  }
  // False for a text without words; the former words are gone by then as well.
  return m_words.GetSize() > 0;
}

CLanguageSet CLanguageWordsArray::GetBestLanguages() const {
  Zent::CArray<LANGID> languages;
  Zent::CArray<int> counts;
  int best = 0;
  for (int i = 0; i < m_words.GetSize(); ++i) {
    int k = 0;
    while (k < languages.GetSize() && languages[k] != m_words[i].LangId) ++k;
    if (k == languages.GetSize()) {
      languages.Add(m_words[i].LangId);
      counts.Add(0);
    }
    // Languages with equal counts all win: counts of 2, 2 and 1 give the first two. An empty array
    // gives an empty set.
    if (++counts[k] > best) best = counts[k];
  }
  CLanguageSet result;
  for (int k = 0; k < languages.GetSize(); ++k)
    if (counts[k] == best) result.Include(languages[k]);
  return result;
}

CLanguageSet CLanguageWordsArray::GetLanguagesUnion() const {
  CLanguageSet result;
  // A word whose language could not be told (digits, another script) adds
  // nothing rather than failing the request.
  for (int i = 0; i < m_words.GetSize(); ++i)
    if (m_words[i].LangId != 0) result.Include(m_words[i].LangId);
  return result;
}

}  // namespace TavimoNamespace
