/*
 * Builds three bit tables of letter triples (word start, word end, inside) from a language's
 * dictionary sections and inflexion classes, then hands the triples to the receiver. The
 * constructor numbers the letters and picks the elision and compounding rules by language.
 * Generate first gathers the opening letters of each class's inflexions, because stems are joined
 * to them as the stem sections are walked. Those walks also fill letter and bigram sets, so the
 * hyphen, elision and compound joints can be made only afterwards. Clean-up comes after all
 * additions and before reporting.
 */
#include "TrigrammGenerator.h"

#include <cstring>

#include "DictionaryWalk.h"
#include "Exception.h"
#include "LanguageData.h"
#include "Languages.h"
#include "ModelClasses.h"
#include "Unicode.h"
#include "WordFormsMessages.h"

namespace Morphology {

namespace {

// A match turns on m_compound, which lets the end of one stem meet the start of another with
// nothing between them.
const char* const compoundLanguages[] = {"English",  "Dutch",           "Danish",           "Swedish", "Finnish",
                                         "NorwegianBokmal", "NorwegianNynorsk", "Estonian", "DutchBelgian"};

struct CElisionRow {
  const char* language;
  const char* elidable;  // letter-notation names
  // Only the last letter of a prefix is kept, and whether it is the whole prefix: "qu" gives u,
  // while "d" gives d in both prefix sets.
  const char* prefixes;
};

const CElisionRow elisionRows[] = {
    {"French", "a a` a^ e e` e/ e^ e: i i^ i: o o^ u u` u^ y h oe", "d j l m n qu s t"},
    {"Italian", "a a` e e` e/ i i` o o/ o` u u` y h", "c ch d ev gl l ll m n nd nz on os ov st t zz un v"},
    {"Catalan", "a a` e e` i i: i/ o` u u/ u: y h l m n o s t", "d l m n s t"},
};

// The sets are 128 bits in four words: index 37 is bit 5 of word 1. A negative index must be
// filtered out before the call.
inline void setBit(unsigned int* bits, int i) { bits[i >> 5] |= 1u << (i & 31); }
inline bool hasBit(const unsigned int* bits, int i) { return (bits[i >> 5] >> (i & 31) & 1) != 0; }

// Calls f for each blank-separated word of text.
template <class F>
void forEachWord(const char* text, F f) {
  while (*text) {
    while (*text == ' ') ++text;
    const char* end = text;
    while (*end && *end != ' ') ++end;
    // Trailing blanks leave an empty span here, which is not reported; the outer loop then stops
    // at the terminator.
    if (end > text) f(text, static_cast<int>(end - text));
    text = end;
  }
}

bool isLanguage(LANGID language, const char* name) { return LangInfo::GetId(name) == language; }

// Every entry of a section, as the record of its leaf.
template <class F>
struct CEntryAction : CUnfilteredAction {
  explicit CEntryAction(F f) : visit(f) {}
  void operator()(const CDictionaryLeaf& leaf) {
    // The record is a temporary, so a visitor must not keep a reference to it after returning.
    visit(CPrefixSearchResult(&leaf.part, leaf.position, leaf.word, leaf.data, leaf.block));
  }
  F visit;
};

template <class F>
void forEachEntry(const CDictionaryPart& part, const CMorphologicalLanguageModel* model, F visit) {
  CEntryAction<F> action(visit);
  CRecursiveDictionaryIterator<CEntryAction<F> >::Process(part, model, action);
}

}  // namespace

// The symbol map.

CTrigrammSymbolMap::CTrigrammSymbolMap() : m_index(new BYTE[65536]), m_count(0) {
  // Indices stop at 127, so the byte 0xFF cannot be mistaken for one.
  std::memset(m_index, Absent, 65536);
  std::memset(m_symbols, 0, sizeof m_symbols);
}

CTrigrammSymbolMap::~CTrigrammSymbolMap() { delete[] m_index; }

bool CTrigrammSymbolMap::Build(const Zent::CUnicodeSet& alphabet, LANGID language) {
  // Letters are collected in a set first, so that capitals and small letters merge and the indices
  // can be given out in ascending symbol order.
  Zent::CUnicodeSet lower;
  auto add = [&](wchar_t c) {
    wchar_t l = ConvertToLowerCase(c, language, CaseModeInside);
    // A wide character may be larger than 16 bits, but m_index has entries for 16-bit symbols
    // only.
    if (l != 0 && static_cast<DWORD>(l) <= 0xFFFF) lower.Include(l);
  };
  for (int p = 0; p < Zent::CUnicodeSet::PageCount; ++p) {
    const unsigned int* page = alphabet.GetPage(p);
    if (!page) continue;
    for (int w = 0; w < Zent::CUnicodeSet::PageWords; ++w) {
      // Each round takes the lowest set bit and clears it. Page 1, word 2, bit 3 is symbol 1024 +
      // 64 + 3 = 1091.
      for (unsigned int bits = page[w]; bits; bits &= bits - 1) {
        add(static_cast<wchar_t>(p * 1024 + w * 32 + __builtin_ctz(bits)));
      }
    }
  }
  add(L'-');
  add(L'\'');
  std::memset(m_index, Absent, 65536);
  // Index 0 is taken by symbol 0 before any letter, so 127 places remain and a zero index can
  // stand for "no letter" elsewhere.
  m_count = 1;
  m_symbols[0] = 0;
  m_index[0] = 0;
  for (DWORD c = 1; c <= 0xFFFF; ++c) {
    if (!lower.Has(static_cast<wchar_t>(c))) continue;
    // On this return the map is only partly filled; the generator's constructor raises an error
    // instead of using it.
    if (m_count == TrigrammSymbolCount) return false;
    m_symbols[m_count] = static_cast<WORD>(c);
    m_index[c] = static_cast<BYTE>(m_count);
    ++m_count;
  }
  return true;
}

// The tables.

CTrigrammTable::CTrigrammTable() : m_bits(new unsigned int[128 * 128 * 4]) {
  std::memset(m_bits, 0, 128 * 128 * 4 * sizeof(unsigned int));
}

CTrigrammTable::~CTrigrammTable() { delete[] m_bits; }

void CTrigrammTable::CleanUp(int first, int second) {
  for (int a = 0; a < 128; ++a) {
    for (int b = 0; b < 128; ++b) {
      unsigned int* row = m_bits + (a * 128 + b) * 4;
      bool adjacent = (a == first && b == second) || (a == second && b == first);
      // The whole row goes when the first two places already decide it; otherwise only the bits
      // for the third symbol need clearing.
      if (a == 0 || b == 0 || adjacent) {
        std::memset(row, 0, 4 * sizeof(unsigned int));
        continue;
      }
      row[0] &= ~1u;
      if (b == first) row[second >> 5] &= ~(1u << (second & 31));
      if (b == second) row[first >> 5] &= ~(1u << (first & 31));
    }
  }
}

// The generator.

CTrigrammGenerator::CTrigrammGenerator(CLanguageData& processor, ITrigramReceiver* receiver)
    : m_processor(processor),
      m_receiver(receiver),
      m_hasHyphen(false),
      m_elision(false),
      m_compound(false),
      m_simpleClassCount(0),
      m_boundary(-1),
      m_apostrophe(-1) {
  LANGID language = processor.GetLanguageId();
  if (!m_map.Build(LangInfo::GetAlphabet(language), language)) {
    Zent::RaiseCheckError(ERR_LANGUAGE_TRIGRAMMS_NOT_SUPPORTED);
  }
  // The hyphen's index doubles as the word edge in m_inner, so "ing" at the end of a word also
  // yields n, g, hyphen. The lookup uses the same lower-casing as Build.
  m_boundary = m_map.Index(static_cast<DWORD>(ConvertToLowerCase(L'-', language, CaseModeInside)));
  m_apostrophe = m_map.Index(static_cast<DWORD>(ConvertToLowerCase(L'\'', language, CaseModeInside)));
  std::memset(m_stemFinalBigrams, 0, sizeof m_stemFinalBigrams);
  std::memset(m_stemInitialBigrams, 0, sizeof m_stemInitialBigrams);
  std::memset(m_wordFinal, 0, sizeof m_wordFinal);
  std::memset(m_stemInitial, 0, sizeof m_stemInitial);
  std::memset(m_stemFinal, 0, sizeof m_stemFinal);
  std::memset(m_oneLetterPrefixes, 0, sizeof m_oneLetterPrefixes);
  std::memset(m_prefixFinal, 0, sizeof m_prefixFinal);
  std::memset(m_elidable, 0, sizeof m_elidable);
  // Must follow the clearing of the sets and the lookup of m_boundary, since it sets bits in the
  // former and reads the latter.
  initCompositesFlags();
}

CTrigrammGenerator::~CTrigrammGenerator() {}

void CTrigrammGenerator::initCompositesFlags() {
  LANGID language = m_processor.GetLanguageId();
  m_hasHyphen = m_boundary >= 0;
  for (const char* name : compoundLanguages) {
    if (isLanguage(language, name)) m_compound = true;
  }
  for (const CElisionRow& row : elisionRows) {
    if (!isLanguage(language, row.language)) continue;
    m_elision = true;
    forEachWord(row.elidable, [&](const char* word, int length) {
      char name[8] = {0};
      // At most 7 characters are copied into the zeroed 8, which keeps the name terminated.
      std::memcpy(name, word, length < 7 ? length : 7);
      DWORD code = GetSymbol(name);
      ZENT_ASSERT(code != 0);
      // A letter the language's alphabet does not have cannot follow an
      // elided prefix in its words.
      int index = m_map.Index(code);
      if (index > 0) setBit(m_elidable, index);
    });
    forEachWord(row.prefixes, [&](const char* word, int length) {
      int last = m_map.Index(static_cast<DWORD>(ConvertToLowerCase(static_cast<wchar_t>(word[length - 1]), language,
                                                                    CaseModeInside)));
      // Skips both a letter missing from the map (-1) and index 0.
      if (last <= 0) return;
      setBit(m_prefixFinal, last);
      if (length == 1) setBit(m_oneLetterPrefixes, last);
    });
  }
}

void CTrigrammGenerator::buildInflexionsPrefixes() {
  const CMorphologicalLanguageModel* model = m_processor.GetModel();
  // Without a model m_classes stays empty, and addStemEntry falls back to a class with no
  // inflexions.
  if (!model) return;
  int inflexionCount = model->Storage(SectionInflexions).GetCount();
  Zent::CArray<CPrefix> records;
  records.SetSize(inflexionCount);
  for (int i = 0; i < inflexionCount; ++i) {
    int length = model->GetInflexionLength(static_cast<DWORD>(i));
    const WORD* text = model->GetInflexionText(static_cast<DWORD>(i));
    CPrefix& r = records[i];
    r.a = 0;
    r.b = 0;
    // Short means that a and b hold the whole inflexion, so the word's end is known at the joint.
    // "ing" is kept as i, n and not short.
    r.isShort = length <= 2;
    if (length >= 1) {
      int a = m_map.Index(text[0]);
      ZENT_ASSERT(a >= 0);
      r.a = static_cast<WORD>(a);
    }
    if (length >= 2) {
      int b = m_map.Index(text[1]);
      ZENT_ASSERT(b >= 0);
      r.b = static_cast<WORD>(b);
    }
  }
  m_simpleClassCount = model->Storage(SectionGClasses).GetCount();
  int complexCount = model->Storage(SectionStemLists).GetCount();
  // Simple classes come first and stem lists after them. With 5 simple classes, id 0x8002 is entry
  // 7.
  m_classes.SetSize(m_simpleClassCount + complexCount);
  Zent::CArray<CInflexionReference> inflexions;
  for (int number = 0; number < m_simpleClassCount + complexCount; ++number) {
    DWORD id = number < m_simpleClassCount ? static_cast<DWORD>(number)
                                           : 0x8000u + static_cast<DWORD>(number - m_simpleClassCount);
    CClassPrefixes& cls = m_classes[number];
    cls.emptyInflexion = false;
    CStemGClassesList(*model, id).GetInflexions(inflexions);
    for (int i = 0; i < inflexions.GetSize(); ++i) {
      DWORD inflexion = inflexions[i].id & 0x7FFFFFFF;
      if (inflexion == InvalidInflexionId) continue;
      if (inflexion == 0) {
        // The bare stem is then a word itself, and processStem also records its last letters as a
        // word end.
        cls.emptyInflexion = true;
        continue;
      }
      if ((inflexion & 0x70000000) == 0x70000000) inflexion &= ~0x70000000u;
      ZENT_ASSERT(inflexion < static_cast<DWORD>(inflexionCount));
      const CPrefix& r = records[static_cast<int>(inflexion)];
      // Kept sorted and distinct.
      int at = 0;
      bool present = false;
      for (; at < cls.prefixes.GetSize(); ++at) {
        const CPrefix& p = cls.prefixes[at];
        // Inflexions that agree in both letters and in shortness share one record: "ing" and "ink"
        // merge, but "in" stays apart because it is short.
        if (p.a == r.a && p.b == r.b && p.isShort == r.isShort) present = true;
        if (present || p.a > r.a || (p.a == r.a && (p.b > r.b || (p.b == r.b && p.isShort > r.isShort)))) break;
      }
      if (!present) cls.prefixes.InsertAt(at, r);
    }
  }
}

int CTrigrammGenerator::classNumber(DWORD gClassId, const CDictionaryPart* part) const {
  DWORD id = gClassId & 0xFFFF;
  int number;
  // With both top bits set only the low 14 bits count, so 0xC002 and 0x8002 name the same stem
  // list.
  if ((id & 0xC000) == 0xC000) number = m_simpleClassCount + static_cast<int>(id & 0x3FFF);
  else if (id & 0x8000) number = m_simpleClassCount + static_cast<int>(id & 0x7FFF);
  else number = static_cast<int>(id);
  // A plain id past the simple classes could otherwise pass the size check below and pick a stem
  // list's entry.
  if ((id & 0x8000) == 0 && number >= m_simpleClassCount) part->Refuse();
  if (number >= m_classes.GetSize()) part->Refuse();
  return number;
}

void CTrigrammGenerator::indices(const CPrefixSearchResult& entry, const CDictionaryPart* part,
                                 Zent::CArray<int>& out) const {
  const CGString& text = entry.GetText();
  out.SetSize(text.GetLength());
  for (int i = 0; i < text.GetLength(); ++i) {
    int index = m_map.Index(text[i]);
    // A symbol the language does not write: the section is damaged.
    if (index < 0) part->Refuse();
    out[i] = index;
  }
}

void CTrigrammGenerator::addInflexion(const CPrefixSearchResult& entry, const CDictionaryPart* part) {
  Zent::CArray<int> w;
  indices(entry, part, w);
  int n = w.GetSize();
  // Covers triples lying wholly within the inflexion; those that reach back into the stem are made
  // by processStem.
  for (int i = 0; i + 2 < n; ++i) m_inner.Add(w[i], w[i + 1], w[i + 2]);
  if (n >= 3) m_final.Add(w[n - 3], w[n - 2], w[n - 1]);
  if (n >= 1) setBit(m_wordFinal, w[n - 1]);
  if (n >= 2) m_inner.Add(w[n - 2], w[n - 1], m_boundary);
}

void CTrigrammGenerator::processStem(const int* s, int n, const CClassPrefixes& cls) {
  bool e = cls.emptyInflexion;
  // An empty stem adds nothing, which also makes s[0] and s[n - 1] valid below.
  if (n < 1) return;
  setBit(m_stemInitial, s[0]);
  if (e) setBit(m_wordFinal, s[n - 1]);
  // The bigram sets and m_stemFinal, which feed the compound joints, take only stems of three
  // letters or more; m_stemInitial takes every non-empty one.
  if (n >= 3) {
    m_initial.Add(s[0], s[1], s[2]);
    if (e) m_final.Add(s[n - 3], s[n - 2], s[n - 1]);
    setBit(m_stemFinalBigrams + 4 * s[n - 2], s[n - 1]);
    setBit(m_stemFinal, s[n - 1]);
    setBit(m_stemInitialBigrams + 4 * s[0], s[1]);
  }
  if (n >= 2) {
    m_inner.Add(m_boundary, s[0], s[1]);
    if (e) m_inner.Add(s[n - 2], s[n - 1], m_boundary);
  }
  for (int p = 0; p < cls.prefixes.GetSize(); ++p) {
    const CPrefix& r = cls.prefixes[p];
    if (r.a == 0) continue;
    // Holds up to two letters from each side of the joint. "walk" with "ed" gives l, k, e, d:
    // inner triples lke and ked, and, as "ed" is short, final ked and the edge triple e, d,
    // hyphen.
    int j[4];
    int m = 0;
    if (n >= 2) j[m++] = s[n - 2];
    j[m++] = s[n - 1];
    j[m++] = r.a;
    if (r.b != 0) j[m++] = r.b;
    for (int i = 0; i + 2 < m; ++i) m_inner.Add(j[i], j[i + 1], j[i + 2]);
    // A stem this short cannot fill an initial triple alone, so the inflexion completes it: "go"
    // with "es" gives initial goe.
    if (n < 3) {
      if (m >= 3) m_initial.Add(j[0], j[1], j[2]);
      if (m >= 2) m_inner.Add(m_boundary, j[0], j[1]);
    }
    if (r.isShort) {
      if (m >= 3) m_final.Add(j[m - 3], j[m - 2], j[m - 1]);
      if (m >= 2) m_inner.Add(j[m - 2], j[m - 1], m_boundary);
    }
  }
}

void CTrigrammGenerator::addStemEntry(const CPrefixSearchResult& entry, const CDictionaryPart* part) {
  Zent::CArray<int> s;
  indices(entry, part, s);
  bool processed = false;
  for (int v = 0; v < entry.GetStemCount(); ++v) {
    CStem stem = entry.GetStem(v);
    const CStemAttributes& attributes = stem.GetAttributes();
    // Stems written in lower case or with a first capital only.
    if (attributes.recordForm > 1) continue;
    // Used when there is no model: no inflexions and no empty one, so the stem is not taken as a
    // word end.
    static const CClassPrefixes none = {Zent::CArray<CPrefix>(), false};
    const CClassPrefixes& cls =
        m_classes.GetSize() ? m_classes[classNumber(attributes.gClass, part)] : none;
    processStem(s.GetData(), s.GetSize(), cls);
    processed = true;
  }
  if (!processed) return;
  // The stem's own triples do not depend on the class, so they are added once for the entry,
  // provided at least one of its stems passed the form check.
  for (int i = 0; i + 2 < s.GetSize(); ++i) m_inner.Add(s[i], s[i + 1], s[i + 2]);
}

void CTrigrammGenerator::report(const CTrigrammTable& table, int kind) {
  // The fourth place stays 0 as terminator. The buffer is overwritten for the next triple.
  wchar_t trigram[4] = {0, 0, 0, 0};
  for (int a = 0; a < m_map.GetCount(); ++a) {
    for (int b = 0; b < m_map.GetCount(); ++b) {
      for (int c = 0; c < m_map.GetCount(); ++c) {
        if (!table.Has(a, b, c)) continue;
        trigram[0] = m_map.Symbol(a);
        trigram[1] = m_map.Symbol(b);
        trigram[2] = m_map.Symbol(c);
        m_receiver->AddTrigramm(kind, trigram);
      }
    }
  }
}

void CTrigrammGenerator::Generate() {
  buildInflexionsPrefixes();
  const CMorphologicalLanguageModel* model = m_processor.GetModel();
  if (const CDictionaryPart* inflexions = m_processor.GetPart(DT_DirectInflexions)) {
    forEachEntry(*inflexions, model, [&](const CPrefixSearchResult& entry) { addInflexion(entry, inflexions); });
  }
  const DictionaryKind stemSections[] = {DT_Core1, DT_Core2, DT_Periphery};
  for (DictionaryKind kind : stemSections) {
    const CDictionaryPart* part = m_processor.GetPart(kind);
    if (part) forEachEntry(*part, model, [&](const CPrefixSearchResult& entry) { addStemEntry(entry, part); });
  }
  int count = m_map.GetCount();
  if (m_hasHyphen) {
    // Any letter that can end a word may stand before a hyphen and any that can begin a stem after
    // it; starting at 1 leaves out symbol 0.
    for (int x = 1; x < count; ++x) {
      if (!hasBit(m_wordFinal, x)) continue;
      for (int y = 1; y < count; ++y) {
        if (hasBit(m_stemInitial, y)) m_inner.Add(x, m_boundary, y);
      }
    }
  }
  if (m_elision && m_apostrophe >= 0) {
    for (int y = 1; y < count; ++y) {
      if (!hasBit(m_elidable, y)) continue;
      for (int x = 1; x < count; ++x) {
        if (hasBit(m_prefixFinal, x)) m_inner.Add(x, m_apostrophe, y);
        // Only a one-letter prefix puts the apostrophe second in the word. French "l'homme" gives
        // l'h as initial and inner, while "qu'il" gives u'i as inner only.
        if (hasBit(m_oneLetterPrefixes, x)) m_initial.Add(x, m_apostrophe, y);
      }
      for (int b = 0; b < count; ++b) {
        if (hasBit(m_stemInitialBigrams + 4 * y, b)) m_inner.Add(m_apostrophe, y, b);
      }
    }
  }
  if (m_compound) {
    for (int a = 0; a < count; ++a) {
      for (int b = 0; b < count; ++b) {
        bool initial = hasBit(m_stemInitialBigrams + 4 * a, b);
        bool final = hasBit(m_stemFinalBigrams + 4 * a, b);
        if (!initial && !final) continue;
        for (int x = 0; x < count; ++x) {
          // Triples across a joint take one letter from one side and two from the other: "work"
          // and "shop" give ksh here and rks on the next line.
          if (initial && hasBit(m_stemFinal, x)) m_inner.Add(x, a, b);
          if (final && hasBit(m_stemInitial, x)) m_inner.Add(a, b, x);
        }
      }
    }
  }
  int apostrophe = m_apostrophe >= 0 ? m_apostrophe : 0;
  // The joints above can put a hyphen beside an apostrophe, so this has to wait until every triple
  // has been added.
  m_initial.CleanUp(m_boundary, apostrophe);
  m_final.CleanUp(m_boundary, apostrophe);
  m_inner.CleanUp(m_boundary, apostrophe);
  report(m_initial, TrigrammInitial);
  report(m_final, TrigrammFinal);
  report(m_inner, TrigrammInner);
}

}  // namespace Morphology
