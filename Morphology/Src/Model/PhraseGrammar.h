// The phrase grammar of a model: nodes with grouped conditions, read from
// the model's archive section; the tests the phrase finder asks of them.
#ifndef MORPHOLOGY_PHRASEGRAMMAR_H
#define MORPHOLOGY_PHRASEGRAMMAR_H

#include "Archive.h"
#include "Array.h"
#include "GrammarValue.h"
#include "ModelStorage.h"
#include "PointerArray.h"

namespace Morphology {

// The next member of a 64-bit set after n, or -1.
int FindNextElement(ULONGLONG set, int n);

// One test of a word form against its context, plus a grammar value to merge into a result.
// Accepts only tests; merging is a separate call.
class CPhraseCondition {
 public:
  void Serialize(Zent::CArchive& archive, const CModelImage& image, const CGrammarCategoriesMasksTable* table);
  bool Accepts(const Zent::CUnicodeString& word, const CGrammarValue& form, const CGrammarValue& context) const;
  void MergeGrammarValue(CGrammarValue& value) const;

  // A form must include the first and, unless it is empty, must not include the second; the third
  // is what MergeGrammarValue adds.
  CGrammarValue included, excluded, merged;
  // Bit c set means category c of the form and of the context must not hold different non-zero
  // values.
  ULONGLONG agreement = 0;
  ULONGLONG secondSet = 0;
  // Compared without regard to case.
  Zent::CArray<Zent::CUnicodeString> excludedWords;
  int number = 0;
  bool flags[3] = {false, false, false};
};

// Conditions keep their slot numbers from the file, so an entry can be null.
class CPhraseGroup {
 public:
  void Serialize(Zent::CArchive& archive, const CModelImage& image, const CGrammarCategoriesMasksTable* table);
  int number = 0;
  bool flag = false;
  Zent::CPointerArray<CPhraseCondition> conditions;
};

class CPhraseGrammarNode {
 public:
  void Serialize(Zent::CArchive& archive, const CModelImage& image, const CGrammarCategoriesMasksTable* table);
  bool IsApplicable(const Zent::CUnicodeString& word, const CGrammarValue& form) const;

  Zent::CUnicodeString name;
  CGrammarValue value, secondValue;
  // Empty means the node applies to any word whose form includes value.
  Zent::CArray<Zent::CUnicodeString> words;
  ULONGLONG set = 0;
  int number = 0;
  // May hold null entries, as the file can leave slots empty.
  Zent::CPointerArray<CPhraseGroup> groups;
  // Read as four plain bytes, with no byte order applied.
  BYTE raw[4] = {0, 0, 0, 0};
  bool flags[2] = {false, false};
};

class CPhraseGrammar {
 public:
  CPhraseGrammar();
  ~CPhraseGrammar();

  void Serialize(Zent::CArchive& archive, const CModelImage& image, const CGrammarCategoriesMasksTable* table);
  ULONGLONG GetTopLevelNodes() const { return m_topLevelNodes; }
  int GetNodesCount() const { return m_nodes.GetSize(); }
  // Null for a slot the file leaves empty.
  const CPhraseGrammarNode* GetNode(int i) const { return m_nodes[i]; }
  // Static, since it needs only the conditions passed in; returns -1 when none accepts.
  static int FindAcceptingCondition(const Zent::CPointerArray<CPhraseCondition>& conditions,
                                    const Zent::CUnicodeString& word, const CGrammarValue& form,
                                    const CGrammarValue& context);

 private:
  // Private, so outside code cannot copy a grammar, whose nodes are held by pointer.
  CPhraseGrammar(const CPhraseGrammar&);
  CPhraseGrammar& operator=(const CPhraseGrammar&);
  Zent::CPointerArray<CPhraseGrammarNode> m_nodes;
  ULONGLONG m_topLevelNodes;
};

}  // namespace Morphology

#endif
