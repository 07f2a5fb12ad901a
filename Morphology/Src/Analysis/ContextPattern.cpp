/*
 * Presents a recognition request's spellings as numbered variants and tests whether a text fits
 * one, letting the text lack characters of the left-out set. The base class holds the languages,
 * that set and the masks built from it on demand; each derived class decides what an index stands
 * for: a request variant, one half of a variant split at a joining character, or a request variant
 * followed in the numbering by template-made words. GetVariant, m_variantCount and m_lastBlock
 * must therefore change together. The two-word pattern has no variants until Prepare runs, while
 * the template pattern builds its words in the constructor.
 */
#include "ContextPattern.h"

#include "Assert.h"
#include "FormCase.h"
#include "LanguageModel.h"
#include "ModelStorage.h"
#include "MorphoLanguages.h"
#include "Templates.h"
#include "Unicode.h"
#include "UnicodeSets.h"

namespace Morphology {

namespace {

// A negative symbol count is read as no positions, so loops and length comparisons can use the
// result directly.
int positionsOf(const CSpellingVariant& v) { return v.symbolCount > 0 ? v.symbolCount : 0; }

CPositionMask emptyMask() {
  CPositionMask m = {{0, 0, 0}};
  return m;
}

}  // namespace

int CPositionMask::Count() const {
  int n = 0;
  // Each pass clears the lowest set bit, so the inner loop runs once per set bit: binary 1100
  // becomes 1000, then 0, and adds 2.
  for (DWORD w : words)
    for (; w; w &= w - 1) ++n;
  return n;
}

// The list holds pointers into the model's block, not copies, so it must not outlive that data.
void GetModifierTemplates(const CMorphologicalLanguageModel& model, Zent::CArray<const BYTE*>& templates) {
  templates.SetSize(0);
  const CDataBlock& block = model.Block(SectionContextPatterns);
  DWORD size = block.GetSize();
  DWORD at = 0;
  while (at + ModifierStepsOffset <= size) {
    const BYTE* record = block.GetData() + at;
    int steps = ReadI16(record);
    // The sign is tested before the cast, since a negative count would turn into a huge DWORD. The
    // next record is found only through this step count, so the walk cannot resume after a bad
    // one; records already added stay in the list.
    if (steps < 0 || at + ModifierStepsOffset + static_cast<DWORD>(steps) * ModifierStepSize > size) return;
    for (int i = 0; i < steps; ++i)
      if (ReadU32(record + ModifierStepsOffset + i * ModifierStepSize) >= ModifierCount) return;
    templates.Add(record);
    at += ModifierStepsOffset + static_cast<DWORD>(steps) * ModifierStepSize;
  }
}

int GetModifierTemplateCaseType(const BYTE* modifierTemplate) { return ReadI16(modifierTemplate + 8); }

// The base pattern.

CMorphoContextPattern::CMorphoContextPattern(const CRecognitionRequest* request)
    : m_request(request), m_currentBlock(0), m_lastBlock(0), m_variantCount(0),
      m_unknown(static_cast<wchar_t>(::GetSymbol("UNKNOWN"))) {
  ZENT_ASSERT(request != 0);
  for (int i = 0; i < request->languageCount; ++i) {
    ILanguageProcessor* processor = request->languages[i]->GetLanguageProcessor();
    // A processor of another engine is added as null instead of being skipped, which keeps the
    // indexes of m_processors equal to those of the request's languages.
    m_processors.Add(Zent::CPtr<CLanguageData>(dynamic_cast<CLanguageData*>(processor)));
  }
  for (int i = 0; i < request->languageCount; ++i) {
    const Zent::CUnicodeSet* symbols = request->languages[i]->GetLeftOutSymbols();
    if (symbols) m_leftOut |= *symbols;
  }
  m_leftOut.Include(static_cast<wchar_t>(::GetSymbol("CARRY")));
}

CMorphoContextPattern::~CMorphoContextPattern() {}

void CMorphoContextPattern::PrepareForRecognizer(CInternalForm& form, Zent::CArray<Zent::CUnicodeString>& texts) {
  Zent::CArray<CWideWord> words;
  form.GetBodyInAllCases(words);
  for (int i = 0; i < words.GetSize(); ++i) texts.Add(Zent::CUnicodeString(words[i].GetText()));
}

// Only patterns with one word per variant override this; calling it on a two-word pattern ends in
// the assertion.
bool CMorphoContextPattern::HasVariant(const Zent::CUnicodeString&, int, Zent::CUnicodeString&) {
  ZENT_ASSERT_FAIL_AT("HasVariant", "Morphology/SRC/Engine/MorphoContextPattern", __LINE__);
  return false;
}

void CMorphoContextPattern::getSymbolMask(int index, CPositionMask& mask) {
  ZENT_ASSERT(index >= 0 && index < m_variantCount);
  const CSpellingVariant* v = GetVariant(index);
  if (!v) return;
  for (int j = 0; j < positionsOf(*v) && j < LeftOutMaskPositions; ++j) {
    for (const wchar_t* a = v->positions[j]; *a; ++a) {
      if (m_leftOut.Has(*a)) {
        mask.Set(j);
        break;
      }
    }
  }
}

const CPositionMask& CMorphoContextPattern::GetLeftOutMask(int index) {
  ZENT_ASSERT(index >= 0 && index < m_variantCount);
  // Masks are filled in index order up to the one asked for, so an entry's place in the array is
  // its variant number. Anything that renumbers the variants has to empty the array first.
  while (m_leftOutMasks.GetSize() <= index) {
    CPositionMask mask = emptyMask();
    getSymbolMask(m_leftOutMasks.GetSize(), mask);
    m_leftOutMasks.Add(mask);
  }
  return m_leftOutMasks[index];
}

bool CMorphoContextPattern::matches(const wchar_t* alternatives, wchar_t c) const {
  // The unknown symbol is a wildcard only as the first alternative; further down the list it
  // matches just itself. An empty list of alternatives otherwise matches nothing.
  if (alternatives[0] == m_unknown) return true;
  for (const wchar_t* a = alternatives; *a; ++a)
    if (*a == c) return true;
  return false;
}

// One word per variant.

CMorphoNormalContextPattern::CMorphoNormalContextPattern(const CRecognitionRequest* request)
    : CMorphoContextPattern(request) {
  m_variantCount = request->variantCount > 0 ? request->variantCount : 0;
  // 64 variants give last block 0 and 65 give 1. With no variants, -1 / 64 truncates to 0, so the
  // last block is never negative.
  m_lastBlock = (m_variantCount - 1) / PatternBlockSize;
}

const CSpellingVariant* CMorphoNormalContextPattern::GetVariant(int index) {
  if (index < 0 || index >= m_request->variantCount) return 0;
  return &m_request->variants[index];
}

bool CMorphoNormalContextPattern::HasVariant(const Zent::CUnicodeString& text, int index, Zent::CUnicodeString& out) {
  out = text;
  const CSpellingVariant* v = GetVariant(index);
  if (!v) return false;
  const CPositionMask& leftOut = GetLeftOutMask(index);
  int n = positionsOf(*v);
  int length = text.GetLength();
  // With no left-out position nothing can be dropped, so the lengths must be equal and a plain
  // comparison is enough.
  if (leftOut.IsEmpty()) {
    if (length != n) return false;
    for (int j = 0; j < n; ++j)
      if (!matches(v->positions[j], text[j])) return false;
    return true;
  }
  // A text longer than the variant cannot come from dropping characters.
  int diff = n - length;
  if (diff < 0) return false;
  int total = 0;
  for (int j = 0; j < n; ++j)
    if (leftOut.Has(j)) ++total;
  CPositionMask dropped = emptyMask();
  if (!leftOutSearch(*v, leftOut, text, 0, 0, 0, 0, diff, total, dropped)) return false;
  // The dropped characters go back in at their places, in increasing order
  // so that every later index stays aligned with the variant.
  for (int j = 0; j < n; ++j) {
    if (!dropped.Has(j)) continue;
    // The position may offer several characters; the first left-out one is restored. For a variant
    // a-b-c and the text abc, inserting at 1 gives a-bc, and inserting at 3 then gives a-b-c.
    for (const wchar_t* a = v->positions[j]; *a; ++a) {
      if (m_leftOut.Has(*a)) {
        out.Insert(a, 1, j);
        break;
      }
    }
  }
  return true;
}

// Backtracking match: i is the variant position, k the text index, d the drops made and s the
// left-out positions passed. Dropping is tried before keeping. For a-b-c against a-bc, diff is 1
// and total 2: dropping position 1 fails as b meets the hyphen, so the bit is cleared and the
// hyphen kept; dropping position 3 then lets c match and both run out together.
bool CMorphoNormalContextPattern::leftOutSearch(const CSpellingVariant& variant, const CPositionMask& leftOut,
                                                const Zent::CUnicodeString& text, int i, int k, int d, int s,
                                                int diff, int total, CPositionMask& dropped) const {
  int n = positionsOf(variant);
  int length = text.GetLength();
  for (;; ++i, ++k) {
    // Success only when the text is used up too.
    if (i == n) return k == length;
    bool isLeftOut = leftOut.Has(i);
    if (isLeftOut && diff > d) {
      dropped.Set(i);
      if (leftOutSearch(variant, leftOut, text, i + 1, k, d + 1, s + 1, diff, total, dropped)) return true;
      dropped.Clear(i);
    }
    if (k >= length || !matches(variant.positions[i], text[k])) return false;
    // Once this position is kept, total - s - 1 left-out positions remain for diff - d drops. With
    // diff 1, total 1 and nothing passed yet, 1 >= 1 ends the branch early.
    if (isLeftOut) {
      // The left-out positions still to come could not supply the drops.
      if (diff >= total + d - s) return false;
      ++s;
    }
  }
}

bool CMorphoNormalContextPattern::SetWordProperty(int index, BYTE bits) {
  // Index 3 in block 1 is variant 67. The array grows with zeros up to it, so variants passed over
  // have no properties.
  int g = index + m_currentBlock * PatternBlockSize;
  if (g < 0 || g >= m_variantCount) return false;
  while (m_wordProperties.GetSize() <= g) m_wordProperties.Add(0);
  m_wordProperties[g] |= bits;
  return true;
}

// A zero entry left by a gap clears the whole result, and with nothing recorded at all the result
// is 255, every bit set.
BYTE CMorphoNormalContextPattern::GetCommonWordProperties() const {
  BYTE all = 255;
  for (int i = 0; i < m_wordProperties.GetSize(); ++i) all &= m_wordProperties[i];
  return all;
}

BYTE CMorphoNormalContextPattern::GetAnyWordProperties() const {
  BYTE any = 0;
  for (int i = 0; i < m_wordProperties.GetSize(); ++i) any |= m_wordProperties[i];
  return any;
}

// Two words per variant.

CMorphoBiNormalContextPattern::CMorphoBiNormalContextPattern(const CRecognitionRequest* request)
    : CMorphoContextPattern(request), m_prepared(false) {}

void CMorphoBiNormalContextPattern::Prepare(const Zent::CUnicodeSet& joining) {
  m_prepared = false;
  m_joining.SetSize(0);
  m_splits.SetSize(0);
  // The masks are stored by variant number, and the splits about to be made give those numbers new
  // meanings.
  m_leftOutMasks.SetSize(0);
  for (int v = 0; v < m_request->variantCount; ++v) {
    const CSpellingVariant& variant = m_request->variants[v];
    int n = positionsOf(variant);
    for (int p = 0; p < n; ++p) {
      int start = m_joining.GetSize();
      for (const wchar_t* a = variant.positions[p]; *a; ++a)
        if (joining.Has(*a)) m_joining.Add(*a);
      if (m_joining.GetSize() == start) continue;
      if (p == 0 || p == n - 1) {
        m_joining.SetSize(start);  // a word cannot be empty
        continue;
      }
      // The terminator closes this split's run. The split stores an offset, not a pointer, because
      // m_joining is still growing.
      m_joining.Add(0);
      CWordSplit split;
      split.first.symbolCount = p;
      split.first.positions = variant.positions;
      // Both halves share the request's position arrays, leaving out the joining position. For
      // ab-cd, p is 2: the first word has positions 0 and 1, the second starts at 3 with 2
      // positions.
      split.second.symbolCount = n - p - 1;
      split.second.positions = variant.positions + p + 1;
      split.runOffset = start;
      split.sourceVariant = v;
      m_splits.Add(split);
    }
  }
  m_variantCount = 2 * m_splits.GetSize();
  m_lastBlock = (m_variantCount - 1) / PatternBlockSize;
  m_prepared = true;
}

const CSpellingVariant* CMorphoBiNormalContextPattern::GetVariant(int index) {
  int splits = m_splits.GetSize();
  if (index < 0 || index >= 2 * splits) return 0;
  // With 3 splits, indexes 1 and 4 are the two words of split 1. The pointer refers into m_splits
  // and is good only until the next Prepare.
  return index < splits ? &m_splits[index].first : &m_splits[index - splits].second;
}

// Spellings made by the model's modifier templates.

CContextWordPattern::CContextWordPattern(const CRecognitionRequest* request)
    : CMorphoNormalContextPattern(request), m_hasCapitalsTemplates(false), m_wordsInitialized(false) {
  // Each early return leaves a plain normal pattern with no added words, already given its counts
  // by the base constructor.
  if (m_processors.GetSize() != 1) return;
  CLanguageData* processor = m_processors[0].operator->();
  if (processor->HasNoDictionary()) return;
  m_processor = processor;
  const CMorphologicalLanguageModel* model = processor->GetModel();
  if (!model) return;
  Zent::CArray<const BYTE*> templates;
  GetModifierTemplates(*model, templates);
  if (templates.IsEmpty()) return;
  for (int t = 0; t < templates.GetSize(); ++t)
    if (GetModifierTemplateCaseType(templates[t]) == CaseTypeAllCapitals) m_hasCapitalsTemplates = true;
  // The capitals set and the flag must be ready before addContextWords, which reads both. Left-out
  // characters are included so that they do not stop a word from counting as all capitals.
  m_capitals = m_leftOut;
  m_capitals |= ::GetCharacterSetByKind(2);  // the upper-case letters
  for (int v = 0; v < request->variantCount; ++v) addContextWords(v, templates);
  initWords();
  m_variantCount = request->variantCount + m_added.GetSize();
  m_lastBlock = (m_variantCount - 1) / PatternBlockSize;
}

// Adds at most one word per request variant: the first template that applies wins, so the order of
// the templates in the model matters.
void CContextWordPattern::addContextWords(int v, const Zent::CArray<const BYTE*>& templates) {
  const CSpellingVariant& variant = m_request->variants[v];
  int n = positionsOf(variant);
  if (n > MaximumVariantPositions) return;
  Zent::CUnicodeString first;
  // Only the first alternative of a position enters the base word; a position without alternatives
  // adds no character.
  for (int j = 0; j < n; ++j) first.Append(variant.positions[j], variant.positions[j][0] ? 1 : 0);
  Zent::CUnicodeString lower = ::MakeLower(first, m_processor->GetLanguageId(), CaseModeWhole);
  CWideWord base(lower.GetText(), lower.GetLength());
  // The base word is lower-cased, so whether capitals are possible has to be read from the variant
  // itself: every position must offer an upper-case or left-out character.
  bool capitalisable = m_hasCapitalsTemplates;
  for (int j = 0; j < n && capitalisable; ++j) {
    bool found = false;
    for (const wchar_t* a = variant.positions[j]; *a && !found; ++a) found = m_capitals.Has(*a);
    capitalisable = found;
  }
  Zent::CArray<DWORD> candidate;
  for (int j = 0; j < base.GetTextLength(); ++j) candidate.Add(static_cast<DWORD>(base[j]));
  for (int t = 0; t < templates.GetSize(); ++t) {
    int caseType = GetModifierTemplateCaseType(templates[t]);
    if (caseType == CaseTypeAllCapitals && !capitalisable) continue;
    if (!ApplyModifiers(templates[t], candidate)) continue;
    CWideWord word;
    for (int j = 0; j < candidate.GetSize(); ++j) {
      wchar_t c = static_cast<wchar_t>(candidate[j]);
      word.Append(&c, 1);
    }
    addWord(v, word, base, caseType);
    return;
  }
}

void CContextWordPattern::addWord(int v, const CWideWord& word, const CWideWord& base, int caseType) {
  ZENT_ASSERT(!m_wordsInitialized);
  CContextWordVariant added;
  added.variant.symbolCount = word.GetTextLength();
  added.variant.positions = 0;
  added.sourceVariant = v;
  // Each character takes two pool slots, itself and a zero, so that it reads as a list of one
  // alternative. After a three-letter word the next offset is 6.
  added.poolOffset = m_pool.GetSize();
  added.baseWord = base;
  added.caseType = caseType;
  m_added.Add(added);
  for (int j = 0; j < word.GetTextLength(); ++j) {
    m_pool.Add(word[j]);
    m_pool.Add(0);
  }
}

void CContextWordPattern::initWords() {
  // Every character of the pool is one position's only alternative; the
  // pool and the pointers are complete before any address is taken.
  m_positionLists.SetSize(0);
  for (int i = 0; i < m_pool.GetSize(); i += 2) m_positionLists.Add(m_pool.GetData() + i);
  for (int a = 0; a < m_added.GetSize(); ++a) {
    ZENT_ASSERT(m_added[a].variant.positions == 0);
    // Halving the offset turns pool slots into position lists: offset 6 is list 3. Adding words
    // after this could leave these pointers dangling, hence the assertion in addWord.
    m_added[a].variant.positions = m_positionLists.GetData() + m_added[a].poolOffset / 2;
  }
  m_wordsInitialized = true;
}

const CSpellingVariant* CContextWordPattern::GetVariant(int index) {
  int requestCount = m_request->variantCount;
  if (index >= 0 && index < requestCount) return &m_request->variants[index];
  int a = index - requestCount;
  if (a < 0 || a >= m_added.GetSize()) return 0;
  return &m_added[a].variant;
}

// Texts for a template-made word come from its stored base word and the template's case type, not
// from the form's own body. Such an index exists only if the constructor got past its checks, so
// m_processor is set here.
void CContextWordPattern::PrepareForRecognizer(CInternalForm& form, Zent::CArray<Zent::CUnicodeString>& texts) {
  int requestCount = m_request->variantCount;
  if (form.GetVariantIndex() < requestCount) {
    CMorphoContextPattern::PrepareForRecognizer(form, texts);
    return;
  }
  ZENT_ASSERT(form.GetVariantIndex() < m_variantCount);
  // The entry is looked up before the form's index is overwritten. A second call for the same form
  // would see a request variant and take the base path.
  const CContextWordVariant& added = m_added[form.GetVariantIndex() - requestCount];
  // Reported for the request variant the word was made from.
  form.SetVariantIndex(added.sourceVariant);
  ZENT_ASSERT(added.caseType <= CaseTypeAllCapitals);
  DWORD none[3] = {0, 0, 0};
  CFormCase caseInfo(added.baseWord.GetText(), added.baseWord.GetTextLength(), added.caseType, none);
  Zent::CArray<CWideWord> words;
  LANGID language = m_processor->GetLanguageId();
  caseInfo.ConvertBodyToAllCases(language, added.baseWord.GetText(), words, m_processor->GetLanguageFlag() != 0,
                                 language == RussianLanguageId);
  for (int i = 0; i < words.GetSize(); ++i) texts.Add(Zent::CUnicodeString(words[i].GetText()));
}

}  // namespace Morphology
