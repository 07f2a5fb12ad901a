/*
 * Builds a model file bottom-up as byte strings: Bytes appends little-endian values, the record
 * functions join them, and Storage, Block, Array and PointerArray wrap records into sections.
 * ModelWriter keeps sections keyed by their header offset, filled with empty forms by its
 * constructor and replaced by ToyModel, ClassesModel or a test; Build lays them out and writes
 * their offsets. Records refer to each other by index or byte offset, so the order of elements in
 * one section must agree with the numbers in others. GAssembler fills its pools while it
 * assembles, so its sections are taken after the last Function call.
 */
#include "ModelWriter.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace MorphTest {

Bytes& Bytes::u8(unsigned v) {
  m_data.push_back(static_cast<char>(v & 0xFF));
  return *this;
}

Bytes& Bytes::u16(unsigned v) { return u8(v).u8(v >> 8); }

Bytes& Bytes::u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }

Bytes& Bytes::raw(const std::string& bytes) {
  m_data += bytes;
  return *this;
}

// Pads to a multiple of 4 counted from the start of this string, not of the file. It therefore
// aligns in the file only when the string itself is placed at a multiple of 4, which Storage and
// Build see to by padding after each element or section.
Bytes& Bytes::align4() {
  while (m_data.size() % 4) m_data.push_back('\0');
  return *this;
}

// 255 is the marker of the long form, so it can't be a short count itself: 254 is written as fe,
// 255 as ff ff000000.
Bytes& Bytes::packedCount(uint32_t n) {
  if (n < 255) return u8(n);
  return u8(255).u32(n);
}

Bytes& Bytes::wide(const std::u16string& text) {
  packedCount(static_cast<uint32_t>(text.size()));
  for (char16_t c : text) u16(c);
  return *this;
}

Bytes& Bytes::narrow(const std::string& text) {
  packedCount(static_cast<uint32_t>(text.size()));
  return raw(text);
}

Bytes& Bytes::wideList(const std::vector<std::u16string>& texts) {
  i32(static_cast<int32_t>(texts.size()));
  for (const std::u16string& t : texts) wide(t);
  return *this;
}

// Each offset is the size of the data before its element is added, so it counts from the start of
// the data and not of the section. Padding after each element keeps the offsets multiples of 4.
// The texts "s" and "es" take 8 bytes each, which gives the offsets 0 and 8 and the data size 16.
std::string Storage(const std::vector<std::string>& elements) {
  Bytes offsets, data;
  for (const std::string& e : elements) {
    offsets.u32(static_cast<uint32_t>(data.size()));
    data.raw(e).align4();
  }
  return Bytes().u32(static_cast<uint32_t>(elements.size())).raw(offsets.str())
      .u32(static_cast<uint32_t>(data.size())).raw(data.str()).str();
}

std::string Block(const std::string& data) {
  return Bytes().u32(static_cast<uint32_t>(data.size())).raw(data).align4().str();
}

// The count can't be worked out from the bytes, as items differ in size from array to array, so
// the caller must give it in items: two 16-bit symbols are 4 bytes with the count 2.
std::string Array(uint32_t count, const std::string& items) { return Bytes().u32(count).raw(items).align4().str(); }

std::string TextElement(const std::u16string& text) {
  Bytes b;
  b.u16(static_cast<unsigned>(text.size())).u16(0);
  for (char16_t c : text) b.u16(c);
  return b.align4().str();
}

std::string WordList(const std::vector<uint32_t>& words) {
  Bytes b;
  for (uint32_t w : words) b.u32(w);
  return b.str();
}

// Each record is preceded by its own index, and the count is repeated after the last one. Records
// are not padded, so one of a single byte leaves the closing count at an offset that is no
// multiple of 4.
std::string PointerArray(const std::vector<std::string>& records) {
  Bytes b;
  b.i32(static_cast<int32_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) b.i32(static_cast<int32_t>(i)).raw(records[i]);
  return b.i32(static_cast<int32_t>(records.size())).str();
}

std::string CategoryRecord(const CategoryLayout& category) {
  return Bytes().wide(category.name).wide(u"").wideList(category.values).wideList(category.displays).str();
}

std::string CategoriesSection(const std::vector<CategoryLayout>& categories) {
  std::vector<std::string> records;
  for (const CategoryLayout& c : categories) records.push_back(CategoryRecord(c));
  return PointerArray(records);
}

