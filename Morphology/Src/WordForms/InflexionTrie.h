// The inflexion section of one fuzzy search, read as the walks below its
// stems reach it.
#ifndef MORPHOLOGY_INFLEXIONTRIE_H
#define MORPHOLOGY_INFLEXIONTRIE_H

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DictionaryWalk.h"
#include "FuzzyCompareFilter.h"
#include "SectionData.h"

namespace Morphology {

// The inflexion section as far as the walks below the stems of one search
// have read it. The search walks the same small trie again for every new
// state a stem leaves (about a hundred a word), and reading its nodes
// afresh each time cost a tenth of a suggestion: a node, a small node's
// tail and a leaf are decoded the first time a walk reaches them, with the
// checks the plain walk makes there, so damage is refused at the same point
// of the search as before, and later walks read them from memory. The order
// of the leaves is the walk's.
class CInflexionTrie {
 public:
  CInflexionTrie(const CDictionaryPart* part, const CFuzzyComparePattern& pattern)
      : m_part(part), m_pattern(pattern), m_started(false), m_nodeBudget(0), m_nodesLeft(0) {}

  struct CLeaf;
  // Every leaf below the state whose path stays within the pattern's limit,
  // with the distance at the leaf.
  template <class Visit>
  void Walk(const CFuzzyMatchState& start, Visit visit) {
    auto reached = [&](CLeaf& leaf, const CFuzzyMatchState& state) {
      int distance = state.Distance(m_pattern);
      if (distance >= 0) visit(leaf, distance);
    };
    if (!m_started) begin();
    // Every node is reached once and takes more than four bytes of its zone:
    // more visits mean shared or looping references.
    m_nodesLeft = m_nodeBudget;
    CFuzzyMatchState state = start;
    CFuzzyMatchSteps steps(start, m_pattern);
    for (size_t r = 0; r < m_roots.size(); ++r) {
      if (IsLeafReference(m_roots[r].reference)) m_part->Refuse();
      int depth = 0;
      if (m_roots[r].symbol) {
        if (!steps.Step(state, m_roots[r].symbol)) continue;
        depth = 1;
      } else {
        state = start;
      }
      follow(m_roots[r].target, m_roots[r].reference, state, depth, reached);
    }
  }

  // A leaf's endings: the ids of each, decoded as the walk first asks.
  struct CLeaf {
    CPrefixSearchResult result;
    std::vector<CInflexionTriple> endings;
  };
  int EndingCount(const CLeaf& leaf) const { return leaf.result.GetStemCount(); }
  const CInflexionTriple& Ending(CLeaf& leaf, int i) const {
    while (static_cast<int>(leaf.endings.size()) <= i) {
      CStem ending = leaf.result.GetStem(static_cast<int>(leaf.endings.size()));
      const CStemAttributes& a = ending.GetAttributes();
      CInflexionTriple triple = {a.id0, a.id1, a.id2};
      leaf.endings.push_back(triple);
    }
    return leaf.endings[static_cast<size_t>(i)];
  }

 private:
  struct CRoot {
    WORD symbol;
    DWORD reference;
    int target;  // the node read, -1 before
  };
  struct CArc {
    WORD symbols[2];
    int length;
    DWORD reference;
    const BYTE* at;
    int target;  // the node or leaf read, -1 before
  };
  struct CTail {
    int start, length;  // in the node's symbol store
    int shared;         // symbols in common with the tail before
    const BYTE* at;
    int leaf;
  };
  struct CNode {
    bool small;
    DWORD block;
    std::vector<CArc> arcs;
    // A small node's tails are decoded one by one, as the front coding runs.
    int tailCount;
    const BYTE* references;
    DWORD position;
    int previous;
    std::vector<CTail> tails;
    std::vector<WORD> symbols;
  };

  void begin() {
    CRootTableView root(m_part);
    for (int r = 0; r < root.count; ++r) m_roots.push_back({root.symbol(r), root.reference(r), -1});
    m_nodeBudget = static_cast<long long>(root.count) + m_part->ZoneSize(1) / 4 + 1;
    m_started = true;
  }

  template <class Visit>
  void follow(int& target, DWORD reference, const CFuzzyMatchState& state, int depth, Visit& visit) {
    if (--m_nodesLeft < 0 || depth > MaxWalkedWordLength) m_part->Refuse();
    if (target < 0) target = readNode(reference);
    if (m_nodes[static_cast<size_t>(target)].small) smallNode(target, state, visit);
    else indexNode(target, state, depth, visit);
  }

  int readNode(DWORD reference) {
    auto known = m_read.find(reference);
    if (known != m_read.end()) return known->second;
    DWORD offset = ReferenceTarget(reference);
    CNode node;
    node.small = (reference & 3) != RefIndexNode;
    node.tailCount = 0;
    node.references = 0;
    node.position = 0;
    node.previous = 0;
    if (!node.small) {
      CIndexNodeView view(m_part, offset);
      if (view.count == 0) m_part->Refuse();
      node.block = view.block;
      for (int j = 0; j < view.count; ++j) {
        CArc arc = {{view.symbol(j, 0), view.symbol(j, 1)}, view.labelLength(j), view.reference(j),
                    view.referenceAt(j), -1};
        node.arcs.push_back(arc);
      }
    } else {
      const BYTE* head = m_part->Zone(1, offset, 4);
      node.block = head[1] | head[2] << 8 | static_cast<DWORD>(head[3]) << 16;
      node.tailCount = head[0];
      if (node.tailCount < 1 || node.tailCount > MaximumSmallNodeTails) m_part->Refuse();
      node.references = m_part->Zone(1, offset, 4 + 4 * node.tailCount) + 4;
      node.position = offset + 4 + 4 * node.tailCount;
    }
    m_nodes.push_back(std::move(node));
    int index = static_cast<int>(m_nodes.size()) - 1;
    m_read[reference] = index;
    return index;
  }

