/*
 * Builds one dictionary file from stems that arrive in sorted order, as a tree whose nodes are
 * written from the bottom up. Neighbouring stems that differ only in G-class are merged, and each
 * word waits until the next one shows how far the two agree; only then are its items placed in the
 * node buffers, one per level, and the finished nodes written. Output gathers in four zones held
 * in temporary files, because their places are known only at the end. Writing the file closes the
 * last word, joins header, root table and zones, and can be done once.
 */
#include "DictionaryBuilder.h"

#include <cstring>

#include "Assert.h"
#include "CloseOwned.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "File.h"
#include "FileMapping.h"
#include "Languages.h"
#include "LanguageModel.h"
#include "ModelStorage.h"
#include "TempFile.h"

namespace Morphology {

namespace {

void put8(CZone& z, unsigned v) { z.Add(static_cast<BYTE>(v & 0xFF)); }
void put16(CZone& z, unsigned v) { z.Put16(v); }
void put32(CZone& z, DWORD v) { z.Put32(v); }
void putBytes(CZone& z, const BYTE* bytes, int n) { z.Write(bytes, static_cast<DWORD>(n)); }
// Pads by the zone's own size, so the alignment is relative to the start of the zone.
void pad(CZone& z, int multiple) {
  while (z.GetSize() % multiple) z.Add(0);
}
DWORD sizeOf(const CZone& z) { return z.GetSize(); }

// Mapped views are copied in pieces that an int count holds.
void copyMapped(const Zent::CUnicodeString& path, DWORD size, Zent::CArchive& out) {
  if (size == 0) return;  // an empty file cannot be mapped
  Zent::CFileMapping mapping;
  mapping.Open(path, 0);
  const BYTE* data = mapping.OpenFullView();
  for (DWORD done = 0; done < size;) {
    DWORD n = size - done < 0x10000000u ? size - done : 0x10000000u;
    out.Write(data + done, static_cast<int>(n));
    done += n;
  }
  mapping.Close();
}

// The whole array is compared, so the symbols after the end of a tail must be zero, as AddItem
// leaves them.
bool sameTail(const CNodeItem& a, const CNodeItem& b) { return std::memcmp(a.tail, b.tail, sizeof a.tail) == 0; }

// Little-endian, whatever the host.
void writeU16(BYTE* p, unsigned v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
// The low half goes first: 0x12345678 becomes the bytes 78 56 34 12.
void writeU32(BYTE* p, DWORD v) {
  writeU16(p, v & 0xFFFF);
  writeU16(p + 2, v >> 16);
}

// The file's header with the directory entry of one kind (none for -1).
void writeHeader(Zent::CArray<BYTE>& header, int kind, DWORD partSize, WORD modelId, DWORD revision,
                 LANGID language, const Zent::CPagedBitSet<>& symbols, DWORD properties) {
  header.SetSize(MorphoDictionaryHeaderSize);
  BYTE* h = header.GetData();
  // The caller uses one array for two headers, so what the first call left must be cleared.
  std::memset(h, 0, MorphoDictionaryHeaderSize);
  writeU32(h, MorphoDictionarySignature);
  writeU32(h + 4, MorphoDictionaryVersion);
  writeU16(h + 8, modelId);
  writeU16(h + 10, language);
  writeU32(h + 12, properties);
  // Both sets have the header's layout, a page of 32 words per 1024
  // characters: the words are ORed, absent pages are empty.
  const Zent::CUnicodeSet& alphabet = LangInfo::GetAlphabet(language);
  static_assert(static_cast<int>(Zent::CPagedBitSet<>::PageCount) == static_cast<int>(Zent::CUnicodeSet::PageCount) &&
                    static_cast<int>(Zent::CPagedBitSet<>::PageWords) == static_cast<int>(Zent::CUnicodeSet::PageWords),
                "one page layout");
  for (int page = 0; page < Zent::CUnicodeSet::PageCount; ++page) {
    const unsigned int* own = symbols.GetPage(page);
    const unsigned int* letters = alphabet.GetPage(page);
    if (!own && !letters) continue;  // the header is zero already
    for (int i = 0; i < Zent::CUnicodeSet::PageWords; ++i) {
      const DWORD bits = (own ? own[i] : 0) | (letters ? letters[i] : 0);
      // With 32 words to a page, word 2 of page 1 lies 4 * (32 + 2) = 136 bytes into the symbol
      // set.
      writeU32(h + MorphoDictionarySymbolSet + 4 * (page * Zent::CUnicodeSet::PageWords + i), bits);
    }
  }
  writeU32(h + MorphoDictionaryRevision, revision);
  if (kind >= 0) {
    // An entry is eight bytes, the part's offset and then its size; the part begins right behind
    // the header.
    writeU32(h + MorphoDictionaryDirectory + 8 * kind, MorphoDictionaryHeaderSize);
    writeU32(h + MorphoDictionaryDirectory + 8 * kind + 4, partSize);
  }
}

}  // namespace

CZone::CZone() : m_archive(0), m_chunk(new BYTE[ChunkSize]), m_fill(0), m_size(0) {
  try {
    m_name = Zent::CTempFile::CreateOpen(m_file, L"zone");
    m_archive = new Zent::CArchive(&m_file, Zent::CArchive::store, 4096);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the chunk has to be freed here.
    delete[] m_chunk;
    throw;
  }
}

CZone::~CZone() {
  // Never out of a destructor; the file goes all the same.
  Zent::CatchErrors([&] { close(); });
  Zent::CatchErrors([&] { Zent::CTempFile::Delete(m_name); });
  delete[] m_chunk;
}

// The fill is reset also when there is no archive, so nothing is left over for a later close to
// write.
void CZone::spill() {
  if (m_fill && m_archive) m_archive->Write(m_chunk, static_cast<int>(m_fill));
  m_fill = 0;
}

void CZone::writeLong(const void* bytes, DWORD n) {
  // The bytes waiting in the chunk come before these, so they must reach the archive first.
  spill();
  m_archive->Write(bytes, static_cast<int>(n));
  m_size += n;
}

// Can be called again: by then the chunk is empty, the archive is null and the file is no longer
// open. AppendTo and the destructor both rely on this.
void CZone::close() {
  spill();
  CloseOwnedArchive(m_archive, m_file);
}

void CZone::AppendTo(Zent::CArchive& out) {
  // The zone must be closed before its file is mapped, or the bytes still in the chunk and the
  // archive would be absent from the view. The size stays readable, but the zone can take no more
  // output.
  close();
  copyMapped(m_name, m_size, out);
}

// A zero symbol ends the tail; a tail that fills the array has no terminator, hence the bound.
int CNodeItem::TailLength() const {
  int n = 0;
  while (n < MaxItemTail && tail[n]) ++n;
  return n;
}

void CNodeBuffer::Reset(bool root, int width) {
  m_items.SetSize(0);
  m_root = root;
  // The root branches on one symbol whatever width is passed.
  m_width = root ? 1 : width;
  m_leafCount = 0;
}

// The reference returned points into the array, which may move when the next item is added.
CNodeItem& CNodeBuffer::AddItem() {
  // A new element is value-initialised: all zero, as an item starts.
  m_items.SetSize(m_items.GetSize() + 1);
  return Last();
}

void CNodeBuffer::SetLastLeafData(const CNodeItem& leaf) {
  // Size 0 marks an item that leads to another node, so a leaf must bring some data.
  ZENT_ASSERT(leaf.leafSize != 0);
  CNodeItem& item = Last();
  item.reference = leaf.reference;
  std::memcpy(item.leafData, leaf.leafData, sizeof item.leafData);
  item.leafSize = leaf.leafSize;
  ++m_leafCount;
}

// Homonyms are neighbouring items with equal tails and make up one child. Items with the tails ab,
// ab and c give the list 0, 2.
void CNodeBuffer::children(Zent::CArray<int>& firsts) const {
  firsts.SetSize(0);
  for (int i = 0; i < m_items.GetSize(); ++i) {
    if (i == 0 || !sameTail(m_items[i], m_items[i - 1])) firsts.Add(i);
  }
}

int CNodeBuffer::childEnd(const Zent::CArray<int>& firsts, int k) const {
  return k + 1 < firsts.GetSize() ? firsts[k + 1] : m_items.GetSize();
}

// A single leaf is known by its reference type. Homonyms have not been given that type by
// storePendingLeaves, so for them the leaf size alone decides.
bool CNodeBuffer::isLeafGroup(const Zent::CArray<int>& firsts, int k) const {
  const CNodeItem& first = m_items[firsts[k]];
  bool homonyms = childEnd(firsts, k) - firsts[k] > 1;
  return first.leafSize != 0 && (homonyms || (first.reference & 3) == RefInlineLeaf);
}

// Asked several times for every node written: counted without a list.
int CNodeBuffer::GetChildCount() const {
  int count = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    if (i == 0 || !sameTail(m_items[i], m_items[i - 1])) ++count;
  }
  return count;
}

// A small node has no room for links to further nodes, so every item must be a leaf; the limit
// counts children, not homonyms.
bool CNodeBuffer::IsSmallNodeCandidate() const {
  return m_leafCount == m_items.GetSize() && GetChildCount() <= MaxSmallNodeChildren;
}

// Writes one word per child into zone 0. The words of homonyms go to zone 1, and the child's own
// word then gives the place where their list starts.
void CNodeBuffer::writeReferences(const Zent::CArray<int>& firsts, CBuilderZones& zones) const {
  for (int k = 0; k < firsts.GetSize(); ++k) {
    int first = firsts[k], end = childEnd(firsts, k);
    const CNodeItem& item = m_items[first];
    if (end - first > 1 && item.leafSize != 0) {
      CZone& homonyms = zones.zone[1];
      put32(zones.zone[0], sizeOf(homonyms) | RefHomonyms);
      for (int i = first; i < end; ++i) {
        DWORD word = m_items[i].reference & ~3u;
        // The low bit ends the list: of three homonyms the first two words have it clear and the
        // third has it set.
        put32(homonyms, i + 1 == end ? word | 1 : word);
      }
    } else {
      put32(zones.zone[0], item.reference);
    }
  }
}

void CNodeBuffer::writeSecondaryBlock(const Zent::CArray<int>& firsts, CBuilderZones& zones) const {
  CZone& block = zones.zone[2];
  // Offsets count from the start of the block, so the first data lies behind a table of four bytes
  // per child. For three children, a leaf of 2 bytes, one of 4 and two homonyms of 4 each, the
  // entries are the first leaf's own data, then 12, then 16.
  DWORD offset = 4 * static_cast<DWORD>(firsts.GetSize());
  for (int k = 0; k < firsts.GetSize(); ++k) {
    int first = firsts[k], end = childEnd(firsts, k);
    const CNodeItem& item = m_items[first];
    bool homonyms = end - first > 1;
    int s = item.leafSize;
    if ((!homonyms && s <= 2) || (homonyms && s == 0)) {
      // Data of up to two bytes takes the place of the offset, and the low bit tells the two
      // apart.
      DWORD entry = ReadU32(item.leafData) | 1;
      put32(block, entry);
      continue;
    }
    put32(block, offset);
    for (int i = first; i < end; ++i) offset += m_items[i].leafSize;
  }
  // The data must follow in the order in which the offsets were handed out, and the two tests here
  // must stay the exact opposite of the one above that puts data into the table.
  for (int k = 0; k < firsts.GetSize(); ++k) {
    int first = firsts[k], end = childEnd(firsts, k);
    bool homonyms = end - first > 1;
    int s = m_items[first].leafSize;
    if (!homonyms && s >= 3) putBytes(block, m_items[first].leafData, s);
    if (homonyms && s > 0) {
      for (int i = first; i < end; ++i) putBytes(block, m_items[i].leafData, m_items[i].leafSize);
    }
  }
  pad(block, 2);
}

void CNodeBuffer::WriteNode(CBuilderZones& zones) {
  if (IsSmallNodeCandidate()) writeSmallNode(zones);
  else writeIndexNode(zones);
}

// Writes a node searched by keys of fixed width: a word holding width and block number, the child
// count, the keys, then the references. Symbols beyond the width are not stored, so WriteLongTails
// has to move them out beforehand.
void CNodeBuffer::writeIndexNode(CBuilderZones& zones) {
  Zent::CArray<int>& firsts = m_firsts;
  children(firsts);
  ZENT_ASSERT(!(m_leafCount == m_items.GetSize() && firsts.GetSize() <= MaxSmallNodeChildren));
  ZENT_ASSERT(firsts.GetSize() > 0);
  DWORD block = sizeOf(zones.zone[2]) / 4;
  // The width takes the low two bits of the first word and the block number the 24 bits above
  // them, hence both bounds.
  ZENT_ASSERT(m_width <= 3 && block <= 0xFFFFFF);
  CZone& z = zones.zone[0];
  put32(z, static_cast<DWORD>(m_width) | block << 2);
  put16(z, static_cast<unsigned>(firsts.GetSize()));
  for (int k = 0; k < firsts.GetSize(); ++k) {
    for (int i = 0; i < m_width; ++i) put16(z, m_items[firsts[k]].tail[i]);
  }
  writeReferences(firsts, zones);
  pad(z, 4);
  writeSecondaryBlock(firsts, zones);
}

// Writes the leaves together with their whole tails. Count and block number fill the first four
// bytes, the references follow, and the tails come last because their lengths differ.
void CNodeBuffer::writeSmallNode(CBuilderZones& zones) {
  Zent::CArray<int>& firsts = m_firsts;
  children(firsts);
  ZENT_ASSERT(m_leafCount == m_items.GetSize() && firsts.GetSize() <= MaxSmallNodeChildren);
  DWORD block = sizeOf(zones.zone[2]) / 4;
  ZENT_ASSERT(block <= 0xFFFFFF);
  CZone& z = zones.zone[0];
  put8(z, static_cast<unsigned>(firsts.GetSize()));
  put8(z, block);
  put8(z, block >> 8);
  put8(z, block >> 16);
  writeReferences(firsts, zones);
  for (int k = 0; k < firsts.GetSize(); ++k) {
    const CNodeItem& item = m_items[firsts[k]];
    // A tail is stored as the number of new symbols, the number shared with the item before, and
    // the new symbols: table after tabs shares 3 and stores 2, l and e.
    int length = item.TailLength(), shared = 0;
    if (k > 0) {
      // Against the item just before: the last homonym of the previous child.
      const CNodeItem& before = m_items[firsts[k] - 1];
      int other = before.TailLength();
      while (shared < length && shared < other && shared < 255 && item.tail[shared] == before.tail[shared]) ++shared;
    }
    put8(z, static_cast<unsigned>(length - shared));
    put8(z, static_cast<unsigned>(shared));
    for (int i = shared; i < length; ++i) put16(z, item.tail[i]);
  }
  pad(z, 4);
  writeSecondaryBlock(firsts, zones);
}

// Gives the symbols of one child that its key cannot hold a small node of their own, and turns the
// child into a link to that node.
void CNodeBuffer::writeItemTailAsSmallNode(const Zent::CArray<int>& firsts, int k, CBuilderZones& zones) {
  int first = firsts[k], end = childEnd(firsts, k);
  CZone& z = zones.zone[0];
  DWORD at = sizeOf(z);
  // The low two bits of a reference hold its type, so a node has to start at a multiple of four.
  ZENT_ASSERT(at % 4 == 0);
  DWORD block = sizeOf(zones.zone[2]) / 4;
  ZENT_ASSERT(block <= 0xFFFFFF);
  put8(z, 1);
  put8(z, block);
  put8(z, block >> 8);
  put8(z, block >> 16);
  Zent::CArray<int> one;
  one.Add(0);
  // The child alone, as the one entry of a node of its own.
  CNodeBuffer child;
  child.Reset(false, m_width);
  for (int i = first; i < end; ++i) child.m_items.Add(m_items[i]);
  child.writeReferences(one, zones);
  const CNodeItem& item = m_items[first];
  int length = item.TailLength();
  ZENT_ASSERT(length - m_width >= 1);
  put8(z, static_cast<unsigned>(length - m_width));
  put8(z, 0);
  for (int i = m_width; i < length; ++i) put16(z, item.tail[i]);
  pad(z, 4);
  child.writeSecondaryBlock(one, zones);
  // All homonyms get the same link and lose their leaf data, so writeReferences and
  // writeSecondaryBlock then treat the run as one plain child. The tails stay as they are, which
  // keeps the caller's list of children valid.
  for (int i = first; i < end; ++i) {
    m_items[i].reference = at | RefSmallNode;
    m_items[i].leafSize = 0;
    std::memset(m_items[i].leafData, 0, sizeof m_items[i].leafData);
  }
}

int CNodeBuffer::WriteLongTails(CBuilderZones& zones) {
  Zent::CArray<int>& firsts = m_firsts;
  children(firsts);
  ZENT_ASSERT(!(m_leafCount == m_items.GetSize() && firsts.GetSize() <= MaxSmallNodeChildren));
  // With too many children for keys of two symbols, the node falls back to one symbol, and those
  // that begin alike are gathered in a node between. The list is then made anew, since that step
  // removes items.
  if (m_width > 1 && firsts.GetSize() > MaxWidth2Children) {
    m_width = 1;
    writeSubNodes(zones);
    children(firsts);
  }
  int written = 0;
  for (int k = 0; k < firsts.GetSize(); ++k) {
    // Links to other nodes are left alone whatever their tail, because the symbols past the key
    // are already stored further down.
    if (m_items[firsts[k]].TailLength() > m_width && isLeafGroup(firsts, k)) {
      writeItemTailAsSmallNode(firsts, k, zones);
      ++written;
    }
  }
  return written;
}

// Groups the children by their first symbol. Tails ab, ac and b give one sub-node with b and c and
// another with an empty tail; the item ab stays to stand for a, and ac is removed.
void CNodeBuffer::writeSubNodes(CBuilderZones& zones) {
  Zent::CArray<int> firsts;
  children(firsts);
  Zent::CArray<bool> removed;
  removed.SetSize(m_items.GetSize());
  for (int i = 0; i < removed.GetSize(); ++i) removed[i] = false;
  CNodeBuffer sub;
  int representative = -1;
  // Completes the group collected so far; it runs at each change of symbol and once more after the
  // loop for the last group.
  auto finish = [&]() {
    if (representative < 0) return;
    if (!sub.IsSmallNodeCandidate()) sub.WriteLongTails(zones);
    // Taken after the long tails have been written, as those go to the same zone and would
    // otherwise lie at this address.
    DWORD at = sizeOf(zones.zone[0]);
    int end = childEnd(firsts, representative);
    for (int i = firsts[representative]; i < end; ++i) {
      m_items[i].reference = at | RefIndexNode;
      m_items[i].leafSize = 0;
      std::memset(m_items[i].leafData, 0, sizeof m_items[i].leafData);
    }
    sub.writeIndexNode(zones);
  };
  for (int k = 0; k < firsts.GetSize(); ++k) {
    int first = firsts[k], end = childEnd(firsts, k);
    WORD symbol = m_items[first].tail[0];
    // An empty tail means that the word ends at this node; it has no symbol to branch on and keeps
    // its leaf.
    if (symbol == 0) continue;
    bool joins = representative >= 0 && m_items[firsts[representative]].tail[0] == symbol;
    if (!joins) {
      finish();
      sub.Reset(false, 1);
      representative = k;
    }
    for (int i = first; i < end; ++i) {
      CNodeItem copy = m_items[i];
      // The first symbol is now the key in the node above, so the copy starts with the second.
      std::memmove(copy.tail, copy.tail + 1, (MaxItemTail - 1) * sizeof(WORD));
      copy.tail[MaxItemTail - 1] = 0;
      // Copied items are not counted as leaves: a sub-node is an index node.
      sub.m_items.Add(copy);
      if (joins) removed[i] = true;
    }
  }
  finish();
  // Closes the gaps in place, which keeps the remaining items in sorted order.
  int kept = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    if (!removed[i]) m_items[kept++] = m_items[i];
  }
  m_items.SetSize(kept);
  recountLeaves();
}

