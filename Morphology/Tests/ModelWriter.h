// The test model writer: builds .zmm files byte by byte from plain values,
// for tests only (it is not a product and knows nothing of the loader).
// Its layouts are checked against hand-typed hex in ModelWriter_test.cpp.
#ifndef MORPHOLOGY_TESTS_MODELWRITER_H
#define MORPHOLOGY_TESTS_MODELWRITER_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace MorphTest {

// Little-endian byte strings.
class Bytes {
 public:
  Bytes& u8(unsigned v);
  Bytes& u16(unsigned v);
  Bytes& u32(uint32_t v);
  Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  Bytes& raw(const std::string& bytes);
  Bytes& zeros(size_t n) { return raw(std::string(n, '\0')); }
  Bytes& align4();
  // Archive forms: a count below 255 in one byte, else 255 and a u32.
  Bytes& packedCount(uint32_t n);
  Bytes& wide(const std::u16string& text);
  Bytes& narrow(const std::string& text);
  Bytes& boolean(bool v) { return u8(v ? 1 : 0); }
  // i32 count, then the wide strings.
  Bytes& wideList(const std::vector<std::u16string>& texts);
  const std::string& str() const { return m_data; }
  size_t size() const { return m_data.size(); }

 private:
  std::string m_data;
};

// In-place layouts.
std::string Storage(const std::vector<std::string>& elements);  // elements padded to 4
std::string Block(const std::string& data);
std::string Array(uint32_t count, const std::string& items);
std::string TextElement(const std::u16string& text);              // i16 length, 2 bytes, symbols
std::string WordList(const std::vector<uint32_t>& words);
// Archive pointer array with every slot present.
std::string PointerArray(const std::vector<std::string>& records);

struct CategorySpec {
  std::u16string name;
  std::vector<std::u16string> values;    // value 0 first ("Undefined")
  std::vector<std::u16string> displays;  // may be empty
};
std::string CategoryRecord(const CategorySpec& category);
std::string CategoriesSection(const std::vector<CategorySpec>& categories);

struct Descriptor {
  unsigned mask, position;
};
// Row index (entries in descriptor units), descriptors, array 3 count,
// compound-part-only items {category, 8 words}.
std::string MasksSection(const std::vector<uint32_t>& rowIndex, const std::vector<Descriptor>& descriptors,
                         const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& partOnly = {});

// Header offsets.
enum {
  kMasks = 12, kInflexions = 16, kComplexInflexions = 20, kAClasses = 24, kGClasses = 28, kGrammarValues = 32,
  kStemLists = 36, kInflexionLists = 40, kComplexLists = 44, kCompositeRules = 48, kSeparators = 52,
  kRuleNames = 56, kUnread60 = 60, kPrefixes = 64, kContextPatterns = 68, kVParadigms = 72, kSecondNames = 76,
  kVParadigmTexts = 80, kAClassLists = 84, kGTemplates = 88, kTemplateStrings = 92, kTemplateStringLists = 96,
  kTemplateLists = 100, kGRules = 104, kGRuleLists = 108, kGParadigms = 112, kGFunctions = 116,
  kReverseGFunctions = 120, kGOperandLists = 124, kStringGOperands = 128, kNumberGOperands = 132,
  kCategories = 136, kGParadigmIds = 140, kNewWordQuestions = 144, kGrammemeQuestions = 148,
  kGParadigmLists = 152, kGClassParadigms = 156, kGClassListParadigms = 160, kPhraseGrammar = 164
};

// A whole model file. Every section starts empty in its own form; tests
// replace what they need.
class ModelWriter {
 public:
  ModelWriter();
  uint16_t modelId = 7;
  uint32_t version = 61;
  uint16_t language = 1033;
  std::vector<uint16_t> symbols;  // without the terminating 0
  int symbolCount = -1;           // the count after the 0; -1 = the right one
  std::map<int, std::string> sections;
  std::map<int, uint32_t> headerPatches;  // header offset -> value, after layout
  std::string Build() const;
};

// Values of the toy model of the tests.
enum { kNoun = 1, kVerb = 2, kInvariable = 3 };
enum ToyVariant { ToyWithRowZero, ToyWithoutRowZero, ToyPluralTwice };
std::vector<CategorySpec> ToyCategories(ToyVariant variant = ToyWithRowZero);
std::string ToyMasks(ToyVariant variant = ToyWithRowZero);
// The toy grammar on the minimal model.
ModelWriter ToyModel(ToyVariant variant = ToyWithRowZero);
// 1,024 row-index entries on one all-absent row; no categories.
std::string MinimalMasks();

// The hexadecimal text of bytes, two digits a byte, no blanks.
std::string Hex(const std::string& bytes);
// Bytes from hexadecimal text; blanks ignored.
std::string FromHex(const std::string& text);

}  // namespace MorphTest

#endif
