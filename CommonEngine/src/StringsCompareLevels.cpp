// The four-level comparison: preparation of words with the language's
// expansions, then primary, accent and case passes over the prepared words.
#include "Assert.h"
#include "StringsCompare.h"
#include "StringsCompareDetail.h"

#include <wchar.h>

#define SC_SOURCE "CommonEngine/src/StringsCompareLevels"
// Where the comparators' own checks report.
#define SC_HEADER "CommonEngine/inc/StringsCompare"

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

inline int primaryKey(const CCollation& c, unsigned int index) { return c.PrimaryKeys[index]; }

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

// A word with the language's expansions applied, prepared only as far as
// the comparison reads it: most comparisons are decided by the first
// characters. Replacements are written out and never scanned again, so
// reading the word from left to right is the same as rewriting it in place.
// Until the first replacement the prepared word is the word itself; then the
// copy goes to the stack (to the heap only for long words).
class CPreparedWord {
 public:
  enum { LocalSize = 128 };

  CPreparedWord() : m_collation(0), m_expansions(0), m_input(0), m_length(0), m_position(0), m_count(0), m_buffer(0),
                    m_first(false), m_lettersOnly(false), m_done(true) {}

  // The word as it stands (already prepared).
  void BeginAsIs(const Zent::CUnicodeString& word) {
    m_input = word.GetText();
    m_count = m_length = word.GetLength();
    m_done = true;
  }

  void Begin(const CCollation& c, const Zent::CUnicodeString& word, bool lettersOnly) {
    BeginAsIs(word);
    if (!c.Info->HasExpansions || m_length == 0) return;
    m_collation = &c;
    m_expansions = &c.Info->Expansions;
    m_lettersOnly = lettersOnly;
    m_count = m_position = 0;
    m_first = true;
    m_done = false;
  }

  // Prepares at least n characters when the word has them; gives how many are ready.
  int Ensure(int n) {
    while (m_count < n && !m_done) {
      // A character that starts no rule is taken over without a call.
      if (!m_first && m_position < m_length && m_expansions->GetFirst(static_cast<unsigned int>(m_input[m_position])) < 0) {
        put(m_input[m_position++]);
        continue;
      }
      step();
    }
    return m_count;
  }
  int Finish() { return Ensure(0x7FFFFFFF); }
  const wchar_t* Text() const { return m_buffer ? m_buffer : m_input; }
  bool Copied() const { return m_buffer != 0; }

 private:
  void step() {
    if (m_position >= m_length) {
      m_done = true;
      return;
    }
    if (m_first) {
      m_first = false;
      stepFirst();
      return;
    }
    const CUnicodeMap& map = m_collation->Info->Expansions;
    int e = findRule(map, m_input, m_length, m_position, m_lettersOnly);
    if (e < 0) {
      put(m_input[m_position++]);
      return;
    }
    replace(map.GetShortAt(e));
  }

  // The first-position rules at the start of the word.
  void stepFirst() {
    const CUnicodeMap& map = m_collation->Info->FirstExpansions;
    int e = findRule(map, m_input, m_length, 0, m_lettersOnly);
    if (e < 0) {
      put(m_input[m_position++]);
      return;
    }
    const CShortExpansion& rule = map.GetShortAt(e);
    // A capital after the sequence: the word is in capitals, so the
    // all-capitals forms of every position apply from the start instead.
    if (m_length > rule.FromLength && isUpperLetter(*m_collation, static_cast<unsigned int>(m_input[rule.FromLength])))
      return;
    replace(rule);
  }

  void put(wchar_t c) {
    if (m_buffer) m_buffer[m_count] = c;  // else the word's own character
    ++m_count;
  }