// Links have replaced leaves, so the running count no longer holds; the type in the low two bits
// of each reference gives it afresh.
void CNodeBuffer::recountLeaves() {
  m_leafCount = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    DWORD type = m_items[i].reference & 3;
    if (type == RefInlineLeaf || type == RefHomonyms) ++m_leafCount;
  }
}

void CNodeBuffer::WriteRootNode(Zent::CArray<BYTE>& out) const {
  ZENT_ASSERT(m_root && m_items.GetSize() > 0);
  auto add16 = [&](unsigned v) {
    out.Add(static_cast<BYTE>(v));
    out.Add(static_cast<BYTE>(v >> 8));
  };
  // The table is a count of two bytes and then eight bytes per item: the symbol, the low and high
  // half of the reference, and a zero. Three items take 26 bytes.
  add16(static_cast<unsigned>(m_items.GetSize()));
  for (int i = 0; i < m_items.GetSize(); ++i) {
    // First symbols rise strictly: the input was sorted.
    ZENT_ASSERT(i == 0 || m_items[i].tail[0] > m_items[i - 1].tail[0]);
    add16(m_items[i].tail[0]);
    add16(m_items[i].reference & 0xFFFF);
    add16(m_items[i].reference >> 16);
    add16(0);
  }
}

CBuildStatistics::CBuildStatistics()
    : nodes(0), leaves(0), items(0), maxItems(0), maxLabels(0), minItems(0x7FFFFFFF), minLabels(0x7FFFFFFF) {}

