/*
 * Finds the dictionary, cache, number and Universal forms for one block of spelling variants,
 * giving each variant one bit of a 64-bit mask. A full search builds the template backward to
 * collect the inflexions that fit the word ends, resets it, then builds it forward and joins stems
 * to those inflexions. The filters of the walks hand their leaves back to the matcher, which
 * checks lengths, makes the forms and passes them through addFoundForm. That method keeps the
 * masks that decide which later sources are still searched. For two-word patterns the forms of all
 * blocks are gathered first and then paired by split.
 */
#include "TemplateMatcher.h"

#include "Assert.h"
#include "CacheDictionary.h"
#include "DictionaryForm.h"
#include "DictionaryWalk.h"
#include "Languages.h"
#include "Map.h"
#include "MorphoLanguages.h"
#include "QuickSort.h"
#include "Unicode.h"

namespace Morphology {

namespace {

const ULONGLONG AllVariants = ~0ull;

// Each round clears the lowest set bit, so the loop runs once per set bit: 1011 becomes 1010,
// 1000, 0 and gives 3.
int bitCount(ULONGLONG mask) {
  int n = 0;
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// The mask narrowed by the template over the word's characters from
// position from on.
bool narrow(const CTemplateArray& positions, ULONGLONG& mask, const CGString& word, int from) {
  // A position beyond the template yields 0, so a dictionary word longer than the longest variant
  // empties the mask and its branch is left.
  for (int j = from; j < word.GetLength() && mask; ++j) mask &= CTemplate::GetMask(positions, j, word[j]);
  return mask != 0;
}

// Gathers the inflexions whose characters fit the ends of the variants. It relies on the backward
// template, where position 0 holds the last character of a variant.
class CInflexionFilter : public CUnfilteredAction {
 public:
  explicit CInflexionFilter(CTemplateMatcher& matcher) : m_matcher(matcher) {}
  bool Enter(ULONGLONG& mask, const CGString& word, int from) {
    return narrow(m_matcher.GetTemplate(), mask, word, from);
  }
  void operator()(const CDictionaryLeaf& leaf) {
    // The inflexion's record is read from the attributes of stem 0 of the leaf. The length of the
    // leaf's word is kept beside it because the stem walk later needs it to check the total
    // length.
    CStem stem = CPrefixSearchResult(&leaf.part, leaf.position, leaf.word, leaf.data, leaf.block).GetStem(0);
    const CStemAttributes& a = stem.GetAttributes();
    CInflexionMatch match = {leaf.mask, leaf.word.GetLength(), {a.id0, a.id1, a.id2}};
    m_matcher.addInflexion(match);
  }

 private:
  CTemplateMatcher& m_matcher;
};

// Joins each stem the walk reaches with the inflexions already collected, so the inflexion list
// must be filled before the walk starts. The list is held by reference and must not change during
// the walk.
class CStemDictFilter : public CUnfilteredAction {
 public:
  CStemDictFilter(CTemplateMatcher& matcher, CLanguageData* processor, int kind,
                  const Zent::CFastArray<CInflexionMatch, 64>& inflexions)
      : m_matcher(matcher), m_model(0), m_kind(kind), m_inflexions(inflexions) {
    ZENT_ASSERT(processor != 0);
    m_model = processor->GetModel();
  }
  bool Enter(ULONGLONG& mask, const CGString& word, int from) {
    return narrow(m_matcher.GetTemplate(), mask, word, from);
  }
  void operator()(const CDictionaryLeaf& leaf) {
    CPrefixSearchResult result(&leaf.part, leaf.position, leaf.word, leaf.data, leaf.block);
    for (int i = 0; i < result.GetStemCount(); ++i) {
      CStem stem = result.GetStem(i);
      for (int e = 0; e < m_inflexions.GetSize(); ++e) {
        const CInflexionMatch& inflexion = m_inflexions[e];
        // The cheap test comes first: stem and inflexion must share at least one variant. With
        // masks 0110 and 0011 they share bit 1; with 0100 and 0011 they share none and the model
        // is not asked.
        if (!(inflexion.mask & leaf.mask)) continue;
        // Fitting letters are not enough, as the model must also allow this inflexion for the
        // stem. Without a model this check is skipped and the letters alone decide.
        if (m_model && !stem.HasInflexion(*m_model, inflexion.words[0])) continue;
        m_matcher.addSucceededForm(stem, m_kind, leaf.mask, inflexion);
      }
    }
  }

 private:
  CTemplateMatcher& m_matcher;
  const CMorphologicalLanguageModel* m_model;
  int m_kind;
  const Zent::CFastArray<CInflexionMatch, 64>& m_inflexions;
};

// Takes the stems of the Universal dictionary without any inflexion, so the collected inflexion
// list plays no part here.
class CUniversalDictFilter : public CUnfilteredAction {
 public:
  CUniversalDictFilter(CTemplateMatcher& matcher, CLanguageData* universal)
      : m_matcher(matcher), m_universal(universal) {
    ZENT_ASSERT(universal != 0 && universal->GetModel() != 0);
  }
  bool Enter(ULONGLONG& mask, const CGString& word, int from) {
    return narrow(m_matcher.GetTemplate(), mask, word, from);
  }
  void operator()(const CDictionaryLeaf& leaf) {
    CPrefixSearchResult result(&leaf.part, leaf.position, leaf.word, leaf.data, leaf.block);
    for (int i = 0; i < result.GetStemCount(); ++i) m_matcher.addUniversalForm(*m_universal, result.GetStem(i), leaf.mask);
  }

 private:
  CTemplateMatcher& m_matcher;
  CLanguageData* m_universal;
};

// Descending inflexion ids.
struct CInflexionOrder {
  static int Compare(const CInflexionMatch& a, const CInflexionMatch& b) {
    // Bit 31 is a flag and not part of the id, so 0x80000005 and 5 compare as equal and are later
    // merged into one entry.
    DWORD x = a.words[0] & 0x7FFFFFFF, y = b.words[0] & 0x7FFFFFFF;
    return x > y ? -1 : (x < y ? 1 : 0);
  }
};

}  // namespace

bool shareLetters(const Zent::CUnicodeSet& a, const Zent::CUnicodeSet& b) {
  // The 64 pages of 1024 characters cover the 65536 values of a 16-bit character. A page missing
  // from either set cannot hold a common character and is skipped without looking at its
  // characters.
  for (int page = 0; page < 64; ++page) {
    if (!a.IsPagePresent(page) || !b.IsPagePresent(page)) continue;
    for (int c = page * 1024; c < (page + 1) * 1024; ++c)
      if (a.Has(static_cast<wchar_t>(c)) && b.Has(static_cast<wchar_t>(c))) return true;
  }
  return false;
}

// The template.

ULONGLONG CTemplate::GetMask(const CTemplateArray& positions, int position, WORD symbol) {
  if (position < 0 || position >= positions.GetSize()) return 0;
  const CTemplatePosition& p = positions[position];
  // Variants that accept any character here start with their bits set, whether or not the symbol
  // has an entry of its own.
  ULONGLONG mask = p.any;
  for (int i = 0; i < p.symbols.GetSize(); ++i) {
    if (p.symbols[i].symbol == symbol) {
      mask |= p.symbols[i].mask;
      // Stopping at the first hit is enough because AddSymbols keeps one entry per symbol and
      // merges later masks into it.
      break;
    }
  }
  return mask;
}

bool CTemplate::AddSymbols(CTemplateArray& positions, int position, const wchar_t* alternatives, UINT mode,
                           LANGID language, ULONGLONG mask) {
  while (positions.GetSize() <= position) positions.Add(CTemplatePosition());
  // The array has been grown by now even if the alternatives turn out to be empty, so the
  // reference stays valid for the rest of the call.
  CTemplatePosition& p = positions[position];
  if (!alternatives || !alternatives[0]) return false;
  const wchar_t unknown = static_cast<wchar_t>(::GetSymbol("UNKNOWN"));
  bool entered = false;
  for (const wchar_t* a = alternatives; *a; ++a) {
    if (*a == unknown) {
      // An unknown character makes the position open to the variant, so the remaining alternatives
      // could add nothing. Those entered before it stay in the list.
      p.any |= mask;
      return true;
    }
    // Symbols are stored in the converted form with the case mode of their place in the word. A
    // caller of GetMask must convert its character in the same way or it will not match.
    DWORD symbol = static_cast<DWORD>(ConvertToLowerCase(*a, language, mode)) & 0xFFFF;
    // A character that converts to 0 has no dictionary symbol and is passed over; the position
    // fails only if no alternative remains.
    if (symbol == 0) continue;
    entered = true;
    int i = 0;
    while (i < p.symbols.GetSize() && p.symbols[i].symbol != symbol) ++i;
    if (i < p.symbols.GetSize()) {
      p.symbols[i].mask |= mask;
    } else {
      CSymbolMask entry = {symbol, 0, mask};
      p.symbols.Add(entry);
    }
  }
  return entered;
}

// The matcher.

CTemplateMatcher::CTemplateMatcher(CMorphoContextPattern* pattern, CTemplateArray* positions,
                                   CInternalFormArray* forms, CLanguageData* processor)
    : m_pattern(pattern), m_template(positions), m_forms(forms), m_processor(processor),
      m_language(processor ? processor->GetLanguageId() : 0), m_blockVariantCount(0), m_minimumLength(0),
      m_maximumLength(0), m_initialized(false), m_forward(true), m_lowerCaseStemMask(0), m_foundMask(0),
      m_languageFlag(processor && processor->GetLanguageFlag() != 0), m_factoryFlag(true) {}

CTemplateMatcher::~CTemplateMatcher() {}

bool CTemplateMatcher::variantExists(int g) { return g < m_pattern->GetVariantCount() && m_pattern->GetVariant(g); }

bool CTemplateMatcher::isComplete(ULONGLONG mask) const { return bitCount(mask) == m_blockVariantCount; }

// Enters one variant under its bit. The variable scan runs ahead of p over the left-out
// characters, and dropped counts those met so far. With five characters and character 1 left out,
// positions 0 to 4 take characters 0, 1-2, 2-3, 3-4 and 4. Both the full word and the word without
// character 1 therefore fit.
void CTemplateMatcher::addVariant(const CSpellingVariant& variant, int bit, const CPositionMask& leftOut,
                                  bool forward, bool& added, int& dropped) {
  int n = variant.symbolCount;
  added = true;
  dropped = 0;
  int scan = 0;
  for (int p = 0; p < n; ++p) {
    // After d left-out characters a position also takes the characters up
    // to d places further on: a word may lack some of them.
    while (scan < n && leftOut.Has(forward ? scan : n - 1 - scan)) {
      ++dropped;
      ++scan;
    }
    if (scan < n) ++scan;
    // The reach is capped so that p + t stays within the variant: at the last position it is 0
    // however many characters were dropped.
    int m = dropped < n - p - 1 ? dropped : n - p - 1;
    bool outcome = true;
    for (int t = 0; t <= m; ++t) {
      int x = forward ? p + t : n - 1 - p - t;
      // The case mode follows the character's place in the word, not its template position, so a
      // backward template still treats the last character as last. In a one-letter word the
      // character is both first and last.
      UINT mode = (x == 0 ? CaseModeFirst : 0) | (x == n - 1 ? CaseModeLast : 0);
      if (!CTemplate::AddSymbols(*m_template, p, variant.positions[x], mode, m_language, 1ull << bit)) outcome = false;
    }
    // One character without a dictionary symbol rules the variant out as added, and its remaining
    // positions are not entered.
    if (!outcome) {
      added = false;
      return;
    }
  }
}

// Enters the variants of the current block, bit i standing for the i-th of them, and sets the
// length range that the cache search uses. It succeeds if at least one variant could be entered
// whole.
bool CTemplateMatcher::initializeTemplate(bool forward) {
  ZENT_ASSERT_AT(m_language != 0, "initializeTemplate", "Morphology/Src/Engine/TemplateMatcher", __LINE__);
  m_minimumLength = MaximumVariantPositions;
  m_maximumLength = 0;
  bool result = false;
  int i = 0;
  for (; i < PatternBlockSize; ++i) {
    int g = i + m_pattern->GetCurrentBlock() * PatternBlockSize;
    if (g >= m_pattern->GetVariantCount()) break;
    const CSpellingVariant* variant = m_pattern->GetVariant(g);
    if (!variant) break;
    int n = variant->symbolCount;
    // A variant that is too long gets no bits in the template but still counts in the block. Such
    // a block cannot become complete, so its later sources are searched as well.
    if (n > MaximumVariantPositions) continue;
    bool added = false;
    int dropped = 0;
    addVariant(*variant, i, m_pattern->GetLeftOutMask(g), forward, added, dropped);
    result = result || added;
    // The shortest word a variant can match lacks its left-out characters: six characters with one
    // left out give 5.
    if (n - dropped < m_minimumLength) m_minimumLength = n - dropped;
    if (n > m_maximumLength) m_maximumLength = n;
  }
  m_blockVariantCount = i;
  if (m_minimumLength < 1) m_minimumLength = 1;
  return result;
}

bool CTemplateMatcher::InitializeTemplateForward() {
  ZENT_ASSERT_AT(!m_initialized, "InitializeTemplateForward", "Morphology/SRC/Engine/TemplateMatcher", __LINE__);
  if (initializeTemplate(true)) {
    m_initialized = true;
    m_forward = true;
    return true;
  }
  m_template->RemoveAll();
  return false;
}

// Used for the inflexion walk. On failure m_initialized stays false and the template is emptied,
// so the matcher can be set up again for another block.
bool CTemplateMatcher::InitializeTemplateBackward() {
  ZENT_ASSERT_AT(!m_initialized, "InitializeTemplateBackward", "Morphology/SRC/Engine/TemplateMatcher", 173);
  if (initializeTemplate(false)) {
    m_initialized = true;
    m_forward = false;
    return true;
  }
  m_blockVariantCount = 0;
  m_template->RemoveAll();
  m_foundMask = m_lowerCaseStemMask = 0;
  return false;
}

// Starts the list afresh with an entry of length 0 that fits every variant. It lets a stem stand
// as a whole word, and it is the sole entry when no reverse inflexions are read.
void CTemplateMatcher::addEmptyInflexion() {
  m_inflexions.SetSize(0);
  CInflexionMatch empty = {AllVariants, 0, {0, 0, 0xFFFFFFFF}};
  m_inflexions.Add(empty);
}

void CTemplateMatcher::FillInflexionsArray() {
  ZENT_ASSERT(m_initialized && !m_forward && !m_processor.IsNull());
  addEmptyInflexion();
  const CDictionaryPart* part = m_processor->GetPart(DT_ReverseInflexions);
  if (!part) return;
  CInflexionFilter filter(*this);
  CRecursiveDictionaryIterator<CInflexionFilter>::Process(*part, m_processor->GetModel(), filter);
  // Bounded at both ends: a pivot that is the largest of its range stops
  // the upward scan at the range's end.
  Zent::QuickSortBy<CInflexionMatch, CInflexionOrder>(m_inflexions.GetData(), m_inflexions.GetSize());
  // Entries with equal ids are neighbours after the sort and are merged into the lower index by
  // joining their masks, 01 and 10 giving 11. Going from the end keeps the deletions from shifting
  // entries still to be visited.
  for (int i = m_inflexions.GetSize() - 1; i >= 1; --i) {
    if (CInflexionOrder::Compare(m_inflexions[i], m_inflexions[i - 1]) != 0) continue;
    m_inflexions[i - 1].mask |= m_inflexions[i].mask;
    m_inflexions.DeleteAt(i, 1);
  }
}

// Needs the forward template and a filled inflexion list, from either FillInflexionsArray or
// addEmptyInflexion. A language without this part simply adds no forms.
void CTemplateMatcher::ProcessStemDictionary(int kind) {
  ZENT_ASSERT(m_initialized && m_forward && !m_processor.IsNull());
  ZENT_ASSERT(kind >= DT_FrequentForms && kind <= DT_Extension);
  const CDictionaryPart* part = m_processor->GetPart(kind);
  if (!part) return;
  CStemDictFilter filter(*this, m_processor.Get(), kind, m_inflexions);
  CRecursiveDictionaryIterator<CStemDictFilter>::Process(*part, m_processor->GetModel(), filter);
}

void CTemplateMatcher::addSucceededForm(const CStem& stem, int kind, ULONGLONG mask,
                                        const CInflexionMatch& inflexion) {
  ZENT_ASSERT(!m_processor.IsNull());
  // Only variants that accept both the stem at their beginning and the inflexion at their end
  // remain.
  mask &= inflexion.mask;
  CInflexionTriple triple = {inflexion.words[0], inflexion.words[1], inflexion.words[2]};
  for (int i = 0; i < PatternBlockSize; ++i) {
    if (!(mask >> i & 1)) continue;
    // Turns the bit into a variant index of the whole pattern: with blocks of 64, bit 3 of block 2
    // is variant 131.
    int g = i + m_pattern->GetCurrentBlock() * PatternBlockSize;
    if (!variantExists(g)) continue;
    int length = stem.GetText().GetLength() + inflexion.length;
    int n = m_pattern->GetVariant(g)->symbolCount;
    int d = m_pattern->GetLeftOutMask(g).Count();
    // The two walks check the beginning and the end separately, so only the length shows that they
    // meet. For seven characters with one left out, a stem of 4 with an inflexion of 2 passes,
    // while 3 with 2 leaves a gap and is refused.
    if (length < n - d || length > n) continue;
    // Forms are made anew for each variant because each form carries a single variant index.
    CDictionaryFormFactory factory(m_processor.Get(), stem, triple, kind, m_factoryFlag, -1);
    CInternalFormArray made;
    factory.CreateForms(made);
    for (int f = 0; f < made.GetSize(); ++f) {
      made[f]->SetVariantIndex(g);
      addFoundForm(made[f].Get());
    }
  }
}

// Follows addSucceededForm, but with the empty inflexion and with the Universal language's own
// data given to the factory.
void CTemplateMatcher::addUniversalForm(CLanguageData& universal, const CStem& stem, ULONGLONG mask) {
  for (int i = 0; i < PatternBlockSize; ++i) {
    if (!(mask >> i & 1)) continue;
    int g = i + m_pattern->GetCurrentBlock() * PatternBlockSize;
    if (!variantExists(g)) continue;
    // The stem is the whole word.
    int length = stem.GetText().GetLength();
    int n = m_pattern->GetVariant(g)->symbolCount;
    int d = m_pattern->GetLeftOutMask(g).Count();
    if (length < n - d || length > n) continue;
    CDictionaryFormFactory factory(&universal, stem, EmptyInflexion(), DT_Core1, false, -1);
    CInternalFormArray made;
    factory.CreateForms(made);
    for (int f = 0; f < made.GetSize(); ++f) {
      made[f]->SetVariantIndex(g);
      addFoundForm(made[f].Get());
    }
  }
}

// The template stays that of the current language, while the part and the model of the walk come
// from the Universal data. It is left out quietly when that data is absent or the language has no
// dictionary.
void CTemplateMatcher::ProcessUniversalDictionary() {
  ZENT_ASSERT(m_initialized && m_forward && !m_processor.IsNull());
  Zent::CPtr<CLanguageData> universal(CLanguageData::GetUniversalData());
  if (universal.IsNull()) return;
  // A language with no letter of the Universal language never walks it.
  if (!shareLetters(UniversalLetters, m_processor->GetAlphabet())) return;
  if (m_processor->HasNoDictionary()) return;
  const CDictionaryPart* part = universal->GetPart(DT_Core1);
  ZENT_ASSERT(part != 0);
  CUniversalDictFilter filter(*this, universal.Get());
  CRecursiveDictionaryIterator<CUniversalDictFilter>::Process(*part, universal->GetModel(), filter);
}

void CTemplateMatcher::ProcessCacheDictionary() {
  CCacheDictionary* cache = dynamic_cast<CCacheDictionary*>(m_pattern->GetCacheDictionary());
  if (!cache) return;
  // Buckets are kept by word length, so only lengths that some variant of the block can have are
  // opened, up to the longest length the cache search covers.
  int longest = m_maximumLength < CacheLongestWord ? m_maximumLength : CacheLongestWord;
  for (int length = m_minimumLength; length <= longest; ++length) {
    const Zent::CArray<CCacheEntry>& bucket = cache->GetBucket(length);
    for (int e = 0; e < bucket.GetSize(); ++e) {
      const CCacheEntry& entry = bucket[e];
      if ((entry.language & 0xFFFF) != m_language) continue;
      CDictWord word;
      if (!ConvertToDictWord(entry.text.GetText(), m_language, word)) continue;
      ULONGLONG mask = AllVariants;
      // The cache has no walk, so each entry is read against the template here, starting from all
      // variants just as a walk would.
      for (int j = 0; j < word.GetTextLength() && mask; ++j) mask &= CTemplate::GetMask(*m_template, j, word[j]);
      for (int i = 0; i < PatternBlockSize && mask; ++i) {
        if (!(mask >> i & 1)) continue;
        int g = i + m_pattern->GetCurrentBlock() * PatternBlockSize;
        // A cached word must have exactly as many characters as the variant; left-out characters
        // get no allowance here, unlike in the dictionary searches.
        if (!variantExists(g) || m_pattern->GetVariant(g)->symbolCount != entry.text.GetTextLength()) continue;
        Zent::CPtr<CCacheForm> form(new CCacheForm(entry));
        form->SetVariantIndex(g);
        addFoundForm(form.Get());
      }
    }
  }
}

// Reads the alternatives of the variants directly and uses neither the template nor the
// inflexions. It can therefore run without any initialisation, which runBlock relies on.
void CTemplateMatcher::ProcessNumbers() {
  if (!(m_pattern->GetRequest().flags & RecognitionFlagNumbers)) return;
  const Zent::CUnicodeSet& digits = LangInfo::GetDigits(m_language);
  const Zent::CUnicodeSet& prefixes = LangInfo::GetNumberPrefixes(m_language);
  const Zent::CUnicodeSet& suffixes = LangInfo::GetNumberSuffixes(m_language);
  const wchar_t unknown = static_cast<wchar_t>(::GetSymbol("UNKNOWN"));
  for (int i = 0; i < PatternBlockSize; ++i) {
    int g = i + m_pattern->GetCurrentBlock() * PatternBlockSize;
    if (g >= m_pattern->GetVariantCount()) break;
    const CSpellingVariant* variant = m_pattern->GetVariant(g);
    if (!variant) break;
    int n = variant->symbolCount;
    CWideWord text;
    bool whole = n > 0;
    for (int j = 0; j < n && whole; ++j) {
      const wchar_t* list = variant->positions[j];
      whole = list[0] != 0 && list[0] != unknown;
      wchar_t chosen = 0;
      for (const wchar_t* a = list; whole && *a && !chosen; ++a) {
        // The first alternative that suits a number is taken. Inside a word, alternatives O and 0
        // give 0 if only 0 is a digit; prefix signs count at the first position and suffix signs
        // at the last.
        if (digits.Has(*a) || (j == 0 && prefixes.Has(*a)) || (j == n - 1 && suffixes.Has(*a))) chosen = *a;
      }
      // One position without a suitable character rejects the whole variant, so a number form
      // covers every character.
      if (!chosen) whole = false;
      else text.Append(&chosen, 1);
    }
    if (!whole) continue;
    Zent::CPtr<CNumberForm> form(new CNumberForm(text.GetText(), CaseCodeNone, m_language));
    form->SetVariantIndex(g);
    addFoundForm(form.Get());
  }
}

void CTemplateMatcher::addFoundForm(CInternalForm* form) {
  // The limit covers the whole array, which blocks and matchers may share: with two variants it is
  // 600 forms. A form beyond it is dropped and sets no bit in the masks.
  if (m_forms->GetSize() >= m_pattern->GetRequest().variantCount * FormsPerVariant) return;
  // The variant index must be set before this call, as the bit within the current block is derived
  // from it.
  int i = form->GetVariantIndex() - m_pattern->GetCurrentBlock() * PatternBlockSize;
  // A dictionary form learns whether its stem is lower-case with its case.
  form->ensureCaseInfoInitialized();
  if (i >= 0 && i < PatternBlockSize) {
    if (form->IsLowerCaseStem()) m_lowerCaseStemMask |= 1ull << i;
    m_foundMask |= 1ull << i;
  }
  if (m_languageFlag) form->SetLanguageFlag(1);
  m_forms->Add(Zent::CPtr<CInternalForm>(form));
}

// Makes no backward pass, so the empty inflexion is the only one and stems are found as whole
// words.
void CTemplateMatcher::Process() {
  if (!InitializeTemplateForward()) return;
  addEmptyInflexion();
  ProcessStemDictionary(DT_Mixed);
  ProcessStemDictionary(DT_Extension);
  ProcessCacheDictionary();
  resetTemplate();
}

// Must run between the backward and forward passes, because both initialisers require an
// uninitialised matcher. The inflexions are kept on purpose, since they carry the result of the
// first pass into the second. The masks are lost, so anything that needs them must read them
// earlier.
void CTemplateMatcher::resetTemplate() {
  m_blockVariantCount = 0;
  m_template->RemoveAll();
  m_foundMask = m_lowerCaseStemMask = 0;
  m_initialized = false;
}

// The normal matcher.

CNormalTemplateMatcher::CNormalTemplateMatcher(CMorphoContextPattern* pattern, CTemplateArray* positions,
                                               CInternalFormArray* forms, CLanguageData* processor)
    : CTemplateMatcher(pattern, positions, forms, processor) {
  ZENT_ASSERT_AT(processor != 0, "CNormalTemplateMatcher", "Morphology/Src/Engine/NormalTemplateMatcher", __LINE__);
}

void CNormalTemplateMatcher::ProcessAll() {
  if (!InitializeTemplateBackward()) return;
  FillInflexionsArray();
  resetTemplate();
  // The same variants are entered in both directions with the same case modes, so a backward
  // success implies a forward one.
  bool forward = InitializeTemplateForward();
  ZENT_ASSERT(forward);
  const int kinds[] = {DT_Core1, DT_Core2, DT_Mixed, DT_Extension, DT_Periphery};
  for (int kind : kinds) ProcessStemDictionary(kind);
  ProcessCacheDictionary();
  // Numbers are looked for only while some variant of the block has no form at all, from whatever
  // kind of stem.
  if ((m_pattern->GetRequest().flags & RecognitionFlagNumbers) && !isComplete(m_foundMask)) ProcessNumbers();
  ProcessUniversalDictionary();
  resetTemplate();
}

// Goes from the core parts to the rarer sources and tests the lower-case mask again after the
// periphery, since that part may have settled the last variants. Numbers ask for the found mask
// instead, so a proper name is enough to hold them back.
void CNormalTemplateMatcher::Process() {
  if (!InitializeTemplateBackward()) return;
  FillInflexionsArray();
  resetTemplate();
  bool forward = InitializeTemplateForward();
  ZENT_ASSERT(forward);
  const int kinds[] = {DT_Core1, DT_Core2, DT_Mixed, DT_Extension};
  for (int kind : kinds) ProcessStemDictionary(kind);
  // A variant is settled only by a form from a lower-case stem: a proper
  // name found in the core parts does not stop the search.
  if (!isComplete(m_lowerCaseStemMask)) {
    ProcessStemDictionary(DT_Periphery);
    if (!isComplete(m_lowerCaseStemMask)) {
      ProcessCacheDictionary();
      if ((m_pattern->GetRequest().flags & RecognitionFlagNumbers) && !isComplete(m_foundMask)) ProcessNumbers();
      if (!isComplete(m_lowerCaseStemMask)) ProcessUniversalDictionary();
    }
  }
  // Has to come before the reset, which would clear both the template and the masks it reads.
  setContextPatternWordsProperties();
  resetTemplate();
}

void CNormalTemplateMatcher::setContextPatternWordsProperties() {
  ZENT_ASSERT(m_initialized && m_forward);
  // Process therefore needs a one-word pattern. ProcessAll does not come here, which is why the
  // two-word matcher can use it.
  CMorphoNormalContextPattern* pattern = dynamic_cast<CMorphoNormalContextPattern*>(m_pattern);
  ZENT_ASSERT(pattern != 0);
  WORD apostrophe =
      static_cast<WORD>(ConvertToLowerCase(static_cast<wchar_t>(::GetSymbol("'")), m_language, CaseModeInside));
  ULONGLONG mayHaveApostrophe = 0;
  // A variant gets its bit if an apostrophe is accepted at any of its positions. A position open
  // to any character counts too, so the property says only that an apostrophe is possible.
  for (int p = 0; p < MaximumVariantPositions; ++p) mayHaveApostrophe |= CTemplate::GetMask(*m_template, p, apostrophe);
  for (int i = 0; i < PatternBlockSize; ++i) {
    BYTE bits = static_cast<BYTE>(((mayHaveApostrophe >> i & 1) ? WordMayHaveApostrophe : 0) |
                                  ((m_foundMask >> i & 1) ? WordHasForm : 0) |
                                  ((m_lowerCaseStemMask >> i & 1) ? WordHasLowerCaseStemForm : 0));
    // A refusal by the pattern ends the loop, and later bits of the block are not offered.
    if (!pattern->SetWordProperty(i, bits)) break;
  }
}

// The bi-normal matcher.

CBiNormalTemplateMatcher::CBiNormalTemplateMatcher(CMorphoBiNormalContextPattern* pattern, CTemplateArray* positions,
                                                   Zent::CPointerArray<CBiNormalMatch>* matches,
                                                   CLanguageData* first, CLanguageData* second)
    : m_pattern(pattern), m_template(positions), m_matches(matches), m_first(first), m_second(second) {
  ZENT_ASSERT_AT(first != 0 && second != 0, "CBiNormalTemplateMatcher", "Morphology/Src/Engine/BiNormalTemplateMatcher",
                 __LINE__);
}

void CBiNormalTemplateMatcher::runBlock(CNormalTemplateMatcher& matcher, DWORD capabilities) {
  if (capabilities & CapabilityNoDictionary) matcher.ProcessNumbers();
  else matcher.ProcessAll();
}

void CBiNormalTemplateMatcher::Process() {
  ZENT_ASSERT_AT(m_pattern->IsPrepared(), "Process", "Morphology/Src/Engine/BiNormalTemplateMatcher", __LINE__);
  CInternalFormArray forms;
  m_pattern->SetCurrentBlock(0);
  // With one language a single matcher is enough; running two would enter each form twice.
  if (m_first.Get() == m_second.Get()) {
    DWORD capabilities = m_first->GetCapabilities();
    CNormalTemplateMatcher matcher(m_pattern, m_template, &forms, m_first.Get());
    matcher.SetFactoryFlag(true);
    for (int block = 0; block <= m_pattern->GetLastBlock(); ++block) {
      m_pattern->SetCurrentBlock(block);
      runBlock(matcher, capabilities);
    }
  } else {
    // Both words of every split are searched in both languages.
    DWORD first = m_first->GetCapabilities(), second = m_second->GetCapabilities();
    CNormalTemplateMatcher one(m_pattern, m_template, &forms, m_first.Get());
    CNormalTemplateMatcher two(m_pattern, m_template, &forms, m_second.Get());
    one.SetFactoryFlag(true);
    two.SetFactoryFlag(true);
    for (int block = 0; block <= m_pattern->GetLastBlock(); ++block) {
      m_pattern->SetCurrentBlock(block);
      runBlock(one, first);
      runBlock(two, second);
    }
  }
  // Grouping waits for the last block because the two words of a split can lie in different
  // blocks. With 50 splits and blocks of 64, split 20 has variants 20 and 70, in blocks 0 and 1.
  group(forms);
}

void CBiNormalTemplateMatcher::group(const CInternalFormArray& forms) {
  int splits = m_pattern->GetSplitCount();
  Zent::CMap<int, int> matchOfSplit(31);
  for (int f = 0; f < forms.GetSize(); ++f) {
    int variant = forms[f]->GetVariantIndex();
    // First words occupy the variants below the split count and second words follow in the same
    // order: with 50 splits, variant 70 is the second word of split 20.
    int split = variant >= splits ? variant - splits : variant;
    if (split < 0 || split >= splits) continue;
    int index = -1;
    // A match is created by the first form of its split, whichever word that form belongs to. The
    // map keeps its index, which stays valid because nothing is deleted until the forms are all
    // placed.
    if (!matchOfSplit.Lookup(split, index)) {
      const CWordSplit& s = m_pattern->GetSplit(split);
      CBiNormalMatch* match = new CBiNormalMatch;
      match->variantIndex = s.sourceVariant;
      match->splitPosition = s.first.symbolCount;
      match->joining = Zent::CUnicodeString(m_pattern->GetJoiningCharacters(split));
      index = m_matches->Add(match);
      matchOfSplit.Set(split, index);
    }
    CBiNormalMatch* match = (*m_matches)[index];
    (variant < splits ? match->firstForms : match->secondForms).Add(forms[f]);
  }
  // A split counts only if both words have forms and there is something to join them with. The
  // loop runs backward so that a deletion does not move the matches still to be checked.
  for (int i = m_matches->GetSize() - 1; i >= 0; --i) {
    const CBiNormalMatch* match = (*m_matches)[i];
    if (match->firstForms.IsEmpty() || match->secondForms.IsEmpty() || match->joining.IsEmpty())
      m_matches->DeleteAt(i, 1);
  }
}

}  // namespace Morphology
