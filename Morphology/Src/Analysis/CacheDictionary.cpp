/*
 * Stores words lower-cased in buckets by length, with a bit mask of the positions that were
 * capitals, and turns stored entries into forms. AddWord merges a repeated word into an entry of
 * the same text and language when the capitals of one are nested in those of the other. FindWord
 * copies matching entries out, and a CCacheForm built from one takes its weight as the bonus. The
 * dictionary's operations make the owner's heap current before they touch the buckets.
 */
#include "CacheDictionary.h"

#include <cwchar>

#include "Assert.h"
#include "MemoryManager.h"
#include "Unicode.h"

namespace Morphology {

namespace {

bool isCapital(wchar_t c) {
  unsigned char kind = GetCharCase(c);
  return kind == CharCaseUpper || kind == CharCaseTitle;
}

// Position i is bit i % 32 of word i / 32, so position 29, the last a cached word can have, is bit
// 29 of the first word.
bool hasBit(const DWORD* mask, int i) { return (mask[i / 32] >> (i % 32) & 1) != 0; }

bool sameText(const CWideWord& a, const CWideWord& b) { return a == b; }

}  // namespace

// Compares capitals by position, so both texts must have the same length. With "Abc" as a and
// "ABC" as b the result is 1, swapped it is -1, and "Abc" against "aBc" gives 0. Equal masks give
// 1.
int CaseMaskIntersection(const CCacheEntry& a, const CCacheEntry& b) {
  bool aOnly = false, bOnly = false;
  for (int i = 0; i < a.text.GetTextLength(); ++i) {
    bool x = hasBit(a.upperMask, i), y = hasBit(b.upperMask, i);
    if (x && !y) aOnly = true;
    if (y && !x) bOnly = true;
  }
  if (!aOnly) return 1;
  return bOnly ? 0 : -1;
}

CCacheDictionary::CCacheDictionary(Zent::IObject* owner, Zent::IMemoryManager* heap) : m_heap(heap) {
  ZENT_ASSERT(owner != 0);
  Zent::CMemoryManagerSwitcher switcher(m_heap);
  m_owner = owner;
  // Bucket i holds the words of length i + 1.
  for (int i = 0; i < CacheBucketCount; ++i) m_buckets.Add(new Zent::CArray<CCacheEntry>);
}

CCacheDictionary::~CCacheDictionary() {
  Zent::CMemoryManagerSwitcher switcher(m_heap);
  // The buckets live in the owner's heap, so they go before the owner is released.
  m_buckets.DeleteAt(0, m_buckets.GetSize());
  m_owner.Release();
}

void CCacheDictionary::AddWord(const wchar_t* text, int weight, LANGID language) {
  Zent::CMemoryManagerSwitcher switcher(m_heap);
  if (!text) return;
  int n = static_cast<int>(std::wcslen(text));
  if (n == 0 || n > CacheBucketCount) return;
  // A weight below 1 would make every form of the word fail its bonus.
  if (weight < 1) return;
  CCacheEntry entry;
  entry.upperMask[0] = entry.upperMask[1] = entry.upperMask[2] = 0;
  for (int i = 0; i < n; ++i) {
    wchar_t c = text[i];
    if (isCapital(c)) {
      entry.upperMask[i / 32] |= 1u << (i % 32);
      // The bit is set before the conversion; a capital with no lower-case counterpart (result 0)
      // keeps its character.
      wchar_t lower = ConvertToLowerCase(c, language, WordPositionMode(i, n));
      if (lower != 0) c = lower;
    }
    entry.text.Append(&c, 1);
  }
  entry.weight = weight < CacheMaximumWeight ? weight : CacheMaximumWeight;
  entry.language = language;
  Zent::CArray<CCacheEntry>& bucket = *m_buckets[n - 1];
  for (int i = 0; i < bucket.GetSize(); ++i) {
    CCacheEntry& found = bucket[i];
    if ((found.language & 0xFFFF) != language || !sameText(found.text, entry.text)) continue;
    int sum = found.weight + entry.weight;
    // Weights of 20 and 15 add up to 30, not 35.
    if (sum > CacheMaximumWeight) sum = CacheMaximumWeight;
    switch (CaseMaskIntersection(found, entry)) {
      // The found capitals are all in the new word too, so the found entry stands and only gains
      // weight.
      case 1: found.weight = sum; break;
      // Neither capitalisation contains the other, so both are kept, each with its own weight. The
      // insertion shifts the bucket, after which found no longer names the same entry.
      case 0: bucket.InsertAt(i, entry); break;
      default:
        // The new capitalisation is nested in the found one: it survives.
        entry.weight = sum;
        bucket[i] = entry;
        break;
    }
    // Only the first entry with this text and language is considered.
    return;
  }
  bucket.Add(entry);
}

void CCacheDictionary::RemoveRareWords(int threshold) {
  Zent::CMemoryManagerSwitcher switcher(m_heap);
  for (int b = 0; b < m_buckets.GetSize(); ++b) {
    Zent::CArray<CCacheEntry>& bucket = *m_buckets[b];
    // Runs backwards so that a deletion moves only entries already checked.
    for (int i = bucket.GetSize() - 1; i >= 0; --i)
      if (bucket[i].weight <= threshold) bucket.DeleteAt(i, 1);
  }
}

void CCacheDictionary::FindWord(const CWideWord& word, Zent::CArray<CCacheEntry>& entries) const {
  Zent::CMemoryManagerSwitcher switcher(m_heap);
  // Earlier contents are dropped even when the word's length has no bucket.
  entries.SetSize(0);
  int n = word.GetTextLength();
  if (n == 0 || n > CacheBucketCount) return;
  const Zent::CArray<CCacheEntry>& bucket = *m_buckets[n - 1];
  // The whole bucket: the same text in another language may come later.
  for (int e = 0; e < bucket.GetSize(); ++e) {
    const CCacheEntry& entry = bucket[e];
    LANGID language = static_cast<LANGID>(entry.language & 0xFFFF);
    bool equal = true;
    for (int i = 0; i < n && equal; ++i) {
      UINT mode = WordPositionMode(i, n);
      equal = ConvertToLowerCase(word[i], language, mode) == ConvertToLowerCase(entry.text[i], language, mode);
    }
    if (equal) entries.Add(entry);
  }
}

// Cache forms.

CCacheForm::CCacheForm(const CCacheEntry& entry)
    : CInternalForm(FormKindCache, 0, static_cast<LANGID>(entry.language & 0xFFFF), 0), m_bonus(entry.weight) {
  SetBody(entry.text.GetText(), m_language, false);
  // The stored text has lost its capitals, so the case comes from the mask.
  m_caseInfo = CFormCase(entry.text.GetText(), entry.text.GetTextLength(), CaseTypeMixed, entry.upperMask);
}

CCacheForm::CCacheForm(const wchar_t* text, int bonus, LANGID language)
    : CInternalForm(FormKindCache, 0, language, 0), m_bonus(bonus) {
  SetBody(text, m_language, false);
  // Here the text still has its capitals, and the case is read from it.
  m_caseInfo.InitByWordText(text, false);
}

Zent::CPtr<ILexeme> CCacheForm::GetLexeme() {
  ZENT_ASSERT(!"GetLexeme");
  return Zent::CPtr<ILexeme>();
}

// Copies through the native-case text, because the constructor used here works out the capitals
// from its text.
Zent::CPtr<CInternalForm> CCacheForm::Clone() {
  CWideWord native;
  GetBodyInNativeCase(native);
  return Zent::CPtr<CInternalForm>(new CCacheForm(native.GetText(), m_bonus, m_language));
}

void CCacheForm::GetBodyInDictionaryFormat(CDictWord& word) {
  makeBodyReady();
  word = CreateDictWord(m_body.GetText());
}

int CCacheForm::GetBonus() {
  // Holds for cached entries because AddWord refuses weights below 1 and merging only raises them.
  ZENT_ASSERT(m_bonus > 0);
  return m_bonus;
}

// Both constructors set the case themselves, so this must not be called.
void CCacheForm::InitializeCaseInfo() { ZENT_ASSERT(!"InitializeCaseInfo"); }

}  // namespace Morphology