// Keeps the extremes only; the number of nodes is counted by the callers. Items include homonyms,
// labels do not.
void CBuildStatistics::Node(int itemCount, int labels) {
  if (itemCount > maxItems) maxItems = itemCount;
  if (itemCount < minItems) minItems = itemCount;
  if (labels > maxLabels) maxLabels = labels;
  if (labels < minLabels) minLabels = labels;
}

CDictionaryBuilder::CDictionaryBuilder(CMorphologicalLanguageModel* model, const Zent::CUnicodeString& logPath)
    : m_model(model), m_log(0), m_hasPrevious(false), m_divergence(0), m_skipped(0), m_written(false) {
  buffer(0).Reset(true, 1);
  // The root exists from the start and never passes through writeNode, so it is counted here.
  stats(0).nodes = 1;
  if (!logPath.IsEmpty()) {
    m_log = new Zent::CFile(logPath, Zent::CFile::OF_Create | Zent::CFile::OF_NoTruncate |
                                         Zent::CFile::OF_ShareDenyNone | Zent::CFile::OF_Write);
    // The log is opened without truncation, and moving to its end keeps what earlier runs wrote.
    m_log->Seek(0, 2);
    logLine(L"Starting new dictionary...");
  }
}

CDictionaryBuilder::~CDictionaryBuilder() {
  for (int i = 0; i < m_levels.GetSize(); ++i) delete m_levels[i];
  if (m_log) {
    Zent::CatchErrors([&] { m_log->Close(); });
    delete m_log;
  }
}

