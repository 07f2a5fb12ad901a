// Phrase search: the dictionary-form phrases that a typed text may stand
// for. The finder cuts the text into word slots, recognises the phrase
// grammar's nodes over adjacent slots with a bottom-up chart parser, and the
// core contexts generate every recognised structure's phrases in the forms
// the grammar prescribes, one to ten words long.
#ifndef MORPHOLOGY_TAVIMOPHRASEFINDER_H
#define MORPHOLOGY_TAVIMOPHRASEFINDER_H

#include "Alloc.h"
#include "Array.h"
#include "GrammarValue.h"
#include "LanguageProcessor.h"
#include "Lexeme.h"
#include "PointerArray.h"
#include "UnicodeString.h"
#include "WordBuffers.h"

namespace Morphology {

class CLanguageData;
class CMorphologicalLanguageModel;
class CPhraseGrammar;
class CPhraseGrammarNode;
class CPhraseGroup;
class CPhraseCondition;

enum {
  PhraseMaxWords = 10,
  PhraseMaxDepth = 9,
  PhraseMaxRules = 8,
  // New cores per parsing pass, and reading cores in all.
  PhraseCoresPerPass = 1500,
  PhraseMaxOutput = 2000,
  // Bytes the arena may hand out before combining stops.
  PhraseArenaLimit = 3670015,
  PhraseArenaPageSize = 65536,
  // Request flags of every forms request.
  PhraseRequestFlags = 64
};

// Up to ten words, each a text of the phrase word pool.
struct CPhrase {
  const Zent::CUnicodeString* words[PhraseMaxWords];
  int count;
};
// By number of words, then word by word by code units.
int ComparePhrases(const CPhrase& a, const CPhrase& b);
// Sorts the phrases and removes repeats; returns the new count.
int SortUniquePhrases(CPhrase* phrases, int count);

// The process-wide word pool: a pooled text stays where it is until the
// library is unloaded. Safe to use from several threads.
const Zent::CUnicodeString* PoolPhraseWord(const Zent::CUnicodeString& word);
int GetPhraseWordPoolCount();

// One reading of a word slot.
struct CPhraseForm {
  CGrammarValue value;
  Zent::CPtr<CLexeme> lexeme;
  CWideWord text;
};

// One token of the text.
struct CPhraseWordSlot {
  CPhraseWordSlot() : startOffset(0), endOffset(0), punctuation(false) {}
  Zent::CUnicodeString text;
  Zent::CArray<CPhraseForm> phraseForms;
  Zent::CArray<Zent::CPtr<ILexeme> > lexemes;
  Zent::CPtr<IForm> currentForm;
  // Added to the slot's index to give the start and end of its cores.
  int startOffset;
  int endOffset;
  bool punctuation;
  // The analysed forms with a grammar value and a text.
  CFormArray forms;
};

// A grammar node recognised over a span of slots, or one reading of a slot
// (node -1). Slot positions are kept in 32 bits so that long texts cannot
// wrap them.
struct CPhraseCore {
  CGrammarValue value;
  BYTE pending;
  int start;
  int end;
  int word;
  int node;
  int triedBefore;
  int triedAfter;
  short children[PhraseMaxRules];
  short alternatives[PhraseMaxRules];
  int reading;
  bool consumed;
};

// A contiguous run of the phrases of one depth's list.
struct CPhraseRange {
  int depth;
  int first;
  int count;
};

// The phrases a child core generated, kept for the other heads that need
// the same of it. Records and their phrases live in the finder's arena.
struct CCachedPhrases {
  int words;
  CGrammarValue context;
  ULONGLONG categories;
  int kind;
  CPhrase* phrases;
  int count;
  CCachedPhrases* next;
};

class CCoreVariantsCache {
 public:
  explicit CCoreVariantsCache(const CGrammarValue& value) : m_value(value) {
    for (int k = 0; k < 3; ++k) m_items[k] = 0;
  }
  // kind: 0 agreeing, 1 own value, 2 the child's own node.
  void AddItem(CCachedPhrases* item);
  const CCachedPhrases* FindItem(const CPhraseCondition& alternative, const CGrammarValue& context,
                                 int words) const;

 private:
  CGrammarValue m_value;
  CCachedPhrases* m_items[3];
};

// The phrase grammar's fields as the finder reads them.
struct CPhraseNodeView {
  explicit CPhraseNodeView(const CPhraseGrammarNode* node);
  const CPhraseGrammarNode* node;
  int ruleCount;
  DWORD required;
  int headKind;
  bool embedded;
  int level;
  const CPhraseGroup* Rule(int r) const;
};

class CPhraseFinder : public Zent::CStackManager {
 public:
  explicit CPhraseFinder(const Zent::CPtr<CLanguageData>& processor);
  ~CPhraseFinder() override;

  // Empties output, then the sorted distinct phrases of text.
  void Find(const wchar_t* text, CStringArray& output);

