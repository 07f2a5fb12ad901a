// Loading model files: the head, the symbol table, the header and every
// section checked against the file before anything points into it.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "Archive.h"
#include "ModelTestUtil.h"
#include "ModelWriter.h"
#include "MorphologyMessages.h"
#include "TemplateRules.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Writes v low byte first into the four bytes from at: 0x00640063 at 16 becomes 63 00 64 00. bytes
// is taken by value, so the caller's image stays as it was and one sound model serves several
// cases. The index is not checked, so at + 3 must lie inside the string.
std::string put32(std::string bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
  return bytes;
}

// Swaps one section's bytes and keeps the writer's defaults for the rest, so a refusal can be put
// down to that section.
ModelWriter withSection(int section, const std::string& bytes) {
  ModelWriter w;
  w.sections[section] = bytes;
  return w;
}

// Changes a value in the header while the section's own bytes stay as they were. The section
// constants double as header offsets here: withPatch(kInflexions, 426) misplaces that section
// without altering its content.
ModelWriter withPatch(int headerOffset, uint32_t value) {
  ModelWriter w;
  w.headerPatches[headerOffset] = value;
  return w;
}

// rows are indexes into descriptors. Both are passed in so that a case can make either one
// disagree with the other.
ModelWriter toyWithMasks(const std::vector<uint32_t>& rows, const std::vector<Descriptor>& descriptors) {
  ModelWriter w = ToyModel();
  w.sections[kMasks] = MasksSection(rows, descriptors);
  return w;
}

// Sends count keys to the same first descriptor. The loader expects 1024 of them; the case with
// 1,023 must be refused.
std::vector<uint32_t> rowsOf(uint32_t all, int count = 1024) { return std::vector<uint32_t>(count, all); }

// Each pair is a mask and its lowest bit, so the fields take bits 0 to 4, 5 to 9 and 10 to 11, and
// the last is empty. A row index counts descriptors, not rows: index 1 would need entries 1 to 4,
// one past this array. The cases below move the third field: at 64 it lies beyond a 64-bit value,
// and at 31 its two bits fall on both sides of the word boundary.
const std::vector<Descriptor> kToyRow = {{0x1F, 0}, {0x1F, 5}, {3, 10}, {0, 0}};

}  // namespace

TEST(ModelLoad, MinimalModelLoads) {
  std::unique_ptr<LoadedModel> loaded = LoadModel(ModelWriter().Build());
  // The identifier is checked through the model and through the file's head, which must agree.
  EXPECT_EQ(7, loaded->model().GetModelId());
  EXPECT_EQ(1033, loaded->model().GetLanguage());
  EXPECT_EQ(7, loaded->file.GetHead().modelId);
  EXPECT_EQ(0, loaded->table().GetCategoriesCount());
  const CSymbolConversionTable& symbols = loaded->file.GetSymbols();
  EXPECT_TRUE(symbols.Has(0));
  for (wchar_t c = 'a'; c <= 'z'; ++c) EXPECT_TRUE(symbols.Has(c));
  EXPECT_FALSE(symbols.Has('A'));
  // Walking a page goes in symbol order and skips gaps: 0 is followed directly by 'a', and -1
  // marks the end after 'z' or a page with no symbols.
  EXPECT_EQ(0, symbols.FirstFromPage(0));
  EXPECT_EQ('a', symbols.NextInPage(0));
  EXPECT_EQ(-1, symbols.NextInPage('z'));
  EXPECT_EQ(-1, symbols.FirstFromPage(1));
}

TEST(ModelLoad, SymbolTableOfTwoSymbols) {
  ModelWriter w;
  w.symbols = {'a', 'b'};
  std::unique_ptr<LoadedModel> loaded = LoadModel(w.Build());
  // Symbol 0 is present although the writer's list names only 'a' and 'b'.
  EXPECT_TRUE(loaded->file.GetSymbols().Has(0));
  EXPECT_TRUE(loaded->file.GetSymbols().Has('b'));
  EXPECT_FALSE(loaded->file.GetSymbols().Has('c'));
}

