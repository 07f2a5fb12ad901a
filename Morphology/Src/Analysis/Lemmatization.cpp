#include "Lemmatization.h"

#include "Assert.h"
#include "DictionaryBuilder.h"
#include "ModelClasses.h"
#include "MorphoLanguages.h"
#include "Unicode.h"

namespace Morphology {

namespace {

// The part kinds searched for stems, in order; the extension comes last.
const int kStemParts[] = {DT_Core1, DT_Core2, DT_Periphery, DT_Mixed};

void emptyInflexionOnly(CInflexionsByLength& map) {
  map.DeleteAll();
  map.Add(0, EmptyInflexion());
}

// The written word's variants as InitLowerCaseSymbolVariants makes them with
// accents, and ConvertToDictWord's test in the same pass, so that each
// character is lowered once for both: false when a character has no 16-bit
// lower case (the word then has no stems).
bool writtenWordVariants(const CWideWord& word, LANGID language, CSymbolVariants& positions) {
  const wchar_t* text = word.GetText();
  int n = 0;
  while (text[n] != 0) ++n;
  // A word's characters lowered in one call, each in its position's mode,
  // up to so many; a longer word a character at a time.
  enum { Lowered = 64 };
  wchar_t lowered[Lowered];
  if (n <= Lowered) ConvertToLowerCase(text, lowered, n, language, CaseModeWhole);
  positions.SetSize(n);
  for (int i = 0; i < n; ++i) {
    const wchar_t c = text[i];
    if (static_cast<DWORD>(c) > 0xFFFF) return false;
    const UINT mode = WordPositionMode(i, n);
    const wchar_t lower = n <= Lowered ? lowered[i] : ConvertToLowerCase(c, language, mode);
    if (lower == 0 || static_cast<DWORD>(lower) > 0xFFFF) return false;
    InitLowerCaseLetterVariants(positions[i], c, language, mode, &lower);
  }
  return true;
}

// The reverse-inflexion part to search for a word of n characters, or null
// when the word can only be a bare stem (the map then says so).
const CDictionaryPart* inflexionPart(const CLanguageData& processor, int n, CInflexionsByLength& map) {
  map.DeleteAll();
  const CDictionaryPart* part = processor.GetPart(DT_ReverseInflexions);
  if (part && n > 1) return part;
  emptyInflexionOnly(map);
  return 0;
}

}  // namespace

void findWordInflexions(const CLanguageData& processor, const CDictWord& word, CInflexionsByLength& map) {
  int n = word.GetTextLength();
  const CDictionaryPart* part = inflexionPart(processor, n, map);
  if (!part) return;
  // The word reversed without its first character: an inflexion never
  // covers the whole word.
  CSymbolVariants positions;
  positions.SetSize(n - 1);
  for (int i = 0; i < n - 1; ++i) positions[i].Add(word[n - 1 - i]);
  part->FindInflexions(positions, map);
}

void findWordInflexionVariants(const CLanguageData& processor, const CWideWord& word,
                               CInflexionsByLength& map) {
  const CDictionaryPart* part = inflexionPart(processor, word.GetTextLength(), map);
  if (!part) return;
  CSymbolVariants forward, positions;
  InitLowerCaseSymbolVariants(forward, Zent::CUnicodeString(word.GetText() + 1), processor.GetLanguageId(), true);
  const int n = forward.GetSize();
  positions.SetSize(n);
  for (int i = 0; i < n; ++i) positions[i] = forward[n - 1 - i];
  part->FindInflexions(positions, map);
}

// The same from the whole word's variants: only the rest's first character
// is in another case mode there (first, or whole when it is also the last),
// so only its variants are made again.
static void inflexionVariantsOfWhole(const CLanguageData& processor, const CWideWord& word,
                                     const CSymbolVariants& whole, CInflexionsByLength& map) {
  const CDictionaryPart* part = inflexionPart(processor, word.GetTextLength(), map);
  if (!part) return;
  const int rest = whole.GetSize() - 1;
  CSymbolVariants positions;
  if (rest > 0) {
    positions.SetSize(rest);
    for (int i = 0; i < rest - 1; ++i) positions[i] = whole[whole.GetSize() - 1 - i];
    // The rest's first character begins a word of rest characters.
    InitLowerCaseLetterVariants(positions[rest - 1], word[1], processor.GetLanguageId(),
                                rest > 1 ? CaseModeFirst : CaseModeWhole, 0);
  }
  part->FindInflexions(positions, map);
}

bool isIndependentForm(const CMorphologicalLanguageModel& model, const CStem& stem, const CInflexionTriple& inflexion) {
  CGrammarValue v = model.GetGParadigmModel().GetGParadigmGrammarValue(stem.GetGParadigmIndex());
  stem.MergeOwnGrammarValue(v);
  Zent::CArray<CGrammarValue> values;
  CStemGClassesList(model, stem.GetGClass()).GetGrammarValues(inflexion.id0, values);
  for (int i = 0; i < values.GetSize(); ++i) {
    CGrammarValue value = values[i];
    stem.MergeChecked(value, v);
    if (!value.IsCompositePartOnly()) return true;
  }
  return false;
}

bool checkInscriptionCase(const CLanguageData& processor, const CWideWord& written, const CStem& stem,
                          const CInflexionTriple& inflexion) {
  const CMorphologicalLanguageModel* model = processor.GetModel();
  CWideWord form;
  BuildStemFormText(model, stem, inflexion.id0, form);
  // Callers compare lengths first: the case check needs equal lengths.
  if (form.GetTextLength() != written.GetTextLength()) return false;
  // A lower-case stem written as stored: its native case, the common case.
  if (stem.GetAttributes().recordForm == CaseTypeNative && form == written) return true;
  CFormCase info;
  const LANGID language = processor.GetLanguageId();
  InitStemFormCase(info, model, language, stem, inflexion.id0, form);
  // The body is the dictionary's spelling; the codes say how each letter
  // may be written.
  int caseType = CaseTypeUnknown;
  return info.GetInscriptionCaseType(language, written.GetText(), form.GetText(), caseType,
                                     processor.GetLanguageFlag() != 0, language == RussianLanguageId);
}

CLemmatization::CLemmatization(CLanguageData* processor, DWORD flags)
    : m_processor(processor), m_flags(flags), m_inflexions(30) {}

void CLemmatization::Lemmatize(const CWideWord& word, CLexemeArray& lexemes) {
  lexemes.RemoveAll();
  if (word.GetLength() <= 1) return;
  const LANGID language = m_processor->GetLanguageId();
  CSymbolVariants positions;
  if (m_flags & LF_ExactSymbols) {
    if (!ConvertToDictWord(word.GetText(), language, m_word)) return;
    findWordInflexions(*m_processor, m_word, m_inflexions);
    InitSymbolVariantsByWord(positions, m_word);
  } else {
    if (!writtenWordVariants(word, language, positions)) return;
    inflexionVariantsOfWhole(*m_processor, word, positions, m_inflexions);
  }
  for (int kind : kStemParts) {
    if (m_processor->GetPart(kind)) processPart(kind, word, positions, lexemes);
  }
  if (!(m_flags & LF_NoExtensionDictionary) && m_processor->GetPart(DT_Extension))
    processPart(DT_Extension, word, positions, lexemes);
}

void CLemmatization::processPart(int kind, const CWideWord& written, const CSymbolVariants& positions,
                                 CLexemeArray& lexemes) {
  Zent::CArray<CStemInflexion> matches;
  m_processor->GetPart(kind)->FindAllStems(positions, m_inflexions, matches);
  const CMorphologicalLanguageModel& model = *m_processor->GetModel();
  for (int i = 0; i < matches.GetSize(); ++i) {
    const CStem& stem = matches[i].stem;
    const CInflexionTriple& inflexion = matches[i].inflexion;
    if ((m_flags & LF_CheckCase) && !checkInscriptionCase(*m_processor, written, stem, inflexion)) continue;
    if (!isIndependentForm(model, stem, inflexion)) continue;
    if (hasPrimaryFormGClass(stem)) {
      lexemes.Add(Zent::CPtr<ILexeme>(new CDictionaryLexeme(m_processor.Get(), stem, kind)));
      continue;
    }
    CStem primary;
    if (findPrimaryStem(stem, kind, primary))
      lexemes.Add(Zent::CPtr<ILexeme>(new CDictionaryLexeme(m_processor.Get(), primary, kind)));
  }
}

Zent::CPtr<CDictionaryLexeme> CLemmatization::Process(const CStem& stem, int kind) {
  if (hasPrimaryFormGClass(stem)) return Zent::CPtr<CDictionaryLexeme>(new CDictionaryLexeme(m_processor.Get(), stem, kind));
  CStem primary;
  bool found = findPrimaryStem(stem, kind, primary);
  // A dictionary holds the primary stem of every stem it holds: one missing
  // is damage of the stem's file.
  if (!found && stem.GetPart()) stem.GetPart()->Refuse();
  ZENT_ASSERT(found);
  return Zent::CPtr<CDictionaryLexeme>(new CDictionaryLexeme(m_processor.Get(), primary, kind));
}

bool CLemmatization::hasPrimaryFormGClass(const CStem& stem) const {
  return CStemGClassesList(*m_processor->GetModel(), stem.GetGClass()).GetPrimaryFormGClass() != 0;
}

bool CLemmatization::findPrimaryStem(const CStem& stem, int kind, CStem& primary) const {
  const CMorphologicalLanguageModel& model = *m_processor->GetModel();
  const CStemAttributes& attributes = stem.GetAttributes();
  if (attributes.recordValue == InvalidGParadigmIndex) return false;
  const CDictionaryPart* part = m_processor->GetPart(kind);
  if (!part) return false;
  CGParadigm paradigm = model.GetGParadigmModel().GetGParadigm(stem.GetGParadigmIndex());
  Zent::CArray<CReverseCandidate> candidates;
  ReverseApply(paradigm, stem.GetText(), attributes.gClass, candidates, 1);
  for (int r = 0; r < candidates.GetSize(); ++r) {
    CStem form;
    bool built = BuildPrimaryForm(paradigm, candidates[r].text, 0, form);
    ZENT_ASSERT(built);
    CDictWord text(form.GetText().GetData(), form.GetText().GetLength());
    CSymbolVariants positions;
    InitSymbolVariantsByWord(positions, text);
    CPrefixSearchResult found;
    if (!part->FindDictionaryWord(positions, found)) continue;
    for (int i = 0; i < found.GetStemCount(); ++i) {
      CStem candidate = found.GetStem(i);
      const CStemAttributes& a = candidate.GetAttributes();
      if (a.gClass != form.GetAttributes().gClass || a.recordValue != attributes.recordValue) continue;
      if (!checkPrimaryStemBackwardComparison(candidates[r], a, stem)) continue;
      primary = candidate;
      return true;
    }
  }
  return false;
}

bool CLemmatization::checkPrimaryStemBackwardComparison(const CReverseCandidate& candidate,
                                                        const CStemAttributes& attributes, const CStem& stem) const {
  const CMorphologicalLanguageModel& model = *m_processor->GetModel();
  CGParadigm paradigm = model.GetGParadigmModel().GetGParadigm(stem.GetGParadigmIndex());
  CStem made;
  bool applied = ApplyRule(paradigm, candidate.rule, candidate.text, attributes, made);
  ZENT_ASSERT(applied);
  return made.GetText() == stem.GetText() && CDictionaryBuilder::Compare(made, stem) == 0;
}

}  // namespace Morphology