std::string MasksSection(const std::vector<uint32_t>& rowIndex, const std::vector<Descriptor>& descriptors,
                         const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& partOnly) {
  Bytes b;
  b.u32(static_cast<uint32_t>(rowIndex.size()));
  for (uint32_t r : rowIndex) b.u32(r);
  b.u32(static_cast<uint32_t>(descriptors.size()));
  // One descriptor takes 4 bytes, mask and position in a byte each. Entries of rowIndex count in
  // descriptors, so entry 4 starts 16 bytes into this array.
  for (const Descriptor& d : descriptors) b.u8(d.mask).u8(d.position).u16(0);
  b.u32(0);
  b.u32(static_cast<uint32_t>(partOnly.size()));
  for (const auto& item : partOnly) {
    b.u32(item.first);
    // Each item has exactly eight words: a shorter list is filled up with zeros and words after
    // the eighth are left out.
    for (int i = 0; i < 8; ++i) b.u32(i < static_cast<int>(item.second.size()) ? item.second[i] : 0);
  }
  return b.str();
}

std::string MinimalMasks() { return MasksSection(std::vector<uint32_t>(1024, 0), {{0, 0}, {0, 0}}); }

namespace {

std::string emptyStorage() { return Storage({}); }
std::string emptyBlock() { return Block(""); }
std::string emptyArray() { return Array(0, ""); }
std::string emptyCount() { return Bytes().i32(0).str(); }

}  // namespace

// An empty storage is 8 zero bytes, a count and a data size, while an empty block or array is 4,
// so a section must be listed under its right kind even when it holds nothing.
ModelWriter::ModelWriter() {
  for (char16_t c = u'a'; c <= u'z'; ++c) symbols.push_back(c);
  const int storages[] = {kInflexions, kComplexInflexions, kAClasses, kGClasses, kStemLists, kInflexionLists,
                          kVParadigms, kVParadigmTexts, kTemplateStrings, kGFunctions, kReverseGFunctions,
                          kGOperandLists, kStringGOperands, kNewWordQuestions, kGrammemeQuestions};
  const int blocks[] = {kGrammarValues, kComplexLists, kContextPatterns, kAClassLists, kTemplateStringLists,
                        kTemplateLists, kGRuleLists, kGParadigmLists};
  const int arrays[] = {kCompositeRules, kSeparators, kUnread60, kPrefixes, kGTemplates, kGRules, kGParadigms,
                        kNumberGOperands, kGClassParadigms, kGClassListParadigms};
  for (int s : storages) sections[s] = emptyStorage();
  for (int s : blocks) sections[s] = emptyBlock();
  for (int s : arrays) sections[s] = emptyArray();
  sections[kMasks] = MinimalMasks();
  sections[kRuleNames] = emptyCount();
  sections[kSecondNames] = emptyCount();
  sections[kCategories] = Bytes().i32(0).i32(0).str();
  sections[kGParadigmIds] = emptyCount();
  sections[kPhraseGrammar] = Bytes().i32(0).i32(0).zeros(8).str();
}

// Lays out three parts: a 12-byte head with the symbol table, a header of 424 bytes, and the
// sections in the order of their map keys. Section offsets count from the start of the header, so
// the first one is 424 wherever the symbols end.
std::string ModelWriter::Build() const {
  Bytes symbolTable;
  for (uint16_t s : symbols) symbolTable.u16(s);
  // The count includes the closing 0, so the 26 letters of the default model give 27. A
  // symbolCount of 0 or more is written as it is, which lets it disagree with the table.
  symbolTable.u16(0).u16(symbolCount >= 0 ? static_cast<unsigned>(symbolCount)
                                          : static_cast<unsigned>(symbols.size() + 1));
  uint32_t s = 12;
  // Rounds up to a multiple of 4 and so matches the align4 before the header: three symbols make a
  // table of 10 bytes, and 22 becomes 24.
  uint32_t b = static_cast<uint32_t>((s + symbolTable.size() + 3) / 4 * 4);
  std::string header(424, '\0');
  Bytes body;
  auto put = [&header](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
  };
  put(0, version);
  put(4, language);
  for (const auto& section : sections) {
    put(section.first, static_cast<uint32_t>(424 + body.size()));
    body.raw(section.second).align4();
  }
  // Patches come after the sections so that they overwrite a computed offset, and can reach the
  // version and language words as well.
  for (const auto& patch : headerPatches) put(patch.first, patch.second);
  Bytes file;
  file.u32(s).u32(b).u16(modelId).u16(0).raw(symbolTable.str());
  file.align4().raw(header).raw(body.str());
  if (file.size() < b) throw std::logic_error("layout");
  return file.str();
}

