// A language processor over hand-made dictionary sections (and a test
// model when one is given), for the tests of the word-form services.
#ifndef MORPHOLOGY_TESTS_WORDFORMSFIXTURE_H
#define MORPHOLOGY_TESTS_WORDFORMSFIXTURE_H

#include <map>
#include <memory>
#include <string>

#include "FixtureKit.h"
#include "LanguageDictionaries.h"
#include "MemoryFile.h"
#include "TextStream.h"

namespace MorphTest {

struct SectionProcessor {
  // parts: kind -> part bytes (PartAssembler::Build or BuiltPart).
  // noDictionary: the processor's construction flag.
  explicit SectionProcessor(const std::map<int, std::string>& parts, const ModelWriter* model = 0,
                            uint16_t language = 1033, bool noDictionary = false);
  Morphology::CLanguageDictionaries& operator*() const { return *processor; }
  Morphology::CLanguageDictionaries* operator->() const { return processor.Get(); }
  const Morphology::CDictionaryPart* Part(int kind) const { return processor->GetPart(kind); }

  EngineStateGuard guard;
  MorphoFolder files;
  Zent::CPtr<Morphology::CLanguageDictionaries> processor;
};

// What a dump writes, as 8-bit text.
template <class F>
std::string DumpText(F dump) {
  Zent::CMemoryFile file;
  Zent::CTextStream stream(&file, Zent::CTextStream::Encoding8Bit);
  dump(stream);
  return std::string(reinterpret_cast<const char*>(file.GetBuffer()), static_cast<size_t>(file.GetLength()));
}

// Attribute words of stems: a G-class and a case type.
inline uint32_t StemWord(uint32_t gClass, uint32_t caseType = 0) { return Inline(gClass << 2 | caseType << 21); }

}  // namespace MorphTest

#endif