// The entries are held by value, so adding a level may move them; a reference should not be kept
// across a call for a higher level.
CBuildStatistics& CDictionaryBuilder::addStats(int level) {
  while (m_stats.GetSize() <= level) m_stats.Add(CBuildStatistics());
  return m_stats[level];
}

void CDictionaryBuilder::logLine(const Zent::CUnicodeString& line) {
  if (m_log) m_log->WriteText(line + L"\r\n");
}

void CDictionaryBuilder::writeLog(int kind) {
  if (!m_log) return;
  static const wchar_t* const kinds[DictionaryKindCount] = {
      L"DT_ReverseInflexions", L"DT_DirectInflexions", L"DT_FrequentForms", L"DT_Core1",
      L"DT_Core2",             L"DT_Periphery",        L"DT_Mixed",         L"DT_Extension"};
  struct CBlock {
    const wchar_t* title;
    int CBuildStatistics::*field;
    bool sum, largest;
  } blocks[] = {
      {L"NumberOfNodes: ", &CBuildStatistics::nodes, true, false},
      {L"NumberOfLeaves: ", &CBuildStatistics::leaves, true, false},
      {L"NumberOfItems: ", &CBuildStatistics::items, true, false},
      {L"MaxNumberOfItems: ", &CBuildStatistics::maxItems, false, true},
      {L"MaxNumberOfItemsWithoutOmonims: ", &CBuildStatistics::maxLabels, false, true},
      {L"MinNumberOfItems: ", &CBuildStatistics::minItems, false, false},
      {L"MinNumberOfItemsWithoutOmonims: ", &CBuildStatistics::minLabels, false, false},
  };
  Zent::CUnicodeString line;
  for (const CBlock& b : blocks) {
    // A minimum starts at the largest value, so levels where no node was recorded do not lower it.
    long long total = b.sum ? 0 : b.largest ? 0 : 0x7FFFFFFF;
    for (int l = 0; l < m_stats.GetSize(); ++l) {
      int v = m_stats[l].*b.field;
      if (b.sum) total += v;
      else if (b.largest ? v > total : v < total) total = v;
    }
    line.Format(L"%ls%lld", b.title, total);
    logLine(line);
    logLine(L"Levels:");
    for (int l = 0; l < m_stats.GetSize(); ++l) {
      line.Format(L"%d : %d", l, m_stats[l].*b.field);
      logLine(line);
    }
  }
  long long nodes = 0, items = 0;
  for (int l = 0; l < m_stats.GetSize(); ++l) {
    nodes += m_stats[l].nodes;
    items += m_stats[l].items;
  }
  // The average is a whole number, rounded down: 7 items in 2 nodes give 1 less than 4, that is 3.
  line.Format(L"AverageNumberOfItems: %lld", nodes ? items / nodes : 0);
  logLine(line);
  for (int l = 0; l < m_stats.GetSize(); ++l) {
    line.Format(L"%d : %d", l, m_stats[l].nodes ? m_stats[l].items / m_stats[l].nodes : 0);
    logLine(line);
  }
  line.Format(L"Dictionary %ls completed...\r\n", kinds[kind]);
  logLine(line);
}

