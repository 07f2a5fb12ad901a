// Handles of objects that live inside an object Java holds, and move or go
// when it changes: the dictionary states of a group, the card data of a card
// document and the card's words and blocks. None is stored; each is checked
// against its owner again at every use, so a stale or forged one is refused
// instead of followed. Owners are named by their own handles and are never
// kept alive here.
//
// A new card may be built at the very addresses of the old one, so the
// handles of a card and of its words and blocks are no addresses: each names
// one build of one document's card, and is refused once that card was built
// again.
#ifndef JNICPPIMPL_VIEWHANDLES_H
#define JNICPPIMPL_VIEWHANDLES_H

#include "ICardData.h"
#include "ICardDocument.h"
#include "IDictionariesGroup.h"
#include "JniCPtrStorage.h"
#include "Map.h"
#include "Sync.h"

// The card document behind a handle: the engine's shared one (borrowed) or
// one made for Java (owned); anything else is refused.
TavimoNamespace::ICardDocument* CardDocumentOf(long long handle);

class CViewHandles {
 public:
  static CViewHandles& GetInstance();

  // The group's state at index; the group checks the index.
  long long HandState(long long groupHandle, int index);
  TavimoNamespace::IDictionaryState* ResolveState(long long handle);

  // The document's card (only while it uses card content): the same handle
  // until the card is built again.
  long long HandCardData(long long documentHandle);
  TavimoNamespace::ICardData* ResolveCardData(long long handle);
  // A word or block of the card behind cardHandle, by checked index.
  long long HandWord(long long cardHandle, int index);
  long long HandBlock(long long cardHandle, int index);
  TavimoNamespace::ICardWord* ResolveWord(long long handle);
  TavimoNamespace::ICardBlock* ResolveBlock(long long handle);

  // Forgets everything (the engine rebuilt its objects).
  void Clear();

 private:
  CViewHandles() : m_made(0) {}
  // A state is known by its group, its place and its dictionary: the
  // list's array moves states into the places of removed ones.
  struct CState {
    long long group;
    int index;
    long long dictionary;
  };
  // One build of one document's card.
  struct CCard {
    long long document;
    unsigned int stamp;
  };
  enum { CardWord = 1, CardBlock = 2 };
  struct CPart {
    long long card;
    int kind;
    int index;
  };
  // The card behind a card handle, or a refusal naming kind; a card built
  // again is forgotten with its parts.
  TavimoNamespace::ICardData* liveCard(long long card, const char* kind, long long handle);
  long long handPart(long long card, int kind, int index);
  int findPart(long long handle, int kind, const char* name, TavimoNamespace::ICardData*& data);
  void forgetCard(long long card);

  Zent::CMap<long long, CState, JniCppSupport::CHandleHash> m_states;
  Zent::CMap<long long, CCard, JniCppSupport::CHandleHash> m_cards;
  Zent::CMap<long long, long long, JniCppSupport::CHandleHash> m_cardOfDocument;
  Zent::CMap<long long, CPart, JniCppSupport::CHandleHash> m_parts;
  unsigned long long m_made;
  Zent::CCriticalSection m_lock;
};

#endif