  void replace(const CShortExpansion& rule) {
    if (!m_buffer) {
      // No rule more than doubles what it replaces.
      int capacity = 2 * m_length;
      m_buffer = capacity <= LocalSize ? m_local : m_storage.GetBuffer(capacity);
      for (int k = 0; k < m_count; ++k) m_buffer[k] = m_input[k];
    }
    for (int k = 0; k < rule.ToLength; ++k) m_buffer[m_count++] = rule.To[k];
    m_position += rule.FromLength;
  }

  const CCollation* m_collation;
  const CUnicodeMap* m_expansions;
  const wchar_t* m_input;
  int m_length;
  int m_position;  // next character of the word to read
  int m_count;     // characters of the prepared word ready
  wchar_t* m_buffer;
  bool m_first;
  bool m_lettersOnly;
  bool m_done;
  Zent::CUnicodeString m_storage;
  wchar_t m_local[LocalSize];

  CPreparedWord(const CPreparedWord&);
  CPreparedWord& operator=(const CPreparedWord&);
};

int compareLevels(const CCollation& c, CPreparedWord& a, CPreparedWord& b, int level, int& position) {
  position = 0;
  for (int i = 0; a.Ensure(i + 1) > i && b.Ensure(i + 1) > i; ++i) {
    position = i;
    wchar_t x = a.Text()[i], y = b.Text()[i];
    if (x == y) continue;
    CSortSymbol sa, sb;
    resolve(c, static_cast<unsigned int>(x), sa);
    resolve(c, static_cast<unsigned int>(y), sb);
    int r = cmpNoCaseNoAccents(c, sa, sb);
    if (r) return r;
  }
  int na = a.Finish(), nb = b.Finish();
  int n = na < nb ? na : nb;
  if (n == 0) return na - nb;
  position = n;
  if (na != nb) return na - nb;
  if (level == 0) return 0;
  const wchar_t* ta = a.Text();
  const wchar_t* tb = b.Text();
  if (level == 2) return pass(c, ta, tb, n, cmpNoAccents, false);
  int r = pass(c, ta, tb, n, cmpNoCase, (c.Info->Flags & SLF_BackwardAccents) != 0);
  if (r || level == 1) return r;
  return pass(c, ta, tb, n, cmp, false);
}

void requireCollation(LANGID language, CCollation& c, const char* function, int line) {
  if (!getCollation(language, c) || !c.Index) ZENT_ASSERT_FAIL_AT(function, SC_SOURCE, line);
}

__attribute__((noinline)) bool matchesFrom(const CShortExpansion& rule, const wchar_t* text) {
  for (int k = 2; k < rule.FromLength; ++k)
    if (text[k] != rule.From[k]) return false;
  return true;
}

// The rule of the chain from e that matches the word at a position, -1
// when none. The lists' sequences are one or two characters long.
inline int matchRule(const CUnicodeMap& map, int e, const wchar_t* text, int length, int position) {
  while (e >= 0) {
    const CShortExpansion& rule = map.GetShortAt(e);
    const int n = rule.FromLength;
    const wchar_t* t = text + position;
    if (position + n <= length && t[0] == rule.From[0] &&
        (n == 1 || (t[1] == rule.From[1] && (n == 2 || matchesFrom(rule, t)))))
      return e;
    e = rule.Next;
  }
  return -1;
}

// The prepared word read one character at a time without writing it out,
// the way CPreparedWord prepares it: a replacement is handed out and never
// scanned again, so the rules only ever look at the word itself.
class CPreparedReader {
 public:
  CPreparedReader(const CQuickCollation& q, const Zent::CUnicodeString& word, int position)
      : m_quick(q), m_text(word.GetText()), m_length(word.GetLength()), m_position(position), m_pending(0),
        m_pendingCount(0), m_first(position == 0) {}