// The buffers are held by pointer, so a reference to one stays valid while deeper levels are
// added.
CNodeBuffer& CDictionaryBuilder::addLevels(int level) {
  while (m_levels.GetSize() <= level) m_levels.Add(new CNodeBuffer);
  return *m_levels[level];
}

int CDictionaryBuilder::Compare(const CStem& a, const CStem& b) {
  // The builder takes stems in the order of the stem streams that feed it.
  return CStem::Compare(a, b);
}

// The answer trails by one group: a stem that joins the current group gives 1, and one that opens
// a new group gives the result of placing the group before it. A stem left out gives 0 and is
// counted.
int CDictionaryBuilder::AddStem(const CStem& stem) {
  ZENT_ASSERT(!m_written);
  // A tail holds at most 40 symbols and the root item the whole word.
  if (stem.GetText().GetLength() > MaxItemTail || stem.GetText().IsEmpty()) {
    ++m_skipped;
    return 0;
  }
  // Unsorted input would be misread by every search.
  if (!m_group.IsEmpty()) ZENT_ASSERT(Compare(m_group.GetLast(), stem) <= 0);
  int result = 1;
  if (!joinsGroup(stem)) result = flush();
  m_group.Add(stem);
  return result;
}

bool CDictionaryBuilder::joinsGroup(const CStem& stem) const {
  if (m_group.IsEmpty()) return true;
  // Merging needs a model to register the list of G-classes, so without one each stem forms a
  // group of its own.
  if (!m_model) return false;
  for (int i = 0; i < m_group.GetSize(); ++i) {
    if (Compare(m_group[i], stem) == 0) return true;
  }
  CStemAttributes a = stem.GetAttributes();
  // With the first stem's G-class put in its place, an equal comparison means that the two differ
  // in nothing else.
  a.gClass = m_group[0].GetAttributes().gClass;
  return Compare(m_group[0], CStem(stem.GetText(), a)) == 0;
}

