// Writes the test models and dictionaries into a folder, as seeds for the
// fuzz targets.
#include <cstdio>
#include <string>

#include "DictionaryWriter.h"
#include "ModelWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 2;
  }
  const std::pair<const char*, std::string> models[] = {
      {"minimal.zmm", MorphTest::ModelWriter().Build()},
      {"toy.zmm", MorphTest::ToyModel().Build()},
      {"classes.zmm", MorphTest::ClassesModel().Build()},
      {"sample.zmd", MorphTest::SampleDictionary()},
      {"example.zme", [] {
         MorphTest::DictionaryFileLayout layout;
         layout.parts[7] = MorphTest::ExamplePart();
         return MorphTest::DictionaryFile(layout);
       }()},
  };
  for (const auto& model : models) {
    std::string path = std::string(argv[1]) + "/" + model.first;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(model.second.data(), 1, model.second.size(), f) != model.second.size()) return 1;
    std::fclose(f);
  }
  return 0;
}