std::vector<CategoryLayout> ToyCategories(ToyVariant variant) {
  std::vector<CategoryLayout> c = {
      {u"PartOfSpeech", {u"Undefined", u"Noun", u"Verb", u"Invariable"}, {u"", u"noun", u"verb", u"invariable"}},
      {u"GrammaticalType", {u"Undefined", u"Common"}, {u"", u"common"}},
      {u"Number", {u"Undefined", u"Singular", u"Plural"}, {u"", u"singular", u"plural"}},
      {u"Tense", {u"Undefined", u"Present", u"Past"}, {u"", u"present", u""}},
  };
  // Gives value 2 of Tense the same name as value 2 of Number, so that one name belongs to two
  // categories; its display text stays empty.
  if (variant == ToyPluralTwice) c[3].values[2] = u"Plural";
  return c;
}

// Builds five rows of four descriptors, whose columns follow the order of ToyCategories, so rows
// start at 0, 4, 8, 12 and 16. Bits 10 and 11 hold Number in a noun but Tense in a verb, which has
// Number in bits 12 and 13: a plural noun is 1 | 2 << 10 = 0x801, a past verb 2 | 2 << 10 = 0x802.
std::string ToyMasks(ToyVariant variant) {
  const Descriptor none{0, 0}, pos{0x1F, 0}, type{0x1F, 5};
  std::vector<Descriptor> d = {
      none, none, none, none,                      // 0: the all-absent row
      pos, type, {3, 10}, none,                    // 4: Noun
      pos, type, {3, 12}, {3, 10},                 // 8: Verb
      pos, type, none, none,                       // 12: Invariable
      pos, type, {3, 10}, none,                    // 16: key 0
  };
  std::vector<uint32_t> rows(1024, 0);
  rows[kNoun] = 4;
  rows[kVerb] = 8;
  rows[kInvariable] = 12;
  if (variant != ToyWithoutRowZero) rows[0] = 16;
  return MasksSection(rows, d);
}

ModelWriter ToyModel(ToyVariant variant) {
  ModelWriter w;
  w.sections[kMasks] = ToyMasks(variant);
  w.sections[kCategories] = CategoriesSection(ToyCategories(variant));
  return w;
}

std::string GClassRecord(const std::vector<uint32_t>& inflexions, uint32_t low, uint32_t aClass,
                         uint32_t valuesOffset, uint32_t high) {
  return Bytes().u32(static_cast<uint32_t>(inflexions.size())).u32(0).u32(low).u32(high).u32(aClass)
      .u32(valuesOffset).raw(WordList(inflexions)).str();
}

// The number of forms is not written; only the length shows it, 16 bytes of head and 12 for each
// form. Three forms make 52 bytes.
std::string AClassRecord(uint32_t formatWord, int32_t primary, const std::vector<std::pair<uint32_t, uint32_t>>& forms) {
  Bytes b;
  b.u32(formatWord).u32(0).u32(0).i32(primary);
  for (const auto& f : forms) b.u32(f.first).u32(f.second).u32(0);
  return b.str();
}

std::string StemListRecord(int32_t primary, const std::vector<uint32_t>& gClasses) {
  return Bytes().u32(static_cast<uint32_t>(gClasses.size())).u32(0).u32(0).i32(primary).raw(WordList(gClasses)).str();
}

std::string CountedList(const std::vector<uint32_t>& words) {
  return Bytes().u16(static_cast<unsigned>(words.size())).u16(0).raw(WordList(words)).str();
}

std::string GrammarValueList(const std::vector<std::pair<uint32_t, uint32_t>>& values) {
  Bytes b;
  b.u32(static_cast<uint32_t>(values.size())).u32(0);
  for (const auto& v : values) b.u32(v.first).u32(v.second);
  return b.str();
}

std::string VParadigmRecord(uint32_t low, uint32_t aClassList, uint32_t text, uint32_t alternative) {
  return Bytes().u32(0).u32(0).u32(low).u32(0).u32(aClassList).u32(text).u32(alternative).str();
}

std::string GRuleRecord(uint32_t function, uint32_t operands, uint32_t gClass, int caseType, unsigned flag) {
  return Bytes().u32(function).u32(operands).u32(gClass).u16(static_cast<unsigned>(caseType) & 0xFFFF).u8(flag).u8(0).str();
}

