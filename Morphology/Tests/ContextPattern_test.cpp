// Context patterns: whether and in which spelling a text fits a variant
// (left-out characters dropped and restored), masks, blocks and word
// properties, two-word splits, and the spellings made by modifier templates.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "ContextPattern.h"
#include "FixtureKit.h"
#include "MorphoLanguages.h"
#include "RecognitionTestUtil.h"
#include "Unicode.h"

using namespace Morphology;
using namespace MorphTest;

// Checks the context patterns, which turn a request of per-position character alternatives into
// numbered variants and answer questions about them. A test builds FakeLanguage objects that carry
// the characters that may be left out, joins them with the variants in a Request, and constructs a
// pattern on it. The normal pattern takes the variants as they are, the two-word pattern has none
// until Prepare cuts them at joining characters, and the word pattern appends spellings made by
// templates from a model. Language and request are declared before the pattern, so they outlive
// it.
TEST(ContextPattern, HasVariant) {
  const wchar_t unknown = static_cast<wchar_t>(::GetSymbol("UNKNOWN"));
  // One position that holds just the UNKNOWN symbol; in the row "any character" it lets "z"
  // through although no "z" is listed.
  const std::wstring any(1, unknown);
  const struct {
    const char* name;
    Positions variant;
    const wchar_t* text;
    bool fits;
    const wchar_t* out;
  } rows[] = {
      {"a left-out character may be missing", {L"a", L"b", L"-", L"c"}, L"abc", true, L"ab-c"},
      {"or present", {L"a", L"b", L"-", L"c"}, L"ab-c", true, L"ab-c"},
      {"another missing character is not", {L"a", L"b", L"-", L"c"}, L"ab-", false, 0},
      {"alternatives", {L"ab", L"xy"}, L"by", true, L"by"},
      {"a wrong character", {L"a", L"b", L"-", L"c"}, L"abd", false, 0},
      {"without left-out positions the lengths agree", {L"a", L"b"}, L"a", false, 0},
      {"a longer text", {L"a", L"-"}, L"a-z", false, 0},
      {"any character", {any, L"b"}, L"zb", true, L"zb"},
      {"an empty list accepts nothing", {L"a", L""}, L"ax", false, 0},
      {"the first left-out position is dropped first", {L"a", L"-", L"b", L"-", L"c"}, L"ab-c", true, L"a-b-c"},
      {"the second when the first cannot be", {L"a", L"-", L"b", L"-", L"c"}, L"a-bc", true, L"a-b-c"},
      {"two dropped", {L"a", L"-", L"b", L"-", L"c"}, L"abc", true, L"a-b-c"},
  };
  for (const auto& row : rows) {
    FakeLanguage language(0, L"-");
    Request request({&language}, {row.variant});
    CMorphoNormalContextPattern pattern(&request.request);
    Zent::CUnicodeString out;
    EXPECT_EQ(row.fits, pattern.HasVariant(row.text, 0, out)) << row.name;
    // The spelling is compared only on success; what a failed call leaves in out is not pinned
    // down.
    if (row.fits) {
      EXPECT_EQ(Zent::CUnicodeString(row.out), out) << row.name;
    }
  }
  // The base pattern has no test of its own.
  FakeLanguage language(0, L"");
  Request request({&language}, {{L"a"}});
  CMorphoBiNormalContextPattern bi(&request.request);
  Zent::CUnicodeString out;
  // A position of 0 means that the failure message begins with this text; npos, for no failure or
  // another one, would not equal it.
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { bi.HasVariant(L"a", 0, out); })
                    .find("HasVariant (Morphology/SRC/Engine/MorphoContextPattern:"));
}

TEST(ContextPattern, LeftOutMasksAndBlocks) {
  FakeLanguage first(0, L"-"), second(0, L"'");
  const wchar_t carry = static_cast<wchar_t>(::GetSymbol("CARRY"));
  // The second variant has 100 positions, more than the 96 that three 32-bit mask words can hold.
  // Position 1 mixes "x" with "-", and one left-out character among the alternatives is enough to
  // set its bit.
  Positions long_(100, L"a");
  long_[1] = L"x-";
  long_[97] = L"-";
  Request request({&first, &second}, {{L"a", L"'", std::wstring(1, carry)}, long_});
  CMorphoNormalContextPattern pattern(&request.request);
  EXPECT_EQ(2, pattern.GetProcessorCount());
  EXPECT_EQ(nullptr, pattern.GetProcessor(0));
  const CPositionMask& mask = pattern.GetLeftOutMask(0);
  // Bit n stands for position n: the apostrophe at 1 gives 2 and CARRY at 2 gives 4, together 6.
  // The apostrophe belongs to the second language only, so the mask is the union over the
  // languages.
  EXPECT_EQ(6u, mask.words[0]) << "both languages' characters and CARRY";
  EXPECT_EQ(2u, pattern.GetLeftOutMask(1).words[0]);
  // Position 97 would be bit 1 of a fourth word. The check covers bits 1 to 31 of the third word,
  // positions 65 to 95, to show that it did not spill there.
  EXPECT_EQ(0u, pattern.GetLeftOutMask(1).words[2] & 0xFFFFFFFE) << "no position past 95";
  EXPECT_ASSERTION(pattern.GetLeftOutMask(2));

  // Variants are grouped in blocks of 64, so the last block is (variants - 1) / 64: 64 variants
  // still end in block 0, while 65 open block 1. No variants give 0, not -1.
  const struct {
    int variants;
    int lastBlock;
  } blocks[] = {{0, 0}, {1, 0}, {64, 0}, {65, 1}, {129, 2}};
  for (const auto& b : blocks) {
    Request r({&first}, std::vector<Positions>(b.variants, Positions{L"a"}));
    CMorphoNormalContextPattern p(&r.request);
    EXPECT_EQ(b.variants, p.GetVariantCount());
    EXPECT_EQ(b.lastBlock, p.GetLastBlock()) << b.variants;
  }
}