  bool Next(unsigned int& out) {
    for (;;) {
      if (m_pendingCount > 0) {
        --m_pendingCount;
        out = static_cast<unsigned int>(*m_pending++);
        return true;
      }
      if (m_position >= m_length) return false;
      const unsigned int ch = static_cast<unsigned int>(m_text[m_position]);
      const unsigned int entry = m_quick.Entry(ch);
      if (m_first) {
        m_first = false;
        const int first = takeFirst(entry);
        if (first == Replaced) continue;
        if (first == Kept) {
          ++m_position;
          out = ch;
          return true;
        }
        // Written in capitals: the rules of every position apply from the start.
      }
      int e = CQuickCollation::RuleOf(entry);
      if (e >= 0) {
        e = matchRule(*m_quick.Expansions, e, m_text, m_length, m_position);
        if (e >= 0) {
          take(m_quick.Expansions->GetShortAt(e));
          continue;
        }
      }
      ++m_position;
      out = ch;
      return true;
    }
  }

  int CountRest() {
    int n = 0;
    unsigned int ch;
    while (Next(ch)) ++n;
    return n;
  }

  // Nothing of a replacement left and past the first position: the reader
  // is then wholly described by its position in the word.
  bool Idle() const { return m_pendingCount == 0 && !m_first; }
  int Position() const { return m_position; }

 private:
  enum { Replaced, Kept, Capitals };

  // The first-position rule at the start of the word.
  int takeFirst(unsigned int entry) {
    int e = CQuickCollation::FirstRuleOf(entry);
    if (e >= 0) e = matchRule(*m_quick.FirstExpansions, e, m_text, m_length, 0);
    if (e < 0) return Kept;
    const CShortExpansion& rule = m_quick.FirstExpansions->GetShortAt(e);
    if (m_length > rule.FromLength &&
        isUpperLetter(m_quick.Collation, static_cast<unsigned int>(m_text[rule.FromLength])))
      return Capitals;
    take(rule);
    return Replaced;
  }

  void take(const CShortExpansion& rule) {
    m_pending = rule.To;
    m_pendingCount = rule.ToLength;
    m_position += rule.FromLength;
  }

  const CQuickCollation& m_quick;
  const wchar_t* m_text;
  int m_length;
  int m_position;
  const wchar_t* m_pending;
  int m_pendingCount;
  bool m_first;
};

// A character without an entry is resolved the long way.
__attribute__((noinline)) int resolvedDifference(const CQuickCollation& q, unsigned int x, unsigned int y) {
  CSortSymbol sa, sb;
  resolve(q.Collation, x, sa);
  resolve(q.Collation, y, sb);
  return cmpNoCaseNoAccents(q.Collation, sa, sb);
}

inline int quickDifference(const CQuickCollation& q, unsigned int ex, unsigned int ey, unsigned int x,
                           unsigned int y) {
  if (__builtin_expect((ex | ey) & CQuickCollation::Special, 0)) return resolvedDifference(q, x, y);
  return static_cast<int>(ex & CQuickCollation::KeyMask) - static_cast<int>(ey & CQuickCollation::KeyMask);
}

// One word has ended; what is left of the other, from its position, may
// still prepare to nothing.
__attribute__((noinline)) bool restPrimary(const CQuickCollation& q, const Zent::CUnicodeString& a, int i,
                                           const Zent::CUnicodeString& b, int j, int& result) {
  CPreparedReader ra(q, a, i), rb(q, b, j);
  result = ra.CountRest() - rb.CountRest();
  return result != 0;
}

// Where the words part (different rules at i and j, or the first position
// with different first-position steps), each is read as its prepared form
// until both are through their replacements. True when that decides the
// primary pass or the length rule (result 0: equal in both); otherwise i and
// j are where the words go on side by side.
__attribute__((noinline)) bool apart(const CQuickCollation& q, const Zent::CUnicodeString& a, int& i,
                                     const Zent::CUnicodeString& b, int& j, int& result) {
  CPreparedReader ra(q, a, i), rb(q, b, j);
  do {
    unsigned int x, y;
    const bool hx = ra.Next(x);
    const bool hy = rb.Next(y);
    if (!hx || !hy) {
      int restA = hx ? 1 + ra.CountRest() : 0;
      int restB = hy ? 1 + rb.CountRest() : 0;
      result = restA - restB;
      return true;
    }
    if (x != y) {
      int r = quickDifference(q, q.Entry(x), q.Entry(y), x, y);
      if (r) {
        result = r;
        return true;
      }
    }
  } while (!ra.Idle() || !rb.Idle());
  i = ra.Position();
  j = rb.Position();
  return false;
}

