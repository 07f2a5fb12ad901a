// Writes the test models and dictionaries into a folder, as seeds for the
// fuzz targets.
#include <cstdio>
#include <string>

#include "DictionaryWriter.h"
#include "LexiconFixture.h"
#include "MiniMorph.h"
#include "ModelWriter.h"

namespace {

// The toy lexicon's main dictionary with both inflexion parts; "s" stands
// under two ids in one leaf.
std::string lexiconDictionary() {
  MorphTest::Lexicon lexicon;
  lexicon.editFiles = [](MorphTest::DictionaryFileLayout& main, MorphTest::DictionaryFileLayout&) {
    std::vector<Morphology::CStem> direct;
    const std::pair<std::u16string, uint32_t> endings[] = {{u"s", 1}, {u"ed", 2}, {u"ing", 3}, {u"es", 4}, {u"s", 5}};
    for (const auto& e : endings) {
      Morphology::CStemAttributes a;
      a.id0 = e.second;
      a.id1 = 0;
      a.id2 = 0xFFFFFFFF;
      direct.push_back(Morphology::CStem(
          Morphology::CGString(reinterpret_cast<const WORD*>(e.first.data()), static_cast<int>(e.first.size())), a));
    }
    main.parts[Morphology::DT_DirectInflexions] =
        MorphTest::BuildLexiconPart(direct, Morphology::DT_DirectInflexions, 1033);
  };
  lexicon.Load();
  return lexicon.File(".zmd");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 2;
  }
  const std::pair<const char*, std::string> models[] = {
      {"minimal.zmm", MorphTest::ModelWriter().Build()},
      {"toy.zmm", MorphTest::ToyModel().Build()},
      {"classes.zmm", MorphTest::ClassesModel().Build()},
      // The kit's toy with template rules: the rule table and its strings.
      {"templates.zmm",
       MorphTest::MiniMorphModel(MorphTest::KitDescription("toy-en.txt") + MorphTest::KitDescription("ordinals-en.txt"))},
      {"sample.zmd", MorphTest::SampleDictionary()},
      {"example.zme", [] {
         MorphTest::DictionaryFileLayout layout;
         layout.parts[7] = MorphTest::ExamplePart();
         return MorphTest::DictionaryFile(layout);
       }()},
      {"lexicon.zmd", lexiconDictionary()},
  };
  for (const auto& model : models) {
    std::string path = std::string(argv[1]) + "/" + model.first;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(model.second.data(), 1, model.second.size(), f) != model.second.size()) return 1;
    std::fclose(f);
  }
  return 0;
}