// Common properties are the AND over the variants and any-properties the OR, hence 255 and 0
// before anything is set. SetWordProperty takes an index within the current block, while
// GetWordProperty takes one over all variants.
TEST(ContextPattern, WordProperties) {
  FakeLanguage language(0, L"");
  Request request({&language}, std::vector<Positions>(70, Positions{L"a"}));
  CMorphoNormalContextPattern pattern(&request.request);
  EXPECT_EQ(255, pattern.GetCommonWordProperties());
  EXPECT_EQ(0, pattern.GetAnyWordProperties());
  EXPECT_TRUE(pattern.SetWordProperty(0, WordHasForm));
  EXPECT_TRUE(pattern.SetWordProperty(2, WordHasForm | WordHasLowerCaseStemForm));
  EXPECT_EQ(0, pattern.GetCommonWordProperties()) << "variant 1 has none";
  EXPECT_EQ(WordHasForm | WordHasLowerCaseStemForm, pattern.GetAnyWordProperties());
  // Block 1 starts at variant 64, so index 5 below is variant 69, the last of the 70, and index 6
  // falls outside and is refused.
  pattern.SetCurrentBlock(1);
  EXPECT_TRUE(pattern.SetWordProperty(5, WordMayHaveApostrophe));
  EXPECT_EQ(WordMayHaveApostrophe, pattern.GetWordProperty(69));
  EXPECT_FALSE(pattern.SetWordProperty(6, WordHasForm)) << "no variant 70";
}

TEST(ContextPattern, TwoWordSplits) {
  FakeLanguage language(0, L"");
  // The second variant has joining characters only at its first and last positions, where one of
  // the two words would be empty, and the third has none, so neither adds a split.
  Request request({&language}, {{L"a", L"b", L"-", L"c", L"-/", L"d"}, {L"-", L"x", L"y-"}, {L"p", L"q"}});
  CMorphoBiNormalContextPattern pattern(&request.request);
  EXPECT_FALSE(pattern.IsPrepared());
  EXPECT_EQ(0, pattern.GetVariantCount());
  pattern.Prepare(Zent::CUnicodeSet(L"-/"));
  ASSERT_TRUE(pattern.IsPrepared());
  // Splits at 2 and 4 of the first variant; none at the edges.
  ASSERT_EQ(2, pattern.GetSplitCount());
  // The first words of all splits come before the second words: with 2 splits, variants 0 and 1
  // are "ab" and "ab-c", and variants 2 and 3 start after the joining positions 2 and 4.
  EXPECT_EQ(4, pattern.GetVariantCount());
  EXPECT_EQ(2, pattern.GetVariant(0)->symbolCount);
  EXPECT_EQ(4, pattern.GetVariant(1)->symbolCount);
  EXPECT_EQ(3, pattern.GetVariant(2)->symbolCount) << "the second word of split 0";
  EXPECT_EQ(L'c', pattern.GetVariant(2)->positions[0][0]);
  EXPECT_EQ(1, pattern.GetVariant(3)->symbolCount);
  EXPECT_EQ(nullptr, pattern.GetVariant(4));
  EXPECT_EQ(std::wstring(L"-"), pattern.GetJoiningCharacters(0));
  EXPECT_EQ(std::wstring(L"-/"), pattern.GetJoiningCharacters(1));
  EXPECT_EQ(0, pattern.GetSplit(1).sourceVariant);
  EXPECT_EQ(4, pattern.GetSplit(1).first.symbolCount);

  // A request without variants still becomes prepared, so "prepared" does not imply that there is
  // a split to read.
  Request empty({&language}, {});
  CMorphoBiNormalContextPattern none(&empty.request);
  none.Prepare(Zent::CUnicodeSet(L"-"));
  EXPECT_TRUE(none.IsPrepared());
  EXPECT_EQ(0, none.GetVariantCount());
  EXPECT_EQ(0, none.GetLastBlock());
}