int CDictionaryBuilder::flush() {
  if (m_group.IsEmpty()) return 1;
  if (m_group.GetSize() == 1) {
    // Most groups are one stem: placed as it stands.
    int placed = place(m_group[0]);
    m_group.SetSize(0);
    return placed;
  }
  // A copy, because the group is emptied before the stem is placed.
  CStem stem = m_group[0];
  {
    // One stem for the group, of the complex list of its distinct G-classes.
    Zent::CArray<DWORD> ids;
    for (int i = 0; i < m_group.GetSize(); ++i) {
      DWORD id = m_group[i].GetAttributes().gClass;
      int at = 0;
      while (at < ids.GetSize() && ids[at] < id) ++at;
      // Inserts in rising order without repeats, so the key does not depend on the order of
      // arrival: 7, 3, 7 gives the list 3, 7.
      if (at == ids.GetSize() || ids[at] != id) ids.InsertAt(at, id);
    }
    Zent::CUnicodeString key, number;
    for (int i = 0; i < ids.GetSize(); ++i) {
      number.Format(L"%u ", ids[i]);
      key += number;
    }
    DWORD listId;
    // The same set of G-classes recurs for many words, so each list is registered with the model
    // once and its number reused.
    if (!m_complexLists.Lookup(key, listId)) {
      listId = m_model->AddComplexGClassesList(ids);
      m_complexLists.Set(key, listId);
    }
    CStemAttributes a = stem.GetAttributes();
    a.gClass = listId;
    stem = CStem(stem.GetText(), a);
  }
  m_group.SetSize(0);
  return place(stem);
}

