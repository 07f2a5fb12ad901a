/*
 * Finds dictionary words close to a pattern by carrying a bit-parallel match state down each stem
 * section and on into the endings. The trie walk steps copies of the filter, and a leaf that
 * survives reaches ProcessLeaf, which makes forms from the stem alone and from the endings the
 * memo holds for its state. The inflexion section is walked just when that state is new. The
 * pattern needs its text before any walk starts, and a memo serves one pattern, since its keys
 * hold match states alone.
 */
#include "FuzzyCompareFilter.h"

#include "Assert.h"
#include "DictionaryForm.h"
#include "FilterWalk.h"
#include "InflexionTrie.h"

namespace Morphology {

namespace {

const int kStemParts[] = {DT_Core1, DT_Core2, DT_Periphery, DT_Mixed, DT_Extension};

}  // namespace

CFuzzyComparePattern::CFuzzyComparePattern(int length) : m_length(length), m_maxErrors(0) {
  ZENT_ASSERT(length >= 0 && length <= FuzzyMaxPatternLength);
  // One error for each started group of five symbols, capped at three: 5 symbols allow 1, 6 allow
  // 2, 11 or more allow 3. An empty pattern allows none.
  if (length > 0) m_maxErrors = (length + 4) / 5 < FuzzyMaxErrors ? (length + 4) / 5 : FuzzyMaxErrors;
}

void CFuzzyComparePattern::Add(const Zent::CUnicodeString& text) {
  ZENT_ASSERT(text.GetLength() == m_length);
  m_masks.Clear();
  // Bit 0 means nothing matched yet, so position j takes bit j + 1 and 63 symbols just fit the
  // word. In "abab", a gets bits 1 and 3, b gets bits 2 and 4.
  for (int j = 0; j < m_length; ++j) m_masks.Add(static_cast<DWORD>(text[j]), 1ull << (j + 1));
}

int CFuzzyMatchState::Distance(const CFuzzyComparePattern& pattern) const {
  // Pattern symbols left over at the end are deletions: each shift is one.
  ULONGLONG d = 0;
  ULONGLONG end = 1ull << pattern.GetLength();
  for (int i = 0; i < FuzzyLevels; ++i) {
    // Each level may delete one symbol more than the level below, hence the shift. With five
    // symbols, bit 4 alone in r[0] and the other levels empty, level 0 misses bit 5, level 1
    // shifts onto it and the distance is 1.
    d = r[i] | d | (d << 1);
    // The first level to hit is the smallest error count. Levels above the limit still hold their
    // start bits, so a hit there means no match.
    if (d & end) return i <= pattern.GetMaxErrors() ? i : -1;
  }
  return -1;
}

bool CFuzzyMatchState::stepFrom(const CFuzzyMatchState& from, ULONGLONG mask, int limit) {
  // Level by level, written out: a loop over the limit cost a third of the
  // step. Level i reads its own old words and those of the level below.
  ULONGLONG r0 = from.r[0], r1 = from.r[1], r2 = from.r[2], r3 = from.r[3];
  ULONGLONG t0 = from.t[0], t1 = from.t[1], t2 = from.t[2];
  ULONGLONG swapMask = mask << 1;
  ULONGLONG skipped = r0 << 1;
  // Remembers a symbol that matched one place too far, in case the next one fills the gap. Pattern
  // "ab", text "ba": from r0 = 1, b (mask 4) leaves t[0] = 4; then a (mask 2, swapMask 4) meets it
  // and sets bit 2 in r[1].
  t[0] = (r0 << 2) & mask;
  r[0] = skipped & mask;
  ULONGLONG alive = r[0];
  if (limit > 0) {
    // A deletion is charged when a later symbol matches: skipped becomes r0 << 2 | r1 << 1, so a
    // match from level 0 can jump over one pattern symbol.
    skipped = (skipped | r1) << 1;
    t[1] = (r1 << 2) & mask;
    // In order: a match, an inserted text symbol (r0 stays), a substitution (r0 moves on), a
    // completed swap.
    r[1] = (skipped & mask) | r0 | (r0 << 1) | (swapMask & t0);
    alive |= r[1];
  }
  if (limit > 1) {
    skipped = (skipped | r2) << 1;
    t[2] = (r2 << 2) & mask;
    r[2] = (skipped & mask) | r1 | (r1 << 1) | (swapMask & t1);
    alive |= r[2];
  }
  if (limit > 2) {
    skipped = (skipped | r3) << 1;
    t[3] = (r3 << 2) & mask;
    r[3] = (skipped & mask) | r2 | (r2 << 1) | (swapMask & t2);
    alive |= r[3];
  }
  return alive != 0;
}

bool CFuzzyMatchSteps::stepWith(CFuzzyMatchState& child, ULONGLONG mask) const {
  ULONGLONG swapMask = mask << 1;
  // Written out, as in the state's own step.
  child.t[0] = m_shifted[0] & mask;
  child.t[1] = m_shifted[1] & mask;
  child.t[2] = m_shifted[2] & mask;
  child.t[3] = m_shifted[3] & mask;
  child.r[0] = (m_skipped[0] & mask) | m_kept[0] | (swapMask & m_swapped[0]);
  child.r[1] = (m_skipped[1] & mask) | m_kept[1] | (swapMask & m_swapped[1]);
  child.r[2] = (m_skipped[2] & mask) | m_kept[2] | (swapMask & m_swapped[2]);
  child.r[3] = (m_skipped[3] & mask) | m_kept[3] | (swapMask & m_swapped[3]);
  // Levels above the limit keep nonzero start bits; without the live masks they would keep every
  // branch going.
  return ((child.r[0] & m_live[0]) | (child.r[1] & m_live[1]) | (child.r[2] & m_live[2]) |
          (child.r[3] & m_live[3])) != 0;
}

CFuzzyInflexionMemo::Key CFuzzyInflexionMemo::keyOf(const CFuzzyMatchState& state) {
  Key key;
  // The t words belong to the key because an ending's first symbol can complete a swap begun on
  // the stem's last one.
  for (int i = 0; i < FuzzyLevels; ++i) {
    key.words[i] = state.r[i];
    key.words[FuzzyLevels + i] = state.t[i];
  }
  return key;
}

bool CFuzzyInflexionMemo::Key::operator==(const Key& other) const {
  for (int i = 0; i < 2 * FuzzyLevels; ++i)
    if (words[i] != other.words[i]) return false;
  return true;
}

size_t CFuzzyInflexionMemo::hashOf(const Key& key) {
  ULONGLONG h = 0;
  for (int i = 0; i < 2 * FuzzyLevels; ++i) h = (h ^ key.words[i]) * 0x100000001B3ull;
  // Multiplication carries differences only upwards and probe uses the low bits, so the high half
  // is folded in.
  return static_cast<size_t>(h ^ (h >> 32));
}

size_t CFuzzyInflexionMemo::probe(const Key& key) const {
  // Needs a nonempty table whose size is a power of two. The half-full bound leaves a free slot,
  // which ends the search.
  size_t mask = m_slots.size() - 1;
  size_t at = hashOf(key) & mask;
  while (m_slots[at] && !(m_keys[m_slots[at] - 1] == key)) at = (at + 1) & mask;
  return at;
}

void CFuzzyInflexionMemo::grow() {
  std::vector<unsigned> slots(m_slots.empty() ? 256 : 2 * m_slots.size(), 0u);
  m_slots.swap(slots);
  // Slot positions depend on the table size, so every key is placed anew; key and ending indexes
  // stay as they were.
  for (size_t k = 0; k < m_keys.size(); ++k) m_slots[probe(m_keys[k])] = static_cast<unsigned>(k + 1);
}

const CFuzzyInflexionMemo::Endings* CFuzzyInflexionMemo::Find(const CFuzzyMatchState& state) const {
  if (m_slots.empty()) return 0;
  unsigned slot = m_slots[probe(keyOf(state))];
  return slot ? &m_endings[slot - 1] : 0;
}

CFuzzyInflexionMemo::Endings& CFuzzyInflexionMemo::Add(const CFuzzyMatchState& state) {
  Key key = keyOf(state);
  // Must come before probe, as growing moves the slots. The 129th key turns 256 slots into 512.
  if (2 * (m_keys.size() + 1) > m_slots.size()) grow();
  size_t at = probe(key);
  if (m_slots[at]) return m_endings[m_slots[at] - 1];
  m_keys.push_back(key);
  // Kept in step with m_keys, one index for both. Adding at a deque's end leaves references to
  // earlier lists valid.
  m_endings.emplace_back();
  m_slots[at] = static_cast<unsigned>(m_keys.size());
  return m_endings.back();
}

CFuzzyCompareFilter::CFuzzyCompareFilter(CLanguageData* processor, const CFuzzyComparePattern* pattern,
                                         CFuzzyFormArray* output, CFuzzyInflexionMemo* memo,
                                         CInflexionTrie* inflexions)
    : m_processor(processor), m_pattern(pattern), m_output(output), m_memo(memo), m_inflexions(inflexions) {
  m_state.Init();
}

void CFuzzyCompareFilter::AddForms(const CPrefixSearchResult& stem, const CInflexionTriple& inflexion,
                                   bool checkInflexion, int distance) const {
  const CMorphologicalLanguageModel* model = m_processor->GetModel();
  for (int v = 0; v < stem.GetStemCount(); ++v) {
    CStem variant = stem.GetStem(v);
    variant.DecodeAttributes();
    const CStemAttributes& attributes = variant.GetAttributes();
    // Flag 0 is bit 27 of the stem word: stems without it are not proposed.
    if (!attributes.flags[0]) continue;
    // Without a model the check is skipped and the inflexion is accepted.
    if (checkInflexion && model && !variant.HasInflexion(*model, inflexion.id0)) continue;
    int kind = variant.GetPart() ? variant.GetPart()->GetKind() : DT_Core1;
    CInternalFormArray forms;
    CDictionaryFormFactory(m_processor, variant, inflexion, kind, false, -1).CreateForms(forms);
    for (int f = 0; f < forms.GetSize(); ++f) {
      CFuzzyFormMatch match = {forms[f], distance};
      m_output->Add(match);
    }
  }
}

void CFuzzyCompareFilter::ProcessLeaf(const CPrefixSearchResult& stem) {
  int distance = m_state.Distance(*m_pattern);
  if (!m_inflexions) {
    if (distance >= 0) AddForms(stem, EmptyInflexion(), false, distance);
    return;
  }
  // The inflexion section holds the endings that have a text: the bare stem
  // is matched here, with the empty ending, as the analysis reads it.
  if (distance >= 0) AddForms(stem, EmptyInflexion(), true, distance);
  // Done even when the bare stem is too far off, since an ending may supply the missing symbols.
  const CFuzzyInflexionMemo::Endings* endings = m_memo->Find(m_state);
  if (!endings) {
    // Added before the walk, so a state with no endings keeps an empty list and is not walked
    // again.
    CFuzzyInflexionMemo::Endings& walked = m_memo->Add(m_state);
    m_inflexions->Walk(m_state, [&](CInflexionTrie::CLeaf& leaf, int at) {
      // Endings of one text under several ids share a leaf: each is one.
      for (int i = 0; i < m_inflexions->EndingCount(leaf); ++i) {
        const CInflexionTriple& triple = m_inflexions->Ending(leaf, i);
        // The bare stem was already matched above; an empty ending here would add its forms twice.
        if (triple.id0 == NoStemId0 || IsEmptyInflexionId(triple.id0)) continue;
        CFuzzyInflexionMemo::Ending found = {triple, at};
        walked.push_back(found);
      }
    });
    endings = &walked;
  }
  // The list depends on the state alone, so whether this stem takes an ending is checked for each
  // variant.
  for (const CFuzzyInflexionMemo::Ending& e : *endings) AddForms(stem, e.inflexion, true, e.distance);
}

void FindFuzzyForms(CLanguageData& processor, const WORD* pattern, int length, CFuzzyFormArray& output) {
  CFuzzyComparePattern compare(length);
  // Unit by unit: a surrogate pair stays two symbols, as the trie has them.
  Zent::CUnicodeString text;
  wchar_t* units = text.GetBuffer(length);
  for (int i = 0; i < length; ++i) units[i] = static_cast<wchar_t>(pattern[i]);
  text.SetLength(length);
  compare.Add(text);
  // Shared by all stem sections, as they use the same pattern and the same endings.
  CFuzzyInflexionMemo memo;
  const CDictionaryPart* inflexionPart = processor.GetPart(DT_DirectInflexions);
  CInflexionTrie inflexions(inflexionPart, compare);
  for (int kind : kStemParts) {
    const CDictionaryPart* part = processor.GetPart(kind);
    if (!part) continue;
    CFilterWalk<CFuzzyCompareFilter>::Process(
        part, CFuzzyCompareFilter(&processor, &compare, &output, &memo, inflexionPart ? &inflexions : 0));
  }
}

}  // namespace Morphology
