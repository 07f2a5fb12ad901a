/*
 * Rebuilds prefix-code trees from a bit stream and turns bits back into symbols. Load reads the
 * leaves in order, grows the nodes leading to them and fills a lookup table last, from a complete
 * tree. The inline Get tries that table first; for a longer code getBitByBit goes on from the node
 * where the table stopped. CNumberCoder separately checks and keeps a limit with its bit width.
 */
#include "HuffmanEncoder.h"

#include "Assert.h"
#include "DynamicBitSet.h"

namespace TavimoNamespace {

// A count of 2^31 or more turns negative in the cast, and Load's n < 2 test then refuses it.
bool CHuffmanTree::loadTreeParameters(CBitStream& stream, int& leafCount, int& lengthWidth) {
  unsigned int n, w;
  if (!stream.Read(32, n) || !stream.Read(8, w)) return false;
  leafCount = static_cast<int>(n);
  lengthWidth = static_cast<int>(w);
  return true;
}

bool CHuffmanTree::loadElement(CBitStream& stream, int symbolWidth, int lengthWidth, int& symbol, int& depth) {
  unsigned int s, d;
  if (!stream.Read(symbolWidth, s) || !stream.Read(lengthWidth, d)) return false;
  symbol = static_cast<int>(s);
  depth = static_cast<int>(d);
  return true;
}

bool CHuffmanTree::Load(CBitStream& stream) {
  ZENT_ASSERT_AT(m_nodes.GetSize() == 0, "Load", "TavimoEngine/Src/HuffmanEncoder", 40);
  int n, w;
  if (!loadTreeParameters(stream, n, w)) return false;
  if (n < 2 || w == 0) return false;
  // The width comes from the file: refuse it rather than assert.
  if (w >= 32) return false;
  // Symbols are stored in the bit length of the count itself, so four leaves take 3 bits each, not
  // 2.
  int s = GetBitLength(static_cast<unsigned int>(n));
  // The leaves must fit in what is left of the region before anything is
  // sized by their count.
  if (static_cast<long long>(n) * (s + w) > stream.BitsLeft()) return false;
  m_nodes.SetSize(n - 1);
  m_nodes.SetSize(0);
  CHuffmanNode root = {0, 0, -1};
  m_nodes.Add(root);
  // Holds the nodes from the root down that still lack a child. With depths 1, 2, 2 the first leaf
  // fills the root's left, the second adds a node on the root's right and fills its left, the
  // third fills its right, and both nodes leave the path. A complete tree ends with an empty path
  // and n - 1 = 2 nodes.
  Zent::CFastArray<int, 64> path;
  path.Add(0);
  Zent::CDynamicBitSet seen;
  for (int leaf = 0; leaf < n; ++leaf) {
    if (path.GetSize() == 0) return false;
    int symbol, depth;
    if (!loadElement(stream, s, w, symbol, depth)) return false;
    if (symbol > n || seen.Has(symbol)) return false;
    seen.Include(symbol);
    if (depth == 0 || depth >= n) return false;
    while (depth > path.GetSize()) {
      // A sound tree never has more than n - 1 nodes.
      if (m_nodes.GetSize() >= n - 1) return false;
      int top = path[path.GetSize() - 1];
      CHuffmanNode node = {0, 0, top};
      int index = m_nodes.Add(node);
      CHuffmanNode& parent = m_nodes[top];
      if (parent.Left == 0)
        parent.Left = index + 1;
      else
        parent.Right = index + 1;
      path.Add(index);
    }
    CHuffmanNode& top = m_nodes[path[path.GetSize() - 1]];
    if (top.Left == 0) {
      // The complement keeps symbol 0 apart from an empty child: it is stored as -1.
      top.Left = ~symbol;
    } else {
      top.Right = ~symbol;
      while (path.GetSize() > 0 && m_nodes[path[path.GetSize() - 1]].Right != 0) path.SetSize(path.GetSize() - 1);
    }
  }
  if (path.GetSize() != 0 || m_nodes.GetSize() != n - 1) return false;
  buildTable();
  return true;
}

// Only for a complete tree: every node has two children.
void CHuffmanTree::buildTable() {
  // The first bit of a code is the top bit of the index, so a 3-bit code fills 64 of the 512
  // entries, one for each setting of the 6 bits after it.
  m_table.SetSize(1 << TableBits);
  for (int code = 0; code < (1 << TableBits); ++code) {
    CTableEntry entry = {0, static_cast<unsigned char>(TableBits), false};
    int node = 0;
    for (int depth = 1; depth <= TableBits; ++depth) {
      int r = (code >> (TableBits - depth)) & 1 ? m_nodes[node].Right : m_nodes[node].Left;
      if (r < 0) {
        entry.value = ~r;
        entry.length = static_cast<unsigned char>(depth);
        entry.leaf = true;
        break;
      }
      node = r - 1;
    }
    if (!entry.leaf) entry.value = node;
    m_table[code] = entry;
  }
}

bool CHuffmanTree::GetCharacters(wchar_t* characters, int count, const unsigned int* table, int symbols,
                                 CBitStream& stream) const {
  for (int i = 0; i < count; ++i) {
    int symbol;
    if (!Get(symbol, stream) || symbol < 0 || symbol >= symbols) return false;
    characters[i] = static_cast<wchar_t>(table[symbol]);
  }
  return true;
}

template <class NextBit>
bool CHuffmanTree::walkFrom(int node, int& symbol, NextBit nextBit) const {
  ZENT_ASSERT_AT(m_nodes.GetSize() > 0, "Get", "TavimoEngine/Src/HuffmanEncoder", 95);
  int count = m_nodes.GetSize();
  for (int depth = 0;; ++depth) {
    // No path in a tree is longer than its node count, so a walk that gets this far has met a
    // loop.
    ZENT_ASSERT_AT(depth < count, "Get", "TavimoEngine/Src/HuffmanEncoder", 98);
    unsigned int bit;
    if (!nextBit(bit)) return false;
    int r = bit ? m_nodes[node].Right : m_nodes[node].Left;
    if (r < 0) {
      symbol = ~r;
      return true;
    }
    ZENT_ASSERT_AT(r > 0, "Get", "TavimoEngine/Src/HuffmanEncoder", 106);
    node = r - 1;
  }
}

bool CHuffmanTree::getBitByBit(int node, int& symbol, CBitStream& stream) const {
  return walkFrom(node, symbol, [&stream](unsigned int& bit) { return stream.Read(1, bit); });
}

bool CHuffmanTree::getBitByBit(int node, int& symbol, CBitCursor& bits) const {
  return walkFrom(node, symbol, [&bits](unsigned int& bit) {
    if (bits.position >= bits.limit) return false;
    // Bits go from the top of each byte down: position 10 is byte 1 shifted right by 5.
    bit = bits.bytes[bits.position >> 3] >> (7 - (bits.position & 7)) & 1;
    ++bits.position;
    return true;
  });
}

bool CHuffmanTree::GetCharacters(wchar_t* characters, int count, const unsigned int* table, int symbols,
                                 CBitCursor& bits) const {
  for (int i = 0; i < count; ++i) {
    int symbol;
    if (!Get(symbol, bits) || symbol >= symbols) return false;
    characters[i] = static_cast<wchar_t>(table[symbol]);
  }
  return true;
}

bool CNumberCoder::Load(CBitStream& stream) {
  unsigned int v;
  if (!stream.Read(32, v)) return false;
  // Only 3 times a power of two passes: 12 has 4 bits and equals 3 << 2, while 9 also has 4 bits
  // and is refused.
  if (v == 0 || v % 3 != 0) return false;
  int k = GetBitLength(v);
  ZENT_ASSERT_AT(k >= 2, "Load", "TavimoEngine/Src/HuffmanEncoder", 116);
  if (v != 3u << (k - 2)) return false;
  m_width = k;
  m_limit = v;
  return true;
}

}  // namespace TavimoNamespace
