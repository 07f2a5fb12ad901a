// Morphological dictionary files (.zmd, .zme): the header, the parts and
// the four searches over a part's trie, read in place.
#ifndef MORPHOLOGY_MORPHODICTIONARY_H
#define MORPHOLOGY_MORPHODICTIONARY_H

#include <atomic>

#include "Array.h"
#include "FastArray.h"
#include "FileMapping.h"
#include "GString.h"
#include "GrammarValue.h"
#include "Map.h"
#include "PagedBitSet.h"
#include "StemAttributes.h"

namespace Morphology {

class CMorphologicalLanguageModel;

enum {
  MorphoDictionaryHeaderSize = 8532,
  MorphoDictionarySignature = 422,
  MorphoDictionaryVersion = 1,
  MorphoDictionarySymbolSet = 16,
  MorphoDictionaryRevision = 8208,
  MorphoDictionaryDirectory = 8212,
  PartZoneDirectorySize = 16
};

// Reference types of the trie.
enum { RefIndexNode = 0, RefInlineLeaf = 1, RefSmallNode = 2, RefHomonyms = 3 };

// The fields of a dictionary file's header.
struct CMorphoDictionaryHeader {
  DWORD signature, version;
  WORD modelId, language;
  DWORD properties, revision;
  DWORD partOffset[DictionaryKindCount];
  DWORD partSize[DictionaryKindCount];
};

// Checks the header of a mapped dictionary file: length, signature,
// version, language (0 takes the file's), model id (-1 for none), and each
// part's place in the file. Returns the header.
CMorphoDictionaryHeader CheckDictionaryHeader(Zent::CFileMapping& mapping, LANGID& language, int modelId);

// The symbols that may stand at each position of a word, sorted.
// A position holds one symbol or a few (its letter cases and accents): room
// for four inside the list, so a word's variants take one heap block.
typedef Zent::CFastArray<WORD, 4> CSymbolVariantList;
typedef Zent::CArray<CSymbolVariantList> CSymbolVariants;
// False when the word has a character without a 16-bit lower case: such a
// word matches nothing.
bool InitLowerCaseSymbolVariants(CSymbolVariants& variants, const Zent::CUnicodeString& word, LANGID language,
                                 bool accentVariants);
// One position's list of those with accent variants: the lower cases, in the
// position's case mode, of c's letters with optional accents. lowerOfC, when
// not null, is c's own lower case in that mode, already known to the caller.
void InitLowerCaseLetterVariants(CSymbolVariantList& list, wchar_t c, LANGID language, UINT mode,
                                 const wchar_t* lowerOfC);
void BuildSymbolSet(Zent::CPagedBitSet<>& set, const Zent::CMap<DWORD, int>& symbols);

class CDictionaryPart;
class CLanguageData;
class CWideWord;

class CStem {
 public:
  CStem() : m_part(0), m_childIndex(0), m_wordIndex(0), m_block(0), m_recordOffset(0), m_decoded(true), m_positionId(0) {}
  CStem(const CGString& text, const CStemAttributes& attributes)
      : m_part(0), m_text(text), m_childIndex(0), m_wordIndex(0), m_block(0), m_recordOffset(0), m_decoded(true),
        m_attributes(attributes), m_positionId(0) {}
  // From a zero-terminated text.
  CStem(const WORD* text, const CStemAttributes& attributes);

  const CGString& GetText() const { return m_text; }
  const CStemAttributes& GetAttributes() const;
  int GetChildIndex() const { return m_childIndex; }
  int GetWordIndex() const { return m_wordIndex; }
  DWORD GetBlock() const { return m_block; }
  DWORD GetRecordOffset() const { return m_recordOffset; }
  DWORD GetPositionId() const { return m_positionId; }
  // Reads the secondary record once.
  void DecodeAttributes() const;
  // The record value as the G-paradigm index for the part's model: a stem
  // read from a part whose model has no such G-paradigm (32767 included)
  // refuses the file; other stems give it unchecked.
  int GetGParadigmIndex() const;
  // The G-class id (a G-class or a stem list) for the part's model: a stem
  // read from a part whose model has no such G-class refuses the file;
  // other stems give it unchecked. Every use of the id with the model takes
  // it from here.
  DWORD GetGClass() const;
  // The model's HasInflexion for the stem's G-class; under the simple
  // format a stem read from a part must name one G-class.
  bool HasInflexion(const CMorphologicalLanguageModel& model, DWORD inflexionId) const;
  // Merges the stem's own grammar value (flag 1), when it has one, into
  // value; from a part, one the masks table cannot merge refuses the file.
  void MergeOwnGrammarValue(CGrammarValue& value) const;
  // value.Merge (other) for a value that holds the stem's G-paradigm and own
  // values: from a part, a value the masks table cannot merge refuses the file.
  void MergeChecked(CGrammarValue& value, const CGrammarValue& other) const {
    if (m_part && !value.CanMerge(other)) refuse();
    value.Merge(other);
  }
  // The part the stem was read from (null for one built from text).
  const CDictionaryPart* GetPart() const { return m_part; }
  // A case type without a capital mask.
  void SetCaseType(DWORD caseType) {
    DecodeAttributes();
    m_attributes.recordForm = caseType;
    m_attributes.triple[0] = m_attributes.triple[1] = m_attributes.triple[2] = 0;
  }
  bool HasPart() const { return m_part != 0; }