std::string GParadigmRecord(uint32_t low, uint32_t rules, uint32_t templates, uint32_t values) {
  return Bytes().u32(low).u32(0).u32(0).u32(rules).u32(templates).u32(values).str();
}

std::string TemplateRuleRecord(uint32_t low, uint32_t high, uint32_t prefixes, uint32_t suffixes, uint32_t symbols,
                               unsigned flags) {
  return Bytes().u32(low).u32(high).u32(prefixes).u32(suffixes).u32(symbols).u16(flags).u16(0).str();
}

std::string CompositeRuleRecord(uint32_t firstValues, uint32_t secondValues, uint32_t flags, uint32_t nameKey) {
  Bytes b;
  b.u32(firstValues).u32(secondValues);
  for (int w = 2; w < 12; ++w) b.u32(0);
  return b.u32(flags).u32(0).u32(nameKey).str();
}

std::string CompositeRuleRecord(const std::vector<uint32_t>& words) {
  Bytes b;
  for (size_t w = 0; w < 15; ++w) b.u32(w < words.size() ? words[w] : 0);
  return b.str();
}

std::string NameMap(const std::vector<std::pair<int32_t, std::u16string>>& names) {
  Bytes b;
  b.i32(static_cast<int32_t>(names.size()));
  for (const auto& n : names) b.i32(n.first).wide(n.second);
  return b.str();
}

std::string IdentifierMap(const std::vector<std::pair<std::string, int32_t>>& ids) {
  Bytes b;
  b.i32(static_cast<int32_t>(ids.size()));
  for (const auto& id : ids) b.narrow(id.first).i32(id.second);
  return b.str();
}

namespace {

Bytes& value(Bytes& b, const std::pair<uint32_t, uint32_t>& v) { return b.u32(v.first).u32(v.second); }

std::string conditionRecord(const PhraseConditionLayout& c) {
  Bytes b;
  value(value(value(b, c.includes), c.excludes), c.merges);
  for (int i = 0; i < 8; ++i) b.u8(static_cast<unsigned>(c.agreement >> (8 * i)));
  for (int i = 0; i < 8; ++i) b.u8(static_cast<unsigned>(c.freeSet >> (8 * i)));
  b.wideList(c.excludedWords).i32(c.kind).u8(c.boolByte).boolean(c.omitted).boolean(false);
  return b.str();
}

}  // namespace

std::string PhraseGrammarSection(const std::vector<PhraseNodeLayout>& nodes, uint64_t topLevel) {
  std::vector<std::string> nodeRecords;
  for (const PhraseNodeLayout& n : nodes) {
    std::vector<std::string> groups;
    for (size_t g = 0; g < n.groups.size(); ++g) {
      std::vector<std::string> records;
      for (const PhraseConditionLayout& c : n.groups[g]) records.push_back(conditionRecord(c));
      // groupHeads may be shorter than groups: a group without a head of its own gets direction 0
      // and no fixed order.
      PhraseGroupHead head = g < n.groupHeads.size() ? n.groupHeads[g] : PhraseGroupHead();
      groups.push_back(Bytes().i32(head.direction).boolean(head.fixedOrder).raw(PointerArray(records)).str());
    }
    Bytes b;
    b.wide(n.name);
    value(value(b, n.value), n.merges).wideList(n.words);
    for (int i = 0; i < 8; ++i) b.u8(static_cast<unsigned>(n.freeSet >> (8 * i)));
    b.i32(n.headKind).raw(PointerArray(groups)).u32(n.required);
    nodeRecords.push_back(b.boolean(n.embedded).boolean(n.level).str());
  }
  Bytes b;
  b.raw(PointerArray(nodeRecords));
  for (int i = 0; i < 8; ++i) b.u8(static_cast<unsigned>(topLevel >> (8 * i)));
  return b.str();
}

std::string Instruction(uint32_t opcode, uint32_t op0, uint32_t op1, uint32_t op2, uint32_t op3) {
  return Bytes().u32(opcode).u32(op0).u32(op1).u32(op2).u32(op3).str();
}

std::string FunctionOf(const std::vector<std::string>& instructions) {
  Bytes b;
  b.u16(static_cast<unsigned>(instructions.size())).u16(0);
  for (const std::string& i : instructions) b.raw(i);
  return b.str();
}

