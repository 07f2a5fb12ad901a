#include "PhraseGrammar.h"

#include "GrammarCategories.h"

namespace Morphology {

CPhraseGrammar::CPhraseGrammar() : m_topLevelNodes(0) {}

CPhraseGrammar::~CPhraseGrammar() {}

void CPhraseGrammar::Serialize(Zent::CArchive& archive, const CModelImage& image) {
  int slots = ReadArchiveCount(archive, image, 4);
  int index;
  archive >> index;
  // Nodes are not read yet: only a grammar without nodes loads.
  if (index != slots || slots != 0) image.Refuse();
  archive.Read(&m_topLevelNodes, 8);
}

}  // namespace Morphology
