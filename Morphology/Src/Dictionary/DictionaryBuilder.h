// Builds one part of a morphological dictionary from stems sorted by text
// and writes the dictionary file: the trie laid out level by level as the
// stems arrive, each finished node written by its node buffer.
#ifndef MORPHOLOGY_DICTIONARYBUILDER_H
#define MORPHOLOGY_DICTIONARYBUILDER_H

#include <cstring>

#include "Archive.h"
#include "Array.h"
#include "File.h"
#include "Map.h"
#include "MorphoDictionary.h"
#include "PagedBitSet.h"

namespace Morphology {

enum { MaxItemTail = 40, MaxLeafData = 20, MaxSmallNodeChildren = 20, MaxWidth2Children = 61 };

// One child of a node being built.
struct CNodeItem {
  DWORD reference;
  WORD tail[MaxItemTail];
  BYTE leafData[MaxLeafData];
  BYTE leafSize;
  int TailLength() const;
};

// A byte stream of the part being built: a temporary file of the private
// temporary folder written through a 4,096-byte storing archive, so that a
// large dictionary is never held in memory whole. Bytes gather in a 16 KB
// chunk of the zone's own first: a node is written a few bytes at a time.
class CZone {
 public:
  CZone();
  // Closes and deletes the file.
  ~CZone();
  void Add(BYTE b) {
    if (m_fill == ChunkSize) spill();
    m_chunk[m_fill++] = b;
    ++m_size;
  }
  // Little-endian.
  void Put16(unsigned v) {
    if (ChunkSize - m_fill < 2) spill();
    m_chunk[m_fill] = static_cast<BYTE>(v);
    m_chunk[m_fill + 1] = static_cast<BYTE>(v >> 8);
    m_fill += 2;
    m_size += 2;
  }
  void Put32(DWORD v) {
    if (ChunkSize - m_fill < 4) spill();
    BYTE* p = m_chunk + m_fill;
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
    p[3] = static_cast<BYTE>(v >> 24);
    m_fill += 4;
    m_size += 4;
  }
  void Write(const void* bytes, DWORD n) {
    if (n <= ChunkSize - m_fill) {
      std::memcpy(m_chunk + m_fill, bytes, n);
      m_fill += n;
      m_size += n;
    } else {
      writeLong(bytes, n);
    }
  }
  DWORD GetSize() const { return m_size; }
  // Closes the stream and copies every byte to out (nothing when empty).
  void AppendTo(Zent::CArchive& out);

 private:
  enum { ChunkSize = 16384 };
  CZone(const CZone&);
  CZone& operator=(const CZone&);
  // The chunk's bytes into the archive.
  void spill();
  void writeLong(const void* bytes, DWORD n);
  void close();
  Zent::CFile m_file;
  Zent::CUnicodeString m_name;
  Zent::CArchive* m_archive;
  BYTE* m_chunk;
  DWORD m_fill;
  DWORD m_size;
};

struct CBuilderZones {
  CZone zone[4];  // zones 1 to 4
};

class CNodeBuffer {
 public:
  CNodeBuffer() : m_root(false), m_width(2), m_leafCount(0) {}
  void Reset(bool root, int width);
  CNodeItem& AddItem();
  CNodeItem& Last() { return m_items[m_items.GetSize() - 1]; }
  void SetLastLeafData(const CNodeItem& leaf);
  int GetItemCount() const { return m_items.GetSize(); }
  bool IsSmallNodeCandidate() const;
  int WriteLongTails(CBuilderZones& zones);
  void WriteNode(CBuilderZones& zones);
  // Items and distinct labels of the node as it stands.
  int GetChildCount() const;
  void WriteRootNode(Zent::CArray<BYTE>& out) const;