namespace {

struct OperatorLayout {
  const char* keyword;
  // kinds[0] tells the form of op0, kinds[1] to kinds[3] the operands. Four codes steer Function:
  // 1 in the first place keeps op0 at 0, 3 turns a lone text into a list of one, 4 makes an
  // operand that isn't written 0xFFFFFFFF, and 0 after the first place ends the operands.
  int kinds[4];
};

// Opcode = position.
const OperatorLayout kOperatorLayouts[] = {
    {"seekforwards", {0, 3, 4, 0}}, {"seekbackwards", {0, 3, 4, 0}}, {"substitute", {1, 3, 3, 2}},
    {"extract", {2, 1, 0, 0}}, {"insert", {1, 1, 2, 0}}, {"cutstringforwards", {1, 1, 0, 0}},
    {"cutstringbackwards", {1, 1, 0, 0}}, {"cutforwards", {1, 2, 0, 0}}, {"cutbackwards", {1, 2, 0, 0}},
    {"affix", {1, 1, 0, 0}}, {"append", {1, 2, 0, 0}}, {"assignpositionbackwards", {0, 2, 0, 0}},
    {"movepositionforwards", {0, 2, 2, 0}}, {"movepositionbackwards", {0, 2, 2, 0}}, {"getsymbol", {0, 2, 0, 0}},
    {"insertoneof", {1, 3, 2, 0}}, {"delete", {1, 2, 2, 0}}, {"subtract", {0, 2, 2, 0}},
    {"getstring", {0, 2, 2, 0}},
};

// value holds the number, the digit of a register or a raw word, depending on kind. Raw, written
// as # and a number, goes into the operand unchanged and needs no entry in a pool.
struct Token {
  enum Kind { Text, List, Number, Register, Absent, Raw, Arrow } kind;
  explicit Token(Kind k) : kind(k) {}
  std::u16string text;
  std::vector<std::u16string> list;
  long value = 0;
};

// Expects i at the opening quote and leaves it just after the closing one. A backslash, u and four
// hexadecimal digits make one symbol; any other byte becomes a symbol of its own, so a character
// of several bytes has to be written in the escaped form.
std::u16string quoted(const std::string& s, size_t& i) {
  std::u16string out;
  ++i;  // the opening quote
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\\' && i + 5 < s.size() && s[i + 1] == 'u') {
      out.push_back(static_cast<char16_t>(std::strtol(s.substr(i + 2, 4).c_str(), 0, 16)));
      i += 6;
    } else {
      out.push_back(static_cast<unsigned char>(s[i++]));
    }
  }
  if (i >= s.size()) throw std::logic_error("unterminated string");
  ++i;
  return out;
}

std::vector<Token> tokens(const std::string& s) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == ',') {
      ++i;
    } else if (c == '"') {
      Token t{Token::Text};
      t.text = quoted(s, i);
      out.push_back(t);
    } else if (c == '[') {
      Token t{Token::List};
      ++i;
      while (i < s.size() && s[i] != ']') {
        if (s[i] == '"') {
          t.list.push_back(quoted(s, i));
        } else {
          ++i;
        }
      }
      ++i;
      out.push_back(t);
    } else if (c == 'r' && i + 1 < s.size() && isdigit(static_cast<unsigned char>(s[i + 1]))) {
      Token t{Token::Register};
      t.value = s[i + 1] - '0';
      i += 2;
      out.push_back(t);
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '>') {
      // Has to be tested before the lone minus, which would otherwise take this one, as > is no
      // digit either.
      out.push_back(Token{Token::Arrow});
      i += 2;
    } else if (c == '-' && (i + 1 == s.size() || !isdigit(static_cast<unsigned char>(s[i + 1])))) {
      out.push_back(Token{Token::Absent});
      ++i;
    } else if (c == '#') {
      Token t{Token::Raw};
      size_t end;
      t.value = static_cast<long>(std::stoul(s.substr(i + 1), &end, 0));
      i += 1 + end;
      out.push_back(t);
    } else {
      Token t{Token::Number};
      size_t end;
      t.value = std::stol(s.substr(i), &end);
      i += end;
      out.push_back(t);
    }
  }
  return out;
}

}  // namespace

uint32_t GAssembler::String(const std::u16string& text) {
  for (size_t i = 0; i < strings.size(); ++i) {
    if (strings[i] == text) return static_cast<uint32_t>(i);
  }
  strings.push_back(text);
  return static_cast<uint32_t>(strings.size() - 1);
}

