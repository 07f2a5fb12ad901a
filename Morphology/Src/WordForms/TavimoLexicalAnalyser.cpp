/*
 * Cuts one chunk of text into word and non-word tokens for a language processor. The constructor
 * fetches the character classes and copies the chunk. Analyse then repeatedly trims outer
 * punctuation from what is left, tries spans inside it until the processor returns forms for one,
 * and classes the characters beside the words as text or punctuation. Positions inside the class
 * count from the start of the chunk, while token positions also include the leading blanks. The
 * character classes are shared between analysers through a small cache guarded by a lock.
 */
#include "TavimoLexicalAnalyser.h"

#include "AnalysisStages.h"
#include "Assert.h"
#include "LanguageData.h"
#include "Languages.h"
#include "Sync.h"

namespace Morphology {

namespace {

const wchar_t kPunctuationSymbols[] = {
    0x002E, 0x002C, 0x2116, 0x0023, 0x0028, 0x0029, 0x005B, 0x005D, 0x003F, 0x00BF, 0x00A1, 0x0021, 0x003A,
    0x003B, 0x0027, 0x00AB, 0x00BB, 0x2122, 0x00AE, 0x0022, 0x201E, 0x005F, 0x002B, 0x003C, 0x003E, 0x003D,
    0x002D, 0x2014, 0x2013, 0x002A, 0x002F, 0x007B, 0x007D, 0x0024, 0x0026, 0x0025, 0x00A9, 0x00A7, 0x2022,
    0x00B0, 0x00A3, 0x00A5, 0x20AC, 0x20AA, 0x0192, 0x058A, 0x0589, 0x055D, 0x055E, 0x055C, 0x055B, 0x2741,
    0};

const wchar_t kLineSeparator = 0x2028;

// Chunks end at these; U+2028 also ends one unless a joiner stands before it.
const Zent::CUnicodeSet& chunkSeparators() {
  static const Zent::CUnicodeSet set(L"\t ");
  return set;
}

const Zent::CUnicodeSet& leadingBlanks() {
  static const Zent::CUnicodeSet set(L"\t \x2028");
  return set;
}

bool isLineBreakJoiner(wchar_t c) { return c == 0x002D || c == 0x00AC; }

bool isHyphenMark(wchar_t c) { return c == 0x002D || c == 0x2014 || c == 0x0027 || c == 0x002F; }

bool allIn(const Zent::CUnicodeSet& set, const wchar_t* text, int length) {
  for (int i = 0; i < length; ++i) {
    if (!set.Has(text[i])) return false;
  }
  return true;
}

}  // namespace

const Zent::CUnicodeSet& LexicalPunctuationSymbols() {
  static const Zent::CUnicodeSet set(kPunctuationSymbols);
  return set;
}

// Without a lexicalForms stage forms is left as it was, so the caller has to empty it beforehand.
void AskLexicalForms(CLanguageData& processor, const wchar_t* text, DWORD flags, CFormArray& forms) {
  const CAnalysisStages* stages = processor.GetAnalysisStages();
  if (stages && stages->lexicalForms) stages->lexicalForms(processor, text, flags, forms);
}

// The character classes of one language and alphabet. Building them takes
// longer than analysing a word, so they are made once and shared; they are
// never changed after they are built.
struct CLexicalCharacterSets : public Zent::IObject {
  CLexicalCharacterSets(LANGID language, bool noNumbers, const Zent::CUnicodeSet& alphabet);

