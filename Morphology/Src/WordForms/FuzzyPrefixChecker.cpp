#include "FuzzyPrefixChecker.h"

#include "Assert.h"
#include "DictionaryForm.h"
#include "FilterWalk.h"

namespace Morphology {

namespace {

const int kStemParts[] = {DT_Core1, DT_Core2, DT_Periphery, DT_Mixed, DT_Extension};

}  // namespace

CFuzzyTextPattern::CFuzzyTextPattern(LANGID language, const CWideWord& text) : m_length(text.GetTextLength()) {
  ZENT_ASSERT(m_length <= FuzzyPrefixMaxTextLength);
  // A character without a 16-bit lower case ends the converted units: no
  // symbol matches the positions from it on.
  CDictWord lower;
  ConvertToDictWord(text.GetText(), language, lower);
  for (int j = 0; j < lower.GetTextLength() && j < m_length; ++j) m_masks.Add(lower[j], 1ull << (j + 1));
}

CFuzzyPrefixFilter::CFuzzyPrefixFilter(CLanguageData* processor, const CFuzzyTextPattern* pattern, int k,
                                       CInternalFormArray* forms, Zent::CArray<ULONGLONG>* masks)
    : m_pattern(pattern),
      m_symbolsRead(0),
      m_k(k),
      m_processor(processor),
      m_forms(forms),
      m_masks(masks),
      m_stem(0) {
  ZENT_ASSERT(k >= 0 && k < FuzzyPrefixLevels);
  for (int i = 0; i < FuzzyPrefixLevels; ++i) {
    m_levels[i].a = i == 0 ? 1 : 0;
    m_levels[i].t = 0;
    m_levels[i].c = 1ull << i;
  }
}

bool CFuzzyPrefixFilter::StepFrom(const CFuzzyPrefixFilter& parent, WORD symbol) {
  ULONGLONG mask = m_pattern->GetMask(symbol);
  // The level below, before the step (a) and after it (a2, c2).
  ULONGLONG a = 0, a2 = 0, c2 = 0, alive = 0;
  for (int i = 0; i <= m_k; ++i) {
    const CFuzzyPrefixLevel& from = parent.m_levels[i];
    ULONGLONG oldA = from.a;
    ULONGLONG newA = (from.t & (mask << 1)) | (((from.a | from.c) << 1) & mask) | a | (a << 1);
    CFuzzyPrefixLevel& level = m_levels[i];
    level.t = i == 0 ? 0 : (a << 2) & mask;
    level.c = i == 0 ? 0 : (c2 | a2) << 1;
    level.a = newA;
    alive |= newA;
    a = oldA;
    a2 = newA;
    c2 = level.c;
  }
  m_symbolsRead = parent.m_symbolsRead + 1;
  return alive != 0;
}

ULONGLONG CFuzzyPrefixFilter::GetPrefixMask() const {
  int e = (m_symbolsRead + 1) / 2;
  if (e > m_k) e = m_k;
  ULONGLONG d = 0;
  for (int i = 0; i <= e; ++i) d = d | (d << 1) | m_levels[i].a;
  return d & ((2ull << m_pattern->GetLength()) - 1);
}

void CFuzzyPrefixFilter::ProcessLeaf(const CPrefixSearchResult& leaf) {
  if (m_stem) {
    NestFound(leaf);
    return;
  }
  const CDictionaryPart* inflexions = m_processor->GetPart(DT_DirectInflexions);
  m_stem = &leaf;
  // The inflexion section holds the endings that have a text: the bare stem
  // is finished here, with the empty ending, as the analysis reads it.
  finish(EmptyInflexion());
  if (inflexions) CFilterWalk<CFuzzyPrefixFilter>::Process(inflexions, *this);
  m_stem = 0;
}

void CFuzzyPrefixFilter::NestFound(const CPrefixSearchResult& inflexion) {
  // Endings of one text under several ids share a leaf, as the builder
  // writes them and the analysis reads them: each is one ending.
  for (int i = 0; i < inflexion.GetStemCount(); ++i) {
    CStem ending = inflexion.GetStem(i);
    const CStemAttributes& a = ending.GetAttributes();
    if (a.id0 == NoStemId0 || IsEmptyInflexionId(a.id0)) continue;
    CInflexionTriple triple = {a.id0, a.id1, a.id2};
    finish(triple);
  }
}

void CFuzzyPrefixFilter::finish(const CInflexionTriple& inflexion) {
  ULONGLONG mask = GetPrefixMask();
  if (mask == 0) return;
  const CMorphologicalLanguageModel* model = m_processor->GetModel();
  for (int v = 0; v < m_stem->GetStemCount(); ++v) {
    CStem stem = m_stem->GetStem(v);
    stem.DecodeAttributes();
    const CStemAttributes& attributes = stem.GetAttributes();
    // Flag 0 is bit 27 of the stem word.
    if (!attributes.flags[0]) continue;
    if (model && !stem.HasInflexion(*model, inflexion.id0)) continue;
    int kind = stem.GetPart() ? stem.GetPart()->GetKind() : DT_Core1;
    CInternalFormArray forms;
    CDictionaryFormFactory(m_processor, stem, inflexion, kind, true, -1).CreateForms(forms);
    for (int f = 0; f < forms.GetSize(); ++f) {
      m_forms->Add(forms[f]);
      m_masks->Add(mask);
    }
  }
}

void FindFuzzyPrefixForms(CLanguageData& processor, const CWideWord& text, int k, CInternalFormArray& forms,
                          Zent::CArray<ULONGLONG>& masks) {
  CFuzzyTextPattern pattern(processor.GetLanguageId(), text);
  for (int kind : kStemParts) {
    const CDictionaryPart* part = processor.GetPart(kind);
    if (!part) continue;
    CFilterWalk<CFuzzyPrefixFilter>::Process(part, CFuzzyPrefixFilter(&processor, &pattern, k, &forms, &masks));
  }
}

}  // namespace Morphology