  // The stem's text followed by the inflexion's (none for the invalid id),
  // in the letter case stored with the stem.
  void BuildFormText(const CLanguageData& processor, DWORD inflexionId, CWideWord& out) const;
  // The same text in a case type; false when it cannot be written in it.
  bool GetPrimaryFormText(const CLanguageData& processor, DWORD inflexionId, int caseType,
                          CWideWord& out) const;

  // The order of stem streams: text by unsigned 16-bit symbols (a prefix
  // first), then the decoded attributes. Part, position and ids do not count.
  static int Compare(const CStem& a, const CStem& b);
  // Archive form: packed symbol count, the symbols, the stored attributes.
  // A loaded stem has no part and is decoded.
  void Store(Zent::CArchive& archive) const;
  void Load(Zent::CArchive& archive);

 private:
  friend class CPrefixSearchResult;
  [[noreturn]] void refuse(const char* check = __builtin_FILE(), int line = __builtin_LINE()) const;
  const CDictionaryPart* m_part;
  CGString m_text;
  int m_childIndex;
  int m_wordIndex;
  DWORD m_block;
  DWORD m_recordOffset;
  mutable bool m_decoded;
  mutable CStemAttributes m_attributes;
  DWORD m_positionId;
};

class CPrefixSearchResult {
 public:
  CPrefixSearchResult() : m_part(0), m_childIndex(0), m_leaf(0), m_stemCount(0), m_block(0) {}
  CPrefixSearchResult(const CDictionaryPart* part, int childIndex, const CGString& text, const BYTE* leaf,
                      DWORD block);

  const CGString& GetText() const { return m_text; }
  int GetChildIndex() const { return m_childIndex; }
  int GetStemCount() const { return m_stemCount; }
  CStem GetStem(int variant) const;

 private:
  // The G-classes a word stands for: its complex list's, or one.
  int countOf(DWORD word) const;
  const CDictionaryPart* m_part;
  int m_childIndex;
  CGString m_text;
  const BYTE* m_leaf;  // the first attribute word
  int m_stemCount;
  DWORD m_block;
};

struct CInflexionTriple {
  DWORD id0, id1, id2;
};
typedef Zent::CMap<int, CInflexionTriple> CInflexionsByLength;

struct CStemInflexion {
  CStem stem;
  CInflexionTriple inflexion;
};

class CDictionaryPart {
 public:
  CDictionaryPart(const CMorphologicalLanguageModel* model, Zent::CFileMapping* mapping, DWORD offset, DWORD size,
                  int kind);
  ~CDictionaryPart();

  // Maps the part on first use and checks its zones.
  const BYTE* GetData() const;
  int GetKind() const { return m_kind; }
  const CMorphologicalLanguageModel* GetModel() const { return m_model; }
  bool IsEmpty() const;

  bool FindDictionaryWord(const CSymbolVariants& word, CPrefixSearchResult& result) const;
  void FindDictionaryPrefixes(const CSymbolVariants& word, Zent::CArray<CPrefixSearchResult>& results) const;
  void FindAllStems(const CSymbolVariants& word, const CInflexionsByLength& inflexions,
                    Zent::CArray<CStemInflexion>& stems) const;
  void FindInflexions(const CSymbolVariants& word, CInflexionsByLength& inflexions) const;

  // Checked access: a byte range of a zone (1 to 4), or a refusal. Only
  // after GetData.
  const BYTE* Zone(int zone, DWORD offset, DWORD size) const {
    DWORD length = ZoneSize(zone);
    if (offset > length || size > length - offset) Refuse();
    return m_data.load(std::memory_order_relaxed) + m_zones[zone - 1] + offset;
  }
  DWORD ZoneSize(int zone) const { return m_zones[zone] - m_zones[zone - 1]; }
  // Refusals name the mapped file unless the part has a name of its own (a
  // processor maps a copy of its extension dictionary).
  void SetFileName(const Zent::CUnicodeString& name) { m_fileName = name; }
  [[noreturn]] void Refuse(const char* check = __builtin_FILE(), int line = __builtin_LINE()) const;
  // The model's complex G-class list that a stem word's G-class id names
  // (bits 14 and 15 set): its count and its record, checked to fit.
  const BYTE* ComplexList(DWORD gClass, int& count) const;
  // The leaf's attribute words up to the one with bit 0 set, checked.
  int CountWords(const BYTE* leaf) const;

  // The prefix finder: calls visit (text, child index, leaf, block) for every
  // stored word that matches a prefix of the word.
  template <class F>
  void Process(const CSymbolVariants& word, F visit) const;

 private:
  CDictionaryPart(const CDictionaryPart&);
  CDictionaryPart& operator=(const CDictionaryPart&);
  template <class F>
  void indexNode(DWORD offset, const CSymbolVariants& word, CGString& text, F& visit) const;
  template <class F>
  void smallNode(DWORD offset, const CSymbolVariants& word, CGString& text, F& visit) const;
  template <class F>
  void follow(DWORD reference, const CSymbolVariants& word, CGString& text, F& visit) const;

  const CMorphologicalLanguageModel* m_model;
  Zent::CFileMapping* m_mapping;
  DWORD m_offset;
  DWORD m_size;
  int m_kind;
  // Set once, after the zones, so that a search that sees the view also
  // sees the zones without taking the mapping lock.
  mutable std::atomic<const BYTE*> m_data;
  mutable DWORD m_zones[5];  // zone starts; m_zones[4] ends at the part's end
  Zent::CUnicodeString m_fileName;
};

}  // namespace Morphology

#endif
