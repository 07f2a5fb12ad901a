/*
 * Stores a card as an array of words and an array of blocks, where each word owns a run of
 * consecutive blocks and each block's length says how many characters of the word's text it
 * covers. Filling goes blocks first: AddWord then claims every block added since the previous
 * word. CCardBlockIterator later turns the lengths back into text positions. A block's rare values
 * live in a separate record, made at the first non-default value and taken from one pool that all
 * cards share under a lock.
 */
#include "CardData.h"

#include <new>

#include "Alloc.h"
#include "Assert.h"
#include "FileSystem.h"
#include "StringsCompare.h"
#include "Sync.h"
#include "TranscriptionMap.h"

namespace TavimoNamespace {

namespace {

// The largest length that fits the short in a block; SetLength asserts the same limit.
const int maxBlockLength = 0x7FFF;
// The getters report these two values for a block without a record, so a record holding only
// defaults can be dropped unnoticed.
const DWORD defaultColor = 0;
const DWORD defaultBackgroundColor = 0xFFFFFF;

// One manager for every card of the process; reset as soon as no record is
// in use, so that a closed card gives its pages back.
struct CSecondaryAttributesPool {
  // Guards both the manager and the count, which must change together.
  Zent::CCriticalSection lock;
  Zent::CBlockManager manager;
  int inUse;
  CSecondaryAttributesPool() : manager(sizeof(CSecondaryAttributes), 0x10000), inUse(0) {}
};

// Being local to the function, the pool is constructed on first use, even by a card made during
// another file's static initialization.
CSecondaryAttributesPool& pool() {
  static CSecondaryAttributesPool instance;
  return instance;
}

// Created at load, before any card can need it.
CSecondaryAttributesPool& poolAtLoad = pool();

}  // namespace

int GetSecondaryAttributesInUse() {
  Zent::CCriticalSectionLock lock(pool().lock);
  return pool().inUse;
}

CWordBlock::CWordBlock()
    : m_attributes(0), m_newAttributes(0), m_length(0), m_margin(0), m_secondary(0), m_backgroundLeftOffset(0) {}

CWordBlock::CWordBlock(const CWordBlock& other)
    : ICardBlock(), m_attributes(0), m_newAttributes(0), m_length(0), m_margin(0), m_secondary(0),
      m_backgroundLeftOffset(0) {
  // The record pointer must already be zero here, since copyFrom reads it to choose between
  // reusing, creating and deleting.
  copyFrom(other);
}

CWordBlock& CWordBlock::operator=(const CWordBlock& other) {
  if (this != &other) {
    copyFrom(other);
    m_rect = CRect();
    m_backgroundLeftOffset = 0;
  }
  return *this;
}

CWordBlock::~CWordBlock() {
  if (m_secondary) deleteSecondaryAttributes();
}

// Copies the record's values, never its pointer, so no two blocks share one. A record this block
// already has is reused, which avoids a trip through the pool's lock.
void CWordBlock::copyFrom(const CWordBlock& other) {
  m_attributes = other.m_attributes;
  m_newAttributes = other.m_newAttributes;
  m_length = other.m_length;
  m_margin = other.m_margin;
  if (other.m_secondary) {
    if (!m_secondary) createSecondaryAttributes();
    m_secondary->color = other.m_secondary->color;
    m_secondary->backgroundColor = other.m_secondary->backgroundColor;
    m_secondary->language = other.m_secondary->language;
    m_secondary->stringInfo = other.m_secondary->stringInfo;
  } else if (m_secondary) {
    deleteSecondaryAttributes();
  }
}

void CWordBlock::createSecondaryAttributes() {
  ZENT_ASSERT(m_secondary == 0);
  CSecondaryAttributesPool& p = pool();
  Zent::CCriticalSectionLock lock(p.lock);
  void* record = p.manager.Alloc(sizeof(CSecondaryAttributes));
  // The manager gives raw bytes, so the string inside needs its constructor run. The calling
  // setter fills in one value only; the others must start at what the getters report without a
  // record.
  m_secondary = new (record) CSecondaryAttributes();
  m_secondary->color = defaultColor;
  m_secondary->backgroundColor = defaultBackgroundColor;
  m_secondary->language = 0;
  ++p.inUse;
}

void CWordBlock::deleteSecondaryAttributes() {
  ZENT_ASSERT(m_secondary != 0);
  CSecondaryAttributesPool& p = pool();
  Zent::CCriticalSectionLock lock(p.lock);
  // The destructor is called by hand to release the string, as Free is given only the record's
  // memory.
  m_secondary->~CSecondaryAttributes();
  p.manager.Free(m_secondary);
  m_secondary = 0;
  // Reset is possible only at zero, because live records lie in the manager's pages. The lock is
  // still held, so no other thread can allocate in between.
  if (--p.inUse == 0) p.manager.Reset();
}

DWORD CWordBlock::Color() const { return m_secondary ? m_secondary->color : defaultColor; }

DWORD CWordBlock::BackgroundColor() const {
  return m_secondary ? m_secondary->backgroundColor : defaultBackgroundColor;
}

Zent::CUnicodeString CWordBlock::StringInfo() const {
  return m_secondary ? m_secondary->stringInfo : Zent::CUnicodeString();
}

LANGID CWordBlock::Language() const { return m_secondary ? m_secondary->language : 0; }

void CWordBlock::Clear() {
  m_attributes = 0;
  m_newAttributes = 0;
  m_length = 0;
  m_margin = 0;
  if (m_secondary) deleteSecondaryAttributes();
}

// Prepares a block that continues another: attributes in force, margin, colors and language stay,
// but nothing counts as newly opened. The length becomes 0, so the caller must set it again, as
// addWordPart does.
void CWordBlock::ResetNewAttributes() {
  m_newAttributes = 0;
  m_length = 0;
  if (!m_secondary) return;
  m_secondary->stringInfo.Empty();
  if (m_secondary->color == defaultColor && m_secondary->backgroundColor == defaultBackgroundColor &&
      m_secondary->language == 0)
    deleteSecondaryAttributes();
}

// The attribute is a bit number from 0 to 31, not a mask: CBA_Bold, 9, gives 0x200. Turning it off
// clears the new bit too, so an absent attribute is not reported as just opened.
void CWordBlock::SetAttribute(int attribute, bool on) {
  const DWORD bit = 1u << attribute;
  if (on) {
    m_attributes |= bit;
    m_newAttributes |= bit;
  } else {
    m_attributes &= ~bit;
    m_newAttributes &= ~bit;
  }
}

// Leaves the attribute itself alone; mergeHeader uses this to mark only the first header block as
// opening what all of them carry.
void CWordBlock::SetNewAttribute(int attribute, bool on) {
  const DWORD bit = 1u << attribute;
  if (on)
    m_newAttributes |= bit;
  else
    m_newAttributes &= ~bit;
}

void CWordBlock::SetLength(int length) {
  ZENT_ASSERT(length >= 0 && length <= 0x7FFF);
  m_length = static_cast<short>(length);
}

void CWordBlock::SetColor(DWORD color) {
  if (!m_secondary) {
    // A default needs no record. Once a record exists the value is stored even if it is the
    // default, and the record stays.
    if (color == defaultColor) return;
    createSecondaryAttributes();
  }
  m_secondary->color = color;
}

void CWordBlock::SetStringInfo(const Zent::CUnicodeString& text) {
  if (!m_secondary) {
    if (text.IsEmpty()) return;
    createSecondaryAttributes();
  }
  m_secondary->stringInfo = text;
}

void CWordBlock::SetLanguage(int language) {
  if (!m_secondary) {
    if (language == 0) return;
    createSecondaryAttributes();
  }
  // Old numbers are translated and anything else is stored as a language identifier, so 2 goes
  // through GetLangID while 1033 is kept as it is.
  if (language >= 1 && language <= 27)
    m_secondary->language = GetLangID(language);
  else
    m_secondary->language = static_cast<LANGID>(language);
}

// The whole extension must match: "a.JPG" is a picture, but "a.jpeg" and a name without an
// extension are MT_Other.
int GetMultimediaTypeOf(const Zent::CUnicodeString& fileName) {
  const Zent::CUnicodeString extension = Zent::GetPathExtension(fileName);
  if (extension.CompareNoCase(L".wav") == 0) return MT_Sound;
  static const wchar_t* const pictures[] = {L".bmp", L".dcx", L".tif", L".pcx", L".jpg"};
  for (const wchar_t* picture : pictures)
    if (extension.CompareNoCase(picture) == 0) return MT_Picture;
  if (extension.CompareNoCase(L".avi") == 0) return MT_Video;
  return MT_Other;
}

int CCardData::GetMultimediaType(const Zent::CUnicodeString& fileName) const {
  return GetMultimediaTypeOf(fileName);
}

// The reference points into the array, so it must not be kept across a call that adds words; the
// same holds for GetBlock and added blocks.
CCardWord& CCardData::GetWord(int index) {
  ZENT_ASSERT(index >= 0 && index < m_words.GetSize());
  return m_words[index];
}

const CCardWord& CCardData::GetWord(int index) const {
  ZENT_ASSERT(index >= 0 && index < m_words.GetSize());
  return m_words[index];
}

CWordBlock& CCardData::GetBlock(int index) {
  ZENT_ASSERT(index >= 0 && index < m_blocks.GetSize());
  return m_blocks[index];
}

const CWordBlock& CCardData::GetBlock(int index) const {
  ZENT_ASSERT(index >= 0 && index < m_blocks.GetSize());
  return m_blocks[index];
}

// With 5 blocks stored and a last word owning blocks 0 to 2, the new word gets first block 3 and
// count 2. Without a free block the result is 0 and AddWord drops the text.
CCardWord* CCardData::newWord() {
  int first = 0;
  if (m_words.GetSize() > 0) first = m_words.GetLast().FirstBlock() + m_words.GetLast().BlockCount();
  if (m_blocks.GetSize() <= first) return 0;
  const int index = m_words.GetSize();
  m_words.SetSize(index + 1);
  CCardWord& word = m_words[index];
  word.m_firstBlock = first;
  word.m_blockCount = m_blocks.GetSize() - first;
  return &word;
}

void CCardData::AddWord(const Zent::CUnicodeString& text) {
  if (CCardWord* word = newWord()) word->m_text = text;
}

void CCardData::AddWord(Zent::CUnicodeString&& text) {
  // A named parameter is an lvalue, so without the cast the text would be copied.
  if (CCardWord* word = newWord()) word->m_text = static_cast<Zent::CUnicodeString&&>(text);
}

void CCardData::Reserve(int words, int blocks) {
  if (words > m_words.GetCapacity()) m_words.reallocateBuffer(words);
  if (blocks > m_blocks.GetCapacity()) m_blocks.reallocateBuffer(blocks);
}

void CCardData::Copy(const CCardData& other) {
  // Clear would otherwise empty the source before it is read. It also gives the copy a stamp of
  // its own.
  if (this == &other) return;
  Clear();
  m_words = other.m_words;
  m_blocks = other.m_blocks;
}

unsigned int CCardData::newStamp() {
  static unsigned int last = 0;
  // Only distinct numbers matter, not the order of other memory accesses, so relaxed is enough.
  // The first stamp is 1, which leaves 0 for CardBuildStamp to mean no stamp.
  return __atomic_add_fetch(&last, 1, __ATOMIC_RELAXED);
}

void CCardData::Clear() {
  m_words.RemoveAll();
  m_blocks.RemoveAll();
  m_stamp = newStamp();
}

unsigned int CardBuildStamp(const ICardData* card) {
  // The cast gives null both for a null card and for another implementation of ICardData.
  const CCardData* data = dynamic_cast<const CCardData*>(card);
  return data ? data->BuildStamp() : 0;
}

// Keeps block lengths and word text in step. For "abcdef" with lengths 2, 3, 1, a middle
// transcription that becomes 4 characters gives lengths 2, 4, 1 and a text of 7.
bool CCardData::ConvertTranscriptions() {
  bool converted = false;
  for (int w = 0; w < m_words.GetSize(); ++w) {
    // The word's text is made anew in one pass, not edited in place at every
    // block of a word that may have many.
    const Zent::CUnicodeString old = m_words[w].GetText();
    Zent::CUnicodeString text;
    bool changed = false;
    int start = 0;
    const int first = m_words[w].FirstBlock();
    for (int b = first; b < first + m_words[w].BlockCount(); ++b) {
      CWordBlock& block = m_blocks[b];
      Zent::CUnicodeString piece = old.Mid(start, block.Length());
      // Must come before SetLength below, because positions in the old text follow the old
      // lengths.
      start += block.Length();
      if (block.HasAttribute(CBA_Transcription)) {
        piece = ConvertTranscription(piece);
        // A block's length is 16 bits: a transcription that grows past it
        // is cut there.
        if (piece.GetLength() > maxBlockLength) piece.SetLength(maxBlockLength);
        block.SetLength(piece.GetLength());
        changed = true;
      }
      text += piece;
    }
    if (!changed) continue;
    // Characters beyond the last block's reach are carried over unchanged.
    if (start < old.GetLength()) text += old.Mid(start, old.GetLength() - start);
    m_words[w].SetText(text);
    converted = true;
  }
  return converted;
}

bool CCardData::IsConsistent() const {
  int next = 0;
  for (int w = 0; w < m_words.GetSize(); ++w) {
    const CCardWord& word = m_words[w];
    // The count is compared with the blocks that remain, which keeps the loop below in range.
    // Blocks left after the last word are accepted.
    if (word.FirstBlock() != next || word.BlockCount() < 1 || word.BlockCount() > m_blocks.GetSize() - next)
      return false;
    int length = 0;
    for (int b = 0; b < word.BlockCount(); ++b) length += m_blocks[next + b].Length();
    if (length != word.GetText().GetLength()) return false;
    next += word.BlockCount();
  }
  return true;
}

void CCardBlockIterator::SetWord(int word, bool fromEnd) {
  m_word = word;
  if (word == -1) return;
  ZENT_ASSERT(word >= 0 && word < m_card->WordCount());
  const CCardWord& w = m_card->GetWord(word);
  m_first = w.FirstBlock();
  m_last = w.FirstBlock() + w.BlockCount() - 1;
  // Starting at the end only picks the last block; the walk still goes forward. With lengths 2, 3,
  // 1 it starts at position 5.
  m_current = fromEnd ? m_last : m_first;
  m_position = 0;
  for (int i = m_first; i < m_current; ++i) m_position += m_card->GetBlock(i).Length();
}

// The start moves on by the block's length as it is when the walk leaves
// it, so that a block whose length changed is counted as it now stands.
CCardBlockIterator& CCardBlockIterator::operator++() {
  ZENT_ASSERT(IsValid());
  m_position += m_card->GetBlock(m_current).Length();
  ++m_current;
  return *this;
}

int CCardBlockIterator::BlockStartPosition() const {
  // Once the walk has passed the last block, the position of a consistent card equals the text's
  // length and this fails, so IsValid must be checked first.
  ZENT_ASSERT(m_position < m_card->GetWord(m_word).GetText().GetLength());
  return m_position;
}

Zent::CUnicodeString CCardBlockIterator::BlockText() const {
  return m_card->GetWord(m_word).GetText().Mid(BlockStartPosition(), m_card->GetBlock(m_current).Length());
}

}  // namespace TavimoNamespace