uint32_t GAssembler::Number(unsigned value) {
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] == value) return static_cast<uint32_t>(i);
  }
  numbers.push_back(value);
  return static_cast<uint32_t>(numbers.size() - 1);
}

// Only the strings are shared: the list itself is appended even when an equal one exists, so each
// call gives a new id.
uint32_t GAssembler::List(const std::vector<std::u16string>& texts) {
  std::vector<uint32_t> ids;
  for (const std::u16string& t : texts) ids.push_back(String(t));
  lists.push_back(ids);
  return static_cast<uint32_t>(lists.size() - 1);
}

// Splits the program at semicolons and gives one instruction per non-empty statement. An empty
// program passes the loop once with an empty statement and gives a function with no instructions.
// In seekbackwards ["y"] -> r0 the opcode is 1, op1 is the new list's id, op2 stays 0xFFFFFFFF
// because the arrow stops the operands, and op0 is 4096 for r0.
std::string GAssembler::Function(const std::string& program) {
  std::vector<std::string> instructions;
  size_t start = 0;
  while (start <= program.size()) {
    size_t end = start;
    bool inString = false;
    while (end < program.size() && (inString || program[end] != ';')) {
      if (program[end] == '"') inString = !inString;
      ++end;
    }
    std::string statement = program.substr(start, end - start);
    // Moves on before the continue below, or an empty statement would be read again for ever.
    // After the last statement start is past size(), which ends the loop.
    start = end + 1;
    size_t first = statement.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    size_t keywordEnd = statement.find(' ', first);
    std::string keyword = statement.substr(first, keywordEnd - first);
    int opcode = -1;
    for (size_t k = 0; k < sizeof kOperatorLayouts / sizeof kOperatorLayouts[0]; ++k) {
      if (keyword == kOperatorLayouts[k].keyword) opcode = static_cast<int>(k);
    }
    if (opcode < 0) throw std::logic_error("unknown operator " + keyword);
    const int* kinds = kOperatorLayouts[opcode].kinds;
    std::vector<Token> operands =
        keywordEnd == std::string::npos ? std::vector<Token>() : tokens(statement.substr(keywordEnd));
    uint32_t op[4] = {0, 0, 0, 0};
    // The default destination is register 0, as registers are numbered from 4096; operators with 1
    // in the first place keep 0.
    if (kinds[0] != 1) op[0] = 4096;
    // An optional number not written is absent.
    for (int k = 1; k < 4; ++k) {
      if (kinds[k] == 4) op[k] = 0xFFFFFFFF;
    }
    size_t next = 0;
    for (int k = 1; k < 4 && kinds[k] != 0; ++k) {
      if (next >= operands.size() || operands[next].kind == Token::Arrow) break;
      const Token& t = operands[next++];
      switch (t.kind) {
        case Token::Register: op[k] = 4096 + static_cast<uint32_t>(t.value); break;
        case Token::Raw: op[k] = static_cast<uint32_t>(t.value); break;
        case Token::Absent: op[k] = 0xFFFFFFFF; break;
        case Token::Text: op[k] = kinds[k] == 3 ? List({t.text}) : String(t.text); break;
        case Token::List: op[k] = List(t.list); break;
        case Token::Number: op[k] = Number(static_cast<unsigned>(t.value)); break;
        default: throw std::logic_error("operand");
      }
    }
    if (next < operands.size() && operands[next].kind == Token::Arrow) {
      if (next + 1 >= operands.size()) throw std::logic_error("destination");
      const Token& d = operands[next + 1];
      op[0] = d.kind == Token::Raw ? static_cast<uint32_t>(d.value) : 4096 + static_cast<uint32_t>(d.value);
    }
    instructions.push_back(Instruction(static_cast<uint32_t>(opcode), op[0], op[1], op[2], op[3]));
  }
  return FunctionOf(instructions);
}

std::string GAssembler::StringsSection() const {
  std::vector<std::string> elements;
  for (const std::u16string& s : strings) elements.push_back(TextElement(s));
  return Storage(elements);
}

std::string GAssembler::ListsSection() const {
  std::vector<std::string> elements;
  for (const auto& l : lists) elements.push_back(CountedList(l));
  return Storage(elements);
}

std::string GAssembler::NumbersSection() const {
  Bytes b;
  for (unsigned n : numbers) b.u8(n);
  return Array(static_cast<uint32_t>(numbers.size()), b.str());
}

