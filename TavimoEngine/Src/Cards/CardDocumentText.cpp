// The card document's work on texts: the brief view of a DSL article kept
// as text, and the short translation read off a card.
#include <wchar.h>

#include <vector>

#include "Assert.h"
#include "CardDocument.h"

namespace TavimoNamespace {

namespace {

// What a short translation may neither end nor start with, besides white
// space.
const wchar_t trailingPunctuation[] = L";,:({[\r\n";
const wchar_t leadingPunctuation[] = L";,:)}].?!\r\n";

bool isIn(const wchar_t* set, wchar_t c) { return c != 0 && wcschr(set, c) != 0; }

bool isEscaped(const Zent::CUnicodeString& text, int position) {
  int backslashes = 0;
  while (position - backslashes > 0 && text[position - backslashes - 1] == L'\\') ++backslashes;
  return backslashes % 2 == 1;
}

// The text outside tags, or false for a bracket out of place.
bool stripTags(const Zent::CUnicodeString& text, Zent::CUnicodeString& out) {
  out.Empty();
  bool inTag = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const wchar_t c = text[i];
    if ((c == L'[' || c == L']') && !isEscaped(text, i)) {
      if ((c == L'[') == inTag) return false;
      inTag = c == L'[';
      continue;
    }
    if (!inTag) out.AppendChar(c);
  }
  out.Trim();
  return true;
}

void replaceUntilGone(Zent::CUnicodeString& text, const wchar_t* what, const wchar_t* with, bool& changed) {
  while (text.Find(what) != -1) {
    text.ReplaceAll(what, with);
    changed = true;
  }
}

}  // namespace

Zent::CUnicodeString getTextWithoutDlsTags(const Zent::CUnicodeString& text) {
  Zent::CUnicodeString out;
  const bool nested = stripTags(text, out);
  ZENT_ASSERT(nested);
  return out;
}

// Both removals copy what they keep once: cutting a piece out in place would
// move the rest of the article at every piece.
void removeDslEmptyLines(Zent::CUnicodeString& text) {
  Zent::CUnicodeString kept;
  int copied = 0;
  int position = 0;
  for (;;) {
    const int start = text.Find(L"[m", position);
    if (start == -1) break;
    const int close = text.Find(L"[/m]", start);
    // An unclosed margin line is article text, not a line to drop; no later
    // one can be closed either.
    if (close == -1) break;
    const int end = close + 4;
    Zent::CUnicodeString stripped;
    // A margin line with brackets out of place is kept as it stands.
    if (stripTags(text.Mid(start, end - start), stripped) && stripped.IsEmpty()) {
      kept.Append(text.GetText() + copied, start - copied);
      int after = end;
      while (after < text.GetLength() && Zent::IsWhiteSpace(text[after])) ++after;
      copied = after;
      position = after;
    } else {
      position = close + 1;
    }
  }
  if (copied == 0) return;
  kept.Append(text.GetText() + copied, text.GetLength() - copied);
  text = kept;
}

bool removeOptionalZones(Zent::CUnicodeString& text) {
  Zent::CUnicodeString kept;
  bool removed = false;
  int position = 0;
  for (;;) {
    const int start = text.Find(L"[*]", position);
    if (start == -1) break;
    const int close = text.Find(L"[/*]", start + 3);
    kept.Append(text.GetText() + position, start - position);
    removed = true;
    // A zone left open runs to the end of the article.
    position = close == -1 ? text.GetLength() : close + 4;
    if (close == -1) break;
  }
  if (!removed) return false;
  kept.Append(text.GetText() + position, text.GetLength() - position);
  text = kept;
  removeDslEmptyLines(text);
  return true;
}

namespace {

// The walk of ExtractShortTranslation over the blocks of a card.
class CShortTranslationReader {
 public:
  CShortTranslationReader(int attribute, bool stopAtNonText,
                          const Zent::CDynamicBitSet<>& leftOut, LANGID language)
      : m_attribute(attribute), m_stopAtNonText(stopAtNonText), m_leftOut(0), m_language(language) {
    for (int i = 0; i < 32; ++i)
      if (i != attribute && leftOut.Has(i)) m_leftOut |= 1u << i;
  }

  bool HasLeftOut() const { return m_leftOut != 0; }
  bool IsNew(const CWordBlock& block) const { return block.IsNewAttribute(m_attribute); }
  bool Ends(const CWordBlock& block) const {
    const DWORD attributes = *block.Attributes();
    if (!has(attributes, m_attribute)) return true;
    return m_stopAtNonText && !has(attributes, CBA_Text) && !has(attributes, CBA_LineBreakAfter) &&
           !has(attributes, CBA_BlankAfter);
  }
  // The block's share of the text: nothing when it is left out.
  Zent::CUnicodeString Piece(const CCardBlockIterator& at) const {
    const CWordBlock& block = at.Block();
    const DWORD attributes = *block.Attributes();
    if ((attributes & m_leftOut) != 0) return Zent::CUnicodeString();
    if (m_language != 0 && block.Language() != 0 && block.Language() != m_language) return Zent::CUnicodeString();
    Zent::CUnicodeString piece = at.BlockText();
    if (has(attributes, CBA_LineBreakAfter) || has(attributes, CBA_BlankAfter)) piece += L' ';
    return piece;
  }

