// Loading test models: written to a temporary folder, loaded as the language
// processor does, check errors caught with their parameter.
#ifndef MORPHOLOGY_TESTS_MODELTESTUTIL_H
#define MORPHOLOGY_TESTS_MODELTESTUTIL_H

#include <functional>
#include <memory>
#include <string>

#include "LanguageModel.h"
#include "MessageNames.h"
#include "TempFolder.h"

namespace MorphTest {

// The check error f raised (null when none), with its first parameter.
const Zent::CMessageName* CheckErrorOf(const std::function<void()>& f, std::string* parameter = 0);
// What f ended in, for the damage tests: "" when it returned, the check
// error's name, or "escaped: " and the text of any other error.
std::string DamageAnswer(const std::function<void()>& f);
// What a user's operation over damaged files ended in: "" when it finished,
// the check error's name and its first parameter (the file's whole path,
// or its last part), or "assertion in " and the assertion that fired.
enum FileNaming { WholePath, LastPart };
std::string DamageOutcome(const std::function<void()>& body, FileNaming naming = WholePath);

// A model file written and loaded; the folder lives as long as the model.
struct LoadedModel {
  ZentTest::TempFolder folder;
  Morphology::CModelFile file;
  std::string path;
  const Morphology::CMorphologicalLanguageModel& model() const { return file.GetModel(); }
  const Morphology::CGrammarCategoriesMasksTable& table() const { return file.GetModel().GetMasksTable(); }
};
std::unique_ptr<LoadedModel> LoadModel(const std::string& bytes, LANGID language = 1033);

std::string Narrow(const Zent::CUnicodeString& text);

}  // namespace MorphTest

#endif