  // Tail e of a small node, decoded from the one before it when first asked.
  const CTail& tail(CNode& node, int e) {
    while (static_cast<int>(node.tails.size()) <= e) {
      const BYTE* head = m_part->Zone(1, node.position, 2);
      int stored = head[0], shared = head[1];
      // A tail shares at most what the one before it has.
      if (shared > node.previous) m_part->Refuse();
      const BYTE* stream = m_part->Zone(1, node.position + 2, 2 * stored);
      node.position += 2 + 2 * stored;
      WORD symbols[512];
      if (!node.tails.empty()) {
        const CTail& last = node.tails.back();
        std::copy(node.symbols.begin() + last.start, node.symbols.begin() + last.start + shared, symbols);
      }
      for (int i = 0; i < stored; ++i) symbols[shared + i] = SectionU16(stream + 2 * i);
      CTail t = {static_cast<int>(node.symbols.size()), shared + stored, 0, 0, -1};
      if (!node.tails.empty()) {
        // What the walk can reuse: the symbols both tails begin with.
        const CTail& last = node.tails.back();
        const WORD* before = node.symbols.data() + last.start;
        while (t.shared < last.length && t.shared < t.length && before[t.shared] == symbols[t.shared]) ++t.shared;
      }
      node.symbols.insert(node.symbols.end(), symbols, symbols + t.length);
      t.at = node.references + 4 * node.tails.size();
      node.previous = shared + stored;
      node.tails.push_back(t);
    }
    return node.tails[static_cast<size_t>(e)];
  }

  template <class Visit>
  void indexNode(int index, const CFuzzyMatchState& parent, int depth, Visit& visit) {
    CFuzzyMatchState state = parent;
    CFuzzyMatchSteps steps(parent, m_pattern);
    for (size_t j = 0; j < m_nodes[static_cast<size_t>(index)].arcs.size(); ++j) {
      CArc& arc = m_nodes[static_cast<size_t>(index)].arcs[j];
      // A node below consumes a symbol: the walk cannot loop in place.
      if (!IsLeafReference(arc.reference) && arc.length == 0) m_part->Refuse();
      if (arc.length == 0) state = parent;
      else if (!steps.Step(state, arc.symbols[0])) continue;
      if (arc.length == 2 && !state.Step(m_pattern, arc.symbols[1])) continue;
      if (IsLeafReference(arc.reference)) {
        if (arc.target < 0) arc.target = readLeaf(arc.reference, arc.at, static_cast<int>(j),
                                                  m_nodes[static_cast<size_t>(index)].block);
        visit(m_leaves[static_cast<size_t>(arc.target)], state);
      } else {
        int target = arc.target;
        follow(target, arc.reference, state, depth + arc.length, visit);
        // The node store may have grown and moved under the walk below.
        m_nodes[static_cast<size_t>(index)].arcs[j].target = target;
      }
    }
  }

  // The tails of a small node share their first symbols with the tail
  // before them: the states after those symbols are kept and reused.
  template <class Visit>
  void smallNode(int index, const CFuzzyMatchState& parent, Visit& visit) {
    // m_states[i]: the state after the first i symbols of the tail before.
    if (m_states.empty()) m_states.push_back(parent);
    else m_states[0] = parent;
    int dead = -1;  // the previous tail's state died at this symbol
    int count = m_nodes[static_cast<size_t>(index)].tailCount;
    for (int e = 0; e < count; ++e) {
      CNode& node = m_nodes[static_cast<size_t>(index)];
      const CTail& t = tail(node, e);
      int shared = t.shared;
      if (dead >= 0 && dead < shared) continue;
      dead = -1;
      const WORD* symbols = node.symbols.data() + t.start;
      for (int i = shared; i < t.length; ++i) {
        if (static_cast<int>(m_states.size()) <= i + 1) m_states.push_back(parent);
        if (!m_states[static_cast<size_t>(i) + 1].StepFrom(m_states[static_cast<size_t>(i)], m_pattern, symbols[i])) {
          dead = i;
          break;
        }
      }
      if (dead >= 0) continue;
      DWORD reference = SectionU32(t.at);
      if (!IsLeafReference(reference)) m_part->Refuse();
      int leaf = t.leaf;
      if (leaf < 0) {
        leaf = readLeaf(reference, t.at, e, node.block);
        m_nodes[static_cast<size_t>(index)].tails[static_cast<size_t>(e)].leaf = leaf;
      }
      visit(m_leaves[static_cast<size_t>(leaf)], m_states[static_cast<size_t>(t.length)]);
    }
  }

  int readLeaf(DWORD reference, const BYTE* at, int position, DWORD block) {
    // An ending's text plays no part in what its ids say.
    CLeaf leaf = {CPrefixSearchResult(m_part, position, CGString(), LeafData(m_part, reference, at), block), {}};
    m_leaves.push_back(std::move(leaf));
    return static_cast<int>(m_leaves.size()) - 1;
  }

  const CDictionaryPart* m_part;
  const CFuzzyComparePattern& m_pattern;
  bool m_started;
  long long m_nodeBudget, m_nodesLeft;
  std::vector<CRoot> m_roots;
  std::vector<CNode> m_nodes;
  std::deque<CLeaf> m_leaves;
  std::unordered_map<DWORD, int> m_read;
  std::vector<CFuzzyMatchState> m_states;
};

}  // namespace Morphology

#endif
