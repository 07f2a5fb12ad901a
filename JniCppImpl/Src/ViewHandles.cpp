/*
 * Hands out numbers for objects inside a group or a card document and turns them back into
 * pointers by asking the owner again. A Hand call records the owner's handle, the place and a mark
 * of identity; a Resolve call reads that record, finds the owner and compares before it returns a
 * pointer. State handles are addresses, while card, word and block handles are scattered numbers.
 * Words and blocks hang on a card handle, so HandCardData comes first, and forgetting a card drops
 * its parts. One lock guards the tables.
 */
#include "ViewHandles.h"

#include "Refusal.h"

using JniCppSupport::CJniCPtrStorage;
using JniCppSupport::HandleOf;
using JniCppSupport::RefuseHandle;
using JniCppSupport::RequireIndex;
using TavimoNamespace::CardBuildStamp;
using TavimoNamespace::ICardData;
using TavimoNamespace::ICardDocument;

namespace {

// A bijection of 64-bit values that scatters neighbours: handles made from
// a counter share no pattern a forger could follow, and never repeat.
unsigned long long scatter(unsigned long long x) {
  // Each step can be undone: adding a constant, xoring with the value's own right shift, and
  // multiplying by an odd number modulo 2^64. An even factor would let two inputs meet in one
  // output.
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// The live document of a handle Java still holds, or null.
ICardDocument* liveDocument(long long handle) {
  CJniCPtrStorage& store = CJniCPtrStorage::GetInstance();
  // Answers null where CardDocumentOf refuses, because its callers still have to clean their
  // tables after a document has gone. The borrowed document is tried first; for an owned one, both
  // the type and the exact handle value must match.
  if (store.IsBorrowed(handle, typeid(ICardDocument)))
    return static_cast<ICardDocument*>(JniCppSupport::PointerOf(handle));
  bool found = false;
  const Zent::IObject* object = store.Find(handle, found);
  ICardDocument* document = found && object ? dynamic_cast<ICardDocument*>(const_cast<Zent::IObject*>(object)) : 0;
  return document && HandleOf(document) == handle ? document : 0;
}

}  // namespace

ICardDocument* CardDocumentOf(long long handle) {
  // Zero skips the borrowed check and goes to OwnedFromHandle with every other handle that is not
  // borrowed as a card document.
  if (handle != 0 && CJniCPtrStorage::GetInstance().IsBorrowed(handle, typeid(ICardDocument)))
    return static_cast<ICardDocument*>(JniCppSupport::PointerOf(handle));
  return JniCppSupport::OwnedFromHandle<ICardDocument>(handle);
}

CViewHandles& CViewHandles::GetInstance() {
  // Allocated once and never deleted, so no destructor at process exit can take the tables from a
  // late call.
  static CViewHandles* instance = new CViewHandles;
  return *instance;
}

long long CViewHandles::HandState(long long groupHandle, int index) {
  TavimoNamespace::IDictionariesGroup* group = JniCppSupport::OwnedFromHandle<TavimoNamespace::IDictionariesGroup>(groupHandle);
  RequireIndex(index, group->Count(), "the group's dictionaries");
  TavimoNamespace::IDictionaryState* found = group->GetState(index);
  ZENT_ASSERT(found != 0);
  long long handle = HandleOf(found);
  // The dictionary's handle is stored beside the state's own, since a new state may later be
  // created at the same address.
  CState state = {groupHandle, index, HandleOf(found->Dictionary())};
  Zent::CCriticalSectionLock held(m_lock);
  // An address freed by one group's list may come back in another's.
  m_states.Set(handle, state);
  return handle;
}

TavimoNamespace::IDictionaryState* CViewHandles::ResolveState(long long handle) {
  CState state = {0, 0, 0};
  bool known;
  {
    Zent::CCriticalSectionLock held(m_lock);
    known = m_states.Lookup(handle, state);
  }
  if (!known) RefuseHandle("dictionary state", handle);
  // The group must still be held by Java, and the state still at its place.
  TavimoNamespace::IDictionariesGroup* group = JniCppSupport::OwnedFromHandle<TavimoNamespace::IDictionariesGroup>(state.group);
  // The list may have shrunk since the handle was given. Only the upper bound needs a test,
  // because HandState already refused negative indexes. With two states and the first removed,
  // Count is 1, so the handle for place 1 finds nothing.
  TavimoNamespace::IDictionaryState* found = state.index < group->Count() ? group->GetState(state.index) : 0;
  if (!found || HandleOf(found) != handle || HandleOf(found->Dictionary()) != state.dictionary)
    RefuseHandle("dictionary state", handle);
  return found;
}

long long CViewHandles::HandCardData(long long documentHandle) {
  ICardDocument* document = CardDocumentOf(documentHandle);
  if (!document->IsCardContentUsed()) JniCppSupport::Refuse(L"card data of a document that uses no card content");
  const unsigned int stamp = CardBuildStamp(document->GetCardContent());
  Zent::CCriticalSectionLock held(m_lock);
  long long card = 0;
  // An unchanged stamp returns the known handle. Another stamp means the card was built again, so
  // the old handle and its parts go before a new one is made.
  if (m_cardOfDocument.Lookup(documentHandle, card)) {
    CCard known = {0, 0};
    if (m_cards.Lookup(card, known) && known.stamp == stamp) return card;
    forgetCard(card);
  }
  // Cards of documents that Java let go are forgotten here, so that the
  // table stays as small as the documents shown.
  Zent::CArray<long long> gone;
  // Keys are collected first and deleted afterwards, so the table is not changed while its
  // positions are being walked.
  for (int p = m_cards.GetFirst(); p >= 0; p = m_cards.GetNext(p))
    if (!liveDocument(m_cards.GetValueAt(p).document)) gone.Add(m_cards.GetKeyAt(p));
  for (int i = 0; i < gone.GetSize(); ++i) forgetCard(gone[i]);
  // Zero is passed over because it serves as the empty handle, and so is a number still in the
  // table.
  do {
    card = static_cast<long long>(scatter(++m_made));
  } while (card == 0 || m_cards.Has(card));
  CCard made = {documentHandle, stamp};
  m_cards.Set(card, made);
  m_cardOfDocument.Set(documentHandle, card);
  return card;
}

// Takes no lock itself: the caller must hold m_lock. A card that is already gone does no harm, as
// the lookups simply find nothing.
void CViewHandles::forgetCard(long long card) {
  CCard known = {0, 0};
  if (m_cards.Lookup(card, known)) {
    long long current = 0;
    // The document's entry is removed only if it still names this card, so a newer card of the
    // same document keeps its entry.
    if (m_cardOfDocument.Lookup(known.document, current) && current == card) m_cardOfDocument.Delete(known.document);
    m_cards.Delete(card);
  }
  Zent::CArray<long long> parts;
  for (int p = m_parts.GetFirst(); p >= 0; p = m_parts.GetNext(p))
    if (m_parts.GetValueAt(p).card == card) parts.Add(m_parts.GetKeyAt(p));
  for (int i = 0; i < parts.GetSize(); ++i) m_parts.Delete(parts[i]);
}

// Looks up card, but kind and handle go into the refusal, so a word whose card is gone is reported
// as a word. The lock is released before the document is asked and taken again only to forget.
ICardData* CViewHandles::liveCard(long long card, const char* kind, long long handle) {
  CCard known = {0, 0};
  {
    Zent::CCriticalSectionLock held(m_lock);
    if (!m_cards.Lookup(card, known)) RefuseHandle(kind, handle);
  }
  ICardDocument* document = liveDocument(known.document);
  ICardData* data = document && document->IsCardContentUsed() ? document->GetCardContent() : 0;
  if (!data || CardBuildStamp(data) != known.stamp) {
    // The document went, shows no card content or built its card again.
    Zent::CCriticalSectionLock held(m_lock);
    forgetCard(card);
    RefuseHandle(kind, handle);
  }
  return data;
}

ICardData* CViewHandles::ResolveCardData(long long handle) { return liveCard(handle, "card data", handle); }

long long CViewHandles::handPart(long long card, int kind, int index) {
  ICardData* data = liveCard(card, "card data", card);
  if (kind == CardWord)
    RequireIndex(index, data->WordCount(), "the card's words");
  else
    RequireIndex(index, data->BlockCount(), "the card's blocks");
  // The same part of the same card is the same handle every time.
  const unsigned long long place = (static_cast<unsigned long long>(index) << 2) | kind;
  const long long handle = static_cast<long long>(scatter(static_cast<unsigned long long>(card) ^ scatter(place)));
  CPart part = {card, kind, index};
  Zent::CCriticalSectionLock held(m_lock);
  m_parts.Set(handle, part);
  return handle;
}

long long CViewHandles::HandWord(long long card, int index) { return handPart(card, CardWord, index); }
long long CViewHandles::HandBlock(long long card, int index) { return handPart(card, CardBlock, index); }

int CViewHandles::findPart(long long handle, int kind, const char* name, ICardData*& data) {
  CPart part = {0, 0, 0};
  bool known;
  {
    Zent::CCriticalSectionLock held(m_lock);
    known = m_parts.Lookup(handle, part);
  }
  // The kind must match too, so a block's handle is refused as a word even though it is in the
  // table.
  if (!known || part.kind != kind) RefuseHandle(name, handle);
  data = liveCard(part.card, name, handle);
  return part.index;
}

TavimoNamespace::ICardWord* CViewHandles::ResolveWord(long long handle) {
  ICardData* data = 0;
  const int index = findPart(handle, CardWord, "card word", data);
  // The index was checked when the handle was made, and liveCard has just confirmed the same
  // build, so it is not checked again.
  return data->Word(index);
}

TavimoNamespace::ICardBlock* CViewHandles::ResolveBlock(long long handle) {
  ICardData* data = 0;
  const int index = findPart(handle, CardBlock, "card block", data);
  return data->Block(index);
}

// m_made is not reset, so cards made after this get new numbers and a card handle from before
// stays unknown.
void CViewHandles::Clear() {
  Zent::CCriticalSectionLock held(m_lock);
  m_states.DeleteAll();
  m_cards.DeleteAll();
  m_cardOfDocument.DeleteAll();
  m_parts.DeleteAll();
}