// What the preparation makes of a word at a position: a rule's replacement
// or the character itself.
struct CStep {
  const wchar_t* Text;
  int Length;
  int Consumed;
};

inline void stepAt(const CQuickCollation& q, const Zent::CUnicodeString& word, int position, unsigned int entry,
                   CStep& step) {
  int e = CQuickCollation::RuleOf(entry);
  if (e >= 0) e = matchRule(*q.Expansions, e, word.GetText(), word.GetLength(), position);
  if (e < 0) {
    step.Text = word.GetText() + position;
    step.Length = step.Consumed = 1;
    return;
  }
  const CShortExpansion& rule = q.Expansions->GetShortAt(e);
  step.Text = rule.To;
  step.Length = rule.ToLength;
  step.Consumed = rule.FromLength;
}

// The same at the start of a word; false when a capital follows the
// first-position rule that matches (the rules of every position then apply
// from the start).
inline bool stepFirst(const CQuickCollation& q, const Zent::CUnicodeString& word, unsigned int entry,
                      CStep& step) {
  int e = CQuickCollation::FirstRuleOf(entry);
  if (e >= 0) e = matchRule(*q.FirstExpansions, e, word.GetText(), word.GetLength(), 0);
  if (e < 0) {
    step.Text = word.GetText();
    step.Length = step.Consumed = 1;
    return true;
  }
  const CShortExpansion& rule = q.FirstExpansions->GetShortAt(e);
  if (word.GetLength() > rule.FromLength &&
      isUpperLetter(q.Collation, static_cast<unsigned int>(word[rule.FromLength])))
    return false;
  step.Text = rule.To;
  step.Length = rule.ToLength;
  step.Consumed = rule.FromLength;
  return true;
}

// Where the words take steps that may differ (a rule starts in one of them
// at i or j): each word's step is taken, and steps of the same length keep
// the words side by side (at their own positions); others go through
// apart(). True when that decides the primary pass or the length rule
// (result 0: equal in both).
__attribute__((noinline)) bool stepPair(const CQuickCollation& q, const Zent::CUnicodeString& a, int& i,
                                        const Zent::CUnicodeString& b, int& j, bool first, unsigned int ex,
                                        unsigned int ey, int& result) {
  CStep sa, sb;
  const bool together = first ? stepFirst(q, a, ex, sa) && stepFirst(q, b, ey, sb)
                              : (stepAt(q, a, i, ex, sa), stepAt(q, b, j, ey, sb), true);
  if (!together) return apart(q, a, i, b, j, result);
  // The prepared words go on with the two steps: a difference where both
  // have characters decides.
  const int common = sa.Length < sb.Length ? sa.Length : sb.Length;
  for (int k = 0; k < common; ++k) {
    const unsigned int sx = static_cast<unsigned int>(sa.Text[k]), sy = static_cast<unsigned int>(sb.Text[k]);
    if (sx == sy) continue;
    int r = quickDifference(q, q.Entry(sx), q.Entry(sy), sx, sy);
    if (r) {
      result = r;
      return true;
    }
  }
  if (sa.Length != sb.Length) return apart(q, a, i, b, j, result);
  i += sa.Consumed;
  j += sb.Consumed;
  return false;
}

// How many characters the rest of a word from a position after the first
// prepares to when no rule starts in it; -1 when one does.
inline int plainRest(const CQuickCollation& q, const wchar_t* text, int length, int position) {
  for (int k = position; k < length; ++k)
    if (q.Entry(static_cast<unsigned int>(text[k])) & CQuickCollation::Rule) return -1;
  return length - position;
}

