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
  if (length > 0) m_maxErrors = (length + 4) / 5 < FuzzyMaxErrors ? (length + 4) / 5 : FuzzyMaxErrors;
}

void CFuzzyComparePattern::Add(const Zent::CUnicodeString& text) {
  ZENT_ASSERT(text.GetLength() == m_length);
  m_masks.Clear();
  for (int j = 0; j < m_length; ++j) m_masks.Add(static_cast<DWORD>(text[j]), 1ull << (j + 1));
}

int CFuzzyMatchState::Distance(const CFuzzyComparePattern& pattern) const {
  // Pattern symbols left over at the end are deletions: each shift is one.
  ULONGLONG d = 0;
  ULONGLONG end = 1ull << pattern.GetLength();
  for (int i = 0; i < FuzzyLevels; ++i) {
    d = r[i] | d | (d << 1);
    if (d & end) return i <= pattern.GetMaxErrors() ? i : -1;
  }
  return -1;
}

CFuzzyInflexionMemo::Key CFuzzyInflexionMemo::keyOf(const CFuzzyMatchState& state) {
  Key key;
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

size_t CFuzzyInflexionMemo::Hash::operator()(const Key& key) const {
  ULONGLONG h = 0;
  for (int i = 0; i < 2 * FuzzyLevels; ++i) h = (h ^ key.words[i]) * 0x100000001B3ull;
  return static_cast<size_t>(h ^ (h >> 32));
}

const CFuzzyInflexionMemo::Endings* CFuzzyInflexionMemo::Find(const CFuzzyMatchState& state) const {
  auto at = m_endings.find(keyOf(state));
  return at == m_endings.end() ? 0 : &at->second;
}

CFuzzyInflexionMemo::Endings& CFuzzyInflexionMemo::Add(const CFuzzyMatchState& state) {
  return m_endings[keyOf(state)];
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
  const CFuzzyInflexionMemo::Endings* endings = m_memo->Find(m_state);
  if (!endings) {
    CFuzzyInflexionMemo::Endings& walked = m_memo->Add(m_state);
    m_inflexions->Walk(m_state, [&](CInflexionTrie::CLeaf& leaf, int at) {
      // Endings of one text under several ids share a leaf: each is one.
      for (int i = 0; i < m_inflexions->EndingCount(leaf); ++i) {
        const CInflexionTriple& triple = m_inflexions->Ending(leaf, i);
        if (triple.id0 == NoStemId0 || IsEmptyInflexionId(triple.id0)) continue;
        CFuzzyInflexionMemo::Ending found = {triple, at};
        walked.push_back(found);
      }
    });
    endings = &walked;
  }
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