 private:
  static bool has(DWORD attributes, int bit) { return bit >= 0 && bit < 32 && ((attributes >> bit) & 1) != 0; }

  int m_attribute;
  bool m_stopAtNonText;
  DWORD m_leftOut;
  LANGID m_language;
};

// Every empty pair of brackets goes until none is left, the pairs that
// become empty when an inner one goes included: one pass with the open
// brackets kept on the output, instead of a pass for every level.
void removeEmptyBrackets(Zent::CUnicodeString& text) {
  Zent::CUnicodeString out;
  out.Reserve(text.GetLength());
  for (int i = 0; i < text.GetLength(); ++i) {
    const wchar_t c = text[i];
    const int n = out.GetLength();
    if (n > 0) {
      const wchar_t last = out[n - 1];
      if ((last == L'(' && c == L')') || (last == L'{' && c == L'}') || (last == L'[' && c == L']')) {
        out.SetLength(n - 1);
        continue;
      }
    }
    out += c;
  }
  text = out;
}

void cleanShortTranslation(Zent::CUnicodeString& text) {
  removeEmptyBrackets(text);
  bool changed = true;
  static const wchar_t* const replacements[][2] = {
      {L"  ", L" "}, {L"\r\n\r\n", L"\r\n"}, {L" ,", L","}, {L" ;", L";"}, {L" .", L"."},
      {L",,", L","}, {L";;", L";"},         {L";,", L";"}, {L";.", L";"}, {L",;", L";"}};
  while (changed) {
    changed = false;
    for (size_t i = 0; i < sizeof replacements / sizeof replacements[0]; ++i)
      replaceUntilGone(text, replacements[i][0], replacements[i][1], changed);
  }
  int end = text.GetLength();
  while (end > 0 && (Zent::IsWhiteSpace(text[end - 1]) || isIn(trailingPunctuation, text[end - 1]))) --end;
  text.SetLength(end);
  int start = 0;
  while (start < text.GetLength() && (Zent::IsWhiteSpace(text[start]) || isIn(leadingPunctuation, text[start])))
    ++start;
  text.DeleteAt(0, start);
}

}  // namespace

Zent::CUnicodeString ExtractShortTranslation(CCardDocument& document, int firstWord, int lastWord, int attribute,
                                             bool stopAtNonText, const Zent::CDynamicBitSet<>& leftOut,
                                             LANGID language, bool severalZones) {
  const CCardData& card = document.GetCardData();
  const CShortTranslationReader reader(attribute, stopAtNonText, leftOut, language);
  Zent::CUnicodeString result;
  bool backward = false;
  if (lastWord == -1) {
    lastWord = card.WordCount() - 1;
    backward = true;
  }
  ZENT_ASSERT(firstWord >= 0 && firstWord < card.WordCount() && lastWord < card.WordCount());

  CCardBlockIterator at(card);
  bool forward = true;
  for (int word = firstWord; forward && word <= lastWord; ++word) {
    for (at.SetWord(word); at.IsValid(); ++at) {
      const CWordBlock& block = at.Block();
      if (reader.IsNew(block)) {
        if (word == firstWord && at.BlockIndex() == card.GetWord(word).FirstBlock()) {
          backward = false;
        } else if (!severalZones) {
          forward = false;
          break;
        } else {
          result += L"\r\n";
        }
      }
      if (reader.Ends(block)) {
        forward = false;
        break;
      }
      result += reader.Piece(at);
    }
  }

  std::vector<Zent::CUnicodeString> before;
  for (int word = firstWord - 1; backward && word >= 0; --word) {
    // The word's blocks are read in order and walked from the nearest (its
    // last) back to its first.
    struct CBlockShare {
      bool ends;
      bool opens;
      Zent::CUnicodeString piece;
    };
    std::vector<CBlockShare> blocks;
    for (at.SetWord(word); at.IsValid(); ++at)
      blocks.push_back(CBlockShare{reader.Ends(at.Block()), reader.IsNew(at.Block()), reader.Piece(at)});
    size_t first = blocks.size();
    while (backward && first > 0) {
      if (blocks[first - 1].ends) {
        backward = false;
        break;
      }
      --first;
      if (blocks[first].opens) backward = false;
    }
    // The pieces are joined once, at the end: putting each in front of the
    // text so far would copy it again for every word.
    for (size_t k = blocks.size(); k-- > first;) before.push_back(blocks[k].piece);
  }
  Zent::CUnicodeString joined;
  for (size_t k = before.size(); k-- > 0;) joined += before[k];
  result = joined + result;

  result.Trim();
  if (reader.HasLeftOut()) cleanShortTranslation(result);
  return result;
}

}  // namespace TavimoNamespace
