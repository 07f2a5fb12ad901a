// What a caller of the recognition services hands in: a request of
// spelling variants in one or more languages, and a cache of words it has
// seen before.
#ifndef MORPHOLOGY_RECOGNITIONSERVICES_H
#define MORPHOLOGY_RECOGNITIONSERVICES_H

#include "MorphoForms.h"
#include "Object.h"
#include "UnicodeSet.h"
#include "WinTypes.h"

namespace Morphology {

class ILanguageProcessor;

// Words seen by the caller, each with a weight and the capitalisation it
// was seen in.
class ICacheDictionary : public virtual Zent::IObject {
 public:
  virtual void AddWord(const wchar_t* text, int weight, LANGID language) = 0;
  // Removes every word whose weight is at most the threshold.
  virtual void RemoveRareWords(int threshold) = 0;
  ~ICacheDictionary() override {}
};

// One language of a request: its processor and the characters that a
// dictionary word may lack where a variant has them.
class IRecognitionLanguage {
 public:
  virtual ILanguageProcessor* GetLanguageProcessor() = 0;
  virtual const Zent::CUnicodeSet* GetLeftOutSymbols() = 0;

 protected:
  virtual ~IRecognitionLanguage() {}
};

// One spelling of a word: per position a zero-terminated list of the
// characters that may stand there.
struct CSpellingVariant {
  int symbolCount;
  const wchar_t* const* positions;
};

// Request flags read by the patterns and matchers.
enum { RecognitionFlagNumbers = 2 };

struct CRecognitionRequest {
  int languageCount;
  IRecognitionLanguage* const* languages;  // in the caller's order of preference
  DWORD reserved;
  ICacheDictionary* cacheDictionary;  // may be null
  DWORD flags;
  int variantCount;
  const CSpellingVariant* variants;
};

// The caller's receiver of recognised variants; a record is valid only
// during the call.
class IRecognitionResult {
 public:
  virtual void OnVariant(const CRecognitionVariant* variant) = 0;

 protected:
  virtual ~IRecognitionResult() {}
};

// Recognises a word given as spelling variants, or a pair of words, in the
// request's languages; created only by its create-function name.
class IRecognitionRequestProcessor : public virtual Zent::IObject {
 public:
  virtual void RecognizeWord(const CRecognitionRequest* request, IRecognitionResult* receiver) = 0;
  virtual void RecognizeTwoWords(const CRecognitionRequest* request, IRecognitionResult* receiver) = 0;
  virtual void NoOperation() = 0;
  // A cache that keeps this processor alive.
  virtual Zent::CPtr<ICacheDictionary> CreateCacheDictionary() = 0;
  ~IRecognitionRequestProcessor() override {}
};

// The create-function name of the recognition request processor.
#define RECOGNITION_REQUEST_PROCESSOR_NAME L"MorphologyEngine.5.RecRequestProcessor"

}  // namespace Morphology

#endif
