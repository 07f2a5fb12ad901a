// minimorph DESCRIPTION FOLDER [BASE]: writes BASE.zmm, BASE.zmd, BASE.zme
// (when the description has extension stems) and the table files into
// FOLDER from one text description (Morphology/Tests/MiniMorph.h). Test
// data for the morphology engine only; BASE is the description's name
// without its extension unless given.
#include <cstdio>
#include <exception>
#include <string>

#include "MiniMorph.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: minimorph DESCRIPTION FOLDER [BASE]\n");
    return 2;
  }
  std::string base;
  if (argc == 4) {
    base = argv[3];
  } else {
    base = argv[1];
    const size_t slash = base.rfind('/');
    if (slash != std::string::npos) base.erase(0, slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
  }
  try {
    MorphTest::WriteMiniMorph(MorphTest::MiniMorphFile(argv[1]), argv[2], base);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "minimorph: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
