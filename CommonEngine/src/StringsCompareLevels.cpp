// The four-level comparison: preparation of words with the language's
// expansions, then primary, accent and case passes over the prepared words.
#include "Assert.h"
#include "StringsCompare.h"
#include "StringsCompareDetail.h"

#define SC_SOURCE "CommonEngine/src/StringsCompare"

namespace {

enum { SS_Table = 0, SS_Base = 1, SS_Other = 2 };

struct CSortSymbol {
  int State;
  unsigned int Char;
  unsigned short Index;
};

inline void resolve(const CCollation& c, unsigned int ch, CSortSymbol& s) {
  s.Char = ch;
  const CSymbolInfo* e = c.Lookup(ch);
  if (e) {
    s.State = SS_Table;
    s.Index = e->Index;
    return;
  }
  s.State = SS_Other;
  s.Index = 0;
  const CDiacriticInfo* d = findDiacritic(ch);
  if (d && d->Base != ch) {
    e = c.Lookup(d->Base);
    if (e) {
      s.State = SS_Base;
      s.Index = e->Index;
    }
  }
}

inline int weightAt(const CCollation& c, unsigned int index) { return static_cast<short>(c.Symbols[index]->Weight); }

inline int primaryKey(const CCollation& c, unsigned int index) {
  return weightAt(c, c.Symbols[c.Symbols[index]->BaseIndex]->LowerIndex);
}

inline int isUpper(const CCollation& c, unsigned int ch) { return static_cast<unsigned int>(c.Upper(ch)) == ch ? 1 : 0; }

int cmpNoCaseNoAccents(const CCollation& c, const CSortSymbol& a, const CSortSymbol& b) {
  bool aIn = a.State != SS_Other, bIn = b.State != SS_Other;
  if (aIn && bIn) return primaryKey(c, a.Index) - primaryKey(c, b.Index);
  if (!aIn && !bIn)
    return static_cast<int>(c.Upper(c.DropAccent(a.Char))) - static_cast<int>(c.Upper(c.DropAccent(b.Char)));
  return aIn ? -1 : 1;
}

int cmpNoCase(const CCollation& c, const CSortSymbol& a, const CSortSymbol& b) {
  if (a.State == SS_Other && b.State == SS_Other)
    return static_cast<int>(c.Upper(a.Char)) - static_cast<int>(c.Upper(b.Char));
  if (a.State == SS_Other || b.State == SS_Other) {
    ZENT_ASSERT_FAIL_AT("cmpNoCase", SC_SOURCE, __LINE__);
    return 0;
  }
  if (a.State == SS_Base && b.State == SS_Base) {
    int d = static_cast<int>(getFirstDiacriticSign(a.Char)) - static_cast<int>(getFirstDiacriticSign(b.Char));
    if (d) return d;
    return static_cast<int>(getSecondDiacriticSign(a.Char)) - static_cast<int>(getSecondDiacriticSign(b.Char));
  }
  int d = weightAt(c, c.Symbols[a.Index]->LowerIndex) - weightAt(c, c.Symbols[b.Index]->LowerIndex);
  if (d || a.State == b.State) return d;
  return a.State == SS_Table ? -1 : 1;
}

int cmpNoAccents(const CCollation& c, const CSortSymbol& a, const CSortSymbol& b) {
  if (a.State == SS_Other && b.State == SS_Other) return isUpper(c, b.Char) - isUpper(c, a.Char);
  if (a.State == SS_Other || b.State == SS_Other) {
    ZENT_ASSERT_FAIL_AT("cmpNoAccents", SC_SOURCE, __LINE__);
    return 0;
  }
  return weightAt(c, c.Symbols[a.Index]->BaseIndex) - weightAt(c, c.Symbols[b.Index]->BaseIndex);
}

int cmp(const CCollation& c, const CSortSymbol& a, const CSortSymbol& b) {
  if (a.State == SS_Other && b.State == SS_Other) {
    int ua = isUpper(c, a.Char), ub = isUpper(c, b.Char);
    if (ua != ub) return ub - ua;
    return static_cast<int>(a.Char) - static_cast<int>(b.Char);
  }
  if (a.State == SS_Other || b.State == SS_Other) {
    ZENT_ASSERT_FAIL_AT("cmp", SC_SOURCE, __LINE__);
    return 0;
  }
  return weightAt(c, a.Index) - weightAt(c, b.Index);
}

typedef int (*CSymbolCompare)(const CCollation&, const CSortSymbol&, const CSortSymbol&);

int pass(const CCollation& c, const wchar_t* a, const wchar_t* b, int n, CSymbolCompare compare, bool backward) {
  for (int k = 0; k < n; ++k) {
    int i = backward ? n - 1 - k : k;
    if (a[i] == b[i]) continue;
    CSortSymbol sa, sb;
    resolve(c, static_cast<unsigned int>(a[i]), sa);
    resolve(c, static_cast<unsigned int>(b[i]), sb);
    int r = compare(c, sa, sb);
    if (r) return r;
  }
  return 0;
}

int compareLevels(const CCollation& c, const wchar_t* a, int na, const wchar_t* b, int nb, int level,
                  int& position) {
  position = 0;
  int n = na < nb ? na : nb;
  if (n == 0) return na - nb;
  for (int i = 0; i < n; ++i) {
    position = i;
    if (a[i] == b[i]) continue;
    CSortSymbol sa, sb;
    resolve(c, static_cast<unsigned int>(a[i]), sa);
    resolve(c, static_cast<unsigned int>(b[i]), sb);
    int r = cmpNoCaseNoAccents(c, sa, sb);
    if (r) return r;
  }
  position = n;
  if (na != nb) return na - nb;
  if (level == 0) return 0;
  if (level == 2) return pass(c, a, b, n, cmpNoAccents, false);
  int r = pass(c, a, b, n, cmpNoCase, (c.Info->Flags & SLF_BackwardAccents) != 0);
  if (r || level == 1) return r;
  return pass(c, a, b, n, cmp, false);
}

// A word as the comparison sees it: the caller's text, or a rewritten copy
// when the language's expansions change it. Short copies stay on the stack.
struct CPrepared {
  enum { LocalSize = 128 };
  const wchar_t* Text;
  int Length;
  bool Copied;
  Zent::CUnicodeString Storage;
  wchar_t Local[LocalSize];
};

int matchChain(const CUnicodeMap& map, int e, const wchar_t* text, int length, int position, bool lettersOnly) {
  while (e != -1) {
    const CShortExpansion& rule = map.GetShortAt(e);
    if ((!lettersOnly || rule.Kind == EK_Letter) && position + rule.FromLength <= length) {
      int k = 0;
      while (k < rule.FromLength && text[position + k] == rule.From[k]) ++k;
      if (k == rule.FromLength) return e;
    }
    e = rule.Next;
  }
  return -1;
}

// Most characters start no rule: that answer takes two array steps.
inline int findRule(const CUnicodeMap& map, const wchar_t* text, int length, int position, bool lettersOnly) {
  int e = map.GetFirst(static_cast<unsigned int>(text[position]));
  return e < 0 ? -1 : matchChain(map, e, text, length, position, lettersOnly);
}

bool isUpperLetter(const CCollation& c, unsigned int ch) {
  const CSymbolInfo* s = c.Lookup(ch);
  return s && s->UpperIndex == s->Index && s->Index != s->LowerIndex;
}

// The copy is made at the first replacement; words that no rule changes are
// compared in place. Short copies stay on the stack.
class CPreparedWriter {
 public:
  CPreparedWriter(CPrepared& out, const wchar_t* text, int length) : m_out(out), m_text(text), m_length(length) {}
  bool Started() const { return m_buffer != 0; }
  // Starts the copy with the unchanged characters before position.
  void Start(int position) {
    // No rule more than doubles what it replaces.
    int capacity = 2 * m_length;
    m_buffer = capacity <= CPrepared::LocalSize ? m_out.Local : m_out.Storage.GetBuffer(capacity);
    for (int k = 0; k < position; ++k) m_buffer[k] = m_text[k];
    m_count = position;
  }
  void Put(wchar_t c) { m_buffer[m_count++] = c; }
  void Put(const CShortExpansion& rule) {
    for (int k = 0; k < rule.ToLength; ++k) m_buffer[m_count++] = rule.To[k];
  }
  void Finish() {
    if (!m_buffer) return;
    if (m_buffer != m_out.Local) m_out.Storage.SetLength(m_count);
    m_out.Text = m_buffer;
    m_out.Length = m_count;
    m_out.Copied = true;
  }