// Needs a storage with at least one A-class. The count is put together from its four little-endian
// bytes, highest first, to find where the data starts: with the four A-classes of ClassesModel at
// 8 + 4 * 4 = 24.
void MakeSimpleFormat(ModelWriter& w) {
  std::string& aClasses = w.sections[kAClasses];
  uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<unsigned char>(aClasses[i]);
  // Storage: count, offsets, data size, then the first element at offset 0.
  aClasses.replace(8 + 4 * static_cast<size_t>(count), 4, std::string(4, '\0'));
}

// ClassesSimple sets word 0 of the A-classes to 0; ClassesWide adds G-classes up to 139 and
// lengthens the list of even indexes. New elements belong at the end of a section, since inserting
// one renumbers those that other sections name by index.
ModelWriter ClassesModel(ClassesVariant variant) {
  ModelWriter w = ToyModel();
  const uint32_t noun = kNoun, verb = kVerb;
  const uint32_t sg = 1u << 10, pl = 2u << 10, present = 1u << 10, past = 2u << 10;
  // Inflexions 0 "" 1 "s" 2 "es" 3 "ed" 4 "ing" 5 "x"; complex inflexion 0 = [1, 2].
  w.sections[kInflexions] = Storage({TextElement(u""), TextElement(u"s"), TextElement(u"es"), TextElement(u"ed"),
                                     TextElement(u"ing"), TextElement(u"x")});
  w.sections[kComplexInflexions] = Storage({CountedList({0x80000001u, 2})});
  uint32_t format = variant == ClassesSimple ? 0 : 1;
  // A0 Noun {Sg, Pl}; A1 Verb {Present, Past, gerund}; A2 {Sg}; A3 {Pl}.
  w.sections[kAClasses] = Storage({
      AClassRecord(format, 0, {{noun | sg, 0}, {noun | pl, 0}}),
      AClassRecord(format, 0, {{verb | present, 0}, {verb | past, 0}, {verb, 0}}),
      AClassRecord(format, 0, {{noun | sg, 0}}),
      AClassRecord(format, -1, {{noun | pl, 0}}),
  });
  // G1's per-form values sit at offset 0 of the grammar-value block; the
  // composite rule's part lists at 24 and 40.
  w.sections[kGrammarValues] =
      Block(GrammarValueList({{noun, 0}, {noun | pl, 0}}) + GrammarValueList({{noun, 0}}) +
            GrammarValueList({{verb, 0}}));
  // Each class has as many inflexions as its A-class has forms, in the same order: G2 with 0, 3, 4
  // on A1 gives "" for the present, "ed" for the past and "ing" for the gerund.
  std::vector<std::string> gClasses = {
      GClassRecord({0, 1}, noun, 0),
      GClassRecord({0, 2}, noun, 0, 0),
      GClassRecord({0, 3, 4}, verb, 1),
      GClassRecord({0}, noun, 2),
      GClassRecord({2}, noun, 3),
      GClassRecord({1, 0}, noun, 0),
      GClassRecord({2, 1}, noun, 0),
      GClassRecord({0, 0x70000000}, noun, 0),
  };
  // Inflexion 5 on the even G-classes: 70 of them in the wide variant.
  std::vector<uint32_t> even;
  const uint32_t gClassCount = variant == ClassesWide ? 139 : 8;
  while (gClasses.size() < gClassCount) gClasses.push_back(GClassRecord({5}, noun, 2));
  // Gives 0, 2, 4, 6 with eight classes and 0 to 138, 70 entries, with 139. The list becomes
  // element 5 of kInflexionLists.
  for (uint32_t i = 0; i < gClassCount; i += 2) even.push_back(i);
  w.sections[kGClasses] = Storage(gClasses);
  // Stem lists 0 = [G0, G2] (primary G0) and 1 = [G5, G6].
  w.sections[kStemLists] = Storage({StemListRecord(0, {0, 2}), StemListRecord(5, {5, 6})});
  w.sections[kInflexionLists] = Storage({CountedList({0, 1, 2, 3}), CountedList({0}), CountedList({1, 4}),
                                         CountedList({2}), CountedList({2}), CountedList(even)});
  w.sections[kComplexLists] = Block(CountedList({1, 3, 4}));
  // 24 and 40 are byte offsets into kGrammarValues: the first list there has two values and takes
  // 8 + 16 = 24 bytes, the second has one and takes 16. The name key 7 is the key in kRuleNames.
  w.sections[kCompositeRules] = Array(1, CompositeRuleRecord(24, 40, 0x00006C72, 7));
  w.sections[kRuleNames] = NameMap({{7, u"N+N"}});
  w.sections[kSeparators] = Array(2, Bytes().u16('-').u16('\'').str());
  w.sections[kPrefixes] = Array(2, Bytes().u16('\'').u16('"').str());
  // V-paradigm 0: any A-class; 1: the A-classes of list [0].
  w.sections[kVParadigms] = Storage({VParadigmRecord(noun, 0xFFFFFFFF, 0), VParadigmRecord(noun, 0x80000000, 1, 0)});
  w.sections[kVParadigmTexts] = Storage({TextElement(u"Sg/Pl"), TextElement(u"Nouns")});
  w.sections[kAClassLists] = Block(WordList({1, 0}));
  w.sections[kNewWordQuestions] = Storage({TextElement(u"Is it a noun?")});
  w.sections[kGrammemeQuestions] = Storage({WordList({2, 1})});
  // Template strings 0 "", 1 "\uFFFD\uFFFD\uFFFDy"; T0 = [""] + [""], T1 = no first list + [1].
  w.sections[kTemplateStrings] = Storage({TextElement(u""), TextElement(u"\uFFFD\uFFFD\uFFFDy")});
  w.sections[kGTemplates] = Array(2, WordList({0, 0, 0x80000000u, 1}));
  w.sections[kTemplateLists] = Block(CountedList({0, 1}));
  // G-functions: F0 empty; F1 y -> i; F2 drops the last y through a register.
  GAssembler a;
  // Both directions go through the same assembler, so their operands share one set of pools.
  // Functions are assembled in the order of the list, as braces guarantee, so "y" gets string id 0
  // and "i" id 1.
  std::vector<std::string> forward = {a.Function(""), a.Function("cutstringbackwards \"y\"; affix \"i\""),
                                      a.Function("seekbackwards [\"y\"] -> r0; delete r0 1")};
  std::vector<std::string> reverse = {a.Function(""), a.Function("cutstringbackwards \"i\"; affix \"y\""),
                                      a.Function("")};
  w.sections[kGFunctions] = Storage(forward);
  w.sections[kReverseGFunctions] = Storage(reverse);
  w.sections[kStringGOperands] = a.StringsSection();
  w.sections[kGOperandLists] = a.ListsSection();
  w.sections[kNumberGOperands] = a.NumbersSection();
  // Rules r0 = (F0, G3), r1 = (F1, G4), r2 = (F0, G0); N1 = [r2] with T0,
  // N2 = [r0, r1] with T1 and one value per rule at offset 0.
  w.sections[kGRules] = Array(3, GRuleRecord(0, 0xFFFFFFFF, 3) + GRuleRecord(1, 0xFFFFFFFF, 4, 2, 1) +
                                     GRuleRecord(0, 0xFFFFFFFF, 0));
  w.sections[kGRuleLists] = Block(CountedList({0, 1}));
  // A plain rules word names one rule, as 2 does for N1; 0x80000000 is used for N2, whose rule
  // list is at offset 0 of kGRuleLists.
  w.sections[kGParadigms] = Array(2, GParadigmRecord(noun, 2, 0) + GParadigmRecord(noun, 0x80000000u, 1, 0));
  w.sections[kGParadigmIds] = IdentifierMap({{"N1", 0}, {"N2", 1}});
  w.sections[kGParadigmLists] = Block(CountedList({0, 1}));
  w.sections[kGClassParadigms] = Array(8, WordList({0, 0, 0, 0, 0, 0, 0, 0}));
  w.sections[kGClassListParadigms] = Array(2, WordList({0, 0xFFFFFFFF}));
  PhraseConditionLayout condition;
  condition.includes = {noun, 0};
  condition.excludes = {verb, 0};
  condition.merges = {pl, 0};
  // The bit number is the category's index in ToyCategories, where Number is 2.
  condition.agreement = 1u << 2;  // Number
  condition.excludedWords = {u"the"};
  PhraseNodeLayout phrase;
  phrase.name = u"NP";
  phrase.value = {noun, 0};
  phrase.groups = {{condition}};
  w.sections[kPhraseGrammar] = PhraseGrammarSection({phrase}, 1);
  return w;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string FromHex(const std::string& text) {
  std::string out;
  // -1 means that no first digit is waiting. Other characters are skipped even between the two
  // digits of a byte, and a single digit left at the end is dropped.
  int high = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

}  // namespace MorphTest
