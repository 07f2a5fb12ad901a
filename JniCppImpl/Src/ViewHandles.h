// Handles of objects that live inside an object Java holds, and move or go
// when it changes: the dictionary states of a group, the card data of a card
// document and the card's words and blocks. None is stored; each is checked
// against its owner again at every use, so a stale or forged one is refused
// instead of followed. Owners are named by their own handles and are never
// kept alive here.
#ifndef JNICPPIMPL_VIEWHANDLES_H
#define JNICPPIMPL_VIEWHANDLES_H

#include "CardData.h"
#include "CardDocument.h"
#include "IDictionariesGroup.h"
#include "JniCPtrStorage.h"
#include "Map.h"
#include "Sync.h"

// The card document behind a handle: the engine's shared one (borrowed) or
// one made for Java (owned); anything else is an assertion failure.
TavimoNamespace::ICardDocument* CardDocumentOf(long long handle);

class CViewHandles {
 public:
  static CViewHandles& GetInstance();

  // The group's state at index; the group checks the index.
  long long HandState(long long groupHandle, int index);
  TavimoNamespace::IDictionaryState* ResolveState(long long handle);

  // The document's card data (only while it uses card content).
  long long HandCardData(long long documentHandle);
  TavimoNamespace::ICardData* ResolveCardData(long long handle);
  // Words and blocks of a card whose card data was handed out: found again
  // in the current card of a live document, else refused.
  TavimoNamespace::ICardWord* ResolveWord(long long handle);
  TavimoNamespace::ICardBlock* ResolveBlock(long long handle);

  // Forgets everything (the engine rebuilt its objects).
  void Clear();

 private:
  CViewHandles() {}
  // A state is known by its group, its place and its dictionary: the
  // list's array moves states into the places of removed ones.
  struct CState {
    long long group;
    int index;
    long long dictionary;
  };
  // The card data of a live document, or null (the entry then goes).
  TavimoNamespace::ICardData* liveCardData(long long handle, long long document);
  template <class T, class Count, class Element>
  T* findInCards(long long handle, const Count& count, const Element& element);

  Zent::CMap<long long, CState, JniCppSupport::CHandleHash> m_states;
  Zent::CMap<long long, long long, JniCppSupport::CHandleHash> m_cardData;
  Zent::CCriticalSection m_lock;
};

#endif