  LANGID language;
  bool noNumbers;
  Zent::CUnicodeSet alphabet;
  Zent::CUnicodeSet wordPrefixCharacters;
  Zent::CUnicodeSet wordSuffixCharacters;
  Zent::CUnicodeSet innerWordCharacters;
  Zent::CUnicodeSet prefixCharacters;
  Zent::CUnicodeSet suffixCharacters;
  Zent::CUnicodeSet attachablePunctuation;
  Zent::CUnicodeSet textCharacters;
};

CLexicalCharacterSets::CLexicalCharacterSets(LANGID id, bool withoutNumbers, const Zent::CUnicodeSet& letters)
    : language(id), noNumbers(withoutNumbers), alphabet(letters) {
  Zent::CUnicodeSet words(alphabet);
  textCharacters = LangInfo::GetIgnorableSymbols(language);
  textCharacters.Include(wchar_t(0x00AC));

  attachablePunctuation = LangInfo::GetPrefixes(language);
  attachablePunctuation |= LangInfo::GetSuffixes(language);
  attachablePunctuation |= LangInfo::GetInterwordPunctuators(language);
  attachablePunctuation = attachablePunctuation - chunkSeparators();
  attachablePunctuation &= LexicalPunctuationSymbols();

  Zent::CUnicodeSet numbers;
  if (!noNumbers) {
    numbers = LangInfo::GetDigits(language);
    numbers.Include(L"M D C L X V I");
    numbers.Include(L"m d c l x v i");
    words |= numbers;
  }
  words.Include(wchar_t(0xFFFD));
  // The slash thereby ends up in textCharacters, so isTrimmable never accepts it although it is in
  // the punctuation list.
  words.Include(wchar_t(0x002F));

  prefixCharacters = LangInfo::GetPrefixes(language);
  suffixCharacters = LangInfo::GetSuffixes(language);
  wordPrefixCharacters = prefixCharacters;
  wordPrefixCharacters &= words;
  wordSuffixCharacters = suffixCharacters;
  wordSuffixCharacters &= words;
  // Digits and Roman letters count as inner word characters; the number
  // prefixes, suffixes and separators added below never do.
  innerWordCharacters = words - wordPrefixCharacters - wordSuffixCharacters;

  if (!noNumbers) {
    numbers |= LangInfo::GetNumberPrefixes(language);
    numbers |= LangInfo::GetNumberSuffixes(language);
    numbers |= LangInfo::GetNumberSeparators(language);
    words |= numbers;
  }
  textCharacters |= words;
}

namespace {

// An absent page holds no characters, the same as a present page of zeros.
bool sameMembers(const Zent::CUnicodeSet& a, const Zent::CUnicodeSet& b) {
  for (int p = 0; p < Zent::CUnicodeSet::PageCount; ++p) {
    const unsigned int* x = a.GetPage(p);
    const unsigned int* y = b.GetPage(p);
    if (x == y) continue;
    for (int w = 0; w < Zent::CUnicodeSet::PageWords; ++w) {
      if ((x ? x[w] : 0u) != (y ? y[w] : 0u)) return false;
    }
  }
  return true;
}

// The sets of the last few languages a search used; the oldest goes first.
enum { KeptCharacterSets = 8 };

struct CCharacterSetsCache {
  Zent::CCriticalSection lock;
  Zent::CPtr<const CLexicalCharacterSets> kept[KeptCharacterSets];
  int next = 0;
};

CCharacterSetsCache& characterSetsCache() {
  static CCharacterSetsCache* cache = new CCharacterSetsCache;  // lives until the library goes
  return *cache;
}

// The key is the language, the number setting and the alphabet, which is compared by its members
// and not by address. The lock stays held while a missing entry is built, so a second thread with
// the same key waits and then finds it.
Zent::CPtr<const CLexicalCharacterSets> characterSetsOf(const CLanguageData& processor) {
  const LANGID language = processor.GetLanguageId();
  const bool noNumbers = (processor.GetCapabilities() & CapabilityNoDictionary) != 0;
  const Zent::CUnicodeSet& alphabet = processor.GetAlphabet();
  CCharacterSetsCache& cache = characterSetsCache();
  Zent::CCriticalSectionLock guard(cache.lock);
  for (int i = 0; i < KeptCharacterSets; ++i) {
    const CLexicalCharacterSets* sets = cache.kept[i].Get();
    if (sets && sets->language == language && sets->noNumbers == noNumbers &&
        sameMembers(sets->alphabet, alphabet)) {
      return cache.kept[i];
    }
  }
  Zent::CPtr<const CLexicalCharacterSets> sets(new CLexicalCharacterSets(language, noNumbers, alphabet));
  // Slots are refilled in turn and a hit does not renew an entry: the ninth distinct key
  // overwrites slot 0. Analysers already using the replaced sets keep them through their own
  // pointer.
  cache.kept[cache.next] = sets;
  cache.next = (cache.next + 1) % KeptCharacterSets;
  return sets;
}

}  // namespace

CLexicalToken::CLexicalToken() : kind(TK_Text), start(0), length(0) {}
CLexicalToken::CLexicalToken(const CLexicalToken&) = default;
CLexicalToken& CLexicalToken::operator=(const CLexicalToken&) = default;
CLexicalToken::~CLexicalToken() = default;

CTavimoLexicalAnalyser::CTavimoLexicalAnalyser(const Zent::CPtr<CLanguageData>& processor,
                                               const wchar_t* text, DWORD flags)
    : m_length(0), m_processor(processor), m_leadingBlanks(0), m_flags(flags) {
  ZENT_ASSERT(processor.Get() != 0);
  m_text[0] = 0;
  m_sets = characterSetsOf(*processor);
  readChunk(text);
}

CTavimoLexicalAnalyser::~CTavimoLexicalAnalyser() {}

void CTavimoLexicalAnalyser::readChunk(const wchar_t* text) {
  if (!text) return;
  int i = 0;
  while (text[i] && leadingBlanks().Has(text[i])) ++i;
  m_leadingBlanks = i;
  for (; text[i] && m_length < LexicalChunkMaxLength; ++i) {
    wchar_t c = text[i];
    if (chunkSeparators().Has(c)) break;
    // A line separator after a joiner stays inside the chunk only if at least two characters come
    // before it: after "ab-" reading goes on, after a lone "-" it stops.
    if (c == kLineSeparator && !(m_length >= 2 && isLineBreakJoiner(m_text[m_length - 1]))) break;
    m_text[m_length++] = c;
  }
  m_text[m_length] = 0;
}

bool CTavimoLexicalAnalyser::isTrimmable(wchar_t c) const {
  return !m_sets->textCharacters.Has(c) && LexicalPunctuationSymbols().Has(c);
}

// Returns an empty span when only trimmable punctuation is left from position on, which Analyse
// takes as its signal to stop. Otherwise the span holds at least one character and may start later
// than position.
CTavimoLexicalAnalyser::CSpan CTavimoLexicalAnalyser::trimPunctuation(int position) const {
  CSpan span = {position, position};
  int s = position;
  while (s < m_length && isTrimmable(m_text[s])) ++s;
  if (s >= m_length) return span;
  int e = m_length;
  while (e > s + 1 && isTrimmable(m_text[e - 1])) --e;
  span.start = s;
  span.end = e;
  return span;
}

// Lists candidate spans from the tightest outward: w skips leading marks, the starts go back from
// w to start, and for each start the shortest end comes first. If the full stop and comma are
// attachable and the letters are inner characters, "cat.," gives the ends 5, 4 and 3, and so the
// spans 0-3, 0-4 and 0-5.
void CTavimoLexicalAnalyser::getWordSpans(int start, int end, Zent::CArray<CSpan>& spans) const {
  spans.RemoveAll();
  int w = start;
  while (w < end && !m_sets->innerWordCharacters.Has(m_text[w]) &&
         (m_sets->attachablePunctuation.Has(m_text[w]) || m_sets->wordPrefixCharacters.Has(m_text[w])))
    ++w;

  // Candidate ends, the largest first.
  int ends[LexicalChunkMaxLength + 1];
  int endCount = 0;
  ends[endCount++] = end;
  if (w < end - 1) {
    for (int j = end - 1; j > w; --j) {
      wchar_t c = m_text[j];
      bool mayEnd = m_sets->wordSuffixCharacters.Has(c) || m_sets->attachablePunctuation.Has(c);
      // A cut before a hyphen mark is allowed only where the mark is the last character. With both
      // marks attachable, "cat" is tried for "cat-" but not for "cat-.".
      if (mayEnd && !(j < end - 1 && isHyphenMark(c))) ends[endCount++] = j;
      // The scan from the right stops at the first inner character, so marks between letters never
      // give an end: "a.b" is tried only whole.
      if (m_sets->innerWordCharacters.Has(c)) break;
    }
  }
  for (int i = w; i >= start; --i) {
    for (int k = endCount - 1; k >= 0; --k) {
      if (ends[k] <= i) continue;
      CSpan span = {i, ends[k]};
      spans.Add(span);
    }
  }
}

// Takes the first candidate that has forms, which by the order of getWordSpans is the tightest
// one. The token is written only on success.
bool CTavimoLexicalAnalyser::findForm(int start, int end, CLexicalToken& token) {
  ZENT_ASSERT(end > start);
  Zent::CArray<CSpan> spans;
  getWordSpans(start, end, spans);
  CFormArray forms;
  wchar_t word[LexicalChunkMaxLength + 1];
  for (int k = 0; k < spans.GetSize(); ++k) {
    int length = spans[k].end - spans[k].start;
    const wchar_t* text = m_text + spans[k].start;
    bool inner = false;
    for (int i = 0; i < length && !inner; ++i) inner = m_sets->innerWordCharacters.Has(text[i]);
    if (!inner) continue;
    for (int i = 0; i < length; ++i) word[i] = text[i];
    word[length] = 0;
    forms.RemoveAll();
    AskLexicalForms(*m_processor, word, m_flags, forms);
    if (forms.GetSize() > 0) {
      token.kind = TK_Word;
      token.processor = m_processor;
      token.start = m_leadingBlanks + spans[k].start;
      token.length = length;
      token.forms = forms;
      return true;
    }
  }
  return false;
}

// The neighbours of an attachable run decide its kind. Between two words it needs characters that
// are all both suffixes and prefixes to be TK_Punctuator; with a word only after it, all prefixes;
// with a word only before it, all suffixes. A run that fails its test becomes TK_OtherPunctuator.
// With no word on either side, being attachable is enough.
void CTavimoLexicalAnalyser::addNonWordToken(int position, int length, bool afterWord, bool beforeWord) {
  const wchar_t* run = m_text + position;
  bool p = allIn(m_sets->attachablePunctuation, run, length);
  bool s = allIn(m_sets->suffixCharacters, run, length);
  bool pr = allIn(m_sets->prefixCharacters, run, length);
  int kind;
  if (beforeWord) {
    if (!p) return;
    if (afterWord ? (s && pr) : pr) {
      kind = TK_Punctuator;
    } else {
      kind = TK_OtherPunctuator;
    }
  } else if (!p) {
    kind = TK_Text;
  } else if (afterWord && !s) {
    kind = TK_OtherPunctuator;
  } else {
    kind = TK_Punctuator;
  }
  CLexicalToken token;
  token.kind = kind;
  if (kind != TK_Text) token.processor = m_processor;
  token.start = m_leadingBlanks + position;
  token.length = length;
  m_tokens.Add(token);
}

// Each round that goes on moves p forward, since neither a found word nor a failed span is empty,
// so the loop ends.
void CTavimoLexicalAnalyser::Analyse(CLexicalTokenArray& tokens) {
  tokens.RemoveAll();
  m_tokens.RemoveAll();
  if (m_length == 0) return;
  int p = 0;
  bool afterWord = false;
  bool reachedEnd = false;
  for (;;) {
    CSpan span = trimPunctuation(p);
    if (span.end <= span.start) break;
    CLexicalToken word;
    if (findForm(span.start, span.end, word)) {
      int ws = word.start - m_leadingBlanks;
      if (ws > p) addNonWordToken(p, ws - p, afterWord, true);
      m_tokens.Add(word);
      p = ws + word.length;
      afterWord = true;
    } else {
      // The token starts at p and not at span.start, so marks trimmed off the front join the
      // unrecognised text.
      addNonWordToken(p, span.end - p, afterWord, false);
      p = span.end;
      afterWord = false;
    }
    if (p >= m_length) {
      reachedEnd = true;
      break;
    }
  }
  // Marks trimmed off the end are picked up here. If "zzz" has no forms and the exclamation mark
  // is trimmable, "zzz!" first gives a token for 0-3; trimming from 3 then returns an empty span,
  // and the mark becomes a token of its own.
  if (!reachedEnd && p < m_length) addNonWordToken(p, m_length - p, afterWord, false);
  m_tokens.CopyTo(tokens);
}

}  // namespace Morphology