 private:
  CPrepared& m_out;
  const wchar_t* m_text;
  int m_length;
  wchar_t* m_buffer = 0;
  int m_count = 0;
};

// The first-position rules at the start of the word; gives the position from
// which the rules of every position continue.
int applyFirstExpansions(const CCollation& c, const wchar_t* text, int length, bool lettersOnly,
                         CPreparedWriter& writer) {
  if (length == 0) return 0;
  const CUnicodeMap& map = c.Info->FirstExpansions;
  int e = findRule(map, text, length, 0, lettersOnly);
  if (e < 0) return 1;
  const CShortExpansion& rule = map.GetShortAt(e);
  // A capital after the sequence: the word is in capitals, so the
  // all-capitals forms apply from the start instead.
  if (length > rule.FromLength && isUpperLetter(c, static_cast<unsigned int>(text[rule.FromLength]))) return 0;
  writer.Start(0);
  writer.Put(rule);
  return rule.FromLength;
}

// Replacements are written out and never scanned again, so reading the
// original word from left to right is the same as rewriting it in place.
void applyExpansions(const CCollation& c, int start, const wchar_t* text, int length, bool lettersOnly,
                     CPreparedWriter& writer) {
  const CUnicodeMap& map = c.Info->Expansions;
  for (int i = start; i < length;) {
    int e = findRule(map, text, length, i, lettersOnly);
    if (e < 0) {
      if (writer.Started()) writer.Put(text[i]);
      ++i;
      continue;
    }
    const CShortExpansion& rule = map.GetShortAt(e);
    if (!writer.Started()) writer.Start(i);
    writer.Put(rule);
    i += rule.FromLength;
  }
}

void prepare(const CCollation& c, const Zent::CUnicodeString& word, bool lettersOnly, CPrepared& out) {
  const wchar_t* text = word.GetText();
  int length = word.GetLength();
  out.Text = text;
  out.Length = length;
  out.Copied = false;
  if (!c.Info->HasExpansions) return;
  CPreparedWriter writer(out, text, length);
  int start = applyFirstExpansions(c, text, length, lettersOnly, writer);
  applyExpansions(c, start, text, length, lettersOnly, writer);
  writer.Finish();
}

void requireCollation(LANGID language, CCollation& c, const char* function, int line) {
  if (!getCollation(language, c) || !c.Index) ZENT_ASSERT_FAIL_AT(function, SC_SOURCE, line);
}

int compareNoCase(const CCollation& c, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b,
                  CPrepared& pa, CPrepared& pb) {
  int position;
  prepare(c, a, false, pa);
  prepare(c, b, false, pb);
  int r = compareLevels(c, pa.Text, pa.Length, pb.Text, pb.Length, 1, position);
  if (r || !c.Info->HasExpansions) return r;
  CPrepared la, lb;
  prepare(c, a, true, la);
  prepare(c, b, true, lb);
  return compareLevels(c, la.Text, la.Length, lb.Text, lb.Length, 1, position);
}

int comparePrimary(const CCollation& c, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b,
                   int& position) {
  CPrepared pa, pb;
  prepare(c, a, false, pa);
  prepare(c, b, false, pb);
  return compareLevels(c, pa.Text, pa.Length, pb.Text, pb.Length, 0, position);
}

}  // namespace

