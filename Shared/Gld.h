// A graph over the positions of a text: every arc covers a stretch from its
// start position to its end position, and each position's node lists the
// arcs that end and that start there, in insertion order. Compound-word
// analysis and the multi-word suggestions build their readings of a text
// on it.
//
// The graph owns the arcs inserted into it: destroying the graph (or Clear)
// deletes them. A detached arc belongs to the caller again.
#ifndef SHARED_GLD_H
#define SHARED_GLD_H

#include "Array.h"
#include "Assert.h"
#include "FastArray.h"

// How the graph reads an arc's extent and disposes of it. The default asks
// the arc for GetStart() and GetEnd() and deletes it with delete; an arc
// type of another shape specialises this.
template <class Arc>
struct CGLDArcTraits {
  static int Start(const Arc& arc) { return arc.GetStart(); }
  static int End(const Arc& arc) { return arc.GetEnd(); }
  static void Destroy(Arc* arc) { delete arc; }
};

template <class Arc, class Traits>
class CGLD;

// One position of the graph: its incoming and outgoing arcs. Few arcs meet
// at a position, so four of each are kept inline.
template <class Arc>
class CGLDNode {
 public:
  int GetIncomingCount() const { return m_incoming.GetSize(); }
  int GetOutgoingCount() const { return m_outgoing.GetSize(); }
  Arc* GetIncoming(int index) const { return m_incoming[index]; }
  Arc* GetOutgoing(int index) const { return m_outgoing[index]; }
  bool IsEmpty() const { return m_incoming.GetSize() == 0 && m_outgoing.GetSize() == 0; }

 private:
  template <class A, class T>
  friend class CGLD;
  typedef Zent::CFastArray<Arc*, 4> ArcList;

  ArcList m_incoming;
  ArcList m_outgoing;
};

template <class Arc, class Traits = CGLDArcTraits<Arc> >
class CGLD {
 public:
  typedef CGLDNode<Arc> Node;

  // Positions first .. last; none when last < first.
  CGLD(int first, int last) : m_first(first) { m_nodes.SetSize(last >= first ? last - first + 1 : 0); }
  ~CGLD() {
    Clear();
    m_nodes.FreeBuffer();
  }

  int GetFirst() const { return m_first; }
  int GetLast() const { return m_first + m_nodes.GetSize() - 1; }
  bool Contains(int position) const { return position >= m_first && position - m_first < m_nodes.GetSize(); }

  // The node at a position, or null while no arc starts or ends there (and
  // for a position outside the graph).
  Node* GetNode(int position) const { return Contains(position) ? m_nodes[position - m_first] : 0; }
  int GetIncomingCount(int position) const {
    Node* node = GetNode(position);
    return node ? node->GetIncomingCount() : 0;
  }
  int GetOutgoingCount(int position) const {
    Node* node = GetNode(position);
    return node ? node->GetOutgoingCount() : 0;
  }

  // Takes the arc over. Its start must lie before its end, both inside the
  // graph.
  void InsertArc(Arc* arc) {
    ZENT_ASSERT_AT(arc != 0, "InsertArc", "Shared/Gld", __LINE__);
    int start = Traits::Start(*arc);
    int end = Traits::End(*arc);
    ZENT_ASSERT_AT(start < end, "InsertArc", "Shared/Gld", __LINE__);
    ZENT_ASSERT_AT(Contains(start) && Contains(end), "InsertArc", "Shared/Gld", __LINE__);
    nodeAt(start).m_outgoing.Add(arc);
    nodeAt(end).m_incoming.Add(arc);
  }

  // Takes the arc out of both its nodes, keeping the order of the others; a
  // node left without arcs is freed. The arc is not deleted.
  void DetachArc(Arc* arc) {
    ZENT_ASSERT_AT(arc != 0, "DetachArc", "Shared/Gld", __LINE__);
    Node* from = GetNode(Traits::Start(*arc));
    Node* to = GetNode(Traits::End(*arc));
    ZENT_ASSERT_AT(from != 0 && to != 0, "DetachArc", "Shared/Gld", __LINE__);
    // Both lists are checked before either changes, so that a failed detach
    // leaves the graph as it was.
    int out = indexOf(from->m_outgoing, arc);
    int in = indexOf(to->m_incoming, arc);
    ZENT_ASSERT_AT(out >= 0 && in >= 0, "DetachArc", "Shared/Gld", __LINE__);
    from->m_outgoing.DeleteAt(out);
    to->m_incoming.DeleteAt(in);
    freeIfEmpty(Traits::Start(*arc));
    freeIfEmpty(Traits::End(*arc));
  }

  // Detaches and deletes the arc.
  void DeleteArc(Arc* arc) {
    DetachArc(arc);
    Traits::Destroy(arc);
  }

  // Deletes every arc that ends at the position (the first one each time,
  // until the node is gone or has none).
  void DeleteIncomingArcs(int position) {
    for (;;) {
      Node* node = GetNode(position);
      if (!node || node->GetIncomingCount() == 0) return;
      DeleteArc(node->GetIncoming(0));
    }
  }

  // Deletes every arc and node; the positions stay.
  void Clear() {
    for (int i = 0; i < m_nodes.GetSize(); ++i) {
      Node* node = m_nodes[i];
      if (!node) continue;
      for (int k = 0; k < node->m_outgoing.GetSize(); ++k) Traits::Destroy(node->m_outgoing[k]);
      delete node;
      m_nodes[i] = 0;
    }
  }

 private:
  CGLD(const CGLD&);
  CGLD& operator=(const CGLD&);

  Node& nodeAt(int position) {
    Node*& slot = m_nodes[position - m_first];
    if (!slot) slot = new Node;
    return *slot;
  }
  static int indexOf(const typename Node::ArcList& list, const Arc* arc) {
    for (int i = 0; i < list.GetSize(); ++i)
      if (list[i] == arc) return i;
    return -1;
  }
  void freeIfEmpty(int position) {
    Node*& slot = m_nodes[position - m_first];
    if (slot && slot->IsEmpty()) {
      delete slot;
      slot = 0;
    }
  }

  Zent::CArray<Node*> m_nodes;
  int m_first;
};

#endif
