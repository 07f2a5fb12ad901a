// Bounded random damage to the writer's dictionaries: the header check and
// every search refuse with a check error, never crash, hang or assert.
#include <gtest/gtest.h>

#include <random>

#include "DictionaryWriter.h"
#include "Exception.h"
#include "ModelTestUtil.h"
#include "MorphoDictionary.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// "" when everything was read, else the check error's name.
std::string searchDamaged(ZentTest::TempFolder& folder, const std::string& bytes) {
  // The file keeps one name for the whole run. The mapping is local, so it is gone before the next
  // call writes over that name.
  folder.Write("English.zmd", bytes);
  Zent::CFileMapping mapping;
  return DamageAnswer([&] {
    mapping.Open(folder.Wide("English.zmd"), Zent::CFileMapping::ReadOnly);
    LANGID language = 0;
    CMorphoDictionaryHeader header = CheckDictionaryHeader(mapping, language, -1);
    for (int kind = 0; kind < DictionaryKindCount; ++kind) {
      if (header.partSize[kind] == 0) continue;
      CDictionaryPart part(0, &mapping, header.partOffset[kind], header.partSize[kind], kind);
      for (const wchar_t* w : {L"abcd", L"catch", L"cats", L"eds", L"ing", L"co"}) {
        CSymbolVariants v;
        InitLowerCaseSymbolVariants(v, w, 1033, false);
        Zent::CArray<CPrefixSearchResult> results;
        part.FindDictionaryPrefixes(v, results);
        for (int i = 0; i < results.GetSize(); ++i) {
          // At most eight stems of a result are read, so a damaged count cannot make one round
          // endless.
          for (int s = 0; s < results[i].GetStemCount() && s < 8; ++s) results[i].GetStem(s).GetAttributes();
        }
        CInflexionsByLength inflexions;
        if (IsInflexionPart(kind)) {
          part.FindInflexions(v, inflexions);
        } else {
          // The stem search needs inflexions from its caller, so one triple with id 1 is made by
          // hand instead of being searched for in the damaged file.
          inflexions.Add(1, CInflexionTriple{1, 0, 0xFFFFFFFF});
          Zent::CArray<CStemInflexion> stems;
          part.FindAllStems(v, inflexions, stems);
        }
      }
    }
  });
}

}  // namespace

TEST(DictionaryDamage, RandomDamageIsRefusedCleanly) {
  ZentTest::TempFolder folder;
  // The seed is fixed, so damage number i is the same in each run and a failure can be repeated
  // from its number.
  std::mt19937 random(1219);
  std::string original = SampleDictionary();
  // The undamaged bytes must read through first, or later refusals would prove nothing about the
  // damage.
  ASSERT_EQ("", searchDamaged(folder, original));
  int refused = 0;
  for (int i = 0; i < 400; ++i) {
    std::string bytes = original;
    int changes = 1 + random() % 4;
    for (int k = 0; k < changes; ++k) {
      // Mostly the parts, sometimes the directory.
      size_t at = random() % 4 ? 8532 + random() % (bytes.size() - 8532) : 8212 + random() % 64;
      // The new byte can equal the old one, so a round may change nothing; an empty answer is
      // therefore accepted below.
      bytes[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
    }
    // The cut comes after the changes and may remove some of them. The new length is at least 8532
    // and below the original size.
    if (random() % 10 == 0) bytes.resize(8532 + random() % (bytes.size() - 8532));
    std::string answer = searchDamaged(folder, bytes);
    if (!answer.empty()) ++refused;
    if (!answer.empty() && answer != "ERR_MX_INVALID_DICTIONARY_FILE") {
      folder.Write("failing-" + std::to_string(i) + ".zmd", bytes);
      FAIL() << "damage #" << i << " answered " << answer;
    }
  }
  // Harmless rounds pass unnoticed above, so this floor catches a reader that stops refusing: over
  // 50 of the 400 must be refused.
  EXPECT_GT(refused, 50);
}