// The step of a word at a position where a pair chain starts: the key it
// gives and the characters it takes.
inline void pairStep(const CQuickCollation& q, const wchar_t* text, int length, int position, unsigned int entry,
                     int& key, int& consumed) {
  key = static_cast<int>(entry & CQuickCollation::KeyMask);
  consumed = 1;
  if (!(entry & CQuickCollation::Rule) || position + 1 >= length) return;
  const CQuickCollation::CPairs& pairs = q.Pairs[CQuickCollation::RuleOf(entry)];
  const unsigned int next = static_cast<unsigned int>(text[position + 1]);
  if (next == pairs.Second[0]) {
    key = static_cast<int>(pairs.Key[0]);
    consumed = 2;
  } else if (next == pairs.Second[1]) {
    key = static_cast<int>(pairs.Key[1]);
    consumed = 2;
  }
}

// The same at the first position; false where the step needs the rules
// themselves (a chain that is not a pair chain, or the capitals case).
inline bool firstPairStep(const CQuickCollation& q, const wchar_t* text, int length, unsigned int entry, int& key,
                          int& consumed) {
  key = static_cast<int>(entry & CQuickCollation::KeyMask);
  consumed = 1;
  if (!(entry & CQuickCollation::FirstRule)) return true;
  const CQuickCollation::CPairs& pairs = q.FirstPairs[CQuickCollation::FirstRuleOf(entry)];
  if (!pairs.Only) return false;
  if (length < 2) return true;
  const unsigned int next = static_cast<unsigned int>(text[1]);
  const int k = next == pairs.Second[0] ? 0 : next == pairs.Second[1] ? 1 : -1;
  if (k < 0) return true;
  // A capital after the pair: the word is in capitals.
  if (length > 2 && (q.Entry(static_cast<unsigned int>(text[2])) & CQuickCollation::UpperLetter)) return false;
  key = static_cast<int>(pairs.Key[k]);
  consumed = 2;
  return true;
}

// The first position where a first-position rule that is not a pair rule
// starts in one of the words, or the capitals case: the steps are taken.
// 1 or 0: decided (0: the words are equal in the primary pass and the length
// rule); -1: the words go on side by side at i and j.
__attribute__((noinline)) int firstSteps(const CQuickCollation& q, const Zent::CUnicodeString& a, int& i,
                                         const Zent::CUnicodeString& b, int& j, unsigned int ex, unsigned int ey,
                                         int& result) {
  i = j = 0;
  if (stepPair(q, a, i, b, j, true, ex, ey, result)) return result != 0;
  return -1;
}

