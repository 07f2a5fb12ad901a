/*
 * Copies each processor's current stages, or default ones if it has none, and replaces the members
 * the spies set. The earlier pointer is kept for the destructor to put back.
 */
#include "StageSpies.h"

namespace MorphTest {

StageSpies::StageSpies(std::initializer_list<Morphology::CLanguageDictionaries*> processors,
                       const Morphology::CAnalysisStages& spies) {
  m_given.reserve(processors.size());
  for (Morphology::CLanguageDictionaries* processor : processors) {
    const Morphology::CAnalysisStages* own = processor->GetAnalysisStages();
    Morphology::CAnalysisStages stages = own ? *own : Morphology::CAnalysisStages();
    if (spies.wordCompounds) stages.wordCompounds = spies.wordCompounds;
    if (spies.formCompounds) stages.formCompounds = spies.formCompounds;
    if (spies.lexicalForms) stages.lexicalForms = spies.lexicalForms;
    m_given.push_back({processor, stages, own});
  }
  // Nothing is installed until all earlier pointers are recorded, so a processor listed twice
  // still gets its original back.
  for (Given& given : m_given) given.processor->UseAnalysisStages(&given.stages);
}

StageSpies::~StageSpies() {
  for (Given& given : m_given) given.processor->UseAnalysisStages(given.before);
}

}  // namespace MorphTest
