// The recognition request processor: a word given as spelling variants,
// or a pair of words, recognised in the request's languages through exact
// lookup, word analysis, numbers, splits at separators and the caller's
// cache, and reported as merged, sorted records.
#ifndef MORPHOLOGY_RECOGNITIONREQUESTPROCESSOR_H
#define MORPHOLOGY_RECOGNITIONREQUESTPROCESSOR_H

#include "Alloc.h"
#include "Array.h"
#include "ContextPattern.h"
#include "InternalForm.h"
#include "PointerArray.h"
#include "RecognitionServices.h"
#include "TemplateMatcher.h"
#include "UnicodeSet.h"
#include "WordBuffers.h"

namespace Morphology {

// Request flags.
enum {
  RecognitionFlagExactOnly = 1,  // one word: exact lookup only; two words: the plain matcher
  RecognitionFlagNoStemCheck = 8,
  RecognitionFlagNumberKind = 16,  // keep the number kind in the records
  RecognitionFlagNoFirstOnly = 32,
  RecognitionFlagNoStopAtFirst = 64,
  RecognitionFlagFlag0Rules = 128
};

// The recognition kind of number forms.
enum { RecognitionKindNumber = 6 };

// Passes of one-word recognition.
enum { PassCache = 0, PassExact = 1, PassAnalysis = 2, PassNumbers = 3, PassSplit = 4 };

// Longest word the cache pass looks up.
enum { CachePassMaxLength = 30 };

// The analysis flags a request's flags give.
DWORD AnalysisFlagsOfRequest(DWORD requestFlags);

// The record order of the report: variant index, kind, capital bit, cache
// mark, text, components; 0 for records reported as one.
int CompareRecognitionVariants(const CRecognitionVariant& a, const CRecognitionVariant& b);

class CRecognitionRequestProcessor : public IRecognitionRequestProcessor {
 public:
  // With withHeap a private heap is made at once; without it operations
  // run on the current manager.
  explicit CRecognitionRequestProcessor(bool withHeap);
  ~CRecognitionRequestProcessor() override;

  void RecognizeWord(const CRecognitionRequest* request, IRecognitionResult* receiver) override;
  void RecognizeTwoWords(const CRecognitionRequest* request, IRecognitionResult* receiver) override;
  void NoOperation() override {}
  Zent::CPtr<ICacheDictionary> CreateCacheDictionary() override;

  Zent::CHeapManager* GetHeapManager() const { return m_heap; }

  // The passes, for the recognition and its tests. A pass walks every block
  // of the pattern and leaves its current block as it found it.
  bool checkVariants(CContextWordPattern& pattern, int pass, IRecognitionResult* receiver);
  bool checkWord(CContextWordPattern& pattern, int variant, const CWideWord& word, int pass,
                 IRecognitionResult* receiver);
  void formsToVariants(CMorphoContextPattern& pattern, CInternalFormArray& forms);
  void acceptVariants(IRecognitionResult* receiver);
  const Zent::CArray<CRecognitionVariant>& GetVariants() const { return m_variants; }

 private:
  void recognize(const CRecognitionRequest* request, IRecognitionResult* receiver);
  void exactLookup(const CWideWord& word, CInternalFormArray& forms);
  void analyse(const CWideWord& word, DWORD flags, CInternalFormArray& forms);
  void recognizeNumbers(const CWideWord& word, CInternalFormArray& forms);
  void splitAtSeparators(const CWideWord& word, DWORD flags, CInternalFormArray& forms);
  bool analysePart(const CWideWord& part, CLanguageData* processor, DWORD flags, CInternalFormArray& forms);
  bool isNumberPart(const CWideWord& part, bool every, CInternalFormArray& forms);
  void processorsOfRequest(Zent::CArray<Zent::CPtr<CLanguageData> >& processors) const;
  CTemplateArray* templateCache();

  // Two words.
  void collectTemplateForms(CMorphoNormalContextPattern& pattern, CInternalFormArray& forms);
  // The normal pattern decides the texts of two-word records: matches
  // carry the request's variant index.
  void processBiPattern(CMorphoNormalContextPattern& pattern, CMorphoBiNormalContextPattern& bi);
  void generateBiVariants(CMorphoNormalContextPattern& pattern, Zent::CPointerArray<CBiNormalMatch>& matches,
                          CLanguageData* first, CLanguageData* second);
  void addPartVariants(CMorphoNormalContextPattern& pattern, CBiNormalMatch& match, CLanguageData* language);
  bool needsCombinedVariants(const CBiNormalMatch& match) const;
  void addCombinedVariants(CMorphoNormalContextPattern& pattern, CBiNormalMatch& match);

  Zent::CHeapManager* m_heap;
  CTemplateArray* m_templateCache;
  CMorphoContextPattern* m_requestLanguages;
  DWORD m_requestFlags;
  Zent::CArray<CRecognitionVariant> m_variants;
  Zent::CUnicodeSet m_separators;
  Zent::CUnicodeSet m_numberSymbols;

  CRecognitionRequestProcessor(const CRecognitionRequestProcessor&);
  CRecognitionRequestProcessor& operator=(const CRecognitionRequestProcessor&);
};

// The registered create function: a processor with its private heap.
Zent::CPtr<Zent::IObject> CreateRecognitionRequestProcessor();

// The joined two-word bonus: a third of the smaller bonus, within 1..30.
int JoinedVariantBonus(int first, int second);

}  // namespace Morphology

#endif
