// A toy lexicon for the tests of lexemes and lemmatisation: a model of a few
// English-like paradigms and a main dictionary whose parts the system's own
// dictionary builder writes from stems with every attribute.
//
// Inflexions: 0 "", 1 "s", 2 "ed", 3 "ing", 4 "es", 5 "s" (a second id of
// the same text); complex inflexion 0 = [1, 4, 5].
// G-classes: G0 noun {"", "s"}; G1 verb {"", "ed", "ing", "s"}; G2 noun {""}
// and G3 noun {"es"} without the primary form (the y/i stems of one
// paradigm); G4 noun {"", complex 0}; G5 noun {"", "s", "s"}; G6 noun {"",
// rare "s"}; G7 noun {complex 0, "s"}, complex at the primary position; G8
// noun {none, "s"} over unflagged entries, no primary form; G9 {"", "s", "es"} whose forms are a
// singular noun, a verb and a singular noun again. Stem list L0 = [G0, G5],
// primary G0.
// G-paradigms (name, number, rules): N 10 [G0]; V 20 [G1]; NY 5 [G2, y->i
// G3]; N5 1 [G5]; NR 3 [G6]; NC 0 [G4]; NX 0 [G7]; NI 0 [G8]; and, without
// a name, one with an empty value [G9].
#ifndef MORPHOLOGY_TESTS_LEXICONFIXTURE_H
#define MORPHOLOGY_TESTS_LEXICONFIXTURE_H

#include <functional>
#include <string>
#include <vector>

#include "FixtureKit.h"
#include "LanguageDictionaries.h"

namespace MorphTest {

enum LexiconGClass { LG0 = 0, LG1, LG2, LG3, LG4, LG5, LG6, LG7, LG8, LG9, LL0 = 0x8000 };
// Grammar-value lists of the model: {Verb Past} and {Verb}.
enum { kLexiconPastList = 0, kLexiconVerbList = 16 };
enum LexiconParadigm { LPN = 0, LPV, LPNY, LPN5, LPNR, LPNC, LPNX, LPNI, LPEmpty };

struct LexiconStem {
  std::u16string text;
  uint32_t gClass;
  uint32_t paradigm;
  int caseType = 0;
  int confidence = 0;
  // The stem's own grammar value (flag 1 and the pair) when not empty.
  uint32_t ownLow = 0, ownHigh = 0;
};

ModelWriter LexiconModel(uint16_t language = 1033);

// The default stems by part kind: core 3 {cat, walk, carry, carri, dog, fox,
// nato (all capitals), box (L0)}, periphery 5 {zebra}, and the
// reverse inflexions of part 0. Stems of part 7 go into an extension
// dictionary beside the main one.
class Lexicon {
 public:
  explicit Lexicon(uint16_t language = 1033);
  std::vector<LexiconStem>& Part(int kind) { return m_parts[kind]; }
  // Writes model and dictionary and loads a processor over them.
  Morphology::CLanguageDictionaries* Load();
  Morphology::CLanguageDictionaries* Get() const { return m_processor.Get(); }
  // The bytes Load wrote for an extension (".zmm", ".zmd", ".zme").
  std::string File(const std::string& extension) const { return m_files.folder().Read("English" + extension); }
  // Changes the model before Load writes it.
  std::function<void(ModelWriter&)> editModel;
  // Changes the main and the extension dictionary's layout before Load
  // writes them.
  std::function<void(DictionaryFileLayout& main, DictionaryFileLayout& extension)> editFiles;
  // Load the processor without the model file, or without the main
  // dictionary (both files are still written).
  bool withModel = true;
  bool withMainDictionary = true;
  // Symbols of the dictionary besides a-z (its alphabet).
  std::u16string extraSymbols;

 private:
  EngineStateGuard m_guard;
  MorphoFolder m_files;
  uint16_t m_language;
  std::map<int, std::vector<LexiconStem>> m_parts;
  Zent::CPtr<Morphology::CLanguageDictionaries> m_processor;
};

// The part of a kind the dictionary builder makes of stems (any order).
std::string BuildLexiconPart(const std::vector<Morphology::CStem>& stems, int kind, uint16_t language);
// The model's inflexions with their ids as a part of a kind:
// DT_ReverseInflexions (texts reversed, as every Lexicon has) or
// DT_DirectInflexions.
std::string LexiconInflexionsPart(int kind, uint16_t language);
// A Universal dictionary over the lexicon's model holding only "kilo" (G0,
// paradigm N), made the current one (CLanguageDictionaries::Init).
void InitUniversalWithKilo(MorphoFolder& universal);

}  // namespace MorphTest

#endif