// Queues the leaf of one stem. The word before it, still waiting in m_previous and m_leaves, is
// placed first, since only now is it known where the two part.
int CDictionaryBuilder::place(const CStem& stem) {
  if (m_hasPrevious && Compare(stem, m_previous) == 0) return 0;
  const CGString& text = stem.GetText();
  const CGString& word = m_previous.GetText();
  int c = 0;
  while (c < text.GetLength() && c < word.GetLength() && text[c] == word[c]) ++c;
  // The same text again adds a homonym to the leaves that are waiting, and nothing is placed yet.
  if (!(c == text.GetLength() && c == word.GetLength())) {
    // Nodes begin after 1, 3, 5 symbols and so on, so the common length is rounded down to an odd
    // number: car and cat share 2 and part at 1, care and cart share 3 and part at 3.
    int d = c == 0 ? 0 : (c % 2 ? c : c - 1);
    placeCurrentWord(d);
    // Set after the call, which still needs the old value to know where the waiting word left the
    // one before it.
    m_divergence = d;
  }
  CNodeItem leaf;
  std::memset(&leaf, 0, sizeof leaf);
  const CStemAttributes& a = stem.GetAttributes();
  leaf.reference = a.Pack();
  bool hasPair = a.flags[1];
  if (hasPair) {
    // Pairs are kept once each, and a new one must be in the table before GetData is given the
    // table below.
    bool known = false;
    for (int i = 0; i < m_pairs.GetSize() && !known; ++i) known = m_pairs[i] == a.pair;
    if (!known) m_pairs.Add(a.pair);
  }
  leaf.leafSize = static_cast<BYTE>(a.GetData(a.recordForm == 3, hasPair, 0, m_pairs, leaf.leafData));
  m_leaves.Add(leaf);
  m_previous = stem;
  m_hasPrevious = true;
  return 1;
}

// The item takes the whole rest of the waiting word from this level's start. If the word turns out
// to branch further down, only the key's symbols count.
void CDictionaryBuilder::addItemForWord(int level) {
  ++stats(level).items;
  CNodeItem& item = buffer(level).AddItem();
  int start = startOf(level);
  const CGString& word = m_previous.GetText();
  for (int i = 0; i < MaxItemTail && start + i < word.GetLength(); ++i) item.tail[i] = word[start + i];
}

void CDictionaryBuilder::startNode(int level) {
  buffer(level).Reset(false, 2);
  addItemForWord(level);
}

void CDictionaryBuilder::storePendingLeaves(int level) {
  CNodeBuffer& node = buffer(level);
  for (int i = 0; i < m_leaves.GetSize(); ++i) {
    CNodeItem leaf = m_leaves[i];
    // One leaf is referred to directly; several keep their words without this type, and
    // writeReferences puts them in a list in zone 1.
    if (m_leaves.GetSize() == 1) leaf.reference |= RefInlineLeaf;
    if (i > 0) {
      ++stats(level).items;
      // A copy of the item, since adding the next one may move the array.
      CNodeItem tail = node.Last();
      CNodeItem& next = node.AddItem();
      std::memcpy(next.tail, tail.tail, sizeof next.tail);
    }
    node.SetLastLeafData(leaf);
  }
}

void CDictionaryBuilder::writeNode(int level) {
  ZENT_ASSERT(level >= 1);
  CNodeBuffer& node = buffer(level);
  // Long tails go out first: they are nodes of their own in zone 0 and must lie before the address
  // that the parent is given below.
  if (!node.IsSmallNodeCandidate()) {
    int tails = node.WriteLongTails(m_zones);
    CBuildStatistics& below = stats(level + 1);
    below.nodes += tails;
    below.items += tails;
    below.leaves += tails;
    if (tails) below.Node(1, 1);
  }
  CBuildStatistics& here = stats(level);
  ++here.nodes;
  here.Node(node.GetItemCount(), node.GetChildCount());
  bool small = node.IsSmallNodeCandidate();
  // The parent's last item is the one that leads here, so a node has to be written before the
  // level above receives another item.
  buffer(level - 1).Last().reference = sizeOf(m_zones.zone[0]) | (small ? RefSmallNode : RefIndexNode);
  node.WriteNode(m_zones);
}

