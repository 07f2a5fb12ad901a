#include "CardDataBuilder.h"

#include "Assert.h"

namespace TavimoNamespace {

namespace {

bool isWordSplitChar(wchar_t c) { return c == L'/' || c == 0x2014; }

// The stream, parser and reader of one text; all three go when it does, an
// exception passing included.
class CReaderSet {
 public:
  CReaderSet(const Zent::CUnicodeString& text, CLexemDescription& lexems, const CTagDescription& tags,
             const CTagHandlers& handlers)
      : m_text(text), m_stream(checkedText(m_text), m_text.GetLength() * 4), m_parser(m_stream, lexems),
        m_reader(m_parser, tags, handlers) {
    m_parser.SetContextMask(16);
  }
  CCardDataReader& Reader() { return m_reader; }

 private:
  static const wchar_t* checkedText(const Zent::CUnicodeString& text) {
    ZENT_ASSERT(!text.IsEmpty());
    return text.GetText();
  }
  Zent::CUnicodeString m_text;  // keeps the characters the stream reads in place
  CUnicodeInputStream m_stream;
  CLexemParser m_parser;
  CCardDataReader m_reader;
};

bool hasOptionalWord(const CCardData& card) {
  for (int w = 0; w < card.WordCount(); ++w) {
    const CCardWord& word = card.GetWord(w);
    if (word.BlockCount() > 0 && card.GetBlock(word.FirstBlock()).HasAttribute(CBA_Optional)) return true;
  }
  return false;
}

// Blocks that words own; an unclosed "[" leaves the blocks of the word it
// dropped behind them.
int ownedBlocks(const CCardData& card) {
  if (card.WordCount() == 0) return 0;
  const CCardWord& last = card.GetWord(card.WordCount() - 1);
  return last.FirstBlock() + last.BlockCount();
}

// The header's words with their blocks, then the article's.
void mergeHeader(CCardData& header, LANGID headings, CCardData& article) {
  const int attributes[] = {CBA_Heading, CBA_Bold, CBA_Language};
  const int headerBlocks = ownedBlocks(header);
  for (int b = 0; b < headerBlocks; ++b) {
    CWordBlock& block = header.GetBlock(b);
    for (int a : attributes) {
      block.SetAttributes(*block.Attributes() | (1u << a));
      block.SetNewAttribute(a, b == 0);
    }
    block.SetLanguage(headings);
    if (b == headerBlocks - 1) block.SetAttribute(CBA_LineBreakAfter, true);
  }
  if (article.BlockCount() > 0) {
    CWordBlock& first = article.GetBlock(0);
    first.SetAttribute(CBA_Heading, false);
    first.SetNewAttribute(CBA_Bold, first.HasAttribute(CBA_Bold));
    first.SetNewAttribute(CBA_Language, first.HasAttribute(CBA_Language));
  }
  // The header goes in front of the article where the article lies: the
  // article's words and blocks are not copied again.
  Zent::CArray<CWordBlock>& blocks = article.Blocks();
  Zent::CArray<CCardWord>& words = article.Words();
  blocks.SetSize(ownedBlocks(article));
  header.Blocks().SetSize(headerBlocks);
  for (int w = 0; w < words.GetSize(); ++w) words[w].SetFirstBlock(words[w].FirstBlock() + headerBlocks);
  blocks.InsertAt(0, header.Blocks());
  words.InsertAt(0, header.Words());
}

void addWordPart(const CCardData& source, const CCardWord& word, int start, int end, CCardData& target) {
  ZENT_ASSERT(start < end);
  int blockStart = 0;
  for (int b = word.FirstBlock(); b < word.FirstBlock() + word.BlockCount(); ++b) {
    const CWordBlock& block = source.GetBlock(b);
    const int blockEnd = blockStart + block.Length();
    if (blockStart < end && blockEnd > start) {
      const int overlap = (end < blockEnd ? end : blockEnd) - (start > blockStart ? start : blockStart);
      ZENT_ASSERT(overlap > 0);
      CWordBlock copy(block);
      if (start > blockStart) copy.ResetNewAttributes();
      copy.SetLength(overlap);
      if (end < blockEnd) {
        copy.SetAttribute(CBA_LineBreakAfter, false);
        copy.SetAttribute(CBA_BlankAfter, false);
      }
      target.AddBlock(copy);
    }
    blockStart = blockEnd;
  }
  target.AddWord(word.GetText().Mid(start, end - start));
}

bool isSplittable(const Zent::CUnicodeString& text) {
  if (text.GetLength() < 2) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (isWordSplitChar(text[i])) return true;
  return false;
}

// Words are cut at slashes and em dashes, each separator a word of its own.
void splitWords(CCardData& card) {
  bool any = false;
  for (int w = 0; w < card.WordCount() && !any; ++w) any = isSplittable(card.GetWord(w).GetText());
  if (!any) return;
  CCardData result;
  for (int w = 0; w < card.WordCount(); ++w) {
    const CCardWord& word = card.GetWord(w);
    const Zent::CUnicodeString& text = word.GetText();
    if (!isSplittable(text)) {
      addWordPart(card, word, 0, text.GetLength(), result);
      continue;
    }
    int start = 0;
    for (int i = 0; i <= text.GetLength(); ++i) {
      if (i < text.GetLength() && !isWordSplitChar(text[i])) continue;
      if (i > start) addWordPart(card, word, start, i, result);
      if (i < text.GetLength()) addWordPart(card, word, i, i + 1, result);
      start = i + 1;
    }
  }
  card.Copy(result);
}

}  // namespace

CCardDataBuilder::CCardDataBuilder() : m_lexems(LT_Card) {}

void CCardDataBuilder::Initialize() {
  m_lexems.Initialize();
  m_tags.Initialize();
  m_handlers.Initialize(m_tags);
}

bool CCardDataBuilder::readText(const Zent::CUnicodeString& text, CCardData& card, LANGID headings,
                                LANGID contents, bool truncated) {
  CReaderSet set(text, m_lexems, m_tags, m_handlers);
  return set.Reader().ReadBody(card, headings, contents, truncated);
}

bool CCardDataBuilder::BuildCardData(const CLanguagePair& pair, const Zent::CUnicodeString& header,
                                     const Zent::CUnicodeString& article, CCardData& card, bool& hasOptional,
                                     bool truncated) {
  card.Clear();
  if (!article.IsEmpty()) {
    // Marked-up articles make about a word and a block for every ten
    // characters: a long one then fills its arrays without moving them (and
    // touching fresh pages) at every growth. The header's come in front.
    const int expected = (article.GetLength() + header.GetLength()) / 10 + 8;
    card.Reserve(expected, expected);
    const bool read = readText(article, card, pair.HeadingsLanguage, pair.ContentsLanguage, truncated);
    hasOptional = hasOptionalWord(card);
    if (!read) return false;
  }
  if (!header.IsEmpty()) {
    CCardData headerCard;
    if (!readText(header, headerCard, pair.HeadingsLanguage, pair.HeadingsLanguage, false)) return false;
    mergeHeader(headerCard, pair.HeadingsLanguage, card);
  }
  splitWords(card);
  return true;
}

bool CCardDataBuilder::BuildBriefCardData(const CLanguagePair& pair, const Zent::CUnicodeString& header,
                                          const Zent::CUnicodeString& article, CCardData& card,
                                          bool& hasOptional, bool truncated) {
  if (!BuildCardData(pair, header, article, card, hasOptional, truncated)) return false;
  if (article.IsEmpty()) return true;

  // Zones: maximal runs of words whose first block is optional.
  struct CZone {
    int first, end;
  };
  Zent::CArray<CZone> zones;
  const int wordCount = card.WordCount();
  for (int w = 0; w < wordCount;) {
    const CCardWord& word = card.GetWord(w);
    if (word.BlockCount() > 0 && card.GetBlock(word.FirstBlock()).HasAttribute(CBA_Optional)) {
      CZone zone;
      zone.first = w;
      while (w < wordCount && card.GetWord(w).BlockCount() > 0 &&
             card.GetBlock(card.GetWord(w).FirstBlock()).HasAttribute(CBA_Optional))
        ++w;
      zone.end = w;
      zones.Add(zone);
    } else {
      ++w;
    }
  }
  hasOptional = !zones.IsEmpty();
  for (int z = 0; z < zones.GetSize(); ++z) {
    if (zones[z].end >= wordCount) continue;
    const CCardWord& after = card.GetWord(zones[z].end);
    if (after.BlockCount() == 0) continue;
    CWordBlock& next = card.GetBlock(after.FirstBlock());
    const int zoneFirstBlock = card.GetWord(zones[z].first).FirstBlock();
    const int zoneEndBlock = after.FirstBlock();
    for (int a = 0; a < 32; ++a) {
      if (!next.HasAttribute(a) || next.IsNewAttribute(a)) continue;
      // The text that opened the attribute goes with the zone.
      for (int b = zoneFirstBlock; b < zoneEndBlock; ++b) {
        const CWordBlock& block = card.GetBlock(b);
        if (!block.HasAttribute(a) || block.IsNewAttribute(a)) {
          next.SetAttribute(a, true);
          break;
        }
      }
    }
  }
  // The words of the zones go with their blocks: the rest moves up over
  // them in place, its first-block indexes counted afresh.
  Zent::CArray<CCardWord>& words = card.Words();
  Zent::CArray<CWordBlock>& blocks = card.Blocks();
  int keptWords = 0, keptBlocks = 0;
  int zone = 0;
  for (int w = 0; w < wordCount; ++w) {
    while (zone < zones.GetSize() && zones[zone].end <= w) ++zone;
    if (zone < zones.GetSize() && zones[zone].first <= w) continue;
    CCardWord& word = words[w];
    const int first = word.FirstBlock();
    for (int b = first; b < first + word.BlockCount(); ++b)
      if (b != keptBlocks++) Zent::ArrayDetail::swapElements(blocks[keptBlocks - 1], blocks[b]);
    word.SetFirstBlock(keptBlocks - word.BlockCount());
    if (w != keptWords) Zent::ArrayDetail::swapElements(words[keptWords], word);
    ++keptWords;
  }
  words.SetSize(keptWords);
  blocks.SetSize(keptBlocks);
  return true;
}

}  // namespace TavimoNamespace
