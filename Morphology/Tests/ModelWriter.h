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

struct CategoryLayout {
  std::u16string name;
  std::vector<std::u16string> values;    // value 0 first ("Undefined")
  std::vector<std::u16string> displays;  // may be empty
};
std::string CategoryRecord(const CategoryLayout& category);
std::string CategoriesSection(const std::vector<CategoryLayout>& categories);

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
  kGParadigmLists = 152, kGClassParadigms = 156, kGClassListParadigms = 160, kPhraseGrammar = 164,
  // An array of template-rule records; absent (0) unless a test sets it.
  kTemplateRules = 168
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
std::vector<CategoryLayout> ToyCategories(ToyVariant variant = ToyWithRowZero);
std::string ToyMasks(ToyVariant variant = ToyWithRowZero);
// The toy grammar on the minimal model.
ModelWriter ToyModel(ToyVariant variant = ToyWithRowZero);
// 1,024 row-index entries on one all-absent row; no categories.
std::string MinimalMasks();

// Records of the class sections (words little-endian).
std::string GClassRecord(const std::vector<uint32_t>& inflexions, uint32_t low, uint32_t aClass,
                         uint32_t valuesOffset = 0xFFFFFFFF, uint32_t high = 0);
// word 0 (0 in the simple format), primary form, entries {low, high}.
std::string AClassRecord(uint32_t formatWord, int32_t primary, const std::vector<std::pair<uint32_t, uint32_t>>& forms);
std::string StemListRecord(int32_t primary, const std::vector<uint32_t>& gClasses);
// A count in the low 16 bits of a 4-byte head, then the words.
std::string CountedList(const std::vector<uint32_t>& words);
// u32 count, 4 bytes, {low, high} per value.
std::string GrammarValueList(const std::vector<std::pair<uint32_t, uint32_t>>& values);
// V-paradigm: 2 words, value, A-class list id, text, alternative text.
std::string VParadigmRecord(uint32_t low, uint32_t aClassList, uint32_t text, uint32_t alternative = 0xFFFFFFFF);
// G-rule: function, operand list, G-class, i16 case type, u8 flag, 1 byte.
std::string GRuleRecord(uint32_t function, uint32_t operands, uint32_t gClass, int caseType = -1, unsigned flag = 0);
// G-paradigm: value, -, rules list, template list, grammar-value list.
std::string GParadigmRecord(uint32_t low, uint32_t rules, uint32_t templates, uint32_t values = 0xFFFFFFFF);
// Template rule: value low and high, prefix, suffix and symbol list ids,
// u16 flags, 2 bytes.
std::string TemplateRuleRecord(uint32_t low, uint32_t high, uint32_t prefixes, uint32_t suffixes, uint32_t symbols,
                               unsigned flags);
// Composite rule: 15 words; the flags in word 12, the name key in word 14.
std::string CompositeRuleRecord(uint32_t firstValues, uint32_t secondValues, uint32_t flags, uint32_t nameKey);
// Composite rule from its 15 words.
std::string CompositeRuleRecord(const std::vector<uint32_t>& words);
// i32 count, {i32 key, wide name}.
std::string NameMap(const std::vector<std::pair<int32_t, std::u16string>>& names);
// i32 count, {narrow id, i32 index}.
std::string IdentifierMap(const std::vector<std::pair<std::string, int32_t>>& ids);

// Phrase grammar records.
struct PhraseConditionLayout {
  std::pair<uint32_t, uint32_t> includes, excludes, merges;
  uint64_t agreement = 0;
  std::vector<std::u16string> excludedWords;
  unsigned boolByte = 0;  // the first bool's byte, to damage it
  // The phrase finder's fields: second set, the i32, the other two bools.
  uint64_t freeSet = 0;
  int32_t kind = 0;
  bool omitted = false;
};
// The i32 and the bool of a group.
struct PhraseGroupHead {
  int32_t direction = 0;
  bool fixedOrder = false;
};
struct PhraseNodeLayout {
  std::u16string name;
  std::pair<uint32_t, uint32_t> value;
  std::vector<std::u16string> words;
  std::vector<std::vector<PhraseConditionLayout>> groups;
  // The phrase finder's fields, zero by default: the second value, the
  // set, the i32, the heads of the groups by index, the 4 raw bytes (a
  // little-endian word) and the two bools.
  std::pair<uint32_t, uint32_t> merges;
  uint64_t freeSet = 0;
  int32_t headKind = 0;
  std::vector<PhraseGroupHead> groupHeads;
  uint32_t required = 0;
  bool embedded = false;
  bool level = false;
};
std::string PhraseGrammarSection(const std::vector<PhraseNodeLayout>& nodes, uint64_t topLevel);

// The G-function assembler. Statements are separated by ';'; each is a
// keyword and its operands op1.. in order: "text" a string, ["a", "b"] a
// list of strings, a decimal number, r0..r9 a register, - an absent
// optional number; "-> rK" names the destination of a value. Constants go
// into the pools, which become the operand sections.
class GAssembler {
 public:
  std::string Function(const std::string& program);  // a G-function element
  std::vector<std::u16string> strings;
  std::vector<std::vector<uint32_t>> lists;
  std::vector<unsigned> numbers;
  std::string StringsSection() const;
  std::string ListsSection() const;
  std::string NumbersSection() const;
  // Appends an operand list of string ids and returns its id.
  uint32_t List(const std::vector<std::u16string>& texts);
  uint32_t String(const std::u16string& text);
  uint32_t Number(unsigned value);
};
// One instruction from its five words.
std::string Instruction(uint32_t opcode, uint32_t op0, uint32_t op1, uint32_t op2, uint32_t op3);
std::string FunctionOf(const std::vector<std::string>& instructions);

// Turns a model of the full format into the simple format: the first
// A-class's word 0 becomes 0.
void MakeSimpleFormat(ModelWriter& w);

enum ClassesVariant { ClassesFull, ClassesSimple, ClassesWide };
// The toy grammar with classes, paradigms, templates, a V-paradigm, a
// composite rule and a phrase grammar (see ModelWriter_testutil.cpp).
// ClassesWide: the full format with 139 G-classes, inflexion 5 ("x") on
// every even one.
ModelWriter ClassesModel(ClassesVariant variant = ClassesFull);

// The hexadecimal text of bytes, two digits a byte, no blanks.
std::string Hex(const std::string& bytes);
// Bytes from hexadecimal text; blanks ignored.
std::string FromHex(const std::string& text);

}  // namespace MorphTest

#endif