  // For the tests and the benchmark.
  int GetCoreCount() const { return m_cores.GetSize(); }
  int GetSlotCount() const { return m_slots.GetSize(); }
  const CPhraseWordSlot& GetSlot(int i) const { return *m_slots[i]; }
  const CPhraseCore& GetCore(int i) const { return m_cores[i]; }
  int GetLongestSpan() const { return m_longestSpan; }
  int GetArenaTotal() const { return GetTotalRequested(); }

 private:
  friend class CPhraseCoreContext;
  CPhraseFinder(const CPhraseFinder&);
  CPhraseFinder& operator=(const CPhraseFinder&);
  typedef Zent::CArray<short> CCoreList;

  void analyseText(const wchar_t* text);
  void addToken(const wchar_t* text, int length, int kind, const CFormArray& forms);
  bool splitWord(const Zent::CUnicodeString& word, int separator, const CFormArray& forms, int& partCount);
  void addWordSlot(const Zent::CUnicodeString& text, const CFormArray& forms, int kind, int startOffset,
                   int endOffset);
  void addInternalForm(CPhraseWordSlot& slot, IForm* form);
  void addPhraseFormsFromInternalForm(CPhraseWordSlot& slot, IForm* form);
  void initChart();
  void addCore(const CPhraseCore& core);
  int madeInPass() const { return m_cores.GetSize() - m_passMark; }
  void runPass(int level);
  void openTopLevelCores(int level, int reading);
  bool extendCores(int slot, int level);
  bool extendCore(int core);
  bool applyRule(int core, int rule);
  bool trySide(int core, int rule, bool left);
  void combineCores(int core, int child, int rule, int alternative);
  bool isComplete(const CPhraseCore& core) const;
  void collectPhrases(CStringArray& output);
  CPhraseNodeView nodeView(int node) const;

  const CPhraseGrammar* m_grammar;
  const CMorphologicalLanguageModel* m_model;
  Zent::CPtr<CLanguageData> m_processor;
  Zent::CArray<CPhraseCore> m_cores;
  Zent::CPointerArray<CCoreList> m_startLists;
  Zent::CPointerArray<CCoreList> m_endLists;
  Zent::CPointerArray<CCoreVariantsCache> m_caches;
  int m_longestSpan;
  Zent::CPointerArray<CPhraseWordSlot> m_slots;
  int m_passMark;
  int m_passLevel;
  CGrammarValue m_punctuatorValue;
  CGrammarValue m_emptyValue;
  DWORD m_flags;
  Zent::CArray<CPhrase> m_phraseLists[PhraseMaxDepth + 1];
};

// A candidate form of a core's head word.
struct CPhraseWordVariant {
  Zent::CPtr<IForm> form;
  Zent::CUnicodeString text;
};

// The phrases a child generated for one head variant of its parent: the
// same for every placement of the parent's children.
struct CChildPhrases {
  int rule;
  int variant;
  int words;
  Zent::CArray<CPhrase> phrases;
};

// The generation of one core at one depth.
class CPhraseCoreContext {
 public:
  // Fills output's place in the depth's list and the head variants.
  CPhraseCoreContext(CPhraseFinder& finder, int core, const CGrammarValue& context,
                     const CPhraseCondition* alternative, CPhraseRange& output, int depth);

  // Appends to the output range every phrase of the core with words words.
  void Generate(int words);
  // Sorts the output range and removes repeats.
  void sortOutput();

 private:
  CPhraseCoreContext(const CPhraseCoreContext&);
  CPhraseCoreContext& operator=(const CPhraseCoreContext&);

  const CPhraseForm& reading() const;
  void initTopLevelCore(const CPhraseNodeView& view);
  void addAsWritten();
  void addLemma();
  void addLemmaValueForms(const CPhraseNodeView& view);
  void addAgreeingForms();
  void addOwnValueForms();
  void addLexemeForms(const CGrammarValue& target, const CGrammarValue* excluded);
  void addVariant(const Zent::CPtr<IForm>& form, const Zent::CUnicodeString& text);
  CGrammarValue variantValue(int variant) const;
  const CChildPhrases* findChildPhrases(int rule, int variant, int words) const;
  bool full() const;
  void distribute(const CPhraseNodeView& view, int extra, int from, int* counts);
  void place(const CPhraseNodeView& view, const int* pending, int pendingCount, int* before, int beforeCount,
             int* after, int afterCount, const int* counts);
  void generatePhrases(const CPhraseNodeView& view, int variant, const int* counts, const int* sequence,
                       int length);
  void appendPhrase(const CPhrase& phrase);
  Zent::CArray<CPhrase>& list() { return m_finder->m_phraseLists[m_output->depth]; }

  int m_depth;
  CGrammarValue m_value;
  const CPhraseCondition* m_alternative;
  CPhraseFinder* m_finder;
  const CPhraseGrammarNode* m_node;
  const CPhraseCore* m_core;
  Zent::CArray<CPhraseWordVariant> m_headVariants;
  Zent::CPointerArray<CChildPhrases> m_childPhrases;
  CPhraseRange* m_output;
  const CMorphologicalLanguageModel* m_model;
};

}  // namespace Morphology

#endif
