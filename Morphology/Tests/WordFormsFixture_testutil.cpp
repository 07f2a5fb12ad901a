/*
 * Turns in-memory parts into real files in the fixture's folder and loads a processor from them.
 * The files are written before the processor is made, and load() runs last, so a constructed
 * fixture is ready to use.
 */
#include "WordFormsFixture.h"

#include "MorphoLanguages.h"

namespace MorphTest {

SectionProcessor::SectionProcessor(const std::map<int, std::string>& parts, const ModelWriter* model,
                                   uint16_t language, bool noDictionary) {
  Morphology::InitMorphoLanguages();
  DictionaryFileLayout layout;
  layout.language = language;
  // The dictionary names its model by id, 0 when there is none.
  layout.modelId = model ? model->modelId : 0;
  for (uint16_t c = 'a'; c <= 'z'; ++c) layout.symbols.push_back(c);
  layout.symbols.push_back('-');
  layout.symbols.push_back('\'');
  layout.parts = parts;
  files.Write(".zmd", DictionaryFile(layout));
  Zent::CUnicodeString none;
  if (model) files.Write(".zmm", model->Build());
  processor = new Morphology::CLanguageDictionaries(model ? files.Wide(".zmm") : none, files.Wide(".zmd"), none,
                                                    Morphology::AutomaticDictionaryType, noDictionary, language);
  processor->load();
}

}  // namespace MorphTest
