#include "ViewHandles.h"

using JniCppSupport::CJniCPtrStorage;
using JniCppSupport::HandleOf;
using TavimoNamespace::ICardData;
using TavimoNamespace::ICardDocument;

ICardDocument* CardDocumentOf(long long handle) {
  if (handle != 0 && CJniCPtrStorage::GetInstance().IsBorrowed(handle, typeid(ICardDocument)))
    return static_cast<ICardDocument*>(JniCppSupport::PointerOf(handle));
  return JniCppSupport::OwnedFromHandle<ICardDocument>(handle);
}

CViewHandles& CViewHandles::GetInstance() {
  static CViewHandles* instance = new CViewHandles;
  return *instance;
}

long long CViewHandles::HandState(long long groupHandle, int index) {
  TavimoNamespace::IDictionariesGroup* group = JniCppSupport::OwnedFromHandle<TavimoNamespace::IDictionariesGroup>(groupHandle);
  ZENT_ASSERT(index >= 0 && index < group->Count());
  TavimoNamespace::IDictionaryState* found = group->GetState(index);
  ZENT_ASSERT(found != 0);
  long long handle = HandleOf(found);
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
  ZENT_ASSERT(known);
  // The group must still be held by Java, and the state still at its place.
  TavimoNamespace::IDictionariesGroup* group = JniCppSupport::OwnedFromHandle<TavimoNamespace::IDictionariesGroup>(state.group);
  ZENT_ASSERT(state.index < group->Count());
  TavimoNamespace::IDictionaryState* found = group->GetState(state.index);
  ZENT_ASSERT(HandleOf(found) == handle && HandleOf(found->Dictionary()) == state.dictionary);
  return found;
}

long long CViewHandles::HandCardData(long long documentHandle) {
  ICardDocument* document = CardDocumentOf(documentHandle);
  ZENT_ASSERT(document->IsCardContentUsed());
  long long handle = HandleOf(document->GetCardContent());
  Zent::CCriticalSectionLock held(m_lock);
  m_cardData.Set(handle, documentHandle);
  return handle;
}

ICardData* CViewHandles::liveCardData(long long handle, long long documentHandle) {
  CJniCPtrStorage& store = CJniCPtrStorage::GetInstance();
  ICardDocument* document = 0;
  if (store.IsBorrowed(documentHandle, typeid(ICardDocument))) {
    document = static_cast<ICardDocument*>(JniCppSupport::PointerOf(documentHandle));
  } else {
    bool found = false;
    const Zent::IObject* object = store.Find(documentHandle, found);
    document = dynamic_cast<ICardDocument*>(const_cast<Zent::IObject*>(object));
    if (document && HandleOf(document) != documentHandle) document = 0;
  }
  if (!document || !document->IsCardContentUsed()) return 0;
  ICardData* data = document->GetCardContent();
  return HandleOf(data) == handle ? data : 0;
}

ICardData* CViewHandles::ResolveCardData(long long handle) {
  long long document = 0;
  bool known;
  {
    Zent::CCriticalSectionLock held(m_lock);
    known = m_cardData.Lookup(handle, document);
  }
  ZENT_ASSERT(known);
  ICardData* data = liveCardData(handle, document);
  ZENT_ASSERT(data != 0);
  return data;
}

template <class T, class Count, class Element>
T* CViewHandles::findInCards(long long handle, const Count& count, const Element& element) {
  Zent::CArray<long long> cards, documents;
  {
    Zent::CCriticalSectionLock held(m_lock);
    for (int p = m_cardData.GetFirst(); p >= 0; p = m_cardData.GetNext(p)) {
      cards.Add(m_cardData.GetKeyAt(p));
      documents.Add(m_cardData.GetValueAt(p));
    }
  }
  for (int c = 0; c < cards.GetSize(); ++c) {
    ICardData* data = liveCardData(cards[c], documents[c]);
    if (!data) {
      // The document went or no longer shows card content.
      Zent::CCriticalSectionLock held(m_lock);
      m_cardData.Delete(cards[c]);
      continue;
    }
    // A card keeps its words and its blocks each in one array, so their
    // addresses rise with the index: a binary search finds the element.
    int low = 0, high = count(data) - 1;
    while (low <= high) {
      int middle = low + (high - low) / 2;
      T* candidate = element(data, middle);
      long long at = HandleOf(candidate);
      if (at == handle) return candidate;
      if (static_cast<unsigned long long>(at) < static_cast<unsigned long long>(handle))
        low = middle + 1;
      else
        high = middle - 1;
    }
  }
  bool inALiveCard = false;
  ZENT_ASSERT(inALiveCard);
  return 0;
}

TavimoNamespace::ICardWord* CViewHandles::ResolveWord(long long handle) {
  return findInCards<TavimoNamespace::ICardWord>(
      handle, [](ICardData* d) { return d->WordCount(); }, [](ICardData* d, int i) { return d->Word(i); });
}

TavimoNamespace::ICardBlock* CViewHandles::ResolveBlock(long long handle) {
  return findInCards<TavimoNamespace::ICardBlock>(
      handle, [](ICardData* d) { return d->BlockCount(); }, [](ICardData* d, int i) { return d->Block(i); });
}

void CViewHandles::Clear() {
  Zent::CCriticalSectionLock held(m_lock);
  m_states.DeleteAll();
  m_cardData.DeleteAll();
}
