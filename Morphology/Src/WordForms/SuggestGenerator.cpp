/*
 * Proposes corrected spellings for a word and ranks them by weight, smallest first. SuggestWords
 * sets up one collection and one generator over a copy of the word, runs the generator, then reads
 * the collection out sorted and cut to the maximum. Edited candidates must pass checkWord, while
 * fuzzy ones come from dictionary forms; both end in AddVariant, where a level of change and a
 * score become one weight. The collection is shared, so what earlier strategies add also decides
 * when the fuzzy search stops adding.
 */
#include "SuggestGenerator.h"

#include <algorithm>
#include <vector>

#include "Assert.h"
#include "DoubleForm.h"
#include "FormCase.h"
#include "Languages.h"
#include "Unicode.h"
#include "UnicodeSet.h"
#include "WordAnalysis.h"

namespace Morphology {

namespace {

const wchar_t kSpace = 0x0020;
const wchar_t kHyphen = 0x002D;
const wchar_t kNewLine = 0x2028;
const wchar_t kCarry = 0x00AC;
const wchar_t kDashSeparator[] = {0x0020, 0x2014, 0x0020, 0};
const wchar_t kSpaceSeparator[] = {0x0020, 0};
// Searched in this order; the blanks are members too.
const wchar_t kSeparators[] = L"/ - '";

const Zent::CUnicodeSet& punctuation() {
  static const Zent::CUnicodeSet set(L". , : ; ! ?");
  return set;
}

// The texts in the order of the result: 32-bit units unsigned, a text
// before every text that begins with it.
bool textBefore(const CWideWord& a, const CWideWord& b) {
  int n = a.GetTextLength() < b.GetTextLength() ? a.GetTextLength() : b.GetTextLength();
  for (int i = 0; i < n; ++i) {
    DWORD x = static_cast<DWORD>(a[i]), y = static_cast<DWORD>(b[i]);
    if (x != y) return x < y;
  }
  return a.GetTextLength() < b.GetTextLength();
}

CWideWord range(const CWideWord& word, int start, int count) { return CWideWord(word.GetText() + start, count); }

CWideWord concat(const CWideWord& a, const wchar_t* middle, const CWideWord& b) {
  CWideWord text(a);
  text += middle;
  text.Append(b.GetText(), b.GetTextLength());
  return text;
}

// Equal distances go most trusted first: when the collection fills up
// before every match is in, the likelier words are the ones that got in.
void sortByDistance(CFuzzyFormArray& matches) {
  struct CKey {
    int distance, bonus, index;
  };
  // Keys are sorted and the index brings each match back. Matches of (distance, bonus) (1, 50),
  // (0, 20), (1, 90) come out as (0, 20), (1, 90), (1, 50); full ties keep the search order.
  std::vector<CKey> keys;
  keys.reserve(static_cast<size_t>(matches.GetSize()));
  for (int i = 0; i < matches.GetSize(); ++i) keys.push_back({matches[i].distance, matches[i].form->GetBonus(), i});
  std::stable_sort(keys.begin(), keys.end(), [](const CKey& a, const CKey& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.bonus > b.bonus;
  });
  CFuzzyFormArray sorted;
  for (const CKey& k : keys) sorted.Add(matches[k.index]);
  matches.RemoveAll();
  matches.Add(sorted);
}

// The body of a fuzzy match in the typed word's letter case, else as the
// dictionary has it.
void GetBodyInNativeCase(CInternalForm* form, int caseType, CWideWord& body) {
  if (form->GetBodyInCaseType(caseType, body)) return;
  bool written = form->GetBodyInCaseType(CaseTypeNative, body);
  ZENT_ASSERT(written);
}

}  // namespace

// The collection.

CSuggestVariants::CSuggestVariants(int maximum) : m_maximum(maximum), m_weights(31) {}

// A level is worth 100 and the score fills in below it: level 1 with score 70 weighs 200 + 30 =
// 230. Level -1 is for the typed word itself, which weighs 0 to 100 and so is never behind a text
// of level 0.
void CSuggestVariants::AddVariant(const CWideWord& text, int level, int score) {
  // Bonuses above 100 (and external confidences below 0) are normal: the
  // score counts within 0 to 100, so the typed word itself never weighs
  // below 0.
  if (score < 0) score = 0;
  if (score > 100) score = 100;
  addVariant(text, 100 * (level + 1) + (100 - score));
}

// Several strategies may reach the same text; the cheapest route sets its weight, whatever order
// they ran in.
void CSuggestVariants::addVariant(const CWideWord& text, int weight) {
  ZENT_ASSERT(weight >= 0);
  int* present = m_weights.Find(text);
  if (!present) m_weights.Add(text, weight);
  else if (weight < *present) *present = weight;
}

// The entries point at keys inside the map, which must not change while they are in use. Equal
// weights are settled by text, so the map's own order does not show. The map may hold more than
// m_maximum texts; the cut comes after sorting.
void CSuggestVariants::GetResult(CStringArray& texts, Zent::CArray<int>& weights) const {
  texts.SetSize(0);
  struct CEntry {
    const CWideWord* text;
    int weight;
  };
  std::vector<CEntry> entries;
  entries.reserve(static_cast<size_t>(m_weights.GetCount()));
  for (int p = m_weights.GetFirst(); p >= 0; p = m_weights.GetNext(p)) {
    CEntry e = {&m_weights.GetKeyAt(p), m_weights.GetValueAt(p)};
    entries.push_back(e);
  }
  std::sort(entries.begin(), entries.end(), [](const CEntry& a, const CEntry& b) {
    if (a.weight != b.weight) return a.weight < b.weight;
    return textBefore(*a.text, *b.text);
  });
  for (size_t i = 0; i < entries.size() && static_cast<int>(i) < m_maximum; ++i) {
    texts.Add(Zent::CUnicodeString(entries[i].text->GetText()));
    weights.Add(entries[i].weight);
  }
}

// The generator.

CSuggestGenerator::CSuggestGenerator(CLanguageData* processor, const CWideWord& word, DWORD flags,
                                     CSuggestVariants* variants)
    : m_processor(processor), m_variants(variants), m_nativeCaseType(CaseTypeNative) {
  // Without a dictionary the three hyphen strategies stay off whatever the flags say.
  bool built = processor->HasNoDictionary();
  m_enableFuzzy = !(flags & SF_NoFuzzy);
  m_enableSplit = !(flags & SF_NoSplit);
  m_enableHyphenToSpace = !(flags & SF_NoHyphenToSpace) && !built;
  m_enablePunctuation = !(flags & SF_NoPunctuation);
  m_enableHyphens = !(flags & SF_NoHyphens) && !built;
  m_enableSeparatorSplit = !(flags & SF_NoSeparatorSplit);
  m_enableCarry = !(flags & SF_NoCarry);
  m_enableHyphenToDash = !(flags & SF_NoHyphenToDash) && !built;
  // Line separators are left out; a hyphen before one is remembered at the
  // place it takes in the copy.
  int length = word.GetTextLength();
  for (int i = 0; i < length; ++i) {
    wchar_t c = word[i];
    if (c == kNewLine) continue;
    // The position is taken before the hyphen is appended, so it is the hyphen's own index in
    // m_word, however many separators were dropped before it.
    if (m_enableCarry && c == kHyphen && i > 0 && i < length - 1 && word[i + 1] == kNewLine)
      m_carryPositions.Add(m_word.GetTextLength());
    m_word.Append(&c, 1);
  }
  CFormCase caseInfo;
  caseInfo.InitByWordText(m_word.GetText(), true);
  int caseType = caseInfo.GetCaseType();
  if (caseType == CaseTypeFirstCapital || caseType == CaseTypeAllCapitals) m_nativeCaseType = caseType;
}

// Succeeds when the analysis accepts the text, with the reading's bonus as the score. On failure
// score keeps its old value, so callers use it only after a true result.
bool CSuggestGenerator::checkWord(const CWideWord& text, int& score) {
  CAnalysisResult result;
  AnalyseWordOf(*m_processor, text.GetText(), result, !m_enableSeparatorSplit, true);
  if (result.Status != 0) return false;
  score = result.Bonus;
  return true;
}

// The order matters to the fuzzy search only: it stops adding once the collection is full, so
// texts proposed earlier take up its room. The other strategies add without asking, and the
// weights decide the final order.
void CSuggestGenerator::Generate() {
  if (m_enableSplit) generateSplitVariants();
  if (m_enableHyphenToSpace) generateHyphenSeparatorVariants(kSpaceSeparator);
  if (m_enableHyphens) generateHyphenVariants();
  if (m_enablePunctuation) generatePunctuationVariants();
  if (m_enableFuzzy) generateFuzzyVariants();
  if (m_enableCarry) generateCarryVariants();
  if (m_enableHyphenToDash) generateHyphenSeparatorVariants(kDashSeparator);
}

void CSuggestGenerator::generateSplitVariants() {
  int length = m_word.GetTextLength();
  // Both parts need three characters, so six is the shortest word that splits; 79 plus the blank
  // gives SuggestMaxWordLength.
  if (length < 6 || length > 79) return;
  for (int k = 3; k <= length - 3; ++k) {
    CWideWord first = range(m_word, 0, k), second(m_word, k);
    int s1 = 0, s2 = 0;
    if (!checkWord(first, s1) || !checkWord(second, s2)) continue;
    m_variants->AddVariant(concat(first, kSpaceSeparator, second), 1, (s1 + s2) / 2);
  }
}

// Swaps hyphens for the separator. Every non-empty piece must be a known word: one failure drops
// the whole text.
void CSuggestGenerator::generateHyphenSeparatorVariants(const wchar_t* separator) {
  int length = m_word.GetTextLength();
  int hyphens = 0, sum = 0;
  CWideWord text;
  // An empty piece, as at a leading or doubled hyphen, is neither checked nor followed by a
  // separator, but its hyphen is still counted.
  for (int start = 0; start <= length;) {
    int end = start;
    while (end < length && m_word[end] != kHyphen) ++end;
    if (end > start) {
      int score = 0;
      if (!checkWord(range(m_word, start, end - start), score)) return;
      sum += score;
      text.Append(m_word.GetText() + start, end - start);
      if (end < length) text += separator;
    }
    if (end < length) ++hyphens;
    start = end + 1;
  }
  // Each hyphen adds a level, and empty pieces pull the average down by adding 0. Two pieces with
  // bonuses 80 and 40 get score 60 at level 1, weight 240.
  if (hyphens > 0 && !text.IsEmpty()) m_variants->AddVariant(text, hyphens, sum / (hyphens + 1));
}

// Tries the word without its hyphens, then with a single hyphen at each place. The level counts
// the hyphens removed and the one put in: from "ab-cd", "abcd" has level 1 and "a-bcd" level 2.
void CSuggestGenerator::generateHyphenVariants() {
  CWideWord plain;
  int removed = 0;
  for (int i = 0; i < m_word.GetTextLength(); ++i) {
    wchar_t c = m_word[i];
    if (c == kHyphen) ++removed;
    else plain.Append(&c, 1);
  }
  if (plain.IsEmpty()) return;
  int score = 0;
  if (removed > 0 && checkWord(plain, score)) m_variants->AddVariant(plain, removed, score);
  int length = plain.GetTextLength();
  if (length < 3 || length > 79) return;
  const wchar_t hyphen[] = {kHyphen, 0};
  // One character at least stays before the hyphen and two after it: "abcd" is tried as "a-bcd"
  // and "ab-cd".
  for (int p = 1; p <= length - 2; ++p) {
    CWideWord text = concat(range(plain, 0, p), hyphen, CWideWord(plain, p));
    if (checkWord(text, score)) m_variants->AddVariant(text, removed + 1, score);
  }
}

// Keeps the mark and puts a blank after it, so "cat,dog" is proposed as "cat, dog". The last
// character is not looked at, so the second part is never empty.
void CSuggestGenerator::generatePunctuationVariants() {
  int length = m_word.GetTextLength();
  if (length < 2) return;
  for (int i = 0; i <= length - 2; ++i) {
    wchar_t c = m_word[i];
    if (!punctuation().Has(c)) continue;
    CWideWord first = range(m_word, 0, i), second(m_word, i + 1);
    // A leading mark has no first part; -1 then counts as its bonus, and a second part of bonus 81
    // gives score 40.
    int s1 = -1, s2 = 0;
    if (!first.IsEmpty() && !checkWord(first, s1)) continue;
    if (!checkWord(second, s2)) continue;
    const wchar_t middle[] = {c, kSpace, 0};
    m_variants->AddVariant(concat(first, middle, second), 1, (s1 + s2) / 2);
  }
}

void CSuggestGenerator::findFuzzyForms(const CDictWord& pattern, CFuzzyFormArray& output) {
  FindFuzzyForms(*m_processor, pattern.GetText(), pattern.GetTextLength(), output);
}

void CSuggestGenerator::generateFuzzyVariants() {
  int length = m_word.GetTextLength();
  if (length > SuggestMaxFuzzyLength) return;
  const Zent::CUnicodeSet& alphabet = m_processor->GetAlphabet();
  bool letters = false;
  for (int i = 0; i < length && !letters; ++i) letters = alphabet.Has(m_word[i]);
  if (!letters) return;
  LANGID language = m_processor->GetLanguageId();
  CDictWord pattern;
  pattern.SetLength(length);
  for (int i = 0; i < length; ++i) {
    wchar_t lower = ConvertToLowerCase(m_word[i], language, 0);
    // The blank keeps positions in the pattern and in m_word the same, which the split below needs
    // when it cuts both at one index.
    pattern.GetBuffer()[i] = lower ? static_cast<WORD>(lower) : static_cast<WORD>(kSpace);
  }
  pattern.AppendTerminator();
  CFuzzyFormArray matches;
  findFuzzyForms(pattern, matches);
  int maximum = m_variants->GetMaximum();
  if (matches.GetSize() > maximum) sortByDistance(matches);
  // full() turns true at one text above the maximum. It is asked before each match, and one match
  // may add several texts.
  if (!full()) {
    for (int i = 0; i < matches.GetSize() && !full(); ++i) addFormVariants(matches[i].form.Get(), matches[i].distance);
  }
  if (matches.GetSize() > 0 || !m_enableSeparatorSplit || m_processor->HasNoDictionary()) return;
  int at = findSeparatorPosition();
  if (at < 0) return;
  CWideWord left = range(m_word, 0, at), right(m_word, at + 1);
  CFuzzyFormArray first, second;
  findFuzzyForms(CDictWord(pattern.GetText(), at), first);
  findFuzzyForms(CDictWord(pattern.GetText() + at + 1, length - at - 1), second);
  wchar_t separator = m_word[at];
  // This comes before the test for empty halves, since a number in one half needs matches for the
  // other half only.
  combineNumberResults(left, right, first, second, separator);
  if (first.GetSize() == 0 || second.GetSize() == 0) return;
  sortByDistance(first);
  sortByDistance(second);
  combineFuzzyResults(first, second, separator);
}

// Puts the mark in place of each remembered hyphen, one at a time. The line separator goes back in
// only after the check, so the word is analysed in one piece.
void CSuggestGenerator::generateCarryVariants() {
  for (int i = 0; i < m_carryPositions.GetSize(); ++i) {
    int p = m_carryPositions[i];
    CWideWord text(m_word);
    text.GetBuffer()[p] = kCarry;
    int score = 0;
    if (!checkWord(text, score)) continue;
    const wchar_t newLine[] = {kNewLine};
    text.InsertAt(newLine, 1, p + 1);
    m_variants->AddVariant(text, 1, score);
  }
}

// The order of kSeparators goes before the position in the word: "a-b/c" splits at the slash,
// index 3, not at the hyphen.
int CSuggestGenerator::findSeparatorPosition() const {
  for (const wchar_t* s = kSeparators; *s; ++s) {
    for (int i = 0; i < m_word.GetTextLength(); ++i) {
      if (m_word[i] == *s) return i;
    }
  }
  return -1;
}

void CSuggestGenerator::addFormVariants(CInternalForm* form, int distance) {
  // At distance 0 the letters agree apart from their case, so each case the form allows is
  // proposed. With bonus 80 the typed text itself weighs 20 and another case 120.
  if (distance == 0) {
    Zent::CArray<CWideWord> bodies;
    form->GetBodyInAllCases(bodies);
    int score = form->GetBonus();
    for (int i = 0; i < bodies.GetSize(); ++i) m_variants->AddVariant(bodies[i], bodies[i] == m_word ? -1 : 0, score);
    return;
  }
  CWideWord body;
  GetBodyInNativeCase(form, m_nativeCaseType, body);
  m_variants->AddVariant(body, distance, form->GetBonus());
}

// Reads a half as a number, dropping at most three characters that are neither digits nor
// separators: "1o5" gives 15 with skipped 1. Null means no number, and skipped is then not to be
// used.
Zent::CPtr<CInternalForm> CSuggestGenerator::createNumberForm(const CWideWord& text, int& skipped) const {
  LANGID language = m_processor->GetLanguageId();
  const Zent::CUnicodeSet& digits = LangInfo::GetDigits(language);
  const Zent::CUnicodeSet& separators = LangInfo::GetNumberSeparators(language);
  CWideWord kept;
  skipped = 0;
  // This refuses a separator at the start, after another separator or at the end; a dropped
  // character leaves it as it was.
  bool lastDigit = false;
  for (int i = 0; i < text.GetTextLength(); ++i) {
    wchar_t c = text[i];
    if (digits.Has(c)) {
      kept.Append(&c, 1);
      lastDigit = true;
    } else if (separators.Has(c)) {
      // A separator stands only after a digit.
      if (!lastDigit) return Zent::CPtr<CInternalForm>();
      kept.Append(&c, 1);
      lastDigit = false;
    } else {
      ++skipped;
    }
  }
  if (kept.IsEmpty() || !lastDigit || skipped > 3) return Zent::CPtr<CInternalForm>();
  return Zent::CPtr<CInternalForm>(new CNumberForm(kept.GetText(), CaseCodeNone, language));
}

// Tries each half in turn as the number and pairs it with the matches of the other. Dropped
// characters add to the distance: one dropped and a match at distance 2 make 3, which is still
// accepted.
void CSuggestGenerator::combineNumberResults(const CWideWord& left, const CWideWord& right,
                                             const CFuzzyFormArray& first, const CFuzzyFormArray& second,
                                             wchar_t separator) {
  int skipped = 0;
  Zent::CPtr<CInternalForm> number = createNumberForm(left, skipped);
  if (number.Get()) {
    for (int i = 0; i < second.GetSize(); ++i)
      addDoubleFormVariant(number.Get(), second[i].form.Get(), skipped + second[i].distance, separator);
  }
  number = createNumberForm(right, skipped);
  if (number.Get()) {
    for (int i = 0; i < first.GetSize(); ++i)
      addDoubleFormVariant(first[i].form.Get(), number.Get(), skipped + first[i].distance, separator);
  }
}

// Both arrays must come sorted by distance. The inner loop ends at the first sum of 4, as later
// ones are no smaller, and the closest pairs get in before full() stops the rest.
void CSuggestGenerator::combineFuzzyResults(const CFuzzyFormArray& first, const CFuzzyFormArray& second,
                                            wchar_t separator) {
  for (int i = 0; i < first.GetSize(); ++i) {
    for (int j = 0; j < second.GetSize() && first[i].distance + second[j].distance < 4; ++j) {
      addDoubleFormVariant(first[i].form.Get(), second[j].form.Get(), first[i].distance + second[j].distance,
                           separator);
      if (full()) return;
    }
  }
}

void CSuggestGenerator::addDoubleFormVariant(CInternalForm* first, CInternalForm* second, int distance,
                                             wchar_t separator) {
  // combineFuzzyResults keeps below 4 by itself; this limit is for the number pairs.
  if (distance > 3) return;
  Zent::CPtr<CInternalForm> form(new CDoubleForm(first, second, static_cast<DWORD>(separator), 0));
  addFormVariants(form.Get(), distance);
}

// The length limit counts line separators too, as the generator drops them later. A longer word
// returns no texts.
void SuggestWords(CLanguageData& processor, const wchar_t* word, DWORD flags, int maximum, CStringArray& texts,
                  Zent::CArray<int>& weights) {
  texts.SetSize(0);
  CWideWord copy(word);
  if (copy.GetTextLength() > SuggestMaxWordLength) return;
  // The generator holds a plain pointer to the collection, which therefore has to outlive it.
  CSuggestVariants variants(maximum);
  CSuggestGenerator generator(&processor, copy, flags, &variants);
  generator.Generate();
  variants.GetResult(texts, weights);
}

}  // namespace Morphology
