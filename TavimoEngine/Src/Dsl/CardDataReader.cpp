/*
 * Drives the lexeme parser to its end and turns what it gives into blocks and words of the card.
 * Text gathers in m_wordText while m_block counts the characters not yet covered by a stored
 * block; text between tag brackets gathers apart and, once parsed, goes to a handler that changes
 * the attributes of m_block. A word's blocks are stored before the word itself, so a tag inside a
 * word stores a block and a delimiter stores the word. In symbolic languages one run of text may
 * be split into several words on the way.
 */
#include "CardDataReader.h"

#include "Assert.h"
#include "Exception.h"
#include "StringsCompare.h"
#include "WordSplitting.h"

namespace TavimoNamespace {

ZENT_MESSAGE(ERR_TV_DSL_CANNOT_FIND_BEGIN_TAG, 0);
// Raised both for tag text that does not parse and for a tag that its handler refuses.
ZENT_MESSAGE(ERR_TV_DSL_CANNOT_BUILD_VALID_TAG, 0);

namespace {

const int maxBlockLength = 0x7FFF;

}  // namespace

CCardDataReader::CCardDataReader(CLexemParser& parser, const CTagDescription& description,
                                 const CTagHandlers& handlers)
    : m_parser(parser), m_description(description), m_handlers(handlers), m_card(0), m_insideTag(false),
      m_wordStarted(false), m_plainLength(0), m_plainLanguage(0), m_headingsLanguage(0), m_contentsLanguage(0) {}

// The headings and contents languages are left alone, since a later read may rely on them.
// m_plainLanguage may stay too, because with m_plainLength at zero nothing is assumed about the
// text.
void CCardDataReader::reset() {
  m_card = 0;
  m_block.Clear();
  m_insideTag = false;
  m_wordText.Empty();
  m_plainLength = 0;
  m_tagText.Empty();
  m_tag.Clear();
  m_wordStarted = false;
}

bool CCardDataReader::ReadBody(CCardData& card, LANGID headingsLanguage, LANGID contentsLanguage,
                               bool truncated) {
  if (headingsLanguage) m_headingsLanguage = headingsLanguage;
  if (contentsLanguage) m_contentsLanguage = contentsLanguage;
  reset();
  m_card = &card;
  // onNewTag stores pending text only while this attribute is set, so it has to be in force before
  // the first lexeme.
  m_block.SetAttribute(CBA_Text, true);
  for (;;) {
    // The reference points into the parser. The escape case reads another lexeme over it, so lexem
    // must not be used after the switch.
    const CLexem& lexem = m_parser.NextLexem();
    bool ok = true;
    switch (lexem.kind) {
      case LK_BodyLineBreak: ok = onWordDelimiter(L'\n'); break;
      case LK_Escape: ok = onNextSymbolIsText(); break;
      case LK_OpenReference:
        InitTagInfo(DT_Reference, m_tag);
        ok = onNewTag();
        break;
      case LK_CloseReference:
        InitTagInfo(DT_ReferenceEnd, m_tag);
        ok = onNewTag();
        break;
      case LK_OpenTag: m_insideTag = true; break;
      case LK_CloseTag: ok = onCloseTag(); break;
      case LK_OpenBracketText: ok = OnText(L"["); break;
      case LK_CloseBracketText: ok = OnText(L"]"); break;
      case LK_Space: ok = onWordDelimiter(L' '); break;
      case LK_Text: ok = OnText(lexem.text); break;
      case LK_End:
        if (truncated) finishTruncated();
        return onArticleBodyEnd(truncated);
      default: break;
    }
    if (!ok) return false;
  }
}

bool CCardDataReader::OnText(const Zent::CUnicodeString& text) {
  if (m_insideTag) {
    m_tagText.Append(text.GetText(), text.GetLength());
    return true;
  }
  m_wordStarted = true;
  m_wordText.Append(text.GetText(), text.GetLength());
  // A block's length is 16 bits: a longer run of one word goes on in a
  // block of its own with the same attributes.
  int length = m_block.Length() + text.GetLength();
  // With 70000 characters pending, two blocks of 32767 are stored and 4466 stay in m_block. The
  // word text itself is not cut.
  while (length > maxBlockLength) {
    m_block.SetLength(maxBlockLength);
    addBlock();
    length -= maxBlockLength;
  }
  m_block.SetLength(length);
  return true;
}

bool CCardDataReader::onNextSymbolIsText() {
  const CLexem& lexem = m_parser.NextTextLexem();
  // A backslash at the very end adds nothing; the next read meets the end again and finishes the
  // body.
  if (lexem.kind == LK_End) return true;
  // A backslash before a line break joins the lines.
  if (lexem.text.GetLength() == 1 && lexem.text[0] == L'\n') return true;
  // Inside a tag OnText sends the character to the tag text, so an escaped bracket can be part of
  // a tag without closing it.
  return OnText(lexem.text);
}

bool CCardDataReader::onCloseTag() {
  if (!m_insideTag) Zent::RaiseCheckError(ERR_TV_DSL_CANNOT_FIND_BEGIN_TAG);
  // Must be cleared before onNewTag, which may call onWordDelimiter: with the flag still set, the
  // delimiter would go into the tag text instead of ending the word.
  m_insideTag = false;
  // The parse empties the tag first.
  const bool parsed = ParseTag(m_description, m_tagText, m_tag);
  m_tagText.Empty();
  if (!parsed) Zent::RaiseCheckError(ERR_TV_DSL_CANNOT_BUILD_VALID_TAG);
  return onNewTag();
}

bool CCardDataReader::onWordDelimiter(wchar_t delimiter) {
  if (m_insideTag) {
    if (delimiter) m_tagText += delimiter;
    return true;
  }
  // A tag sets m_wordStarted without adding text, so the text is tested as well and no empty word
  // is stored.
  if (m_wordStarted && !m_wordText.IsEmpty()) {
    if (m_block.Length() > 0) {
      // flushBlock may split the text and store the words itself. It then leaves m_wordText empty,
      // and the test after it keeps an empty word out of the card.
      if (!flushBlock()) return false;
      if (!m_wordText.IsEmpty() && !addWord()) return false;
    } else if (!addWord()) {
      return false;
    }
  }
  CCardData& card = *m_card;
  // The spacing goes on the last stored block, so the word has to be stored first. Delimiters
  // before the first block are dropped, and a zero delimiter ends the word without marking any
  // space after it.
  if (card.BlockCount() > 0 && delimiter) {
    CWordBlock& last = card.GetBlock(card.BlockCount() - 1);
    if (delimiter == L' ') {
      // A line break outranks a blank in either order: a blank, a line feed and a blank leave only
      // the line break.
      if (!last.HasAttribute(CBA_LineBreakAfter)) last.SetAttribute(CBA_BlankAfter, true);
    } else if (delimiter == L'\n') {
      last.SetAttribute(CBA_LineBreakAfter, true);
      last.SetAttribute(CBA_BlankAfter, false);
    }
  }
  return true;
}

bool CCardDataReader::onNewTag() {
  const CTagHandler* handler = m_handlers.Get(m_tag.id);
  ZENT_ASSERT(handler != 0);
  if (handler->IsWordDelimiter()) {
    const int c = handler->DelimiterChar();
    // A handler's character other than 10 or 32 becomes 0: the word ends with no space recorded.
    if (!onWordDelimiter(c == 10 ? L'\n' : c == 32 ? L' ' : 0)) return false;
  }
  if (m_wordStarted) {
    // The text before the tag keeps the attributes it was read with.
    if (m_block.HasAttribute(CBA_Text) && m_block.Length() > 0 && !flushBlock()) return false;
  } else {
    m_wordStarted = true;
  }
  // A tag the markup does not allow here is the article's fault, not ours.
  Zent::CUnicodeString message;
  if (!handler->Process(m_tag, m_block, message)) Zent::RaiseCheckError(ERR_TV_DSL_CANNOT_BUILD_VALID_TAG);
  return true;
}

bool CCardDataReader::flushBlock() {
  if (!m_wordText.IsEmpty()) {
    // The block's own language wins; without one, the heading attribute decides between the two
    // languages given to ReadBody.
    LANGID language = m_block.Language();
    if (!language) language = m_block.HasAttribute(CBA_Heading) ? m_headingsLanguage : m_contentsLanguage;
    if (language && IsSymbolicLanguage(language) && !isPlainRun(language)) {
      Zent::CUnicodeStringArray pieces;
      // The whole word is split, including characters whose blocks are already stored;
      // addSymbolsAsWords sorts out that overlap.
      SplitWordInSymbolicLang(m_wordText, language, pieces);
      if (pieces.GetSize() > 1) return addSymbolsAsWords(pieces, language);
    }
  }
  addBlock();
  return true;
}

// Whether the word text holds no letter of the symbolic language, so that
// it stays one piece. Only what came since the last look is looked at: a
// long word of many blocks is not split again at every block.
bool CCardDataReader::isPlainRun(LANGID language) {
  if (language != m_plainLanguage) {
    m_plainLanguage = language;
    m_plainLength = 0;
  }
  const Zent::CUnicodeSet& alphabet = GetLanguageAlphabet(language);
  // The count stops on the letter it finds, so a later call for the same word and language answers
  // false at once.
  for (; m_plainLength < m_wordText.GetLength(); ++m_plainLength)
    if (alphabet.Has(m_wordText[m_plainLength])) return false;
  return true;
}

void CCardDataReader::addBlock() {
  m_card->AddBlock(m_block);
  m_block.ResetNewAttributes();
}

bool CCardDataReader::addWord() {
  // The word takes the buffer; the next word's text starts a new one.
  m_card->AddWord(static_cast<Zent::CUnicodeString&&>(m_wordText));
  m_wordText.Empty();
  // The count belongs to the text just handed over; kept, it would skip the first characters of
  // the next word.
  m_plainLength = 0;
  m_wordStarted = false;
  return true;
}

// Expects the pieces to add up to the word text in order. Stored blocks cannot be cut again, so
// the pieces that touch them are joined into one word, and each later piece becomes a word with
// one block. With 5 characters, 2 of them pending, and pieces of 2, 2 and 1, stored is 3: the
// first two pieces form a word of 4 with a new block of 1, and the last piece is a word of its
// own.
bool CCardDataReader::addSymbolsAsWords(const Zent::CUnicodeStringArray& pieces, LANGID language) {
  const int stored = m_wordText.GetLength() - m_block.Length();
  int next = 0;
  if (stored > 0) {
    int taken = 0;
    Zent::CUnicodeString text;
    while (taken < stored) {
      ZENT_ASSERT(next < pieces.GetSize());
      taken += pieces[next].GetLength();
      text += pieces[next];
      ++next;
    }
    if (taken > stored) {
      m_block.SetLength(taken - stored);
      m_block.SetLanguage(language);
      addBlock();
    }
    m_wordText = text;
    addWord();
  }
  for (; next < pieces.GetSize(); ++next) {
    m_block.SetLength(pieces[next].GetLength());
    m_block.SetLanguage(language);
    addBlock();
    m_wordText = pieces[next];
    addWord();
  }
  return true;
}

void CCardDataReader::finishTruncated() {
  // A tag cut off by the truncation is dropped first, otherwise the dots would be added to its
  // text. The first dots join the unfinished word; the second ones stand on a new line and are
  // stored by onArticleBodyEnd.
  if (m_insideTag) {
    m_tagText.Empty();
    m_insideTag = false;
  }
  OnText(L"...");
  onWordDelimiter(L'\n');
  OnText(L"...");
}

bool CCardDataReader::onArticleBodyEnd(bool truncated) {
  // Truncated text may well end inside open tags, so only complete text is checked. An open tag
  // returns before the last pending word is stored.
  if (!truncated && *m_block.Attributes() != 0) {
    for (int id = 1; id < TagTableSize; ++id)
      if (!m_handlers.Get(id)->IsClosed(m_block)) return false;
  }
  return onWordDelimiter(0);
}

}  // namespace TavimoNamespace
