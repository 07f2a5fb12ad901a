// Two-word recognition: the request read as one word by the template
// matchers, then, where that does not settle it, as two words split at a
// joining character, each pair given as compounds of its language and as
// the two words joined.
#include "Assert.h"
#include "CompoundAnalysis.h"
#include "DoubleForm.h"
#include "MemoryManager.h"
#include "RecognitionRequestProcessor.h"
#include "Unicode.h"

namespace Morphology {

namespace {

// The joining characters of two-word readings: hyphen, the dash named
// "--", apostrophe and slash.
Zent::CUnicodeSet joiningSet() {
  Zent::CUnicodeSet set(L"-/");
  DWORD code = 0;
  // The dash is left out when its name is not known, while the apostrophe falls back on the plain
  // character, so hyphen, slash and some apostrophe are in the set either way.
  if (::TryGetSymbol("--", code)) set.Include(static_cast<wchar_t>(code));
  if (::TryGetSymbol("'", code)) set.Include(static_cast<wchar_t>(code));
  else set.Include(L'\'');
  return set;
}

// A null processor gives false, so callers for which null also rules out a dictionary test for it
// separately.
bool noDictionary(const CLanguageData* processor) {
  return processor != 0 && (const_cast<CLanguageData*>(processor)->GetCapabilities() & CapabilityNoDictionary);
}

// Whether a form of the second word stands beside the first word's one
// ordinary processor in a way that only a joined text can report.
bool secondNeedsJoining(const CInternalFormArray& second, const Zent::CArray<CLanguageData*>& collected) {
  for (int i = 0; i < second.GetSize(); ++i) {
    CLanguageData* processor = second[i]->GetProcessor();
    // Universal forms do not decide the question; a null processor must get past this line, since
    // the next one answers for it.
    if (processor && IsUniversalProcessor(processor)) continue;
    if (processor == 0 || noDictionary(processor)) return true;
    // An ordinary processor passes only when the first word gave exactly one and it is the same;
    // with none or two collected, an ordinary second form asks for joining.
    if (collected.GetSize() != 1 || collected[0] != processor) return true;
  }
  return false;
}

}  // namespace

int JoinedVariantBonus(int first, int second) {
  // A third of the weaker part's bonus, held within 1 to 30: 45 and 60 give 15, 2 and 50 give 0
  // and so 1, 100 and 120 give 33 and so 30.
  int bonus = (first < second ? first : second) / 3;
  if (bonus < 1) return 1;
  return bonus > 30 ? 30 : bonus;
}

void CRecognitionRequestProcessor::RecognizeTwoWords(const CRecognitionRequest* request,
                                                     IRecognitionResult* receiver) {
  Zent::CMemoryManagerSwitcher switcher(m_heap);
  m_variants.RemoveAll();
  m_requestFlags = request->flags;
  CMorphoNormalContextPattern pattern(request);
  // The member points at a local object, so it holds for the length of this call and is cleared
  // before the pattern goes out of scope.
  m_requestLanguages = &pattern;
  CInternalFormArray forms;
  collectTemplateForms(pattern, forms);
  formsToVariants(pattern, forms);
  if (!(request->flags & RecognitionFlagExactOnly)) {
    const BYTE all = pattern.GetCommonWordProperties();
    const BYTE any = pattern.GetAnyWordProperties();
    // The split is tried when the lower-case stem property is not common to the request and, if
    // some word does have it, only when a word may also hold an apostrophe.
    if (!(all & WordHasLowerCaseStemForm) &&
        (!(any & WordHasLowerCaseStemForm) || (any & WordMayHaveApostrophe))) {
      CMorphoBiNormalContextPattern bi(request);
      bi.Prepare(joiningSet());
      processBiPattern(pattern, bi);
    }
  }
  acceptVariants(receiver);
  m_requestLanguages = 0;
}

void CRecognitionRequestProcessor::collectTemplateForms(CMorphoNormalContextPattern& pattern,
                                                        CInternalFormArray& forms) {
  // The loop moves the pattern's current block, and processors are asked for after each move; the
  // starting block is put back at the end because the caller goes on using the pattern.
  const int startBlock = pattern.GetCurrentBlock();
  for (int block = startBlock; block <= pattern.GetLastBlock(); ++block) {
    pattern.SetCurrentBlock(block);
    for (int l = 0; l < pattern.GetProcessorCount(); ++l) {
      CLanguageData* processor = pattern.GetProcessor(l);
      // A processor of another engine has no dictionaries to match.
      if (!processor) continue;
      if (m_requestFlags & RecognitionFlagExactOnly) {
        CTemplateMatcher matcher(&pattern, templateCache(), &forms, processor);
        matcher.Process();
      } else {
        CNormalTemplateMatcher matcher(&pattern, templateCache(), &forms, processor);
        matcher.Process();
      }
    }
  }
  pattern.SetCurrentBlock(startBlock);
}

void CRecognitionRequestProcessor::processBiPattern(CMorphoNormalContextPattern& pattern,
                                                    CMorphoBiNormalContextPattern& bi) {
  // Unlike the template pass, this one reads the current block alone. The index of its first
  // variant is the block number times the block size, and nothing is done when that lies past the
  // variants or holds none.
  if (bi.GetCurrentBlock() * PatternBlockSize >= bi.GetVariantCount()) return;
  if (!bi.GetVariant(bi.GetCurrentBlock() * PatternBlockSize)) return;
  if (bi.GetProcessorCount() == 0) return;
  CLanguageData* first = bi.GetProcessor(0);
  // With a single processor both words are read in that language, and generateBiVariants then
  // lists it once, so its compounds are not added twice.
  CLanguageData* second = bi.GetProcessorCount() < 2 ? first : bi.GetProcessor(1);
  // The matcher needs both processors of this engine.
  if (!first || !second) return;
  Zent::CPointerArray<CBiNormalMatch> matches;
  CBiNormalTemplateMatcher(&bi, templateCache(), &matches, first, second).Process();
  generateBiVariants(pattern, matches, first, second);
}

void CRecognitionRequestProcessor::generateBiVariants(CMorphoNormalContextPattern& pattern,
                                                      Zent::CPointerArray<CBiNormalMatch>& matches,
                                                      CLanguageData* first, CLanguageData* second) {
  Zent::CArray<CLanguageData*> languages;
  if (first) languages.Add(first);
  if (second && second != first) languages.Add(second);
  ZENT_ASSERT_AT(!languages.IsEmpty(), "generateBiVariants", __FILE__, __LINE__);
  // With one language that has a dictionary, the compounds cover the pairs; joined texts are
  // considered only for two languages or for a first language without a dictionary.
  const bool joined = noDictionary(first) || languages.GetSize() == 2;
  for (int m = 0; m < matches.GetSize(); ++m) {
    CBiNormalMatch& match = *matches[m];
    for (int l = 0; l < languages.GetSize(); ++l) addPartVariants(pattern, match, languages[l]);
    if (joined && needsCombinedVariants(match)) addCombinedVariants(pattern, match);
  }
}

void CRecognitionRequestProcessor::addPartVariants(CMorphoNormalContextPattern& pattern, CBiNormalMatch& match,
                                                   CLanguageData* language) {
  CInternalFormArray compounds;
  CCompoundFormMorphoAnalyser(language, match.firstForms, match.secondForms, AnalysisFlagsOfRequest(m_requestFlags),
                              compounds, match.joining)
      .Analyse();
  for (int f = 0; f < compounds.GetSize(); ++f) {
    CInternalForm& form = *compounds[f];
    form.SetVariantIndex(match.variantIndex);
    Zent::CArray<CWideWord> bodies;
    form.GetBodyInAllCases(bodies);
    for (int b = 0; b < bodies.GetSize(); ++b) {
      Zent::CUnicodeString reported;
      // A body counts only if the request has it under this match's variant index, and the text
      // recorded is the one the pattern reports, not the body. Several cases of one form can each
      // add a record.
      if (!pattern.HasVariant(Zent::CUnicodeString(bodies[b].GetText()), match.variantIndex, reported)) continue;
      CRecognitionVariant record;
      form.GetRecognitionVariant(record);
      record.variantIndex = match.variantIndex;
      record.flags = 1;
      record.cacheMark = 0;
      record.text = reported;
      m_variants.Add(record);
    }
  }
}

// Gathers the distinct ordinary processors of the first word's forms and has the second word's
// forms judged against them. Forms of one language on both sides give false; first forms of
// languages A and B give true as soon as the second word has an ordinary form. A first form
// without a processor or a dictionary settles it at once.
bool CRecognitionRequestProcessor::needsCombinedVariants(const CBiNormalMatch& match) const {
  Zent::CArray<CLanguageData*> collected;
  for (int i = 0; i < match.firstForms.GetSize(); ++i) {
    CLanguageData* processor = match.firstForms[i]->GetProcessor();
    if (processor == 0 || noDictionary(processor)) return true;
    if (IsUniversalProcessor(processor)) continue;
    bool known = false;
    for (int c = 0; c < collected.GetSize() && !known; ++c) known = collected[c] == processor;
    if (!known) collected.Add(processor);
  }
  return secondNeedsJoining(match.secondForms, collected);
}

void CRecognitionRequestProcessor::addCombinedVariants(CMorphoNormalContextPattern& pattern, CBiNormalMatch& match) {
  const int joiningCount = match.joining.GetLength();
  for (int i = 0; i < match.firstForms.GetSize(); ++i) {
    CInternalForm& e1 = *match.firstForms[i];
    for (int j = 0; j < match.secondForms.GetSize(); ++j) {
      CInternalForm& e2 = *match.secondForms[j];
      CLanguageData* p1 = e1.GetProcessor();
      CLanguageData* p2 = e2.GetProcessor();
      // Pairs that one language's compounds already cover.
      if (p1 && p1 == p2 && !noDictionary(p1)) continue;
      if (p1 && !noDictionary(p1) && p2 && IsUniversalProcessor(p2)) continue;
      if (p2 && !noDictionary(p2) && p1 && IsUniversalProcessor(p1)) continue;
      CWideWord firstBody;
      e1.GetBodyInNativeCase(firstBody);
      const CWideWord& secondBody = e2.GetBody();
      // Every joining character of the match is tried, and HasVariant then drops the texts that
      // the request does not hold.
      for (int c = 0; c < joiningCount; ++c) {
        CWideWord text(firstBody);
        const wchar_t joining = match.joining[c];
        text.Append(&joining, 1);
        text.Append(secondBody.GetText(), secondBody.GetTextLength());
        Zent::CUnicodeString reported;
        if (!pattern.HasVariant(Zent::CUnicodeString(text.GetText()), match.variantIndex, reported)) continue;
        CRecognitionVariant record;
        record.bonus = JoinedVariantBonus(e1.GetBonus(), e2.GetBonus());
        record.variantIndex = match.variantIndex;
        record.kind = 0;
        CSeparatorComponent component = {1, static_cast<DWORD>(match.splitPosition), 1};
        record.components.Add(component);
        record.flags = 1;
        record.cacheMark = 0;
        record.text = reported;
        m_variants.Add(record);
      }
    }
  }
}

}  // namespace Morphology
