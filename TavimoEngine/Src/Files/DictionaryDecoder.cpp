/*
 * Turns the bits of a compiled dictionary into headings, articles, page numbers and offsets. Load
 * must run first, on an empty decoder: it fills the phrase, the translation tables, the Huffman
 * trees and the number coders that the Get methods draw on. A tree yields a symbol, and a
 * translation table turns that into a heading character or an article code, which classifyCode
 * sorts into characters and copies. Checks on counts, widths and positions turn damaged input into
 * a false result, and a failed Load can leave the decoder partly filled.
 */
#include "DictionaryDecoder.h"

#include <vector>

#include "Assert.h"
#include "DslTools.h"

namespace TSDEncoding {

// A number starts with two bits, t. When t is 3, the next 32 bits are the value itself; otherwise
// t forms the two high bits of a number of the coder's width. With width 10 and t = 2, eight more
// bits follow, and if they hold 5 the value is 2 * 256 + 5 = 517.
bool ReadNumber(const CNumberCoder& coder, int& value, CBitStream& stream) {
  unsigned int t;
  if (!stream.Read(2, t)) return false;
  if (t == 3) {
    unsigned int v;
    if (!stream.Read(32, v)) return false;
    value = static_cast<int>(v);
    return true;
  }
  int k = coder.GetWidth();
  unsigned int v = t << (k - 2);
  if (k > 2) {
    unsigned int low;
    if (!stream.Read(k - 2, low)) return false;
    v += low;
  }
  value = static_cast<int>(v);
  return true;
}

// Moves the cursor only once the whole number is known to fit, so a refusal leaves the position
// unchanged.
bool ReadNumber(const CNumberCoder& coder, int& value, TavimoNamespace::CBitCursor& bits) {
  ZENT_ASSERT(coder.GetWidth() >= 2);
  if (bits.BitsLeft() < 2) return false;
  // The two bits of the kind and the at most 32 after them, from one load.
  unsigned long long window = bits.Window();
  unsigned int t = static_cast<unsigned int>(window >> 62);
  int n = t == 3 ? 32 : coder.GetWidth() - 2;
  if (bits.BitsLeft() < 2 + n) return false;
  // With a width of 2 there are no low bits, and the shift by 64 that n = 0 would need is
  // undefined.
  unsigned int low = n ? static_cast<unsigned int>((window << 2) >> (64 - n)) : 0;
  bits.position += 2 + n;
  value = static_cast<int>(t == 3 ? low : (t << n) + low);
  return true;
}

// Checks that no value occurs twice. The entries are chained by remainder: heads holds the newest
// index of each bucket, next the one before it, and -1 ends a chain. With 7 buckets, 3 and 10
// would meet in bucket 3 and be compared.
bool isCorrectTransTable(const CTranslationTable& table) {
  int count = table.GetSize();
  ZENT_ASSERT_AT(count > 0, "isCorrectTransTable", "TavimoEngine/Src/DictionaryDecoder", 33);
  unsigned int buckets = TavimoNamespace::UpperPrimeNumber(count);
  std::vector<int> heads(buckets, -1);
  std::vector<int> next(count, -1);
  for (int i = 0; i < count; ++i) {
    unsigned int value = table[i];
    unsigned int b = value % buckets;
    for (int j = heads[b]; j >= 0; j = next[j])
      if (table[j] == value) return false;
    next[i] = heads[b];
    heads[b] = i;
  }
  return true;
}

bool loadTransTable(CBitStream& stream, CTranslationTable& table, unsigned int largestValue) {
  unsigned int raw;
  if (!stream.Read(32, raw)) return false;
  int count = static_cast<int>(raw);
  if (count <= 0) return false;
  unsigned int w;
  if (!stream.Read(8, w)) return false;
  int width = static_cast<int>(w);
  ZENT_ASSERT_AT(width >= 0, "loadTransTable", "TavimoEngine/Src/DictionaryDecoder", 56);
  // The width is stored although largestValue fixes it, so a different one means damage.
  if (width != TavimoNamespace::GetBitLength(largestValue)) return false;
  // Never size the table beyond what the region can hold.
  if (static_cast<long long>(count) * width > stream.BitsLeft()) return false;
  table.SetSize(count);
  for (int i = 0; i < count; ++i) {
    unsigned int value;
    // The width alone does not bound the value: the 17 bits needed for 0x1007F reach up to
    // 0x1FFFF.
    if (!stream.Read(width, value) || value > largestValue) return false;
    table[i] = value;
  }
  return isCorrectTransTable(table);
}

CDictionaryDecoder::CDictionaryDecoder() : m_phraseIndexWidth(0) {}

CDictionaryDecoder::~CDictionaryDecoder() {}

bool CDictionaryDecoder::loadPhrase(CBitStream& stream) {
  unsigned int raw;
  if (!stream.Read(32, raw)) return false;
  int length = static_cast<int>(raw);
  if (length < 1) return false;
  // Each phrase character takes 16 bits. The product is formed in long long because a length of
  // 0x10000000 would make it 2^32, too large for an int.
  if (static_cast<long long>(length) * 16 > stream.BitsLeft()) return false;
  m_phrase.SetSize(length);
  for (int i = 0; i < length; ++i) {
    unsigned int c;
    if (!stream.Read(16, c)) return false;
    m_phrase[i] = c;
  }
  m_phraseIndexWidth = TavimoNamespace::GetBitLength(static_cast<unsigned int>(length));
  return true;
}

bool CDictionaryDecoder::Load(CBitStream& stream) {
  ZENT_ASSERT_AT(m_phrase.GetSize() == 0 && m_articleTable.GetSize() == 0 && m_headingTable.GetSize() == 0, "Load",
                 "TavimoEngine/Src/DictionaryDecoder", 90);
  // The order is that of the stream, and && stops at the first failure. buildHeadingSteps needs
  // both the heading tree and its translation table, so it comes last; the comma turns its void
  // call into true.
  return loadPhrase(stream) && loadTransTable(stream, m_articleTable, 0x1007F) &&
         loadTransTable(stream, m_headingTable, 0xFFFF) && m_articleTree.Load(stream) && m_headingTree.Load(stream) &&
         m_prefixTree.Load(stream) && m_postfixTree.Load(stream) && m_pageCoder.Load(stream) &&
         m_offsetCoder.Load(stream) && (buildHeadingSteps(), true);
}

// Looks up each pattern of TableBits bits once, so that decoding a short code later is a single
// array access. A pattern without a usable character keeps isCharacter false, which sends
// GetHeadingCharacters to the tree.
void CDictionaryDecoder::buildHeadingSteps() {
  const int size = 1 << CHuffmanTree::TableBits;
  m_headingSteps.SetSize(size);
  for (int bits = 0; bits < size; ++bits) {
    CHeadingStep& step = m_headingSteps[bits];
    int symbol, length;
    step.isCharacter = m_headingTree.TableSymbol(static_cast<unsigned int>(bits), symbol, length) &&
                      symbol < m_headingTable.GetSize();
    step.character = step.isCharacter ? static_cast<wchar_t>(m_headingTable[symbol]) : 0;
    step.length = step.isCharacter ? static_cast<unsigned char>(length) : 0;
  }
}

bool CDictionaryDecoder::GetHeading(Zent::CUnicodeString& text, int count, CBitStream& stream) {
  ZENT_ASSERT_AT(m_headingTable.GetSize() > 0, "GetHeading", "TavimoEngine/Src/DictionaryDecoder", 99);
  text.Empty();
  if (count <= 0) return true;
  // Every character takes at least one bit.
  if (count > stream.BitsLeft()) {
    stream.SetEndReached();
    return false;
  }
  // Decoding writes straight into the string's buffer, so a failure sets the length to 0 to hide a
  // half-written heading.
  if (!GetHeadingCharacters(text.GetBuffer(count), count, stream)) {
    text.SetLength(0);
    return false;
  }
  text.SetLength(count);
  return true;
}

bool CDictionaryDecoder::GetHeadingCharacters(wchar_t* characters, int count, CBitStream& stream) {
  ZENT_ASSERT_AT(m_headingTable.GetSize() > 0, "GetHeading", "TavimoEngine/Src/DictionaryDecoder", 99);
  if (count <= 0) return true;
  if (count > stream.BitsLeft()) {
    stream.SetEndReached();
    return false;
  }
  return m_headingTree.GetCharacters(characters, count, m_headingTable.GetData(), m_headingTable.GetSize(), stream);
}

// Characters are followed by two runs of 64 copy codes, each for lengths 3 to 66: 0x10000 copies 3
// characters from the phrase, 0x1007F copies 63 + 3 = 66 from the article itself. Load has already
// refused greater codes.
int CDictionaryDecoder::classifyCode(unsigned int code, unsigned int& value) const {
  if (code <= 0xFFFF) {
    value = code;
    return Character;
  }
  if (code <= 0x1003F) {
    value = code - 0x10000 + 3;
    return PhraseCopy;
  }
  if (code > 0x1007F) ZENT_ASSERT_FAIL_AT("GetArticle", "TavimoEngine/Src/DictionaryDecoder", 129);
  value = (code - 0x10040) % 64 + 3;
  return SelfCopy;
}

bool CDictionaryDecoder::GetArticle(Zent::CUnicodeString& text, int length, CBitStream& stream, int limit) {
  ZENT_ASSERT_AT(m_articleTable.GetSize() > 0, "GetArticle", "TavimoEngine/Src/DictionaryDecoder", 135);
  text.Empty();
  // The width follows the full length even under a limit, because the position fields in the
  // stream do not shrink when less is read.
  int positionWidth = TavimoNamespace::GetBitLength(static_cast<unsigned int>(length));
  int target = limit > 0 && limit < length ? limit : length;
  // Every code takes a bit and yields at most 66 characters: a length the
  // stream cannot reach is refused before anything is sized by it.
  if (static_cast<long long>(target) > stream.BitsLeft() * 66) {
    stream.SetEndReached();
    return false;
  }
  // Decoded straight into one buffer; copies can run up to 65 characters
  // past the target.
  std::vector<wchar_t> out;
  out.reserve(static_cast<size_t>(target < 4096 ? target : 4096) + 66);
  while (static_cast<int>(out.size()) < target) {
    int symbol;
    if (!m_articleTree.Get(symbol, stream)) return false;
    ZENT_ASSERT_AT(symbol >= 0, "GetArticle", "TavimoEngine/Src/DictionaryDecoder", 147);
    if (symbol >= m_articleTable.GetSize()) return false;
    unsigned int value;
    switch (classifyCode(m_articleTable[symbol], value)) {
      case Character:
        out.push_back(static_cast<wchar_t>(value));
        break;
      case PhraseCopy: {
        unsigned int start;
        if (!stream.Read(m_phraseIndexWidth, start)) return false;
        ZENT_ASSERT_AT(static_cast<int>(start) >= 0, "GetArticle", "TavimoEngine/Src/DictionaryDecoder", 157);
        if (static_cast<long long>(start) + value > m_phrase.GetSize()) return false;
        for (unsigned int i = 0; i < value; ++i) out.push_back(static_cast<wchar_t>(m_phrase[start + i]));
        break;
      }
      case SelfCopy: {
        unsigned int start;
        if (!stream.Read(positionWidth, start)) return false;
        ZENT_ASSERT_AT(static_cast<int>(start) >= 0, "GetArticle", "TavimoEngine/Src/DictionaryDecoder", 165);
        // The source must already be decoded in full: with 10 characters out, a copy of 3 from
        // position 8 is refused.
        if (static_cast<long long>(start) + value > static_cast<long long>(out.size())) return false;
        // The vector may grow here while the argument refers to its own element; push_back is
        // required to cope with that.
        for (unsigned int i = 0; i < value; ++i) out.push_back(out[start + i]);
        break;
      }
      default:
        break;
    }
  }
  int n = static_cast<int>(out.size());
  // Running past a limit is normal and is trimmed, but running past the article's own length is an
  // error. With length 10 and limit 5, 7 decoded characters become 5 and succeed; with no limit,
  // 12 characters fail the last test.
  if (limit > 0 && n > limit) n = limit;
  if (n > 0) text.SetString(out.data(), n);
  return n == target;
}

bool CDictionaryDecoder::GetPrefixLen(int& length, CBitStream& stream) { return m_prefixTree.Get(length, stream); }

bool CDictionaryDecoder::GetPostfixLen(int& length, CBitStream& stream) { return m_postfixTree.Get(length, stream); }

bool CDictionaryDecoder::GetChildPage(int& page, CBitStream& stream) {
  if (!ReadNumber(m_pageCoder, page, stream)) return false;
  // 65535 is the stored mark for no page, and callers get -1 for it.
  if (page == 65535) page = -1;
  return true;
}

bool CDictionaryDecoder::GetHeadingCharacters(wchar_t* characters, int count, TavimoNamespace::CBitCursor& bits) const {
  ZENT_ASSERT_AT(m_headingTable.GetSize() > 0, "GetHeading", "TavimoEngine/Src/DictionaryDecoder", 99);
  if (count <= 0) return true;
  if (count > bits.BitsLeft()) return false;
  int i = 0;
  if (m_headingSteps.GetSize() > 0) {
    const CHeadingStep* steps = m_headingSteps.GetData();
    enum { Bits = CHuffmanTree::TableBits };
    int position = bits.position;
    // Up to six characters from each load of eight bytes; a long code or a
    // symbol outside the table goes to the tree, which takes or refuses it.
    while (i < count) {
      // The shift drops the bits of the first byte that are already used, at most 7, so at least
      // 57 of the 64 are still good. The inner loop goes on only while a full table index fits in
      // those.
      unsigned long long window = TavimoNamespace::CBitCursor::Load64(bits.bytes + (position >> 3)) << (position & 7);
      int used = 0;
      do {
        const CHeadingStep& step = steps[static_cast<unsigned int>(window >> (64 - Bits))];
        if (!step.isCharacter) goto rest;
        if (step.length > bits.limit - position) return false;
        position += step.length;
        used += step.length;
        window <<= step.length;
        characters[i++] = step.character;
      } while (i < count && used <= 57 - Bits);
    }
  rest:
    // The tree carries on from this position with character i, so both must be up to date here.
    bits.position = position;
    if (i == count) return true;
  }
  return m_headingTree.GetCharacters(characters + i, count - i, m_headingTable.GetData(), m_headingTable.GetSize(),
                                     bits);
}

bool CDictionaryDecoder::GetChildPage(int& page, TavimoNamespace::CBitCursor& bits) const {
  if (!ReadNumber(m_pageCoder, page, bits)) return false;
  if (page == 65535) page = -1;
  return true;
}

bool CDictionaryDecoder::GetArticleOffset(int& offset, CBitStream& stream) {
  return ReadNumber(m_offsetCoder, offset, stream);
}

}  // namespace TSDEncoding
