/*
 * Works out candidate lexemes for a word by taking inflexions off its end and running paradigms
 * backwards. buildCandidates converts the word, collects its possible inflexions and hands
 * paradigms to addParadigmCandidates, where a reverse result survives only if createCandidateStems
 * can rebuild the observed stem from it. The survivors are sorted, freed of duplicates and ranked
 * in m_candidates, from which GetLexemes and GetForms make their output. Process repeats the
 * reverse step for one form already guessed. The word, its case type and its case mask live in
 * members that these calls overwrite.
 */
#include "PseudoLemmatization.h"

#include "Assert.h"
#include "ClassRecords.h"
#include "DictionaryBuilder.h"
#include "FormCase.h"
#include "ModelClasses.h"

namespace Morphology {

namespace {

using namespace ClassRecords;

// Orders by number of stems, then stem by stem. Zero means equal stems only: the inflexion length,
// rarity and result index may still differ, and buildCandidates drops such a pair's second member.
int compareContent(const CLemmaCandidate& a, const CLemmaCandidate& b) {
  int na = a.stems.GetSize(), nb = b.stems.GetSize();
  if (na != nb) return na - nb;
  for (int i = 0; i < na; ++i) {
    int c = CDictionaryBuilder::Compare(a.stems[i], b.stems[i]);
    if (c != 0) return c;
  }
  return 0;
}

bool sameUnits(const CGString& a, const CDictWord& b, int count) {
  if (a.GetLength() != count) return false;
  for (int i = 0; i < count; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

CPseudoLemmatization::CPseudoLemmatization(CLanguageData* processor, DWORD flags)
    : m_processor(processor),
      m_flags(flags),
      m_minStemLength((flags & LF_ShortStems) ? 1 : 3),
      m_caseType(CaseTypeUnknown),
      m_inflexions(30),
      m_stemIsWord(0),
      m_singleStem(0) {
  m_caseMask[0] = m_caseMask[1] = m_caseMask[2] = 0;
  ZENT_ASSERT(processor != 0 && processor->GetModel() != 0 && !processor->GetModel()->IsSimpleFormat());
}

void CPseudoLemmatization::GetLexemes(const CWideWord& word, CLexemeArray& lexemes, int kind) {
  lexemes.RemoveAll();
  buildCandidates(word);
  for (int i = 0; i < m_candidates.GetSize(); ++i)
    lexemes.Add(Zent::CPtr<ILexeme>(new CDictionaryLexeme(m_processor.Get(), m_candidates[i].stems, kind)));
}

// Marks the object for single stems before building, so that createCandidateStems keeps just the
// stem seen in the word and not the whole paradigm; createCandidateForms then pairs that stem with
// inflexions again.
void CPseudoLemmatization::GetForms(const CWideWord& word, CFormArray& forms, int kind) {
  forms.RemoveAll();
  m_singleStem = 1;
  buildCandidates(word);
  for (int i = 0; i < m_candidates.GetSize(); ++i) createCandidateForms(m_candidates[i], forms, kind);
}

void CPseudoLemmatization::buildCandidates(const CWideWord& written) {
  m_candidates.RemoveAll();
  // A word of one character, or one that does not convert to dictionary symbols, leaves the
  // candidate list empty, so the callers return no lexemes or forms.
  if (written.GetLength() <= 1) return;
  const LANGID language = m_processor->GetLanguageId();
  if (!ConvertToDictWord(written.GetText(), language, m_word)) return;
  if (m_flags & LF_CheckCase) {
    CFormCase info;
    info.InitByWordText(written.GetText(), true);
    CCaseInfo caseInfo;
    info.GetCaseInfo(0, caseInfo);
    m_caseType = caseInfo.caseType;
    for (int i = 0; i < AnalysisMaskWords; ++i) m_caseMask[i] = caseInfo.mask[i];
  }
  if (m_flags & LF_ExactSymbols) {
    findWordInflexions(*m_processor, m_word, m_inflexions);
  } else {
    findWordInflexionVariants(*m_processor, written, m_inflexions);
  }
  const CMorphologicalLanguageModel& m = model();
  const CGParadigmModel& paradigms = m.GetGParadigmModel();
  for (int p = m_inflexions.GetFirst(); p >= 0; p = m_inflexions.GetNext(p)) {
    const int length = m_inflexions.GetKeyAt(p);
    const CInflexionTriple inflexion = m_inflexions.GetValueAt(p);
    // Complex inflexions are passed over here as they group simple ones; isRareForm looks inside
    // them when it searches a G-class.
    if (!IsValidInflexionId(inflexion.id0) || IsComplexInflexionId(inflexion.id0)) continue;
    // The list starts with a 16-bit count, and the G-class numbers follow from word 1.
    const BYTE* gClasses = m.GetInflexionGClassesList(inflexion.id0);
    int count = ReadI16(gClasses);
    for (int g = 0; g < count; ++g) {
      DWORD gClass = Word(gClasses, 1 + g);
      DWORD listId = m.GetGClassesParadigms(gClass);
      if (listId == InvalidListId) continue;
      Zent::CArray<int> indexes;
      paradigms.GetGParadigmsList(listId, indexes);
      for (int k = 0; k < indexes.GetSize(); ++k) {
        CGParadigm paradigm = paradigms.GetGParadigm(indexes[k]);
        // Paradigms numbered 0 or less are not for guessing.
        if (static_cast<int>(paradigm.GetWord(2)) > 0) addParadigmCandidates(inflexion, length, paradigm, gClass);
      }
    }
  }
  // The first sort only serves to bring candidates with equal stems next to each other, which the
  // comparison of neighbours below relies on.
  CLemmaCandidate* items = m_candidates.GetData();
  SortCandidates(items, m_candidates.GetSize(),
                 [](const CLemmaCandidate& a, const CLemmaCandidate& b) { return compareContent(a, b) < 0; });
  // Runs from the end so that a deletion moves only entries already compared. With contents A, B,
  // B the entry at 2 goes, then B at 1 is compared with A and both stay.
  for (int i = m_candidates.GetSize() - 1; i >= 1; --i) {
    if (compareContent(m_candidates[i], m_candidates[i - 1]) == 0) m_candidates.DeleteAt(i);
  }
  const CGParadigmModel* model = &paradigms;
  // Reads word 2 of the paradigm that the first stem names. There is a stem 0 to read, because a
  // candidate is added only after its rule was found among its stems.
  auto number = [model](const CLemmaCandidate& c) {
    return static_cast<int>(model->GetGParadigm(static_cast<int>(c.stems[0].GetAttributes().recordValue)).GetWord(2));
  };
  // The final ranking: common forms before rare ones, then longer inflexions first, then higher
  // paradigm numbers first. A common form with an inflexion of 1 thus precedes a rare one with an
  // inflexion of 3. It must follow the removal of duplicates, as it no longer keeps equal stems
  // together.
  SortCandidates(m_candidates.GetData(), m_candidates.GetSize(),
                 [&number](const CLemmaCandidate& a, const CLemmaCandidate& b) {
                   if (a.isRare != b.isRare) return !a.isRare;
                   if (a.inflexionLength != b.inflexionLength) return a.inflexionLength > b.inflexionLength;
                   return number(a) > number(b);
                 });
}

// Cuts the inflexion off the word and asks the paradigm which primary stems could give the rest. A
// word of 7 symbols with an inflexion of 2 leaves a stem of 5; if nothing is left, there is no
// candidate.
void CPseudoLemmatization::addParadigmCandidates(const CInflexionTriple& inflexion, int length,
                                                 const CGParadigm& paradigm, DWORD gClass) {
  const int stemLength = m_word.GetTextLength() - length;
  if (stemLength <= 0) return;
  CGString stem(m_word.GetText(), stemLength);
  Zent::CArray<CReverseCandidate> results;
  ReverseApply(paradigm, stem, gClass, results, m_minStemLength);
  CLemmaCandidate candidate;
  for (int i = 0; i < results.GetSize(); ++i) {
    if (m_stemIsWord && !sameUnits(results[i].text, m_word, m_word.GetTextLength())) continue;
    if (!createCandidateStems(paradigm, results[i], stem, inflexion, candidate.stems)) continue;
    candidate.inflexionLength = length;
    // The position among the results of ReverseApply, rejected ones included, so that the number
    // still points to the same result when Process runs ReverseApply again.
    candidate.resultIndex = i;
    candidate.isRare = isRareForm(gClass, inflexion) ? 1 : 0;
    m_candidates.Add(candidate);
  }
}

bool CPseudoLemmatization::createCandidateStems(const CGParadigm& paradigm, const CReverseCandidate& result,
                                                const CGString& stem, const CInflexionTriple& inflexion,
                                                Zent::CArray<CStem>& stems) {
  // The case type has to be settled before BuildAllForms, which takes these attributes for the
  // stems it makes.
  CStemAttributes attributes;
  if (!setStemCaseType(result, attributes)) return false;
  if (!BuildAllForms(paradigm, result.text, attributes, stems, -1)) return false;
  // Running the rule forward from the guessed primary stem must give back
  // the observed stem.
  if (result.rule < 0 || result.rule >= stems.GetSize() || stems[result.rule].GetText() != stem) {
    stems.RemoveAll();
    return false;
  }
  // A stem that fits by its letters is still refused if the model does not let it stand with this
  // inflexion as a word of its own, unless the flags waive the check.
  if (!(m_flags & LF_NoGrammarCheck) && !isIndependentForm(model(), stems[result.rule], inflexion)) {
    stems.RemoveAll();
    return false;
  }
  if (m_singleStem) {
    CStem only = stems[result.rule];
    stems.RemoveAll();
    stems.Add(only);
  }
  return true;
}

// Chooses the letter case to record for a guessed stem. Without the case check it is the native
// type; a case type other than mixed is copied as it is. Mixed case also needs the mask, which
// counts positions in the written word and so fits only where stem and word begin alike.
bool CPseudoLemmatization::setStemCaseType(const CReverseCandidate& result, CStemAttributes& attributes) const {
  if (!(m_flags & LF_CheckCase)) {
    attributes.recordForm = CaseTypeNative;
    return true;
  }
  if (m_caseType != CaseTypeMixed) {
    attributes.recordForm = static_cast<DWORD>(m_caseType);
    return true;
  }
  // Counts the leading symbols that stem and word have in common. With none, the mask cannot be
  // carried over and the guess is refused.
  int shared = 0;
  const CGString& text = result.text;
  while (shared < text.GetLength() && shared < m_word.GetTextLength() && text[shared] == m_word[shared]) ++shared;
  if (shared == 0) return false;
  // If 4 of the word's 6 symbols are shared, a bit set anywhere from 4 to 79 refuses the guess.
  // Bit 37, for instance, is bit 5 of mask word 1. A word shared to its end needs no such test.
  if (m_word.GetTextLength() > shared) {
    // Capitals may only stand in the part the stem shares with the word.
    for (int i = shared; i < 80; ++i)
      if (m_caseMask[i / 32] >> (i % 32) & 1u) return false;
  }
  attributes.recordForm = CaseTypeMixed;
  for (int i = 0; i < AnalysisMaskWords; ++i) attributes.triple[i] = m_caseMask[i];
  return true;
}

// The top bit of an inflexion entry in a G-class record marks the form as rare, and the other 31
// bits are the id. Ids are therefore compared without that bit, and the first entry that matches
// decides.
bool CPseudoLemmatization::isRareForm(DWORD gClass, const CInflexionTriple& inflexion) const {
  const CMorphologicalLanguageModel& m = model();
  const DWORD id = inflexion.id0 & 0x7FFFFFFF;
  CStemGClassesList list(m, gClass);
  for (int g = 0; g < list.Size(); ++g) {
    const BYTE* record = list[g];
    int count = static_cast<int>(Word(record, GClassForms));
    for (int i = 0; i < count; ++i) {
      DWORD entry = Word(record, GClassInflexions + i);
      // For a complex entry the members carry the ids to compare and their own rare bits; the bit
      // of the group's entry is not used.
      if (IsValidInflexionId(entry) && IsComplexInflexionId(entry)) {
        const BYTE* members = m.GetComplexInflexion(entry & 0x7FFFFFFF);
        int parts = m.GetComplexInflexionCount(entry & 0x7FFFFFFF);
        for (int k = 0; k < parts; ++k) {
          DWORD member = Word(members, 1 + k);
          if ((member & 0x7FFFFFFF) == id) return (member & 0x80000000) != 0;
        }
        continue;
      }
      if ((entry & 0x7FFFFFFF) == id) return (entry & 0x80000000) != 0;
    }
  }
  // The G-class came from the inflexion's own list, so it should name that inflexion; getting here
  // means the two tables of the model disagree.
  ZENT_ASSERT(!"isRareForm");
  return false;
}

// Matches the stems with the word once more: a stem has to be a prefix of it, and the remaining
// length is the key into m_inflexions. For a word of 7 and a stem of 5, each inflexion stored
// under 2 gives forms, not just the one that led to the candidate.
void CPseudoLemmatization::createCandidateForms(const CLemmaCandidate& candidate, CFormArray& forms, int kind) {
  const int n = m_word.GetTextLength();
  for (int s = 0; s < candidate.stems.GetSize(); ++s) {
    const CStem& stem = candidate.stems[s];
    const CGString& text = stem.GetText();
    if (text.GetLength() > n) continue;
    bool prefix = true;
    for (int i = 0; i < text.GetLength() && prefix; ++i) prefix = text[i] == m_word[i];
    if (!prefix) continue;
    const int length = n - text.GetLength();
    for (int p = m_inflexions.GetFirstPosition(length); p >= 0; p = m_inflexions.findKeyInIndex(length, p)) {
      CInternalFormArray made;
      CDictionaryFormFactory(m_processor.Get(), stem, m_inflexions.GetValueAt(p), kind, true, candidate.resultIndex)
          .CreateForms(made);
      for (int i = 0; i < made.GetSize(); ++i) forms.Add(Zent::CPtr<IForm>(made[i].Get()));
    }
  }
}

Zent::CPtr<CDictionaryLexeme> CPseudoLemmatization::Process(const CStem& stem, const CInflexionTriple& inflexion,
                                                            int resultIndex, int kind) {
  const CMorphologicalLanguageModel& m = model();
  const CStemAttributes& a = stem.GetAttributes();
  // setStemCaseType reads the case type, mask and word from members, so they are set here from the
  // stem and its inflexion in place of a written word.
  if (m_flags & LF_CheckCase) {
    CWideWord inflexionText;
    if (IsValidInflexionId(inflexion.id0) && !IsEmptyInflexionId(inflexion.id0))
      AppendUnits(inflexionText, m.GetInflexionText(inflexion.id0), m.GetInflexionLength(inflexion.id0));
    CFormCase info;
    info.InitByStem(stem, inflexionText.GetText());
    CCaseInfo caseInfo;
    info.GetCaseInfo(0, caseInfo);
    m_caseType = caseInfo.caseType;
    for (int i = 0; i < AnalysisMaskWords; ++i) m_caseMask[i] = caseInfo.mask[i];
    m_word.Assign(stem.GetText().GetData(), stem.GetText().GetLength());
  }
  const int index = stem.GetGParadigmIndex();
  ZENT_ASSERT(index != InvalidGParadigmIndex);
  CGParadigm paradigm = m.GetGParadigmModel().GetGParadigm(index);
  ZENT_ASSERT(static_cast<int>(paradigm.GetWord(2)) > 0);
  Zent::CArray<CReverseCandidate> results;
  ReverseApply(paradigm, stem.GetText(), a.gClass, results, m_minStemLength);
  Zent::CArray<CStem> stems;
  // With -1 the first result that rebuilds the stem wins. Any other index has to come from a guess
  // with the same paradigm, stem, G-class and minimum stem length, since ReverseApply must return
  // the same list for it to mean the same result.
  if (resultIndex == -1) {
    for (int i = 0; i < results.GetSize(); ++i)
      if (createCandidateStems(paradigm, results[i], stem.GetText(), inflexion, stems)) break;
    // No reverse result rebuilds the form: it has no lexeme.
    if (stems.GetSize() == 0) return Zent::CPtr<CDictionaryLexeme>();
  } else {
    ZENT_ASSERT(resultIndex >= 0 && resultIndex < results.GetSize());
    bool built = createCandidateStems(paradigm, results[resultIndex], stem.GetText(), inflexion, stems);
    ZENT_ASSERT(built);
  }
  return Zent::CPtr<CDictionaryLexeme>(new CDictionaryLexeme(m_processor.Get(), stems, kind));
}

}  // namespace Morphology
