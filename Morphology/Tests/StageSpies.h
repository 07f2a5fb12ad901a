// Spies in place of a processor's analysis stages (AnalysisStages.h): the
// compounds of a word, of a form's text, the forms the lexical analyser asks
// for. Each processor keeps its own stages for those a test leaves null, and
// gets them all back when the spies go.
#ifndef MORPHOLOGY_TESTS_STAGESPIES_H
#define MORPHOLOGY_TESTS_STAGESPIES_H

#include <initializer_list>
#include <vector>

#include "AnalysisStages.h"
#include "LanguageDictionaries.h"

namespace MorphTest {

class StageSpies {
 public:
  StageSpies(std::initializer_list<Morphology::CLanguageDictionaries*> processors,
             const Morphology::CAnalysisStages& spies);
  ~StageSpies();

 private:
  StageSpies(const StageSpies&) = delete;
  StageSpies& operator=(const StageSpies&) = delete;

  struct Given {
    Morphology::CLanguageDictionaries* processor;
    Morphology::CAnalysisStages stages;
    const Morphology::CAnalysisStages* before;
  };
  // Each processor holds a pointer into this: never resized once filled.
  std::vector<Given> m_given;
};

}  // namespace MorphTest

#endif
