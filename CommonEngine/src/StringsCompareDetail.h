// Internal structures shared by the collation sources.
#ifndef COMMONENGINE_STRINGSCOMPAREDETAIL_H
#define COMMONENGINE_STRINGSCOMPAREDETAIL_H

#include "Map.h"
#include "StringsCompare.h"

// The characters of one code page's languages with their table positions.
// The map is the index proper; the pages repeat it for the Basic
// Multilingual Plane so the comparison finds a character in two array steps.
struct CCodePageSymbolIndex {
  enum { NoIndex = 0xFFFF };
  Zent::CMap<unsigned int, unsigned short> Map;
  int FirstOldId;
  unsigned short* Pages[256];

  CCodePageSymbolIndex();
  ~CCodePageSymbolIndex();
  void SetFast(unsigned int c, unsigned short index);
  unsigned short Find(unsigned int c) const {
    if (c >= 0x10000) return NoIndex;
    const unsigned short* page = Pages[c >> 8];
    return page ? page[c & 0xFF] : static_cast<unsigned short>(NoIndex);
  }

 private:
  CCodePageSymbolIndex(const CCodePageSymbolIndex&);
  CCodePageSymbolIndex& operator=(const CCodePageSymbolIndex&);
};

// One collation language resolved for a run of lookups.
struct CCollation {
  const CSortInfo* Info;
  const CCodePageSymbolIndex* Index;
  const CSymbolInfo* const* Symbols;
  const short* PrimaryKeys;
  unsigned int Count;
  LANGID Language;

  const CSymbolInfo* Lookup(unsigned int c) const {
    unsigned short i = Index->Find(c);
    return i < Count ? Symbols[i] : 0;
  }
  wchar_t Lower(unsigned int c) const;
  wchar_t Upper(unsigned int c) const;
  wchar_t DropAccent(unsigned int c) const;
};

// False for a LANGID that is not a collation language.
bool getCollation(LANGID language, CCollation& out);

// One entry per character for the primary pass: the primary key of a
// character with a table entry, and the first rule of the chain the
// character starts in each expansion map. A character without an entry is
// resolved the long way. Built on the first comparison in the language and
// kept until the collation service stops.
struct CQuickCollation {
  enum {
    KeyMask = 0x0FFF,
    Special = 0x1000,
    // The character starts a chain elsewhere that is not a pair chain
    // (below): its step needs the rules themselves.
    Complex = 0x2000,
    // A rule of the character's chain at the first position, or elsewhere
    // (the capitals case brings that chain in there too), may make the next
    // primary key another than the character's own.
    FirstUnstable = 0x4000,
    // A capital letter (what the capitals case after a first-position rule looks for).
    UpperLetter = 0x8000,
    RuleShift = 16,         // bits 16-23: first rule of the chain elsewhere + 1, 0 when none
    FirstRuleShift = 24,    // bits 24-31: the same at the first position
    Rule = 0xFF << RuleShift,
  };
  static const unsigned int FirstRule = 0xFFu << FirstRuleShift;

  // A pair chain: one or two rules, each replacing two characters by one
  // with an entry. Where the next character is neither second character no
  // rule of it matches, and the step is the character itself.
  struct CPairs {
    bool Only;  // the chain is a pair chain
    unsigned int Second[2];
    unsigned int Key[2];  // the primary key of the replacement
  };

  CCollation Collation;
  CPairs Pairs[CUnicodeMap::MaxEntries];       // by the first rule of a chain elsewhere
  CPairs FirstPairs[CUnicodeMap::MaxEntries];  // the same at the first position
  const CUnicodeMap* FirstExpansions;
  const CUnicodeMap* Expansions;
  // High byte -> page of Keys; page 0 holds only Special, page 1 is that of
  // the characters below U+0100.
  unsigned char PageOf[256];
  unsigned int* Keys;  // 256 entries a page

  CQuickCollation() : FirstExpansions(0), Expansions(0), Keys(0) {}
  ~CQuickCollation() { delete[] Keys; }
  unsigned int Entry(unsigned int c) const {
    if (__builtin_expect(c < 0x100, 1)) return Keys[256 + c];
    return c < 0x10000 ? Keys[PageOf[c >> 8] * 256u + (c & 0xFF)] : static_cast<unsigned int>(Special);
  }
  static int RuleOf(unsigned int entry) { return static_cast<int>((entry >> RuleShift) & 0xFF) - 1; }
  static int FirstRuleOf(unsigned int entry) { return static_cast<int>(entry >> FirstRuleShift) - 1; }

 private:
  CQuickCollation(const CQuickCollation&);
  CQuickCollation& operator=(const CQuickCollation&);
};

// Null for a LANGID that is not a collation language.
const CQuickCollation* getQuickCollation(LANGID language);
// Changes whenever the tables above are destroyed.
extern unsigned int QuickCollationGeneration;

inline CQuickCollationRef::CQuickCollationRef(LANGID language)
    : m_quick(getQuickCollation(language)), m_generation(QuickCollationGeneration) {}

inline const CQuickCollation* CQuickCollationRef::Get(LANGID language) const {
  return m_quick && m_generation == QuickCollationGeneration ? m_quick : getQuickCollation(language);
}

#endif
