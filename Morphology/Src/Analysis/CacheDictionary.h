// The caller's cache of words it has seen: each word lower-cased with the
// positions that were capitals, a weight of at most 30 and a language, in
// one bucket per length; and the form a cached word gives.
#ifndef MORPHOLOGY_CACHEDICTIONARY_H
#define MORPHOLOGY_CACHEDICTIONARY_H

#include "Alloc.h"
#include "Array.h"
#include "InternalForm.h"
#include "PointerArray.h"
#include "RecognitionServices.h"
#include "WordBuffers.h"

namespace Morphology {

enum { CacheBucketCount = 30, CacheMaximumWeight = 30 };

struct CCacheEntry {
  CWideWord text;  // lower-cased
  DWORD upperMask[3];
  int weight;
  DWORD language;  // LANGID in the low 16 bits
};

// 1 when no position has a's capital without b's, -1 when some has and no
// position has b's without a's, 0 when both kinds occur.
int CaseMaskIntersection(const CCacheEntry& a, const CCacheEntry& b);

class CCacheDictionary : public ICacheDictionary {
 public:
  // The owner (the recognition processor) is kept alive; its heap is the
  // current memory manager during every operation.
  CCacheDictionary(Zent::IObject* owner, Zent::IMemoryManager* heap);
  ~CCacheDictionary() override;

  void AddWord(const wchar_t* text, int weight, LANGID language) override;
  void RemoveRareWords(int threshold) override;

  // Every entry whose text equals the word letter for letter, each compared
  // under its own language's case rules.
  void FindWord(const CWideWord& word, Zent::CArray<CCacheEntry>& entries) const;
  // The entries of one length (1 to 30), in bucket order.
  const Zent::CArray<CCacheEntry>& GetBucket(int length) const { return *m_buckets[length - 1]; }

 private:
  Zent::CPointerArray<Zent::CArray<CCacheEntry> > m_buckets;
  Zent::CPtr<Zent::IObject> m_owner;
  Zent::IMemoryManager* m_heap;
};

class CCacheForm : public CInternalForm {
 public:
  explicit CCacheForm(const CCacheEntry& entry);
  CCacheForm(const wchar_t* text, int bonus, LANGID language);

  Zent::CPtr<ILexeme> GetLexeme() override;
  Zent::CPtr<CInternalForm> Clone() override;
  void GetBodyInDictionaryFormat(CDictWord& word) override;
  int GetBonus() override;
  void InitializeCaseInfo() override;

 private:
  int m_bonus;
};

}  // namespace Morphology

#endif