// What the full comparison's primary pass and length rule give, without
// preparing the words. False when the prepared words are equal at the
// primary level and in length: then the later levels decide. The words are
// read side by side, i in a and j in b, while the prepared words so far are
// equal and neither is inside a replacement. Where no rule starts, or only
// pair chains, the next keys are known at once; other rules take their
// steps through stepPair().
__attribute__((always_inline)) inline bool quickPrimary(const CQuickCollation& q, const Zent::CUnicodeString& a,
                                                        const Zent::CUnicodeString& b, int& result) {
  const wchar_t* ta = a.GetText();
  const wchar_t* tb = b.GetText();
  const int la = a.GetLength(), lb = b.GetLength();
  int i = 0, j = 0;
  if (la > 0 && lb > 0) {
    // position 0 takes only the first-position rules
    const unsigned int x = static_cast<unsigned int>(ta[0]), y = static_cast<unsigned int>(tb[0]);
    const unsigned int ex = q.Entry(x), ey = x == y ? ex : q.Entry(y);
    const unsigned int both = ex | ey;
    if (__builtin_expect(both & CQuickCollation::FirstRule, 0)) {
      // Where the rules that start there keep the keys and the keys
      // differ, that decides.
      if (x != y && !(both & (CQuickCollation::FirstUnstable | CQuickCollation::Special))) {
        const int r =
            static_cast<int>(ex & CQuickCollation::KeyMask) - static_cast<int>(ey & CQuickCollation::KeyMask);
        if (r) {
          result = r;
          return true;
        }
      }
      // (copies: the positions themselves stay in registers)
      int ka, kb, ni, nj;
      if (!(both & CQuickCollation::Special) && firstPairStep(q, ta, la, ex, ka, ni) &&
          firstPairStep(q, tb, lb, ey, kb, nj)) {
        if (ka != kb) {
          result = ka - kb;
          return true;
        }
      } else {
        const int decided = firstSteps(q, a, ni, b, nj, ex, ey, result);
        if (decided >= 0) return decided != 0;
      }
      i = ni;
      j = nj;
    } else {
      if (x != y) {
        const int r = quickDifference(q, ex, ey, x, y);
        if (r) {
          result = r;
          return true;
        }
      }
      i = j = 1;
    }
  }
  while (i < la && j < lb) {
    const unsigned int x = static_cast<unsigned int>(ta[i]), y = static_cast<unsigned int>(tb[j]);
    const unsigned int ex = q.Entry(x);
    unsigned int ey = ex;
    if (x == y) {
      // the same character is equal here whatever its key
      if (__builtin_expect(!(ex & CQuickCollation::Rule), 1)) {
        ++i;
        ++j;
        continue;
      }
    } else {
      ey = q.Entry(y);
      // neither starts a rule: the keys (or the long way for a special one) decide here
      if (__builtin_expect(!((ex | ey) & CQuickCollation::Rule), 1)) {
        const int r = quickDifference(q, ex, ey, x, y);
        if (r) {
          result = r;
          return true;
        }
        ++i;
        ++j;
        continue;
      }
    }
    const unsigned int both = ex | ey;
    if (!(both & (CQuickCollation::Complex | CQuickCollation::Special))) {
      // at least one of them starts a pair chain
      int ka, kb, da, db;
      pairStep(q, ta, la, i, ex, ka, da);
      pairStep(q, tb, lb, j, ey, kb, db);
      if (ka != kb) {
        result = ka - kb;
        return true;
      }
      i += da;
      j += db;
      continue;
    }
    int ni = i, nj = j;
    if (stepPair(q, a, ni, b, nj, false, ex, ey, result)) return result != 0;
    i = ni;
    j = nj;
  }
  // One word is through; what is left of the other decides the length rule.
  if (i >= la && j >= lb) {
    result = 0;
    return false;
  }
  if (i > 0 && j > 0) {
    const int rest = i < la ? plainRest(q, ta, la, i) : plainRest(q, tb, lb, j);
    if (rest >= 0) {
      result = i < la ? rest : -rest;
      return true;
    }
  }
  return restPrimary(q, a, i, b, j, result);
}

int compareNoCase(const CCollation& c, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b,
                  CPreparedWord& pa, CPreparedWord& pb) {
  int position;
  pa.Begin(c, a, false);
  pb.Begin(c, b, false);
  int r = compareLevels(c, pa, pb, 1, position);
  if (r || !c.Info->HasExpansions) return r;
  CPreparedWord la, lb;
  la.Begin(c, a, true);
  lb.Begin(c, b, true);
  return compareLevels(c, la, lb, 1, position);
}

// The comparison on the prepared words, for words that the primary pass
// does not tell apart; the case level last when asked. The same text is
// equal at every level.
// True when no rule starts anywhere in the word: it is then its own
// prepared form, letters only or not.
bool startsNoRule(const CQuickCollation& q, const Zent::CUnicodeString& word) {
  unsigned int rules = CQuickCollation::FirstRule | CQuickCollation::Rule;
  for (int k = 0; k < word.GetLength(); ++k, rules = CQuickCollation::Rule)
    if (q.Entry(static_cast<unsigned int>(word[k])) & rules) return false;
  return true;
}