// Places the waiting word, which left its predecessor at p and leaves its successor at d. Three
// cases follow: the word opens deeper nodes, ends in an open node, or stands alone under the root.
void CDictionaryBuilder::placeCurrentWord(int d) {
  if (m_leaves.IsEmpty()) return;
  int p = m_divergence;
  if (d > p) {
    addItemForWord(levelOf(p));
    // With p 0 and d 3 the root gets an item and nodes are opened at 1 and 3, the leaves going to
    // the last; the links between them are filled in when the nodes are written.
    for (int q = p == 0 ? 1 : p + 2; q <= d; q += 2) startNode(levelOf(q));
    storePendingLeaves(levelOf(d));
  } else if (p > 0) {
    addItemForWord(levelOf(p));
    storePendingLeaves(levelOf(p));
    ++stats(levelOf(p)).leaves;
    // Closes the nodes that the next word does not share, deepest first: with p 5 and d 1 those at
    // 5 and 3 are written and the one at 1 stays open.
    for (int x = p; x > d; x -= 2) writeNode(levelOf(x));
  } else {
    // The word shares no first symbol with either neighbour, so its node at level 1 can be opened,
    // filled and written at once.
    addItemForWord(0);
    startNode(1);
    storePendingLeaves(1);
    ++stats(1).leaves;
    writeNode(1);
  }
  m_leaves.SetSize(0);
}

void CDictionaryBuilder::WriteToFile(const Zent::CUnicodeString& path, int kind, WORD modelId, DWORD revision,
                                     LANGID language, const Zent::CPagedBitSet<>& symbols, DWORD properties) {
  ZENT_ASSERT(!m_written && kind >= 0 && kind < DictionaryKindCount);
  m_written = true;
  flush();
  // The last word has no successor; a divergence of 0 closes every open node up to the root. The
  // last group must be flushed first, or its stem would be lost.
  placeCurrentWord(0);
  if (buffer(0).GetItemCount() > 0) stats(0).Node(buffer(0).GetItemCount(), buffer(0).GetChildCount());
  // The file: the header, the part (the zone directory's place, the root
  // table, then the zones appended), padding; then the directory and the
  // header are written over their places.
  for (CZone& z : m_zones.zone) pad(z, 4);
  for (int i = 0; i < m_pairs.GetSize(); ++i) {
    put32(m_zones.zone[3], m_pairs[i].first);
    put32(m_zones.zone[3], m_pairs[i].second);
  }
  Zent::CArray<BYTE> start;
  start.SetSize(16);  // zeros, the directory's place
  CNodeBuffer& root = buffer(0);
  // Without stems there is no root table, and the part begins with the directory alone.
  if (root.GetItemCount() > 0) root.WriteRootNode(start);
  while (start.GetSize() % 4) start.Add(0);

  Zent::CFile out(path, Zent::CFile::OF_Create | Zent::CFile::OF_Write | Zent::CFile::OF_ShareExclusive);
  Zent::CArchive archive(&out, Zent::CArchive::store, 4096);
  Zent::CArray<BYTE> header;
  // Written without a directory entry, to hold the place; the full header comes last, when the
  // part's size is known.
  writeHeader(header, -1, 0, modelId, revision, language, symbols, properties);
  archive.Write(header.GetData(), header.GetSize());
  archive.Write(start.GetData(), start.GetSize());
  DWORD partSize = static_cast<DWORD>(start.GetSize());
  DWORD starts[4];
  for (int z = 0; z < 4; ++z) {
    // Zone offsets count from the start of the part, not of the file. With three root items the
    // start takes 16 + 26 = 42 bytes, padded to 44, and zone 0 begins at 44.
    starts[z] = partSize;
    partSize += sizeOf(m_zones.zone[z]);
    m_zones.zone[z].AppendTo(archive);
  }
  // These bytes round off the file and are not counted in the part's size.
  for (DWORD size = MorphoDictionaryHeaderSize + partSize; size % 4; ++size) archive << static_cast<BYTE>(0);
  // The archive buffers its output, so it must be closed before the file position is moved back;
  // otherwise the rest would land over the header.
  archive.Close();
  BYTE directory[16];
  for (int z = 0; z < 4; ++z) writeU32(directory + 4 * z, starts[z]);
  out.Seek(MorphoDictionaryHeaderSize, 0);
  out.Write(directory, 16);
  writeHeader(header, kind, partSize, modelId, revision, language, symbols, properties);
  out.Seek(0, 0);
  out.Write(header.GetData(), header.GetSize());
  out.Close();
  writeLog(kind);
}

}  // namespace Morphology