namespace {

// Modifier templates: u16 steps, u16, anchor, i16 case type, u16, steps.
std::string ModifierTemplate(wchar_t anchor, int caseType, const std::vector<std::array<uint32_t, 3>>& steps) {
  // Twelve bytes precede the steps and each step adds twelve, so a template with two steps takes
  // 36 bytes.
  Bytes b;
  b.u16(static_cast<unsigned>(steps.size())).u16(0).u32(static_cast<uint32_t>(anchor)).u16(static_cast<unsigned>(caseType)).u16(0);
  for (const auto& s : steps) b.u32(s[0]).u32(s[1]).u32(s[2]);
  return b.str();
}

// Kinds of step, written as the first of a step's three numbers.
enum { Delete = 3, Insert = 4 };

}  // namespace

TEST(ContextPattern, SpellingsFromModifierTemplates) {
  InitMorphoLanguages();
  EngineStateGuard guard;
  MorphoFolder files;
  ModelWriter model = ToyModel();
  // "0" becomes "o"; an all-capitals template for "q", a plain one after it.
  const std::string templates = ModifierTemplate(L'0', 0, {{Delete, 1, 0}, {Insert, 0, L'o'}}) +
                                ModifierTemplate(L'q', 2, {}) + ModifierTemplate(L'q', 0, {});
  // The section starts with the byte length of the templates, here 36 + 12 + 12 = 60. Their order
  // matters: both "q" templates could serve "QU", and the all-capitals one has to come first to be
  // chosen.
  model.sections[kContextPatterns] = Bytes().u32(static_cast<uint32_t>(templates.size())).raw(templates).str();
  files.Write(".zmm", model.Build());
  files.Write(".zmd", DictionaryFile(MainDictionary(1033, model.modelId)));
  Zent::CPtr<CLanguageDictionaries> processor(new CLanguageDictionaries(
      files.Wide(".zmm"), files.Wide(".zmd"), Zent::CUnicodeString(), StandardDictionaryType, false, 1033));
  processor->load();

  FakeLanguage language(processor.Get(), L"");
  // Variants 0 to 2 gain one added spelling each and "x" gains none, so the added ones are
  // numbered 4 to 6, after the four of the request.
  Request request({&language}, {{L"G", L"0"}, {L"Qq", L"u"}, {L"Qq", L"Uu"}, {L"x"}});
  CContextWordPattern pattern(&request.request);
  ASSERT_EQ(3, pattern.GetAddedCount());
  EXPECT_EQ(7, pattern.GetVariantCount());
  const CSpellingVariant* added = pattern.GetVariant(4);
  ASSERT_TRUE(added != 0);
  ASSERT_EQ(2, added->symbolCount);
  EXPECT_EQ(std::wstring(L"g"), added->positions[0]);
  EXPECT_EQ(std::wstring(L"o"), added->positions[1]);
  EXPECT_EQ(0, pattern.GetAdded(0).sourceVariant);
  EXPECT_EQ(std::wstring(L"g0"), pattern.GetAdded(0).baseWord.GetText());
  EXPECT_EQ(0, pattern.GetAdded(1).caseType) << "not every position of \"qu\" offers a capital";
  EXPECT_EQ(2, pattern.GetAdded(2).caseType);
  EXPECT_EQ(nullptr, pattern.GetVariant(7));

  // A form of an added variant is reported for its source variant, in the
  // base word's spellings.
  Zent::CPtr<CNumberForm> form(new CNumberForm(L"qu", 4, 1033));
  // Index 6 is added spelling 2, whose source is request variant 2. Its case type 2 is why "qu"
  // comes back as "QU".
  form->SetVariantIndex(6);
  Zent::CArray<Zent::CUnicodeString> texts;
  pattern.PrepareForRecognizer(*form, texts);
  EXPECT_EQ(2, form->GetVariantIndex());
  ASSERT_EQ(1, texts.GetSize());
  EXPECT_EQ(Zent::CUnicodeString(L"QU"), texts[0]);
  // One of a request variant: its own body.
  Zent::CPtr<CNumberForm> own(new CNumberForm(L"12", 4, 1033));
  own->SetVariantIndex(3);
  // Drops the "QU" of the call before, so that the size of one below speaks for this call alone.
  texts.RemoveAll();
  pattern.PrepareForRecognizer(*own, texts);
  ASSERT_EQ(1, texts.GetSize());
  EXPECT_EQ(Zent::CUnicodeString(L"12"), texts[0]);

  // Two languages: a normal pattern, nothing added.
  FakeLanguage other(processor.Get(), L"");
  // The same "G0" gained a spelling with one language above; the second language is the only
  // difference that matters here.
  Request two({&language, &other}, {{L"G", L"0"}});
  CContextWordPattern plain(&two.request);
  EXPECT_EQ(0, plain.GetAddedCount());
  EXPECT_EQ(1, plain.GetVariantCount());
}
