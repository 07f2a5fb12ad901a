// The views of a recognition request that the recognition passes and the
// template matchers take: the request's languages and spelling variants,
// handed out 64 at a time, the characters a dictionary word may lack where
// a variant has them, and the test whether a text fits a variant.
#ifndef MORPHOLOGY_CONTEXTPATTERN_H
#define MORPHOLOGY_CONTEXTPATTERN_H

#include "Array.h"
#include "FastArray.h"
#include "InternalForm.h"
#include "LanguageData.h"
#include "RecognitionServices.h"
#include "UnicodeSet.h"
#include "WordBuffers.h"

namespace Morphology {

enum {
  PatternBlockSize = 64,
  // Positions a left-out mask covers; longer variants are skipped by the users.
  LeftOutMaskPositions = 96,
  MaximumVariantPositions = 80
};

struct CPositionMask {
  DWORD words[3];
  bool Has(int i) const { return i < LeftOutMaskPositions && (words[i / 32] >> (i % 32) & 1) != 0; }
  void Set(int i) {
    if (i < LeftOutMaskPositions) words[i / 32] |= 1u << (i % 32);
  }
  void Clear(int i) {
    if (i < LeftOutMaskPositions) words[i / 32] &= ~(1u << (i % 32));
  }
  bool IsEmpty() const { return (words[0] | words[1] | words[2]) == 0; }
  int Count() const;
};

// Word properties the normal template matcher records per variant.
enum { WordMayHaveApostrophe = 1, WordHasForm = 2, WordHasLowerCaseStemForm = 4 };

class CMorphoContextPattern {
 public:
  explicit CMorphoContextPattern(const CRecognitionRequest* request);
  virtual ~CMorphoContextPattern();

  // The texts that may be reported for a form found for a variant.
  virtual void PrepareForRecognizer(CInternalForm& form, Zent::CArray<Zent::CUnicodeString>& texts);
  // Whether the text fits the variant, and the spelling that does.
  virtual bool HasVariant(const Zent::CUnicodeString& text, int index, Zent::CUnicodeString& out);
  // Null where no variant has the index.
  virtual const CSpellingVariant* GetVariant(int index) = 0;

  const CRecognitionRequest& GetRequest() const { return *m_request; }
  ICacheDictionary* GetCacheDictionary() const { return m_request->cacheDictionary; }
  int GetProcessorCount() const { return m_processors.GetSize(); }
  // Null when the language's processor is not of this engine.
  CLanguageData* GetProcessor(int index) const { return m_processors[index].Get(); }
  int GetCurrentBlock() const { return m_currentBlock; }
  void SetCurrentBlock(int block) { m_currentBlock = block; }
  int GetLastBlock() const { return m_lastBlock; }
  int GetVariantCount() const { return m_variantCount; }
  const Zent::CUnicodeSet& GetLeftOutSet() const { return m_leftOut; }

  // ORs the variant's left-out positions into the mask.
  void getSymbolMask(int index, CPositionMask& mask);
  const CPositionMask& GetLeftOutMask(int index);

 protected:
  bool matches(const wchar_t* alternatives, wchar_t c) const;

  Zent::CArray<Zent::CPtr<CLanguageData> > m_processors;
  const CRecognitionRequest* m_request;
  int m_currentBlock;
  int m_lastBlock;
  int m_variantCount;
  Zent::CUnicodeSet m_leftOut;
  Zent::CFastArray<CPositionMask, PatternBlockSize> m_leftOutMasks;
  wchar_t m_unknown;

 private:
  CMorphoContextPattern(const CMorphoContextPattern&);
  CMorphoContextPattern& operator=(const CMorphoContextPattern&);
};

class CMorphoNormalContextPattern : public CMorphoContextPattern {
 public:
  explicit CMorphoNormalContextPattern(const CRecognitionRequest* request);

  bool HasVariant(const Zent::CUnicodeString& text, int index, Zent::CUnicodeString& out) override;
  const CSpellingVariant* GetVariant(int index) override;

  // index counts within the current block; false past the last variant.
  bool SetWordProperty(int index, BYTE bits);
  BYTE GetWordProperty(int variant) const {
    return variant < m_wordProperties.GetSize() ? m_wordProperties[variant] : 0;
  }
  BYTE GetCommonWordProperties() const;
  BYTE GetAnyWordProperties() const;

 private:
  bool leftOutSearch(const CSpellingVariant& variant, const CPositionMask& leftOut, const Zent::CUnicodeString& text,
                     int i, int k, int d, int s, int diff, int total, CPositionMask& dropped) const;

  Zent::CFastArray<BYTE, PatternBlockSize> m_wordProperties;
};

// One two-word reading of a variant, split at a joining character.
struct CWordSplit {
  CSpellingVariant first;   // the positions before the joining character
  CSpellingVariant second;  // the positions after it
  int runOffset;            // of its joining characters
  int sourceVariant;
};

class CMorphoBiNormalContextPattern : public CMorphoContextPattern {
 public:
  explicit CMorphoBiNormalContextPattern(const CRecognitionRequest* request);

  // Splits every variant at each inner position that offers a joining
  // character; first words are numbered before second words.
  void Prepare(const Zent::CUnicodeSet& joining);
  bool IsPrepared() const { return m_prepared; }
  const CSpellingVariant* GetVariant(int index) override;
  int GetSplitCount() const { return m_splits.GetSize(); }
  const CWordSplit& GetSplit(int index) const { return m_splits[index]; }
  // The joining characters of a split, zero-terminated.
  const wchar_t* GetJoiningCharacters(int split) const { return m_joining.GetData() + m_splits[split].runOffset; }

 private:
  Zent::CFastArray<wchar_t, 128> m_joining;
  Zent::CFastArray<CWordSplit, PatternBlockSize> m_splits;
  bool m_prepared;
};

// A variant made from a request variant by a modifier template of the
// model, numbered after the request's variants.
struct CContextWordVariant {
  CSpellingVariant variant;
  int sourceVariant;
  int poolOffset;
  CWideWord baseWord;  // the request variant lower-cased, before the template
  int caseType;
};

// A normal pattern that adds the spellings the model's modifier templates
// make of each variant (one language only). Its variants point into its own
// arrays: never copy it.
class CContextWordPattern : public CMorphoNormalContextPattern {
 public:
  explicit CContextWordPattern(const CRecognitionRequest* request);

  void PrepareForRecognizer(CInternalForm& form, Zent::CArray<Zent::CUnicodeString>& texts) override;
  const CSpellingVariant* GetVariant(int index) override;
  int GetAddedCount() const { return m_added.GetSize(); }
  const CContextWordVariant& GetAdded(int index) const { return m_added[index]; }

 private:
  void addContextWords(int variant, const Zent::CArray<const BYTE*>& templates);
  void addWord(int variant, const CWideWord& word, const CWideWord& base, int caseType);
  void initWords();

  Zent::CPtr<CLanguageData> m_processor;
  Zent::CFastArray<const wchar_t*, 80> m_positionLists;
  Zent::CArray<CContextWordVariant> m_added;
  Zent::CFastArray<wchar_t, 160> m_pool;
  Zent::CUnicodeSet m_capitals;
  bool m_hasCapitalsTemplates;
  bool m_wordsInitialized;
};

// The modifier templates of a model: records of a u16 step count, a u16, the
// anchor, the i16 case type of the words they make, then the steps.
// A damaged record ends the list.
void GetModifierTemplates(const CMorphologicalLanguageModel& model, Zent::CArray<const BYTE*>& templates);
int GetModifierTemplateCaseType(const BYTE* modifierTemplate);

}  // namespace Morphology

#endif