 private:
  // Items [first, end) of child k; children are runs of equal tails.
  void children(Zent::CArray<int>& firsts) const;
  int childEnd(const Zent::CArray<int>& firsts, int k) const;
  bool isLeafGroup(const Zent::CArray<int>& firsts, int k) const;
  void writeReferences(const Zent::CArray<int>& firsts, CBuilderZones& zones) const;
  void writeSecondaryBlock(const Zent::CArray<int>& firsts, CBuilderZones& zones) const;
  void writeSmallNode(CBuilderZones& zones);
  void writeIndexNode(CBuilderZones& zones);
  void writeItemTailAsSmallNode(const Zent::CArray<int>& firsts, int k, CBuilderZones& zones);
  void writeSubNodes(CBuilderZones& zones);
  void recountLeaves();

  Zent::CArray<CNodeItem> m_items;
  // The children's first items while a node is written, kept for the next
  // node (WriteLongTails and the node writers; writeSubNodes has its own).
  Zent::CArray<int> m_firsts;
  bool m_root;
  int m_width;
  int m_leafCount;
};

// Counters of one level (or of all) for the builder's log.
struct CBuildStatistics {
  CBuildStatistics();
  void Node(int items, int labels);
  int nodes, leaves, items, maxItems, maxLabels, minItems, minLabels;
};

class CDictionaryBuilder {
 public:
  // With a model, stems that differ only in their G-class become one stem
  // of a complex G-class list; with a log path the statistics are appended
  // to that file.
  explicit CDictionaryBuilder(CMorphologicalLanguageModel* model = 0,
                              const Zent::CUnicodeString& logPath = Zent::CUnicodeString());

  // Takes a stem; 0 when the flush it caused dropped a duplicate, or when
  // the stem is longer than a tail can hold (it is skipped and counted).
  int AddStem(const CStem& stem);
  void WriteToFile(const Zent::CUnicodeString& path, int kind, WORD modelId, DWORD revision, LANGID language,
                   const Zent::CPagedBitSet<>& symbols, DWORD properties);
  int GetSkippedCount() const { return m_skipped; }

  // The three-way order of stems: text by 16-bit symbols (a prefix
  // first), then the attributes.
  static int Compare(const CStem& a, const CStem& b);

 private:
  CDictionaryBuilder(const CDictionaryBuilder&);
  CDictionaryBuilder& operator=(const CDictionaryBuilder&);
  int flush();
  int place(const CStem& stem);
  bool joinsGroup(const CStem& stem) const;
  CBuildStatistics& stats(int level) { return level < m_stats.GetSize() ? m_stats[level] : addStats(level); }
  CBuildStatistics& addStats(int level);
  void writeLog(int kind);
  void logLine(const Zent::CUnicodeString& line);
  void placeCurrentWord(int d);
  void addItemForWord(int level);
  void startNode(int level);
  void storePendingLeaves(int level);
  void writeNode(int level);
  CNodeBuffer& buffer(int level) { return level < m_levels.GetSize() ? *m_levels[level] : addLevels(level); }
  CNodeBuffer& addLevels(int level);
  static int levelOf(int position) { return position == 0 ? 0 : (position - 1) / 2 + 1; }
  static int startOf(int level) { return level == 0 ? 0 : 2 * level - 1; }

  CMorphologicalLanguageModel* m_model;
  Zent::CFile* m_log;
  Zent::CArray<CBuildStatistics> m_stats;
  Zent::CArray<CStem> m_group;
  Zent::CMap<Zent::CUnicodeString, DWORD> m_complexLists;
  Zent::CArray<CNodeBuffer*> m_levels;
  CBuilderZones m_zones;
  bool m_hasPrevious;
  // The last stem placed; its text is the word whose leaves are pending.
  CStem m_previous;
  int m_divergence;
  Zent::CArray<CNodeItem> m_leaves;
  Zent::CArray<CStemPair> m_pairs;
  int m_skipped;
  bool m_written;

 public:
  ~CDictionaryBuilder();
};

}  // namespace Morphology

#endif
