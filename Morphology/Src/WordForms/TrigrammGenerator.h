// The letter trigrams of a language, derived from its dictionaries and
// model: those that begin words, those that end them and those inside them
// (the word's edges written as the boundary symbol), reported to a receiver.
#ifndef MORPHOLOGY_TRIGRAMMGENERATOR_H
#define MORPHOLOGY_TRIGRAMMGENERATOR_H

#include "Array.h"
#include "LanguageProcessor.h"
#include "UnicodeSet.h"

namespace Morphology {

class CLanguageData;
class CPrefixSearchResult;
class CDictionaryPart;

enum { TrigrammSymbolCount = 128, TrigrammInitial = 0, TrigrammInner = 1, TrigrammFinal = 2 };

// The language's symbols by index: 0 is symbol 0, the others ascending.
class CTrigrammSymbolMap {
 public:
  CTrigrammSymbolMap();
  ~CTrigrammSymbolMap();
  // The lower-cased alphabet with hyphen and apostrophe; false when that
  // would be more than 128 symbols.
  bool Build(const Zent::CUnicodeSet& alphabet, LANGID language);
  // -1 when the symbol is not in the map.
  int Index(DWORD symbol) const { return symbol > 0xFFFF || m_index[symbol] == Absent ? -1 : m_index[symbol]; }
  WORD Symbol(int index) const { return m_symbols[index]; }
  int GetCount() const { return m_count; }

 private:
  CTrigrammSymbolMap(const CTrigrammSymbolMap&);
  CTrigrammSymbolMap& operator=(const CTrigrammSymbolMap&);
  enum { Absent = 0xFF };
  BYTE* m_index;  // 65,536 entries
  WORD m_symbols[TrigrammSymbolCount];
  int m_count;
};

// 128 x 128 x 128 bits: bit c of row (a, b).
class CTrigrammTable {
 public:
  CTrigrammTable();
  ~CTrigrammTable();
  void Add(int a, int b, int c) { m_bits[(a * 128 + b) * 4 + (c >> 5)] |= 1u << (c & 31); }
  bool Has(int a, int b, int c) const { return (m_bits[(a * 128 + b) * 4 + (c >> 5)] >> (c & 31) & 1) != 0; }
  void Remove(int a, int b, int c) { m_bits[(a * 128 + b) * 4 + (c >> 5)] &= ~(1u << (c & 31)); }
  // Drops every trigram with symbol 0 and every one in which the two given
  // indices stand next to each other, in either order.
  void CleanUp(int first, int second);

 private:
  CTrigrammTable(const CTrigrammTable&);
  CTrigrammTable& operator=(const CTrigrammTable&);
  unsigned int* m_bits;
};

class CTrigrammGenerator {
 public:
  CTrigrammGenerator(CLanguageData& processor, ITrigramReceiver* receiver);
  ~CTrigrammGenerator();
  void Generate();

 private:
  CTrigrammGenerator(const CTrigrammGenerator&);
  CTrigrammGenerator& operator=(const CTrigrammGenerator&);

  struct CPrefix {
    WORD a, b;
    bool isShort;
  };
  struct CClassPrefixes {
    Zent::CArray<CPrefix> prefixes;
    bool emptyInflexion;
  };

  void initCompositesFlags();
  void buildInflexionsPrefixes();
  void addInflexion(const CPrefixSearchResult& entry, const CDictionaryPart* part);
  void addStemEntry(const CPrefixSearchResult& entry, const CDictionaryPart* part);
  void processStem(const int* s, int n, const CClassPrefixes& cls);
  int classNumber(DWORD gClassId, const CDictionaryPart* part) const;
  // The indices of a section's text; a symbol outside the map is damage.
  void indices(const CPrefixSearchResult& entry, const CDictionaryPart* part, Zent::CArray<int>& out) const;
  void report(const CTrigrammTable& table, int kind);

  CLanguageData& m_processor;
  ITrigramReceiver* m_receiver;
  CTrigrammSymbolMap m_map;
  CTrigrammTable m_initial;
  CTrigrammTable m_inner;
  CTrigrammTable m_final;
  bool m_hasHyphen;
  bool m_elision;
  bool m_compound;
  Zent::CArray<CClassPrefixes> m_classes;
  int m_simpleClassCount;
  int m_boundary;
  int m_apostrophe;
  // Bigrams (bit b of row a) and letter sets, by symbol index.
  unsigned int m_stemFinalBigrams[128 * 4];
  unsigned int m_stemInitialBigrams[128 * 4];
  unsigned int m_wordFinal[4];
  unsigned int m_stemInitial[4];
  unsigned int m_stemFinal[4];
  unsigned int m_oneLetterPrefixes[4];
  unsigned int m_prefixFinal[4];
  unsigned int m_elidable[4];
};

}  // namespace Morphology

#endif
