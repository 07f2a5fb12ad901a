// The phrase grammar of a model: nodes with grouped conditions, read from
// the model's archive section.
#ifndef MORPHOLOGY_PHRASEGRAMMAR_H
#define MORPHOLOGY_PHRASEGRAMMAR_H

#include "Archive.h"
#include "ModelStorage.h"

namespace Morphology {

class CPhraseGrammar {
 public:
  CPhraseGrammar();
  ~CPhraseGrammar();

  void Serialize(Zent::CArchive& archive, const CModelImage& image);
  ULONGLONG GetTopLevelNodes() const { return m_topLevelNodes; }

 private:
  CPhraseGrammar(const CPhraseGrammar&);
  CPhraseGrammar& operator=(const CPhraseGrammar&);
  ULONGLONG m_topLevelNodes;
};

}  // namespace Morphology

#endif
