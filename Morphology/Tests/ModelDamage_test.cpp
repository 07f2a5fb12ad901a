// Bounded random damage to the writer's models: the loader refuses with a
// check error, never asserts, crashes, hangs or reads past the file.
#include <gtest/gtest.h>

#include <random>

#include "Exception.h"
#include "GrammarValue.h"
#include "MiniMorph.h"
#include "MessageHandlers.h"
#include "ModelTestUtil.h"
#include "ModelWriter.h"
#include "MorphologyMessages.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// What a damaged load may answer: "" for success, else the error's kind.
std::string loadDamaged(ZentTest::TempFolder& folder, const std::string& bytes) {
  // Both writes go to the same name, so each damaged model replaces the one before it in the
  // shared folder.
  folder.Write("English.zmm", bytes);
  CModelFile file;
  try {
    file.Load(folder.Wide("English.zmm"), 1033);
  } catch (Zent::CCheckException* error) {
    // The name is copied into a string first, because error must not be read after Delete.
    std::string name = Narrow(error->GetMessage().GetName());
    error->Delete();
    return name;
  } catch (Zent::CInternalError* error) {
    std::string source = Narrow(error->GetSourceFile());
    error->Delete();
    // This prefix matches no entry in acceptable, so an assertion ends the test as a failure.
    return "assertion " + source;
  }
  const CGrammarCategoriesMasksTable& table = file.GetModel().GetMasksTable();
  // A damaged table that still loads is read at every 13th key. The results are dropped, as only
  // surviving the reads matters. The loop stands outside the try, so an error raised here leaves
  // the function instead of becoming an answer.
  for (DWORD key = 0; key < GrammarKeyCount; key += 13) {
    CGrammarValue value(&table, key | 0x5400, 0x3);
    GetGrammarValueText(value);
    // The mask keeps key * 5 within the key bits.
    value.Includes(CGrammarValue(&table, (key * 5) & GrammarKeyMask));
  }
  return "";
}

bool acceptable(const std::string& answer) {
  return answer.empty() || answer == "ERR_MX_INVALID_MODEL_FILE" || answer == "ERR_MX_INVALID_DICTIONARY_FILE" ||
         answer == "ERR_MX_INVALID_MODEL_LANGUAGE" || answer == "ERR_BAD_ARCHIVE";
}

}  // namespace

TEST(ModelDamage, RandomDamageIsRefusedCleanly) {
  ZentTest::TempFolder folder;
  Zent::CEmptyMessageHandler silent;
  // silent is declared first so that it outlives the switcher that points to it.
  Zent::CMessageHandlerSwitcher quiet(&silent);
  // The fixed seed repeats the same damage on each run.
  std::mt19937 random(20261219);
  const std::string models[] = {ModelWriter().Build(), ToyModel().Build(), ClassesModel().Build(),
                                MiniMorphModel(KitDescription("toy-en.txt") + KitDescription("ordinals-en.txt"))};
  int refused = 0, loaded = 0;
  for (const std::string& original : models) {
    for (int i = 0; i < 300; ++i) {
      std::string bytes = original;
      int changes = 1 + random() % 4;
      for (int k = 0; k < changes; ++k) {
        // Mostly the head, the header and the first sections.
        size_t at = random() % 2 ? random() % 600 : random() % bytes.size();
        // at can reach 599, so a model must hold at least 600 bytes.
        bytes[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
      }
      // One time in eight the file is cut to between 0 and size - 1 bytes.
      if (random() % 8 == 0) bytes.resize(random() % bytes.size());
      std::string answer = loadDamaged(folder, bytes);
      (answer.empty() ? loaded : refused)++;
      if (!acceptable(answer)) {
        folder.Write("failing-" + std::to_string(i) + ".zmm", bytes);
        FAIL() << "damage #" << i << " answered " << answer;
      }
    }
  }
  // Of 1,200 attempts both outcomes must occur, or the damage was too mild or too harsh to test
  // anything.
  EXPECT_GT(refused, 150);
  EXPECT_GT(loaded, 15);
}
