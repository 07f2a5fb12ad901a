// Prefix-code trees and the number coder of the dictionary decoders.
#ifndef TAVIMOENGINE_HUFFMANENCODER_H
#define TAVIMOENGINE_HUFFMANENCODER_H

#include "BitStream.h"
#include "FastArray.h"

namespace TavimoNamespace {

struct CHuffmanNode {
  // r > 0: node r - 1; r < 0: leaf with symbol ~r; 0: empty.
  int Left;
  int Right;
  int Parent;
};

class CHuffmanTree {
 public:
  CHuffmanTree() {}

  bool Load(CBitStream& stream);
  // Inline: headings are decoded a symbol at a time, hundreds per page.
  bool Get(int& symbol, CBitStream& stream) const {
    unsigned int bits;
    if (m_table.GetSize() > 0 && stream.Peek(TableBits, bits)) {
      const CTableEntry& entry = m_table.GetData()[bits];
      stream.Skip(entry.length);
      if (entry.leaf) {
        symbol = entry.value;
        return true;
      }
      return getBitByBit(entry.value, symbol, stream);
    }
    return getBitByBit(0, symbol, stream);
  }

  // The same over a page's bytes (see CBitCursor).
  bool Get(int& symbol, CBitCursor& bits) const {
    int node = 0;
    if (m_table.GetSize() > 0) {
      const CTableEntry& entry = m_table.GetData()[bits.Peek32() >> (32 - TableBits)];
      // Bits past the limit only choose among codes longer than what is left.
      if (entry.leaf) {
        if (entry.length > bits.BitsLeft()) return false;
        bits.position += entry.length;
        symbol = entry.value;
        return true;
      }
      if (bits.BitsLeft() < TableBits) return false;
      bits.position += TableBits;
      node = entry.value;
    }
    return getBitByBit(node, symbol, bits);
  }
  bool GetCharacters(wchar_t* characters, int count, const unsigned int* table, int symbols, CBitCursor& bits) const;

  // count symbols, each turned into a character through the table of size
  // symbols; false for a symbol beyond it or a stream that ends first.
  bool GetCharacters(wchar_t* characters, int count, const unsigned int* table, int symbols, CBitStream& stream) const;

  // Codes are looked up this many bits at a time where the stream's word
  // holds them; longer codes go on bit by bit from where the table ends.
  enum { TableBits = 9 };

  // What TableBits bits from the root lead to: a symbol and the bits of its
  // code (true), or a code longer than the table (false); an unloaded tree
  // has no table and gives false for all.
  bool TableSymbol(unsigned int bits, int& symbol, int& length) const {
    if (m_table.GetSize() == 0 || !m_table[bits].leaf) return false;
    symbol = m_table[bits].value;
    length = m_table[bits].length;
    return true;
  }

  int GetNodeCount() const { return m_nodes.GetSize(); }
  const CHuffmanNode& GetNode(int i) const { return m_nodes[i]; }

  bool loadTreeParameters(CBitStream& stream, int& leafCount, int& lengthWidth);
  bool loadElement(CBitStream& stream, int symbolWidth, int lengthWidth, int& symbol, int& depth);

 private:
  // What TableBits bits from the root lead to: a leaf reached after length
  // bits (length <= TableBits), or the node reached after all of them.
  struct CTableEntry {
    int value;  // the symbol, or the node's index
    unsigned char length;
    bool leaf;
  };
  void buildTable();
  bool getBitByBit(int node, int& symbol, CBitStream& stream) const;
  bool getBitByBit(int node, int& symbol, CBitCursor& bits) const;
  // The tree walked from node a bit at a time, whatever the bits come from.
  template <class NextBit>
  bool walkFrom(int node, int& symbol, NextBit nextBit) const;

  Zent::CFastArray<CHuffmanNode, 1> m_nodes;
  Zent::CFastArray<CTableEntry, 1> m_table;
};

class CNumberCoder {
 public:
  CNumberCoder() : m_width(0), m_limit(0) {}
  bool Load(CBitStream& stream);
  int GetWidth() const { return m_width; }
  unsigned int GetLimit() const { return m_limit; }

 private:
  int m_width;
  unsigned int m_limit;
};

}  // namespace TavimoNamespace

#endif
