#include "ModelWriter.h"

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

Bytes& Bytes::align4() {
  while (m_data.size() % 4) m_data.push_back('\0');
  return *this;
}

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

std::string PointerArray(const std::vector<std::string>& records) {
  Bytes b;
  b.i32(static_cast<int32_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) b.i32(static_cast<int32_t>(i)).raw(records[i]);
  return b.i32(static_cast<int32_t>(records.size())).str();
}

std::string CategoryRecord(const CategorySpec& category) {
  return Bytes().wide(category.name).wide(u"").wideList(category.values).wideList(category.displays).str();
}

std::string CategoriesSection(const std::vector<CategorySpec>& categories) {
  std::vector<std::string> records;
  for (const CategorySpec& c : categories) records.push_back(CategoryRecord(c));
  return PointerArray(records);
}

std::string MasksSection(const std::vector<uint32_t>& rowIndex, const std::vector<Descriptor>& descriptors,
                         const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& partOnly) {
  Bytes b;
  b.u32(static_cast<uint32_t>(rowIndex.size()));
  for (uint32_t r : rowIndex) b.u32(r);
  b.u32(static_cast<uint32_t>(descriptors.size()));
  for (const Descriptor& d : descriptors) b.u8(d.mask).u8(d.position).u16(0);
  b.u32(0);
  b.u32(static_cast<uint32_t>(partOnly.size()));
  for (const auto& item : partOnly) {
    b.u32(item.first);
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

std::string ModelWriter::Build() const {
  Bytes symbolTable;
  for (uint16_t s : symbols) symbolTable.u16(s);
  symbolTable.u16(0).u16(symbolCount >= 0 ? static_cast<unsigned>(symbolCount)
                                          : static_cast<unsigned>(symbols.size() + 1));
  uint32_t s = 12;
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
  for (const auto& patch : headerPatches) put(patch.first, patch.second);
  Bytes file;
  file.u32(s).u32(b).u16(modelId).u16(0).raw(symbolTable.str());
  file.align4().raw(header).raw(body.str());
  if (file.size() < b) throw std::logic_error("layout");
  return file.str();
}

std::vector<CategorySpec> ToyCategories(ToyVariant variant) {
  std::vector<CategorySpec> c = {
      {u"PartOfSpeech", {u"Undefined", u"Noun", u"Verb", u"Invariable"}, {u"", u"noun", u"verb", u"invariable"}},
      {u"GrammaticalType", {u"Undefined", u"Common"}, {u"", u"common"}},
      {u"Number", {u"Undefined", u"Singular", u"Plural"}, {u"", u"singular", u"plural"}},
      {u"Tense", {u"Undefined", u"Present", u"Past"}, {u"", u"present", u""}},
  };
  if (variant == ToyPluralTwice) c[3].values[2] = u"Plural";
  return c;
}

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
