// Prefix-code trees and the number coder of the dictionary decoders.
#ifndef TAVIMOENGINE_HUFFMANENCODER_H
#define TAVIMOENGINE_HUFFMANENCODER_H

#include "BitStream.h"
#include "FastArray.h"

// Decodes symbols with a binary tree kept as an array whose links are indexes, and holds a width
// and limit for coded numbers. Both coders are filled by Load from a bit stream, which has to
// precede their use.
struct CHuffmanNode {
  // r > 0: node r - 1; r < 0: leaf with symbol ~r; 0: empty.
  int Left;
  // Coded like Left: 1 is node 0, -1 the leaf of symbol 0, -4 that of symbol 3.
  int Right;
  int Parent;
};

class CHuffmanTree {
 public:
  CHuffmanTree() {}

  bool Load(CBitStream& stream);
  bool Get(int& symbol, CBitStream& stream) const;

  int GetNodeCount() const { return m_nodes.GetSize(); }
  const CHuffmanNode& GetNode(int i) const { return m_nodes[i]; }

  bool loadTreeParameters(CBitStream& stream, int& leafCount, int& lengthWidth);
  bool loadElement(CBitStream& stream, int symbolWidth, int lengthWidth, int& symbol, int& depth);

 private:
  Zent::CFastArray<CHuffmanNode, 1> m_nodes;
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

#endif