Zent::CUnicodeString prepareString(const Zent::CUnicodeString& word, LANGID language, bool lettersOnly) {
  CCollation c;
  requireCollation(language, c, "prepareString", __LINE__);
  CPrepared p;
  prepare(c, word, lettersOnly, p);
  if (!p.Copied) return word;
  Zent::CUnicodeString result;
  result.SetString(p.Text, p.Length);
  return result;
}

int CompareStrings(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b, LANGID language, int level,
                   int& position) {
  CCollation c;
  requireCollation(language, c, "CompareStrings", __LINE__);
  return compareLevels(c, a.GetText(), a.GetLength(), b.GetText(), b.GetLength(), level, position);
}

int CompareNoCase(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b, LANGID language) {
  CCollation c;
  requireCollation(language, c, "CompareNoCase", __LINE__);
  CPrepared pa, pb;
  return compareNoCase(c, a, b, pa, pb);
}

int GetCommonPrefixLengthNoCaseNoAccents(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b,
                                         LANGID language) {
  CCollation c;
  requireCollation(language, c, "GetCommonPrefixLengthNoCaseNoAccents", __LINE__);
  int position;
  comparePrimary(c, a, b, position);
  return position;
}

wchar_t GetFirstUpperSymbol(const Zent::CUnicodeString& word, LANGID language) {
  ZENT_ASSERT_AT(!word.IsEmpty(), "GetFirstUpperSymbol", SC_SOURCE, __LINE__);
  Zent::CUnicodeString prepared = prepareString(MakeUpperByLanguage(DropAccents(word, language), language), language, false);
  return prepared[0];
}

CAscendingCmp::CAscendingCmp(LANGID language) : m_language(language) {
  ZENT_ASSERT_AT(language != 0, "CAscendingCmp", SC_SOURCE, __LINE__);
}

int CAscendingCmp::Compare(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) const {
  CCollation c;
  requireCollation(m_language, c, "CAscendingCmp", __LINE__);
  CPrepared pa, pb;
  int r = compareNoCase(c, a, b, pa, pb);
  if (r) return r;
  int position;
  return compareLevels(c, pa.Text, pa.Length, pb.Text, pb.Length, 3, position);
}

CAscendingCmpNoCaseNoAccents::CAscendingCmpNoCaseNoAccents(LANGID language) : m_language(language) {
  ZENT_ASSERT_AT(language != 0, "CAscendingCmpNoCaseNoAccents", SC_SOURCE, __LINE__);
}

int CAscendingCmpNoCaseNoAccents::Compare(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) const {
  CCollation c;
  requireCollation(m_language, c, "CAscendingCmpNoCaseNoAccents", __LINE__);
  int position;
  return comparePrimary(c, a, b, position);
}
