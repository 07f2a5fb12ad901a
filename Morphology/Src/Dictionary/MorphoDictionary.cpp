/*
 * Searches the parts of a mapped dictionary file for whole words, prefixes, inflexions and
 * stem-with-inflexion pairs, and unpacks the stems found. A word first becomes a list of
 * lower-case symbol variants for each position. Process walks a part's tree with these lists,
 * through follow, indexNode and smallNode, and hands each leaf it reaches to a visitor. The Find
 * methods wrap the leaf in a CPrefixSearchResult; its GetStem selects one stem, which reads its
 * stored record only when GetAttributes is first called. A part is mapped on first use by GetData,
 * which must run before m_zones is read, and Refuse rejects the file when a check fails.
 */
#include "MorphoDictionary.h"

#include <cstring>

#include "Exception.h"
#include "GParadigmModel.h"
#include "LanguageModel.h"
#include "MemoryManager.h"
#include "ModelClasses.h"
#include "MorphologyMessages.h"
#include "Sync.h"
#include "Unicode.h"

namespace Morphology {

namespace {

// The first mapping of every part is made under one lock.
Zent::CCriticalSection& partMappingLock() {
  // One lock serves all parts, so two parts also wait for each other while being mapped; later
  // reads do not come here.
  static Zent::CCriticalSection lock;
  return lock;
}

// Root entries, node symbols and references are read byte by byte: they
// are not aligned.
inline DWORD bytesU32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
inline WORD bytesU16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

bool inList(const CSymbolVariantList& list, WORD s) {
  for (int i = 0; i < list.GetSize(); ++i) {
    if (list[i] == s) return true;
  }
  return false;
}

// Insertion sort into ascending order, which suits the short lists. indexNode depends on the
// order: it carries its lower search bound from one variant to the next and takes the last element
// as the largest.
void sortSymbols(CSymbolVariantList& list) {
  for (int i = 1; i < list.GetSize(); ++i) {
    WORD v = list[i];
    int j = i;
    for (; j > 0 && list[j - 1] > v; --j) list[j] = list[j - 1];
    list[j] = v;
  }
}

// Both top bits of the 16-bit id must be set: 0xC010 names the list at offset 0x10 of the complex
// list block, while 0x8010 is not a list id.
bool isComplexListId(DWORD gClass) { return (gClass & 0xC000) == 0xC000; }

}  // namespace

// Reads the header and checks it against the caller's expectations. A language of 0 accepts the
// file's own language and returns it through the reference; any other value must match. A modelId
// of -1 skips the model check, and a mismatch there raises a different error from a malformed
// file.
CMorphoDictionaryHeader CheckDictionaryHeader(Zent::CFileMapping& mapping, LANGID& language, int modelId) {
  Zent::CUnicodeString name = mapping.GetFileName();
  ULONGLONG length = static_cast<ULONGLONG>(mapping.GetLength());
  if (length < MorphoDictionaryHeaderSize) RefuseFile(ERR_MX_INVALID_DICTIONARY_FILE, name);
  const BYTE* head = mapping.OpenView(0, MorphoDictionaryHeaderSize);
  CMorphoDictionaryHeader h;
  h.signature = ReadU32(head);
  h.version = ReadU32(head + 4);
  h.modelId = ReadU16(head + 8);
  h.language = ReadU16(head + 10);
  h.properties = ReadU32(head + 12);
  h.revision = ReadU32(head + MorphoDictionaryRevision);
  for (int k = 0; k < DictionaryKindCount; ++k) {
    h.partOffset[k] = ReadU32(head + MorphoDictionaryDirectory + 8 * k);
    h.partSize[k] = ReadU32(head + MorphoDictionaryDirectory + 8 * k + 4);
  }
  // All fields have been copied into h, so the view can go before the checks below, which may
  // raise.
  mapping.CloseView(head);
  if (h.signature != MorphoDictionarySignature || h.version > MorphoDictionaryVersion) {
    RefuseFile(ERR_MX_INVALID_DICTIONARY_FILE, name);
  }
  if (language == 0) language = h.language;
  if (h.language != language) RefuseFile(ERR_MX_INVALID_DICTIONARY_FILE, name);
  if (modelId != -1 && h.modelId != modelId) Zent::RaiseCheckError(ERR_MX_MODEL_DICTIONARY_CONFLICT, name);
  // A part of size 0 is absent and its offset is not looked at. For the others the end is summed
  // in 64 bits: an offset of 0xFFFFFFFC with size 8 would wrap to 4 in 32 bits and pass.
  for (int k = 0; k < DictionaryKindCount; ++k) {
    if (h.partSize[k] == 0) continue;
    // A part lies after the header, aligned, inside the file.
    if (h.partOffset[k] < MorphoDictionaryHeaderSize || h.partOffset[k] % 4 != 0 ||
        static_cast<ULONGLONG>(h.partOffset[k]) + h.partSize[k] > length) {
      RefuseFile(ERR_MX_INVALID_DICTIONARY_FILE, name);
    }
  }
  return h;
}

// Fills one variant list per character and returns false if some character has no 16-bit form.
// Positions still correspond to the word then, and an empty list stops a match at its position, so
// shorter prefixes can still be found.
bool InitLowerCaseSymbolVariants(CSymbolVariants& variants, const Zent::CUnicodeString& word, LANGID language,
                                 bool accentVariants) {
  int n = word.GetLength();
  variants.SetSize(n);
  bool representable = true;
  for (int i = 0; i < n; ++i) {
    // The case mode depends on the position: a three-letter word gets First, Inside, Last, and a
    // single letter gets Whole, which is why n == 1 is tested first.
    UINT mode = n == 1 ? CaseModeWhole : i == 0 ? CaseModeFirst : i == n - 1 ? CaseModeLast : CaseModeInside;
    CSymbolVariantList& list = variants[i];
    list.SetSize(0);
    wchar_t c = word[i];
    // A character beyond 16 bits has no dictionary form: it matches nothing
    // rather than a letter that shares its low bits.
    if (static_cast<DWORD>(c) > 0xFFFF) {
      representable = false;
      continue;
    }
    if (!accentVariants) {
      wchar_t lower = ConvertToLowerCase(c, language, mode);
      if (static_cast<DWORD>(lower) <= 0xFFFF) list.Add(static_cast<WORD>(lower));
      else representable = false;
      continue;
    }
    InitLowerCaseLetterVariants(list, c, language, mode, 0);
  }
  return representable;
}

// Lists the lower-case forms of c and of the letters that may stand for it with optional accents.
// When lowerOfC is given, it replaces the conversion of c itself, but not of the other letters.
// Forms that are 0 or beyond 16 bits are dropped, so the list may end up empty.
void InitLowerCaseLetterVariants(CSymbolVariantList& list, wchar_t c, LANGID language, UINT mode,
                                 const wchar_t* lowerOfC) {
  list.SetSize(0);
  for (const wchar_t* letter = GetLettersWithOptionalAccents(c, language); *letter; ++letter) {
    wchar_t lower = *letter == c && lowerOfC ? *lowerOfC : ConvertToLowerCase(*letter, language, mode);
    if (lower != 0 && static_cast<DWORD>(lower) <= 0xFFFF) list.Add(static_cast<WORD>(lower));
  }
  sortSymbols(list);
}

// Rebuilds the set from the map's keys, discarding what it held. Symbol 0 is included even if the
// map lacks it.
void BuildSymbolSet(Zent::CPagedBitSet<>& set, const Zent::CMap<DWORD, int>& symbols) {
  set = Zent::CPagedBitSet<>();
  for (int p = symbols.GetFirst(); p >= 0; p = symbols.GetNext(p)) set.Include(static_cast<int>(symbols.GetKeyAt(p)));
  set.Include(0);
}

// Only stores its arguments; the view is opened and the zones are checked by the first GetData.
CDictionaryPart::CDictionaryPart(const CMorphologicalLanguageModel* model, Zent::CFileMapping* mapping, DWORD offset,
                                 DWORD size, int kind)
    : m_model(model), m_mapping(mapping), m_offset(offset), m_size(size), m_kind(kind), m_data(0) {
  std::memset(m_zones, 0, sizeof m_zones);
}

// A part never searched has no view to close. For a mapped one the mapping must still exist here,
// so it has to outlive the part.
CDictionaryPart::~CDictionaryPart() {
  if (const BYTE* data = m_data.load(std::memory_order_acquire)) m_mapping->CloseView(data);
}

void CDictionaryPart::Refuse(const char* check, int line) const {
  RefuseFile(ERR_MX_INVALID_DICTIONARY_FILE, m_fileName.GetLength() > 0 ? m_fileName : m_mapping->GetFileName(),
             check, line);
}

// Finds the list that a complex list id points to: the low 14 bits are a byte offset into the
// model's block. The first two bytes there give the count, and GetStem reads the ids from byte 4
// on, four bytes each.
const BYTE* CDictionaryPart::ComplexList(DWORD gClass, int& count) const {
  // -1 is no list; every other offset must hold its list in the model's block.
  if ((gClass & 0xFFFF) == InvalidGClassId) Refuse();
  const CDataBlock& block = m_model->Block(SectionComplexLists);
  DWORD offset = gClass & 0x3FFF;
  if (!block.Holds(offset, 4)) Refuse();
  count = ReadU16(block.GetData() + offset);
  if (!block.HoldsList(offset, count)) Refuse();
  return block.GetData() + offset;
}

const BYTE* CDictionaryPart::GetData() const {
  // Every search asks: once mapped, the view is read without the lock.
  if (const BYTE* mapped = m_data.load(std::memory_order_acquire)) return mapped;
  Zent::CCriticalSectionLock lock(partMappingLock());
  // Another thread may have mapped the part while this one waited for the lock; without the second
  // look the view would be opened twice.
  if (const BYTE* mapped = m_data.load(std::memory_order_relaxed)) return mapped;
  Zent::CMemoryManagerSwitcher heap(0);
  if (m_size < PartZoneDirectorySize || static_cast<ULONGLONG>(m_offset) + m_size >
                                            static_cast<ULONGLONG>(m_mapping->GetLength())) {
    Refuse();
  }
  const BYTE* data = m_mapping->OpenView(m_offset, static_cast<int>(m_size));
  DWORD zones[5];
  DWORD previous = PartZoneDirectorySize;
  for (int z = 0; z < 4; ++z) {
    zones[z] = ReadU32(data + 4 * z);
    // Zones follow each other, aligned, inside the part.
    if (zones[z] < previous || zones[z] % 4 != 0 || zones[z] > m_size) {
      // The view is not in m_data yet, so the destructor would not close it; it must be closed
      // before the refusal.
      m_mapping->CloseView(data);
      Refuse();
    }
    previous = zones[z];
  }
  zones[4] = m_size;
  // Beyond the zone directory: the root count and its table before zone 1.
  if (zones[0] > PartZoneDirectorySize) {
    // The root count is at byte 16 and its 8-byte entries start at 18. Three roots need 18 + 24 =
    // 42 bytes, so with alignment zone 1 can begin at 44 at the earliest. A root area with a count
    // of 0 is refused: an empty part has no such area at all.
    DWORD roots = zones[0] >= 18 ? ReadU16(data + 16) : 0;
    if (zones[0] < 18 || roots == 0 || 18 + 8ull * roots > zones[0]) {
      m_mapping->CloseView(data);
      Refuse();
    }
  }
  // The zones must be in place before the pointer is published. A thread that sees the pointer
  // through the acquire load then also sees the finished m_zones, without taking the lock.
  std::memcpy(m_zones, zones, sizeof zones);
  m_data.store(data, std::memory_order_release);
  return data;
}

// GetData is called first for its effect: until it has run, m_zones holds zeros and the comparison
// would mean nothing.
bool CDictionaryPart::IsEmpty() const { return GetData() && m_zones[0] == PartZoneDirectorySize; }

// Counts the words of a leaf up to and including the one whose lowest bit is set: low bits 0, 0, 1
// give 3. The following word is checked to lie before the end of zone 2 before it is read.
int CDictionaryPart::CountWords(const BYTE* leaf) const {
  int count = 1;
  // An inline leaf, or a homonym list that ends inside zone 2.
  const BYTE* end = m_data.load(std::memory_order_relaxed) + m_zones[2];
  for (const BYTE* w = leaf; !(ReadU32(w) & 1); w += 4, ++count) {
    if (w + 8 > end) Refuse();
  }
  return count;
}

// Calls visit for each leaf whose text fits the beginning of the word, whatever its length;
// visitors that want whole words compare lengths themselves. The text passed is a working buffer
// that the walk goes on changing, and the leaf pointer leads into the mapped view.
template <class F>
void CDictionaryPart::Process(const CSymbolVariants& word, F visit) const {
  if (word.IsEmpty()) return;
  const BYTE* data = GetData();
  if (IsEmpty()) return;
  int roots = ReadU16(data + 16);
  const BYTE* table = data + 18;
  CGString text;
  const CSymbolVariantList& first = word[0];
  for (int v = 0; v < first.GetSize(); ++v) {
    WORD s = first[v];
    // Binary search in the root table, which must be sorted by symbol. Each variant of the first
    // position is looked up separately, since each may open its own subtree.
    int low = 0, high = roots - 1, found = -1;
    while (low <= high) {
      int middle = low + (high - low) / 2;
      WORD m = bytesU16(table + 8 * middle);
      if (m == s) {
        found = middle;
        break;
      }
      if (m < s) low = middle + 1;
      else high = middle - 1;
    }
    if (found < 0) continue;
    text.Assign(&s, 1);
    DWORD reference = bytesU32(table + 8 * found + 2);
    // Below the root only nodes.
    if ((reference & 3) != RefIndexNode && (reference & 3) != RefSmallNode) Refuse();
    follow(reference, word, text, visit);
  }
}

template <class F>
void CDictionaryPart::follow(DWORD reference, const CSymbolVariants& word, CGString& text, F& visit) const {
  if ((reference & 3) == RefIndexNode) indexNode(reference & ~3u, word, text, visit);
  else smallNode(reference & ~3u, word, text, visit);
}

// Visits the children of a node whose labels fit the word at the current position. The node has a
// 6-byte head, then count labels of one or two symbols, then count references of four bytes: width
// 2 and count 3 take 6 + 12 + 12 = 30 bytes.
template <class F>
void CDictionaryPart::indexNode(DWORD offset, const CSymbolVariants& word, CGString& text, F& visit) const {
  const BYTE* node = Zone(1, offset, 6);
  DWORD head = ReadU32(node);
  int width = static_cast<int>(head & 3);
  DWORD block = head >> 2;
  int count = bytesU16(node + 4);
  if ((width != 1 && width != 2) || count == 0) Refuse();
  Zone(1, offset, 6 + 2 * width * count + 4 * count);
  const BYTE* labels = node + 6;
  const BYTE* references = labels + 2 * width * count;
  // Both stay fixed while the children are tried. Labels are accepted only when the word still has
  // symbols for them, so text never grows longer than the word.
  int p = text.GetLength();
  int r = word.GetSize() - p;
  auto label = [&](int k, int i) { return bytesU16(labels + 2 * (width * k + i)); };
  int j = -1;
  for (;;) {
    // The next child whose label fits the word from position p.
    int k = j + 1;
    int next = -1;
    if (k < count) {
      // A label starting with 0 adds no symbol: the dictionary text ends at this node, and it fits
      // even when the word is used up.
      if (label(k, 0) == 0) {
        next = k;
      } else if (r > 0) {
        const CSymbolVariantList& list = word[p];
        if (width == 1) {
          // Labels and variants both ascend, so each search starts where the last one ended. With
          // labels 0, a, c, e and variants b, e, after the 0 child: b lands on c without a match,
          // then e is sought from c onwards and found at index 3.
          int low = k;
          for (int v = 0; v < list.GetSize() && low < count && next < 0; ++v) {
            int lo = low, hi = count;
            while (lo < hi) {
              int middle = lo + (hi - lo) / 2;
              if (label(middle, 0) < list[v]) lo = middle + 1;
              else hi = middle;
            }
            if (lo < count && label(lo, 0) == list[v]) next = lo;
            low = lo;
          }
        } else if (list.GetSize() == 1) {
          // One symbol at this position, the usual case: labels before it
          // are passed over on their first symbol alone.
          WORD s = list[0];
          const BYTE* at = labels + 4 * k;
          for (int i = k; i < count; ++i, at += 4) {
            WORD a = bytesU16(at);
            if (a > s) break;
            if (a != s) continue;
            WORD b = bytesU16(at + 2);
            // A second symbol of 0 marks a label of one symbol. Otherwise the next position of the
            // word must exist and allow that symbol.
            if (b == 0 || (r > 1 && inList(word[p + 1], b))) {
              next = i;
              break;
            }
          }
        } else {
          WORD largest = list.IsEmpty() ? 0 : list[list.GetSize() - 1];
          for (int i = k; i < count && next < 0; ++i) {
            WORD a = label(i, 0), b = label(i, 1);
            if (a > largest) break;
            if (inList(list, a) && (b == 0 || (r > 1 && inList(word[p + 1], b)))) next = i;
          }
        }
      }
    }
    if (next < 0) return;
    j = next;
    // The previous child and its subtree may have lengthened text, so it is cut back to this
    // node's own length before the new label is added.
    text.Truncate(p);
    WORD a = label(j, 0);
    if (a) {
      text.AppendSymbol(a);
      if (width == 2 && label(j, 1)) text.AppendSymbol(label(j, 1));
    }
    DWORD reference = bytesU32(references + 4 * j);
    switch (reference & 3) {
      case RefIndexNode:
      case RefSmallNode:
        // A node below consumes a symbol of the word: the walk cannot loop.
        if (!a) Refuse();
        follow(reference, word, text, visit);
        break;
      case RefInlineLeaf: visit(text, j, references + 4 * j, block); break;
      default: visit(text, j, Zone(2, reference & ~3u, 4), block); break;
    }
  }
}

// Compares the word with up to 20 stored tails, each leading straight to a leaf. After the
// references, each tail has a length byte, a byte telling how many symbols it shares with the tail
// before, and its own symbols.
template <class F>
void CDictionaryPart::smallNode(DWORD offset, const CSymbolVariants& word, CGString& text, F& visit) const {
  const BYTE* node = Zone(1, offset, 4);
  int count = node[0];
  DWORD block = node[1] | node[2] << 8 | static_cast<DWORD>(node[3]) << 16;
  if (count < 1 || count > 20) Refuse();
  Zone(1, offset, 4 + 4 * count);
  const BYTE* references = node + 4;
  int p = text.GetLength();
  int r = word.GetSize() - p;
  // The stored symbols of the current tail, front-coded against the last.
  WORD rest[512];
  // Number of leading symbols of the current tail known to fit the word. For a rest of "cat", the
  // tail "car" sets it to 2; "cart", sharing 3, is skipped without comparison because it inherits
  // the mismatch; "cat", sharing 2, compares only the t and fits.
  int matched = 0;
  DWORD position = offset + 4 + 4 * count;
  for (int e = 0; e < count; ++e) {
    const BYTE* tail = Zone(1, position, 2);
    int length = tail[0], shared = tail[1];
    const BYTE* symbols = Zone(1, position + 2, 2 * length);
    position += 2 + 2 * length;
    // Done even for tails that are then skipped, because later tails may share these symbols. Two
    // byte-sized numbers add up to at most 510, within the array.
    for (int i = 0; i < length; ++i) rest[shared + i] = bytesU16(symbols + 2 * i);
    if (shared > matched) continue;
    int k = 0;
    while (k < length && shared + k < r && inList(word[p + shared + k], rest[shared + k])) ++k;
    if (k < length) {
      matched = shared + k;
      continue;
    }
    matched = shared + length;
    text.Truncate(p);
    text.Append(rest, shared + length);
    DWORD reference = bytesU32(references + 4 * e);
    if ((reference & 3) == RefInlineLeaf) visit(text, e, references + 4 * e, block);
    else if ((reference & 3) == RefHomonyms) visit(text, e, Zone(2, reference & ~3u, 4), block);
    else Refuse();
  }
}

// Accepts only leaves as long as the word. With several variants per position more than one text
// can qualify, and the last one visited stays in result; without a hit result is left unchanged.
bool CDictionaryPart::FindDictionaryWord(const CSymbolVariants& word, CPrefixSearchResult& result) const {
  bool found = false;
  int n = word.GetSize();
  Process(word, [&](const CGString& text, int child, const BYTE* leaf, DWORD block) {
    if (text.GetLength() != n) return;
    result = CPrefixSearchResult(this, child, text, leaf, block);
    found = true;
  });
  return found;
}

void CDictionaryPart::FindDictionaryPrefixes(const CSymbolVariants& word,
                                             Zent::CArray<CPrefixSearchResult>& results) const {
  results.SetSize(0);
  Process(word, [&](const CGString& text, int child, const BYTE* leaf, DWORD block) {
    results.Add(CPrefixSearchResult(this, child, text, leaf, block));
  });
}

// Groups the inflexions that fit by text length, for FindAllStems to look up. The match runs from
// the first symbol of the list given; nothing here reverses it.
void CDictionaryPart::FindInflexions(const CSymbolVariants& word, CInflexionsByLength& inflexions) const {
  ZENT_ASSERT(IsInflexionPart(m_kind));
  inflexions.DeleteAll();
  // The empty inflexion is entered under length 0 before the search, so a stem that covers the
  // whole word also finds a partner in FindAllStems.
  CInflexionTriple empty = {0, 0, 0xFFFFFFFF};
  inflexions.Add(0, empty);
  int n = word.GetSize();
  Process(word, [&](const CGString& text, int child, const BYTE* leaf, DWORD block) {
    if (text.GetLength() > n) return;
    // Inflexions of one text under several ids share a leaf: each counts.
    CPrefixSearchResult found(this, child, text, leaf, block);
    for (int i = 0; i < found.GetStemCount(); ++i) {
      CStem stem = found.GetStem(i);
      const CStemAttributes& a = stem.GetAttributes();
      if (a.id0 == NoStemId0) continue;
      CInflexionTriple t = {a.id0, a.id1, a.id2};
      inflexions.Add(text.GetLength(), t);
    }
  });
}

// Pairs each stem text that begins the word with the inflexions exactly as long as the remainder:
// for a word of 7 symbols and a stem of 5, those under length 2. Without a model the pairs are not
// filtered by G-class. Results are added to stems, which is not cleared here.
void CDictionaryPart::FindAllStems(const CSymbolVariants& word, const CInflexionsByLength& inflexions,
                                   Zent::CArray<CStemInflexion>& stems) const {
  ZENT_ASSERT(!IsInflexionPart(m_kind));
  int n = word.GetSize();
  Process(word, [&](const CGString& text, int child, const BYTE* leaf, DWORD block) {
    int ending = n - text.GetLength();
    CPrefixSearchResult result(this, child, text, leaf, block);
    for (int at = inflexions.GetFirstPosition(ending); at >= 0; at = inflexions.findKeyInIndex(ending, at)) {
      const CInflexionTriple& inflexion = inflexions.GetValueAt(at);
      for (int i = 0; i < result.GetStemCount(); ++i) {
        CStem stem = result.GetStem(i);
        if (m_model && !stem.HasInflexion(*m_model, inflexion.id0)) continue;
        CStemInflexion found = {stem, inflexion};
        stems.Add(found);
      }
    }
  });
}

// A leaf can hold several homonym words, and a word with a complex list stands for one stem per
// listed G-class, so the stem count is the sum over the words.
CPrefixSearchResult::CPrefixSearchResult(const CDictionaryPart* part, int childIndex, const CGString& text,
                                         const BYTE* leaf, DWORD block)
    : m_part(part), m_childIndex(childIndex), m_text(text), m_leaf(leaf), m_stemCount(0), m_block(block) {
  int words = part->CountWords(leaf);
  for (int j = 0; j < words; ++j) m_stemCount += countOf(ReadU32(leaf + 4 * j));
}

int CPrefixSearchResult::countOf(DWORD word) const {
  // Bits 2 to 17 of the packed word hold the G-class, read here without unpacking the rest.
  DWORD gClass = word >> 2 & 0xFFFF;
  const CMorphologicalLanguageModel* model = m_part->GetModel();
  if (IsInflexionPart(m_part->GetKind()) || !model || !isComplexListId(gClass)) return 1;
  int count;
  m_part->ComplexList(gClass, count);
  return count;
}

// Numbers the stems across all words of the leaf. If the words count 1 and 3, variant 2 passes the
// first word with a rest of 1 and takes the second G-class of the second word's list. Only what
// the leaf word holds is unpacked; the record is left to DecodeAttributes.
CStem CPrefixSearchResult::GetStem(int variant) const {
  ZENT_ASSERT(variant >= 0 && variant < m_stemCount);
  CStem stem;
  stem.m_part = m_part;
  stem.m_text = m_text;
  stem.m_childIndex = m_childIndex;
  stem.m_block = m_block;
  stem.m_decoded = false;
  // A byte distance from the end of the zone directory, not a pointer, so it does not depend on
  // where the view is mapped.
  stem.m_positionId = static_cast<DWORD>(m_leaf - (m_part->GetData() + PartZoneDirectorySize)) + 4 * variant;
  int rest = variant;
  DWORD offset = 0;
  for (int j = 0;; ++j) {
    DWORD word = ReadU32(m_leaf + 4 * j);
    int count = countOf(word);
    if (rest < count) {
      stem.m_wordIndex = j;
      stem.m_recordOffset = offset;
      CStemAttributes& a = stem.m_attributes;
      a = CStemAttributes::Unpack(word, m_part->GetKind());
      const CMorphologicalLanguageModel* model = m_part->GetModel();
      if (!model) return stem;
      if (IsInflexionPart(m_part->GetKind())) {
        // The model's inflexion records are indexed by the id.
        if (a.id0 >= static_cast<DWORD>(model->Storage(SectionInflexions).GetCount())) m_part->Refuse();
      } else if (isComplexListId(a.gClass)) {
        int listed;
        // Replaces the list id by the one G-class chosen, so callers see a plain class. Without a
        // model the return above leaves the packed id as it was.
        a.gClass = ReadU32(m_part->ComplexList(a.gClass, listed) + 4 + 4 * rest);
      }
      return stem;
    }
    rest -= count;
    // The records of homonyms follow one another in zone 3; the sizes of those passed over add up
    // to the distance of this stem's record from the first.
    offset += static_cast<DWORD>(CStemAttributes::RecordSize(word));
  }
}

const CStemAttributes& CStem::GetAttributes() const {
  if (!m_decoded) DecodeAttributes();
  return m_attributes;
}

// Completes the attributes from zone 3. The block number counts units of four bytes, and the child
// index selects an entry in the table at the block's start. Inflexion stems have no such record.
void CStem::DecodeAttributes() const {
  if (m_decoded || !m_part) return;
  m_decoded = true;
  if (IsInflexionPart(m_part->GetKind())) return;
  ULONGLONG blockStart = 4ull * m_block;
  if (blockStart + 4ull * m_childIndex + 4 > m_part->ZoneSize(3)) m_part->Refuse();
  DWORD start = static_cast<DWORD>(blockStart);
  DWORD entry = ReadU32(m_part->Zone(3, start + 4 * m_childIndex, 4));
  CStemAttributes& a = m_attributes;
  // An odd entry carries the record value itself in bits 1 to 15, shared by all homonyms of the
  // leaf. An even one is the record's byte offset from the block's start.
  if (entry & 1) {
    a.recordValue = entry >> 1 & 0x7FFF;
    return;
  }
  // The size depends on the form: 4 bytes for the value, 12 more for the triple and 4 for a pair
  // index, so form 3 with flags[1] takes 20. The whole record is checked against the zone at once.
  DWORD size = static_cast<DWORD>(4 + (a.recordForm == 3 ? 12 : 0) + (a.flags[1] ? 4 : 0));
  ULONGLONG at = static_cast<ULONGLONG>(start) + entry + m_recordOffset;
  if (at > 0xFFFFFFFFull) m_part->Refuse();
  const BYTE* record = m_part->Zone(3, static_cast<DWORD>(at), size);
  a.recordValue = ReadU32(record) >> 1 & 0x7FFF;
  int next = 4;
  if (a.recordForm == 3) {
    for (int i = 0; i < 3; ++i) a.triple[i] = ReadU32(record + next + 4 * i);
    next += 12;
  }
  if (a.flags[1]) {
    DWORD index = ReadU32(record + next);
    // Checked before multiplying, so that 8 * index cannot wrap round to a valid offset.
    if (index >= m_part->ZoneSize(4) / 8) m_part->Refuse();
    const BYTE* pair = m_part->Zone(4, 8 * index, 8);
    a.pair.first = ReadU32(pair);
    a.pair.second = ReadU32(pair + 4);
  }
}

void CStem::refuse(const char* check, int line) const { m_part->Refuse(check, line); }

// Adds the stem's own grammar pair to value if it has one; otherwise value stays as it is. The
// pair is interpreted by the table that value already uses.
void CStem::MergeOwnGrammarValue(CGrammarValue& value) const {
  const CStemAttributes& a = GetAttributes();
  if (a.flags[1]) MergeChecked(value, CGrammarValue(value.GetTable(), a.pair.first, a.pair.second));
}

// The index is checked only when the part has a model; without one the stored value is returned as
// it is, even if it is InvalidGParadigmIndex.
int CStem::GetGParadigmIndex() const {
  DWORD index = GetAttributes().recordValue;
  // The G-paradigm model asserts on an index it does not have: from a file
  // that is damage of the file.
  const CMorphologicalLanguageModel* model = m_part ? m_part->GetModel() : 0;
  if (model && (index == InvalidGParadigmIndex ||
                index >= static_cast<DWORD>(model->GetGParadigmModel().GetGParadigmsCount()))) {
    m_part->Refuse();
  }
  return static_cast<int>(index);
}

DWORD CStem::GetGClass() const {
  DWORD id = GetAttributes().gClass;
  // The model asserts on a G-class it does not have: from a file that is
  // damage of the file. Inflexion stems have none.
  const CMorphologicalLanguageModel* model = m_part ? m_part->GetModel() : 0;
  if (model && !IsInflexionPart(m_part->GetKind()) && !model->HasGClass(id)) m_part->Refuse();
  return id;
}

// GetGClass runs first, so an id unknown to the part's model is refused before the model passed in
// is asked about it.
bool CStem::HasInflexion(const CMorphologicalLanguageModel& model, DWORD inflexionId) const {
  DWORD id = GetGClass();
  // The simple format reads the inflexions of one G-class alone.
  if (m_part && IsGClassList(id) && model.IsSimpleFormat() && CStemGClassesList(model, id).Size() != 1) {
    m_part->Refuse();
  }
  return model.HasInflexion(id, inflexionId);
}

}  // namespace Morphology