__attribute__((noinline)) int laterLevels(const CCollation& c, const CQuickCollation* quick,
                                          const Zent::CUnicodeString& a, const Zent::CUnicodeString& b,
                                          bool caseLevel) {
  if (a.GetLength() == b.GetLength() && wmemcmp(a.GetText(), b.GetText(), a.GetLength()) == 0) return 0;
  if (quick && startsNoRule(*quick, a) && startsNoRule(*quick, b)) {
    // (the letters-only pass would read the same words again)
    CPreparedWord pa, pb;
    pa.BeginAsIs(a);
    pb.BeginAsIs(b);
    int position;
    int r = compareLevels(c, pa, pb, 1, position);
    if (r || !caseLevel) return r;
    return compareLevels(c, pa, pb, 3, position);
  }
  CPreparedWord pa, pb;
  int r = compareNoCase(c, a, b, pa, pb);
  if (r || !caseLevel) return r;
  int position;
  return compareLevels(c, pa, pb, 3, position);
}

int comparePrimary(const CCollation& c, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b,
                   int& position) {
  CPreparedWord pa, pb;
  pa.Begin(c, a, false);
  pb.Begin(c, b, false);
  return compareLevels(c, pa, pb, 0, position);
}

}  // namespace

Zent::CUnicodeString prepareString(const Zent::CUnicodeString& word, LANGID language, bool lettersOnly) {
  CCollation c;
  requireCollation(language, c, "prepareString", __LINE__);
  CPreparedWord p;
  p.Begin(c, word, lettersOnly);
  int n = p.Finish();
  if (!p.Copied()) return word;
  Zent::CUnicodeString result;
  result.SetString(p.Text(), n);
  return result;
}

int CompareStrings(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b, LANGID language, int level,
                   int& position) {
  CCollation c;
  requireCollation(language, c, "CompareStrings", __LINE__);
  CPreparedWord pa, pb;
  pa.BeginAsIs(a);
  pb.BeginAsIs(b);
  return compareLevels(c, pa, pb, level, position);
}

int CompareNoCase(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b, LANGID language) {
  const CQuickCollation* quick = getQuickCollation(language);
  int r;
  if (quick && quickPrimary(*quick, a, b, r)) return r;
  CCollation c;
  requireCollation(language, c, "CompareNoCase", __LINE__);
  return laterLevels(c, quick, a, b, false);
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

CAscendingCmp::CAscendingCmp(LANGID language) : m_language(language), m_quick(language) {
  ZENT_ASSERT_AT(language != 0, "CAscendingCmp", SC_HEADER, 918);
}

int CAscendingCmp::Compare(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) const {
  const CQuickCollation* quick = m_quick.Get(m_language);
  int r;
  if (quick && quickPrimary(*quick, a, b, r)) return r;
  // A heading met again (a list's step from its last name) is the same text:
  // equal at every level without fetching the tables.
  if (quick && a.GetLength() == b.GetLength() && wmemcmp(a.GetText(), b.GetText(), a.GetLength()) == 0) return 0;
  CCollation c;
  requireCollation(m_language, c, "CAscendingCmp", __LINE__);
  return laterLevels(c, quick, a, b, true);
}

CAscendingCmpNoCaseNoAccents::CAscendingCmpNoCaseNoAccents(LANGID language)
    : m_language(language), m_quick(language) {
  ZENT_ASSERT_AT(language != 0, "CAscendingCmpNoCaseNoAccents", SC_HEADER, 1030);
}

int CAscendingCmpNoCaseNoAccents::Compare(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) const {
  // The primary level is all this order has.
  const CQuickCollation* quick = m_quick.Get(m_language);
  int r;
  if (quick) return quickPrimary(*quick, a, b, r) ? r : 0;
  CCollation c;
  requireCollation(m_language, c, "CAscendingCmpNoCaseNoAccents", __LINE__);
  int position;
  return comparePrimary(c, a, b, position);
}
