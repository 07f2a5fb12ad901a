/*
 * Finds the readings of a word whose positions may each hold several alternative symbols, and
 * reports them to a receiver. recognize runs passes from analysis to numbers, split words and the
 * cache, and stops at the first that succeeds. In a pass, checkVariants spells out words from the
 * pattern; checkWord collects their forms, formsToVariants turns these into records in m_variants,
 * and acceptVariants reports one record per group of equals. The pattern is reachable through
 * m_requestLanguages only while a request runs, and RecognizeWord switches to the object's own
 * heap for that time.
 */
#include "RecognitionRequestProcessor.h"

#include <algorithm>

#include "Assert.h"
#include "CacheDictionary.h"
#include "DictionaryForm.h"
#include "DoubleForm.h"
#include "LanguageModel.h"
#include "Languages.h"
#include "MemoryManager.h"
#include "MorphoDictionary.h"
#include "ObjectFactory.h"
#include "RomanNumber.h"
#include "Unicode.h"
#include "WordAnalysis.h"

namespace Morphology {

namespace {

// As an object at namespace scope it hands over the creator during static initialisation, without
// a call from elsewhere.
Zent::CObjectFactoryRegistration registration(&CreateRecognitionRequestProcessor,
                                              Zent::GetObjectClassKey<CRecognitionRequestProcessor>(),
                                              RECOGNITION_REQUEST_PROCESSOR_NAME);

// Pairs of part forms one split contributes: the parts of a word of at most
// 80 characters rarely have more readings, and the records merge anyway.
const int SplitPairsMax = 16;

wchar_t symbolNamed(const char* name, wchar_t fallback) {
  DWORD code = 0;
  return ::TryGetSymbol(name, code) ? static_cast<wchar_t>(code) : fallback;
}

// Orders by character code, independent of locale, and puts a text before its own extensions: "ab"
// comes before "abc".
int compareTexts(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  int n = a.GetLength() < b.GetLength() ? a.GetLength() : b.GetLength();
  for (int i = 0; i < n; ++i) {
    DWORD ca = static_cast<DWORD>(a[i]), cb = static_cast<DWORD>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.GetLength() == b.GetLength() ? 0 : (a.GetLength() < b.GetLength() ? -1 : 1);
}

template <class T>
int compareValues(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// True for an empty part, whereas containsSome is false for one; isNumberPart therefore tests for
// emptiness itself.
bool containsAll(const Zent::CUnicodeSet& set, const CWideWord& part) {
  for (int i = 0; i < part.GetTextLength(); ++i)
    if (!set.Has(part[i])) return false;
  return true;
}

bool containsSome(const Zent::CUnicodeSet& set, const CWideWord& part) {
  for (int i = 0; i < part.GetTextLength(); ++i)
    if (set.Has(part[i])) return true;
  return false;
}

bool fits(const Zent::CUnicodeSet& set, const CWideWord& part, bool every) {
  return every ? containsAll(set, part) : containsSome(set, part);
}

// Appends the two-part forms of the readings of both parts that one form
// can join: parts of two ordinary processors of different languages make
// no two-part form.
void addSplitForms(const CInternalFormArray& first, const CInternalFormArray& second, wchar_t separator,
                   CInternalFormArray& forms) {
  // The limit holds for one call, and pairs passed over do not count. With 5 and 4 readings that
  // can all be joined, the first 4 readings of the left part use up the 16 pairs.
  int added = 0;
  for (int i = 0; i < first.GetSize(); ++i) {
    for (int j = 0; j < second.GetSize(); ++j) {
      if (added == SplitPairsMax) return;
      CLanguageData* a = first[i]->GetProcessor();
      CLanguageData* b = second[j]->GetProcessor();
      // At least one part must belong to a language processor. A part without one, or with a
      // universal one, joins a part of any language.
      if (a == 0 && b == 0) continue;
      if (a && b && a != b && !IsUniversalProcessor(a) && !IsUniversalProcessor(b)) continue;
      forms.Add(Zent::CPtr<CInternalForm>(
          new CDoubleForm(first[i].Get(), second[j].Get(), static_cast<DWORD>(separator), -1)));
      ++added;
    }
  }
}

}  // namespace

// Several request bits switch something off, so their absence sets the analysis flag. A request of
// 0 gives AF_Universal, AF_NoTemplates, AF_FromWordAnalysis and AF_StopAtFirst. splitAtSeparators
// later reads AF_NoTemplates as the sign that numbers were not asked for.
DWORD AnalysisFlagsOfRequest(DWORD requestFlags) {
  DWORD flags = 0;
  if (!(requestFlags & RecognitionFlagNoStemCheck)) flags |= AF_Universal;
  if (!(requestFlags & RecognitionFlagNumbers)) flags |= AF_NoTemplates;
  if (!(requestFlags & RecognitionFlagNoFirstOnly)) flags |= AF_FromWordAnalysis;
  if (!(requestFlags & RecognitionFlagNoStopAtFirst)) flags |= AF_StopAtFirst;
  if (requestFlags & RecognitionFlagFlag0Rules) flags |= AF_OnlyFlag0Rules;
  return flags;
}

// Defines which records count as the same reading. The bonus is left out on purpose of the
// grouping: acceptVariants compares it only within a group of equals. A field added to the record
// has to be added here if it should keep readings apart.
int CompareRecognitionVariants(const CRecognitionVariant& a, const CRecognitionVariant& b) {
  int r = compareValues(a.variantIndex, b.variantIndex);
  if (!r) r = compareValues(a.kind, b.kind);
  if (!r) r = compareValues(a.flags & FormPropertyCapital, b.flags & FormPropertyCapital);
  if (!r) r = compareValues(a.cacheMark, b.cacheMark);
  if (!r) r = compareTexts(a.text, b.text);
  if (!r) r = compareValues(a.components.GetSize(), b.components.GetSize());
  // Equal sizes are certain here, since r would otherwise be nonzero, so the index is valid for
  // both arrays.
  for (int i = 0; !r && i < a.components.GetSize(); ++i) {
    const CSeparatorComponent& x = a.components[i];
    const CSeparatorComponent& y = b.components[i];
    r = compareValues(x.position, y.position);
    if (!r) r = compareValues(x.kind, y.kind);
    if (!r) r = compareValues(x.length, y.length);
  }
  return r;
}

Zent::CPtr<Zent::IObject> CreateRecognitionRequestProcessor() {
  return Zent::CPtr<Zent::IObject>(new CRecognitionRequestProcessor(true));
}

CRecognitionRequestProcessor::CRecognitionRequestProcessor(bool withHeap)
    : m_heap(0), m_templateCache(0), m_requestLanguages(0), m_requestFlags(0) {
  if (withHeap) {
    m_heap = new Zent::CHeapManager;
    m_heap->createHeap();
  }
}

// What was allocated under the heap has to go before the heap does. m_variants is emptied by hand
// because its own destructor runs only after this body, when m_heap is already destroyed. The
// inner block ends the switch before that.
CRecognitionRequestProcessor::~CRecognitionRequestProcessor() {
  {
    Zent::CMemoryManagerSwitcher switcher(m_heap);
    delete m_templateCache;
    m_variants.RemoveAll();
  }
  if (m_heap) {
    m_heap->Destroy(false);
    delete m_heap;
  }
}

// Created at the first request and owned by this object, so callers must not delete it.
CTemplateArray* CRecognitionRequestProcessor::templateCache() {
  if (!m_templateCache) m_templateCache = new CTemplateArray;
  return m_templateCache;
}

Zent::CPtr<ICacheDictionary> CRecognitionRequestProcessor::CreateCacheDictionary() {
  Zent::CMemoryManagerSwitcher switcher(m_heap);
  return Zent::CPtr<ICacheDictionary>(new CCacheDictionary(this, m_heap));
}

// The pattern that m_requestLanguages points to is local to recognize and gone on return, so the
// pointer is cleared here, which covers each way out of recognize.
void CRecognitionRequestProcessor::RecognizeWord(const CRecognitionRequest* request, IRecognitionResult* receiver) {
  Zent::CMemoryManagerSwitcher switcher(m_heap);
  recognize(request, receiver);
  m_requestLanguages = 0;
}

// Tries the passes from the plain analysis to the cache, and each later one runs only if those
// before it reported nothing. An exact-only request gets its single pass and no fallback, whatever
// that pass finds.
void CRecognitionRequestProcessor::recognize(const CRecognitionRequest* request, IRecognitionResult* receiver) {
  CContextWordPattern pattern(request);
  m_requestFlags = request->flags;
  if (request->flags & RecognitionFlagExactOnly) {
    checkVariants(pattern, PassExact, receiver);
    return;
  }
  if (checkVariants(pattern, PassAnalysis, receiver)) return;
  if ((request->flags & RecognitionFlagNumbers) && checkVariants(pattern, PassNumbers, receiver)) return;
  // With one processor and no numbers a split cannot succeed: splitAtSeparators joins either parts
  // in two different languages or a number with a word.
  if (!(pattern.GetProcessorCount() == 1 && !(request->flags & RecognitionFlagNumbers)) &&
      checkVariants(pattern, PassSplit, receiver))
    return;
  if (request->cacheDictionary) checkVariants(pattern, PassCache, receiver);
}

// Runs one pass over the spelling variants from the current block to the last. A success does not
// end the loop, so the readings of later variants are reported as well.
bool CRecognitionRequestProcessor::checkVariants(CContextWordPattern& pattern, int pass,
                                                 IRecognitionResult* receiver) {
  // Every pass sees every block: the block the pattern stands at is put back
  // when the pass is done.
  const int startBlock = pattern.GetCurrentBlock();
  const Zent::CUnicodeSet& leftOut = pattern.GetLeftOutSet();
  bool success = false;
  for (int block = startBlock; block <= pattern.GetLastBlock(); ++block) {
    pattern.SetCurrentBlock(block);
    for (int index = 0; index < PatternBlockSize; ++index) {
      const int g = block * PatternBlockSize + index;
      if (g >= pattern.GetVariantCount()) break;
      const CSpellingVariant* variant = pattern.GetVariant(g);
      if (!variant || !variant->positions) continue;
      const int n = variant->symbolCount;
      if (n <= 0 || n > MaximumVariantPositions) continue;
      bool complete = true;
      // A variant with a null pointer at some position is skipped whole, as the loops below read
      // the alternatives of each position.
      for (int p = 0; p < n && complete; ++p) complete = variant->positions[p] != 0;
      if (!complete) continue;
      CWideWord base;
      Zent::CFastArray<int, MaximumVariantPositions> remembered;
      for (int p = 0; p < n; ++p) {
        const wchar_t* alternatives = variant->positions[p];
        bool left = false;
        // One left-out symbol among the alternatives is enough to keep the position out of the
        // base word. It is remembered, and the base is tried without it first.
        for (const wchar_t* a = alternatives; *a && !left; ++a) left = leftOut.Has(*a);
        if (left)
          remembered.Add(p);
        else if (alternatives[0])
          base.Append(alternatives, 1);
      }
      if (checkWord(pattern, index, base, pass, receiver)) success = true;
      for (int k = 0; k < remembered.GetSize(); ++k) {
        const int p = remembered[k];
        const wchar_t* c = variant->positions[p];
        while (*c && leftOut.Has(*c)) ++c;
        if (!*c) break;
        CWideWord copy(base);
        // Each remembered position before this one is missing from the base, so the place moves
        // left by k. With positions 0 to 4 and 1 and 3 remembered, the base holds 0, 2 and 4; for
        // position 3, k is 1 and the symbol goes in at 2, between those of 2 and 4. Only one
        // remembered position is filled per copy.
        int at = p - k;
        if (at > copy.GetTextLength()) at = copy.GetTextLength();
        // Just the first alternative that is not left out is tried, as the base likewise takes
        // only the first symbol of a position.
        copy.InsertAt(c, 1, at);
        if (checkWord(pattern, index, copy, pass, receiver)) success = true;
      }
    }
  }
  pattern.SetCurrentBlock(startBlock);
  return success;
}

// Analyses one spelled-out word in the way the pass asks and reports the result at once.
// m_variants is emptied on entry, so the return value speaks of this word alone.
bool CRecognitionRequestProcessor::checkWord(CContextWordPattern& pattern, int variant, const CWideWord& word,
                                             int pass, IRecognitionResult* receiver) {
  m_variants.RemoveAll();
  CInternalFormArray forms;
  if (pass == PassCache) {
    ICacheDictionary* cache = pattern.GetCacheDictionary();
    ZENT_ASSERT_AT(cache != 0, "checkWord", __FILE__, __LINE__);
    // Only this engine's caches can be searched.
    CCacheDictionary* own = dynamic_cast<CCacheDictionary*>(cache);
    if (own && word.GetTextLength() <= CachePassMaxLength) {
      Zent::CArray<CCacheEntry> entries;
      own->FindWord(word, entries);
      for (int i = 0; i < entries.GetSize(); ++i) forms.Add(Zent::CPtr<CInternalForm>(new CCacheForm(entries[i])));
    }
  } else {
    // A word with the placeholder for an unrecognised symbol is dropped before any analysis; only
    // the cache pass looks such words up.
    const wchar_t unknown = static_cast<wchar_t>(::GetSymbol("UNKNOWN"));
    for (int i = 0; i < word.GetTextLength(); ++i)
      if (word[i] == unknown) return false;
    // Has to precede the switch: the methods called there get their languages through
    // processorsOfRequest, which returns none while this pointer is null.
    m_requestLanguages = &pattern;
    m_requestFlags = pattern.GetRequest().flags;
    const DWORD flags = AnalysisFlagsOfRequest(m_requestFlags);
    switch (pass) {
      case PassExact:
        exactLookup(word, forms);
        break;
      case PassAnalysis:
        analyse(word, flags, forms);
        break;
      case PassNumbers:
        recognizeNumbers(word, forms);
        break;
      case PassSplit:
        splitAtSeparators(word, flags, forms);
        break;
      default:
        ZENT_ASSERT_FAIL_AT("checkWord", __FILE__, __LINE__);
    }
  }
  // The same number as g in checkVariants. It is set on the forms before formsToVariants, which
  // uses it to ask the pattern for the matching variant.
  const int index = pattern.GetCurrentBlock() * PatternBlockSize + variant;
  for (int i = 0; i < forms.GetSize(); ++i) forms[i]->SetVariantIndex(index);
  formsToVariants(pattern, forms);
  acceptVariants(receiver);
  return !m_variants.IsEmpty();
}

// Lists the languages of the running request without null entries, so the callers use the
// processors unchecked. Outside a request the list is empty and their loops do nothing.
void CRecognitionRequestProcessor::processorsOfRequest(
    Zent::CArray<Zent::CPtr<CLanguageData> >& processors) const {
  processors.RemoveAll();
  if (!m_requestLanguages) return;
  for (int i = 0; i < m_requestLanguages->GetProcessorCount(); ++i) {
    CLanguageData* processor = m_requestLanguages->GetProcessor(i);
    if (processor) processors.Add(Zent::CPtr<CLanguageData>(processor));
  }
}

// Looks the whole word up as a stem in the mixed and extension parts, with no inflexion split off.
// A language that has neither part is skipped before the word is converted. Forms of the languages
// and parts are added up, not replaced.
void CRecognitionRequestProcessor::exactLookup(const CWideWord& word, CInternalFormArray& forms) {
  Zent::CArray<Zent::CPtr<CLanguageData> > processors;
  processorsOfRequest(processors);
  static const int kinds[] = {DT_Mixed, DT_Extension};
  for (int l = 0; l < processors.GetSize(); ++l) {
    CLanguageData* processor = processors[l].Get();
    if (!processor->GetPart(DT_Mixed) && !processor->GetPart(DT_Extension)) continue;
    CDictWord lower;
    if (!ConvertToDictWord(word.GetText(), processor->GetLanguageId(), lower)) continue;
    const CMorphologicalLanguageModel* model = processor->GetModel();
    for (int kind : kinds) {
      const CDictionaryPart* part = processor->GetPart(kind);
      if (!part) continue;
      CSymbolVariants lists;
      InitSymbolVariantsByWord(lists, lower);
      CPrefixSearchResult found;
      if (!part->FindDictionaryWord(lists, found)) continue;
      for (int s = 0; s < found.GetStemCount(); ++s) {
        CStem stem = found.GetStem(s);
        // A stem whose paradigm has no empty ending is not a whole word.
        if (model && !stem.HasInflexion(*model, EmptyInflexion().id0)) continue;
        CInternalFormArray made;
        CDictionaryFormFactory(processor, stem, EmptyInflexion(), kind, false, -1).CreateForms(made);
        for (int f = 0; f < made.GetSize(); ++f) forms.Add(made[f]);
      }
    }
  }
}

// Adds the readings of each language in turn; a reading in one does not keep the next from being
// analysed.
void CRecognitionRequestProcessor::analyse(const CWideWord& word, DWORD flags, CInternalFormArray& forms) {
  Zent::CArray<Zent::CPtr<CLanguageData> > processors;
  processorsOfRequest(processors);
  for (int l = 0; l < processors.GetSize(); ++l) {
    CAnalysisWord analysed(processors[l].Get(), word.GetText());
    if (analysed.GetWord().IsEmpty()) continue;
    CLanguageMorphoAnalyser(flags, analysed, forms).Analyse();
  }
}

void CRecognitionRequestProcessor::recognizeNumbers(const CWideWord& word, CInternalFormArray& forms) {
  Zent::CArray<Zent::CPtr<CLanguageData> > processors;
  processorsOfRequest(processors);
  CRomanNumberRecognizer(processors, word, forms).Process();
}

// Readings of one part of a split word in one language. forms is emptied first, so false always
// leaves it empty, also for a part that is too long or does not convert.
bool CRecognitionRequestProcessor::analysePart(const CWideWord& part, CLanguageData* processor, DWORD flags,
                                               CInternalFormArray& forms) {
  forms.RemoveAll();
  if (part.IsEmpty() || part.GetTextLength() > AnalysisMaxWordLength) return false;
  CAnalysisWord analysed(processor, part.GetText());
  if (analysed.GetWord().IsEmpty()) return false;
  CDictionaryFormMorphoAnalyser(analysed, forms, flags).Analyse();
  return !forms.IsEmpty();
}

// The test of the symbols comes first and spares the recogniser most words. It needs
// m_numberSymbols, which splitAtSeparators fills before it calls this.
bool CRecognitionRequestProcessor::isNumberPart(const CWideWord& part, bool every, CInternalFormArray& forms) {
  forms.RemoveAll();
  if (part.IsEmpty() || !fits(m_numberSymbols, part, every)) return false;
  Zent::CArray<Zent::CPtr<CLanguageData> > processors;
  processorsOfRequest(processors);
  CRomanNumberRecognizer(processors, part, forms).Process();
  return !forms.IsEmpty();
}

// Reads the word as two parts around a separator, in two languages or as a number and a word. Each
// separator inside the word is tried, and each can add forms of its own.
void CRecognitionRequestProcessor::splitAtSeparators(const CWideWord& word, DWORD flags, CInternalFormArray& forms) {
  Zent::CArray<Zent::CPtr<CLanguageData> > processors;
  processorsOfRequest(processors);
  // Assigned anew for each word, so that the apostrophe added for a request with numbers does not
  // carry over to one without.
  m_separators = Zent::CUnicodeSet(L"- /");
  const bool numbers = !(flags & AF_NoTemplates);
  if (numbers) {
    m_separators.Include(symbolNamed("'", L'\''));
    // Every character of the Roman letters' text, the space included, as the
    // Roman letter sets of the number recognition have it.
    m_numberSymbols.Include(L"M D C L X V I");
  }
  for (int l = 0; l < processors.GetSize(); ++l) m_numberSymbols |= LangInfo::GetDigits(processors[l]->GetLanguageId());
  // One language without a dictionary rules out splitting for the whole request, even if the
  // others have one.
  for (int l = 0; l < processors.GetSize(); ++l)
    if (processors[l]->GetCapabilities() & CapabilityNoDictionary) return;

  const int n = word.GetTextLength();
  const int languages = processors.GetSize();
  // The bounds leave at least one character on both sides: in a word of 5, p runs from 1 to 3, and
  // a separator at either end is not a split.
  for (int p = 1; p + 1 < n; ++p) {
    if (!m_separators.Has(word[p])) continue;
    CWideWord first(word.GetText(), p);
    CWideWord second(word, p + 1);
    // The readings of each part in each language, analysed once per split.
    Zent::CPointerArray<CInternalFormArray> firstForms, secondForms;
    // One entry per language: -1 is not analysed yet, 0 no reading, 1 readings present in the
    // matching forms array. The two lambdas below keep this up, so the four checks repeat no
    // analysis.
    Zent::CArray<int> firstDone, secondDone;
    for (int l = 0; l < languages; ++l) {
      firstForms.Add(new CInternalFormArray);
      secondForms.Add(new CInternalFormArray);
      firstDone.Add(-1);
      secondDone.Add(-1);
    }
    auto firstIn = [&](int l) -> bool {
      if (firstDone[l] < 0) firstDone[l] = analysePart(first, processors[l].Get(), flags, *firstForms[l]) ? 1 : 0;
      return firstDone[l] == 1;
    };
    auto secondIn = [&](int l) -> bool {
      if (secondDone[l] < 0) secondDone[l] = analysePart(second, processors[l].Get(), flags, *secondForms[l]) ? 1 : 0;
      return secondDone[l] == 1;
    };
    bool held = false;
    // The checks go from strict to loose: 0 asks for two languages and 1 for a number and a word,
    // with every symbol in the set; 2 and 3 repeat these with a single symbol being enough. The
    // first match sets held and ends the work on this separator.
    for (int check = 0; check < 4 && !held; ++check) {
      const bool every = check < 2;
      if (check == 0 || check == 2) {
        for (int a = 0; a < languages && !held; ++a) {
          if (!fits(processors[a]->GetAlphabet(), first, every)) continue;
          for (int b = 0; b < languages && !held; ++b) {
            if (processors[a].Get() == processors[b].Get()) continue;
            if (!fits(processors[b]->GetAlphabet(), second, every)) continue;
            // The alphabet tests above are cheap and come first; the analysis runs only for pairs
            // that pass them, and the second part is analysed only if the first has a reading.
            if (firstIn(a) && secondIn(b)) {
              held = true;
              addSplitForms(*firstForms[a], *secondForms[b], word[p], forms);
            }
          }
        }
      } else if (numbers) {
        CInternalFormArray numberForms;
        // Side 0 takes the first part as the number, side 1 the second. In "5-a" the number is
        // found on side 0. The calls to addSplitForms keep the written order of the parts in both
        // cases.
        for (int side = 0; side < 2 && !held; ++side) {
          const CWideWord& number = side == 0 ? first : second;
          const CWideWord& other = side == 0 ? second : first;
          if (!isNumberPart(number, every, numberForms)) continue;
          for (int l = 0; l < languages && !held; ++l) {
            if (!fits(processors[l]->GetAlphabet(), other, every)) continue;
            if (side == 0 ? !secondIn(l) : !firstIn(l)) continue;
            held = true;
            if (side == 0)
              addSplitForms(numberForms, *secondForms[l], word[p], forms);
            else
              addSplitForms(*firstForms[l], numberForms, word[p], forms);
          }
        }
      }
    }
  }
}

// Makes a record for each text of a form that the pattern accepts as one of its variants; a text
// it refuses is dropped. The record carries the spelling the pattern reports, which need not be
// the text asked about.
void CRecognitionRequestProcessor::formsToVariants(CMorphoContextPattern& pattern, CInternalFormArray& forms) {
  for (int i = 0; i < forms.GetSize(); ++i) {
    CInternalForm& form = *forms[i];
    Zent::CArray<Zent::CUnicodeString> texts;
    // The pattern may report the form for another variant: texts first.
    pattern.PrepareForRecognizer(form, texts);
    CRecognitionVariant record;
    form.GetRecognitionVariant(record);
    // Done before the records are compared, so a request that did not ask for the number kind gets
    // number readings grouped with those of kind 0.
    if (record.kind == RecognitionKindNumber && !(m_requestFlags & RecognitionFlagNumberKind)) record.kind = 0;
    record.flags = form.GetProperties();
    // Part of the comparison, so a cached reading and an analysed one with the same text are
    // reported separately.
    record.cacheMark = form.GetKind() == FormKindCache ? 1 : 0;
    for (int t = 0; t < texts.GetSize(); ++t) {
      Zent::CUnicodeString reported;
      if (!pattern.HasVariant(texts[t], form.GetVariantIndex(), reported)) continue;
      CRecognitionVariant accepted(record);
      accepted.text = reported;
      m_variants.Add(accepted);
    }
  }
}

// Sorts pointers to the records and reports the best of each run of equals. The receiver gets a
// pointer into m_variants, which the next checkWord empties, so it has to copy what it wants to
// keep.
void CRecognitionRequestProcessor::acceptVariants(IRecognitionResult* receiver) {
  ZENT_ASSERT_AT(receiver != 0, "acceptVariants", __FILE__, __LINE__);
  Zent::CFastArray<const CRecognitionVariant*, 128> sorted;
  for (int i = 0; i < m_variants.GetSize(); ++i) sorted.Add(&m_variants[i]);
  const CRecognitionVariant** begin = sorted.GetData();
  // Stable, so equals stay in the order in which they were found. Together with the strict
  // comparison of bonuses below, the earliest wins a tie: of bonuses 2, 5 and 5 the second record
  // is reported.
  std::stable_sort(begin, begin + sorted.GetSize(), [](const CRecognitionVariant* a, const CRecognitionVariant* b) {
    return CompareRecognitionVariants(*a, *b) < 0;
  });
  for (int i = 0; i < sorted.GetSize();) {
    // The first of the greatest bonus stands for its group.
    const CRecognitionVariant* best = sorted[i];
    int j = i + 1;
    for (; j < sorted.GetSize() && CompareRecognitionVariants(*sorted[i], *sorted[j]) == 0; ++j)
      if (sorted[j]->bonus > best->bonus) best = sorted[j];
    receiver->OnVariant(best);
    i = j;
  }
}

}  // namespace Morphology