TEST(ModelLoad, DamagedFilesAreRefused) {
  ModelWriter twoSymbols;
  twoSymbols.symbols = {'a', 'b'};
  ModelWriter badCount = twoSymbols;
  badCount.symbolCount = 2;
  // S = 12, B = 20: the 0 and the count overwritten by two more symbols.
  std::string unterminated = twoSymbols.Build();
  // The symbols start at 12, so 'a' is at 12, 'b' at 14, the 0 at 16 and the count at 18. This
  // write turns the last two into 'c' and 'd', and the table runs up to B without an end.
  unterminated = put32(unterminated, 16, 0x00640063);
  ModelWriter version60;
  version60.version = 60;
  ModelWriter russian;
  russian.language = 1049;
  // The base for damage to S at offset 0 and B at offset 4. The B of 0xFFFFFF00 tests for
  // overflow: adding 424 in 32 bits would wrap to 168, which looks like a place inside the file.
  std::string good = ModelWriter().Build();
  // A head with B = 16 over bytes holding no 0 symbol, far shorter than B + 424.
  std::string shortHead = put32(put32(std::string(140, 'x'), 0, 12), 4, 16);
  // Only the Noun's key uses the second group of four descriptors, starting at index 4; the others
  // share the first group. The third field is then two bits wide in one row and one bit wide in
  // the other.
  std::vector<uint32_t> nounRowApart = rowsOf(0);
  nounRowApart[kNoun] = 4;
  const std::vector<Descriptor> twoWidths = {{0x1F, 0}, {0x1F, 5}, {3, 10}, {0, 0},
                                             {0x1F, 0}, {0x1F, 5}, {1, 10}, {0, 0}};
  ModelWriter cutArchive;
  cutArchive.sections[kPhraseGrammar] = Bytes().i32(0).str();  // the last section: index and set missing
  // Each case pairs a file with the error it must raise. A storage starts with its element count
  // and data size, then a 32-bit offset for each element. That is why 0x40000000 elements is a
  // telling count: times 4 bytes it wraps to 0 in 32 bits. Likewise an offset of 8 into 8 bytes of
  // data is the first one out of range.
  struct Case {
    const char* what;
    std::string file;
    const Zent::CMessageName* error;
  } cases[] = {
      {"empty file", "", &ERR_MX_INVALID_MODEL_FILE},
      {"11 bytes", std::string(11, '\0'), &ERR_MX_INVALID_MODEL_FILE},
      {"head only, B + 424 past the end", shortHead, &ERR_MX_INVALID_MODEL_FILE},
      {"S beyond B", put32(good, 0, 200), &ERR_MX_INVALID_MODEL_FILE},
      {"B near 4 GiB", put32(good, 4, 0xFFFFFF00), &ERR_MX_INVALID_MODEL_FILE},
      {"symbol count 2 for two symbols", badCount.Build(), &ERR_MX_INVALID_DICTIONARY_FILE},
      {"no symbol 0 before B", unterminated, &ERR_MX_INVALID_DICTIONARY_FILE},
      {"version 60", version60.Build(), &ERR_MX_INVALID_MODEL_FILE},
      {"model of another language", russian.Build(), &ERR_MX_INVALID_MODEL_LANGUAGE},
      {"section 16 past the end", withPatch(kInflexions, 0x100000).Build(), &ERR_MX_INVALID_MODEL_FILE},
      {"misaligned section", withPatch(kInflexions, 426).Build(), &ERR_MX_INVALID_MODEL_FILE},
      {"storage of 0x40000000 elements", withSection(kInflexions, Bytes().u32(0x40000000).str()).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"storage data past the end", withSection(kGClasses, Bytes().u32(0).u32(0xFFFFFFF0).str()).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"element offset past the data",
       withSection(kAClasses, Bytes().u32(1).u32(8).u32(8).zeros(8).str()).Build(), &ERR_MX_INVALID_MODEL_FILE},
      {"text longer than its storage",
       withSection(kInflexions, Storage({Bytes().u16(100).u16(0).u16('s').str()})).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"block past the end", withSection(kGrammarValues, Bytes().u32(0x7FFFFFF0).str()).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"array past the end", withSection(kCompositeRules, Bytes().u32(0x08000000).str()).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"1,023 row indexes", withSection(kMasks, MasksSection(rowsOf(0, 1023), {{0, 0}, {0, 0}})).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"row beyond the descriptors", toyWithMasks(rowsOf(1), kToyRow).Build(), &ERR_MX_INVALID_MODEL_FILE},
      {"field at bit 64", toyWithMasks(rowsOf(0), {{0x1F, 0}, {0x1F, 5}, {3, 64}, {0, 0}}).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"field across the word boundary", toyWithMasks(rowsOf(0), {{0x1F, 0}, {0x1F, 5}, {3, 31}, {0, 0}}).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      // Loaded before; merging into a Noun a value of key 0 that is Plural
      // asserted in placeField (2 does not fit the Noun's one-bit field).
      {"one category in fields of two widths", toyWithMasks(nounRowApart, twoWidths).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"part-only item of no category",
       withSection(kMasks, MasksSection(rowsOf(0), {{0, 0}, {0, 0}}, {{9, {}}})).Build(), &ERR_MX_INVALID_MODEL_FILE},
      {"category count beyond the file", withSection(kCategories, Bytes().i32(0x7FFFFFFF).str()).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"missing category slot",
       withSection(kCategories, Bytes().i32(2).i32(1).raw(CategoryRecord({u"A", {u"Undefined"}, {}})).i32(2).str())
           .Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"negative value-name count",
       withSection(kCategories, Bytes().i32(1).i32(0).wide(u"A").wide(u"").i32(-1).str()).Build(),
       &Zent::ERR_BAD_ARCHIVE},
      {"archive section cut by the end of the file", cutArchive.Build(), &ERR_MX_INVALID_MODEL_FILE},
      {"name map count beyond the file", withSection(kRuleNames, Bytes().i32(0x10000000).str()).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
      {"paradigm identifiers beyond the file", withSection(kGParadigmIds, Bytes().i32(1000).str()).Build(),
       &ERR_MX_INVALID_MODEL_FILE},
  };
  for (const Case& c : cases) {
    // A new folder and a new CModelFile for each case keep one refusal from affecting the next.
    ZentTest::TempFolder folder;
    folder.Write("English.zmm", c.file);
    CModelFile file;
    std::string parameter;
    const Zent::CMessageName* error =
        CheckErrorOf([&] { file.Load(folder.Wide("English.zmm"), 1033); }, &parameter);
    // Null means that the damaged file loaded. The assertion stops the test there, because the
    // next line reads the error's name.
    ASSERT_NE(nullptr, error) << c.what;
    EXPECT_STREQ(c.error->GetName(), error->GetName()) << c.what;
    // The archive error is left out of this comparison; the others must carry the full path of the
    // refused file.
    if (error != &Zent::ERR_BAD_ARCHIVE) {
      EXPECT_EQ(folder.File("English.zmm"), parameter) << c.what;
    }
    // A refused load must leave no partly read model behind.
    EXPECT_FALSE(file.HasModel()) << c.what;
  }
}

// The template-rule table: files without it load with no rules; each rule
// must name lists of the model's template strings, a pattern rule exactly
// one string of symbols; anything else refuses the file.
TEST(ModelLoad, TemplateRuleTable) {
  // Strings 0 "", 1 "st", 2 the digits, 3 "x"; lists at 0 {0, 1}, at 12
  // {2, 3}, at 24 {9} (no such string), at 32 a count of -1.
  auto withRules = [](const std::string& rules, uint32_t count) {
    // count is written apart from the record bytes, so a case can promise more rules than it
    // supplies: withRules(ordinal, 2) holds one record and declares two.
    ModelWriter w;
    w.sections[kTemplateStrings] =
        Storage({TextElement(u""), TextElement(u"st"), TextElement(u"0123456789"), TextElement(u"x")});
    // A list takes 4 bytes for its count and 4 for each entry, hence 12 bytes for two strings and
    // 8 for one. The last list is only a count, whose 0xFFFF is -1 as a signed 16-bit number.
    w.sections[kTemplateStringLists] =
        Block(CountedList({0, 1}) + CountedList({2, 3}) + CountedList({9}) + Bytes().u16(0xFFFF).u16(0).str());
    w.sections[kTemplateRules] = Array(count, rules);
    return w;
  };
  // The grammar words and the flags are the same in each rule and are read back at the end of the
  // test; only the three list fields vary.
  auto rule = [](uint32_t prefixes, uint32_t suffixes, uint32_t symbols) {
    return TemplateRuleRecord(0x11, 0x22, prefixes, suffixes, symbols, 3);
  };
  // A list field with the top bit clear is a string index, and with it set an offset into the list
  // block. So ordinal uses "", "st" and the digits, while 0x8000000C gives fixed the list at 12,
  // strings 2 and 3. 0xFFFFFFFF stands for no list: allowed as the symbols of a fixed-form rule,
  // refused as a prefix list or as that rule's words.
  const std::string ordinal = rule(0, 1, 2), fixed = rule(FixedFormRule, 0x8000000Cu, 0xFFFFFFFF);
  ModelWriter none;
  ModelWriter misaligned = withRules(ordinal, 1);
  // 426 is not a multiple of 4, so the table is refused for its position although its records are
  // sound.
  misaligned.headerPatches[kTemplateRules] = 426;
  ModelWriter beyond = withRules(ordinal, 1);
  beyond.headerPatches[kTemplateRules] = 0x100000;
  struct Case {
    const char* what;
    std::string file;
    int rules;  // -1: refused
  } cases[] = {
      {"no table", none.Build(), 0},
      {"an empty table", withRules("", 0).Build(), 0},
      {"a pattern rule and a fixed-form rule", withRules(ordinal + fixed, 2).Build(), 2},
      {"count beyond the file", withRules(ordinal, 0x10000000).Build(), -1},
      {"second record cut by the end", withRules(ordinal, 2).Build(), -1},
      {"misaligned table", misaligned.Build(), -1},
      {"table beyond the file", beyond.Build(), -1},
      {"suffix string past the strings", withRules(rule(0, 4, 2), 1).Build(), -1},
      {"prefix list past the list block", withRules(rule(0x80000100u, 1, 2), 1).Build(), -1},
      {"list naming a string past the strings", withRules(rule(0, 0x80000018u, 2), 1).Build(), -1},
      {"list of -1 strings", withRules(rule(0, 0x80000020u, 2), 1).Build(), -1},
      {"prefix list -1", withRules(rule(0xFFFFFFFF, 1, 2), 1).Build(), -1},
      {"symbols of two strings", withRules(rule(0, 1, 0x8000000Cu), 1).Build(), -1},
      {"fixed-form rule without its words", withRules(rule(FixedFormRule, 0xFFFFFFFF, 2), 1).Build(), -1},
  };
  for (const Case& c : cases) {
    ZentTest::TempFolder folder;
    folder.Write("English.zmm", c.file);
    CModelFile file;
    const Zent::CMessageName* error = CheckErrorOf([&] { file.Load(folder.Wide("English.zmm"), 1033); });
    // Refused cases end here, since there is no model whose rules could be read.
    if (c.rules < 0) {
      EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE, error) << c.what;
      EXPECT_FALSE(file.HasModel()) << c.what;
      continue;
    }
    ASSERT_EQ(nullptr, error) << c.what;
    const CTemplateRuleTable& rules = file.GetModel().GetTemplateRules();
    ASSERT_EQ(c.rules, rules.GetCount()) << c.what;
    // Only the case with two rules goes on to the field checks; the others that load have none.
    if (c.rules < 2) continue;
    // Reading the second record also proves the record size, as a wrong step from the first would
    // shift these fields.
    const CTemplateRule second = rules.GetRule(1);
    EXPECT_TRUE(second.IsFixedForm());
    EXPECT_EQ(0x11u, second.grammarLow);
    EXPECT_EQ(0x22u, second.grammarHigh);
    // The field comes back as stored, top bit included, not resolved to an offset.
    EXPECT_EQ(0x8000000Cu, second.suffixList);
    EXPECT_EQ(3, second.flags);
    EXPECT_FALSE(rules.GetRule(0).IsFixedForm());
  }
}

// What the format declares once is the file's to keep: a symbol twice and
// a value name in two places are damage, refused like any other.
TEST(ModelLoad, RepeatedSymbolsAndValueNamesAreDamage) {
  // The second 'a' damages the symbol table, so the dictionary error is due; the doubled value
  // name lies in a section and gives the model error.
  ModelWriter repeated;
  repeated.symbols = {'a', 'b', 'a'};
  EXPECT_EQ(&ERR_MX_INVALID_DICTIONARY_FILE, CheckErrorOf([&] { LoadModel(repeated.Build()); }));
  EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE, CheckErrorOf([&] { LoadModel(ToyModel(ToyPluralTwice).Build()); }));
}

TEST(ModelLoad, TablesOfAnotherModelConflict) {
  ZentTest::TempFolder folder;
  folder.Write("English.zmm", ModelWriter().Build());
  CModelFile same, other;
  // The third argument is the model identifier the caller's tables expect. The file carries 7, so
  // 7 loads and 8 is a conflict, though the file itself is sound.
  EXPECT_EQ(nullptr, CheckErrorOf([&] { same.Load(folder.Wide("English.zmm"), 1033, 7); }));
  EXPECT_EQ(&ERR_MX_MODEL_DICTIONARY_CONFLICT,
            CheckErrorOf([&] { other.Load(folder.Wide("English.zmm"), 1033, 8); }));
}
