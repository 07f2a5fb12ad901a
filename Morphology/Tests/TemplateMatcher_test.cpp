// The template matchers over small dictionaries the builder writes: the
// template, inflexions from the backward walk, stems with their endings,
// left-out characters, the cache, numbers, the form limit, the staged
// search with its word properties, and two-word matches.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

#include "AssertionProbe.h"
#include "CacheDictionary.h"
#include "FixtureKit.h"
#include "LexiconFixture.h"
#include "MorphoLanguages.h"
#include "RecognitionTestUtil.h"
#include "TemplateMatcher.h"
#include "Unicode.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const LANGID English = 1033;
const DWORD Stem = NoStemId0;
// The order of these ids matters as well as their being distinct: the inflexion array is sorted by
// descending id, so the tests expect Ed (5) before Es (4) before S (3).
enum { Ed = 5, Es = 4, S = 3, Ing = 7 };

// {variant index, body} of every form.
std::set<std::pair<int, std::wstring>> Found(const CInternalFormArray& forms) {
  // Equal pairs fall together in the set, which is why some tests check the size of the array as
  // well.
  std::set<std::pair<int, std::wstring>> found;
  for (int i = 0; i < forms.GetSize(); ++i) found.insert({forms[i]->GetVariantIndex(), forms[i]->GetBody().GetText()});
  return found;
}

class Matcher : public ::testing::Test {
 protected:
  // The guard is a member and so already exists when the languages are initialised here. Being the
  // first member, it is also destroyed last, after the forms and the folder.
  Matcher() { InitMorphoLanguages(); }
  // Builds a processor from one stem part and, if there are any endings, a reversed inflexion
  // part. With an empty list that part is left out altogether rather than written empty.
  Zent::CPtr<CLanguageDictionaries> Processor(const std::vector<StemRow>& stems,
                                              const std::vector<StemRow>& inflexions = {}, int stemKind = DT_Core1) {
    std::map<int, std::string> parts;
    parts[stemKind] = PartOf(stems, stemKind);
    if (!inflexions.empty()) parts[DT_ReverseInflexions] = PartOf(inflexions, DT_ReverseInflexions);
    return ProcessorOver(folder.Path(), parts);
  }
  EngineStateGuard guard;
  ZentTest::TempFolder folder;
  // Tests with several matchers hand this one template to all of them, so a template that a test
  // initialises by hand must be reset before the next matcher starts.
  CTemplateArray positions;
  CInternalFormArray forms;
};

// The inflexions "ed", "s", "es" and "ing", stored reversed.
const std::vector<StemRow> Endings = {{u"de", Ed, 0}, {u"s", S, 0}, {u"se", Es, 0}, {u"gni", Ing, 0}};

}  // namespace

TEST_F(Matcher, Template) {
  const wchar_t unknown = static_cast<wchar_t>(::GetSymbol("UNKNOWN"));
  // An empty string adds no symbol, hence false, yet the array grows to reach position 2 and so
  // has 3 entries.
  EXPECT_FALSE(CTemplate::AddSymbols(positions, 2, L"", 0, English, 1));
  EXPECT_EQ(3, positions.GetSize()) << "grown to the position";
  EXPECT_TRUE(CTemplate::AddSymbols(positions, 0, L"Ab", CaseModeFirst, English, 1));
  EXPECT_TRUE(CTemplate::AddSymbols(positions, 0, L"a", CaseModeFirst, English, 4));
  // A mask has one bit for each variant. The letter "a" was entered as "A" for variant bit 1 and
  // as "a" for bit 4, which gives 1 | 4 = 5.
  EXPECT_EQ(5u, CTemplate::GetMask(positions, 0, L'a')) << "upper case entered lower";
  EXPECT_EQ(1u, CTemplate::GetMask(positions, 0, L'b'));
  EXPECT_EQ(0u, CTemplate::GetMask(positions, 0, L'c'));
  // The UNKNOWN symbol stands for any character at its position, so "q" gets the mask 2 although
  // only "x" is listed beside it.
  const wchar_t any[] = {unknown, L'x', 0};
  EXPECT_TRUE(CTemplate::AddSymbols(positions, 1, any, 0, English, 2));
  EXPECT_EQ(2u, CTemplate::GetMask(positions, 1, L'q')) << "any character";
  EXPECT_EQ(0u, CTemplate::GetMask(positions, 9, L'a')) << "beyond the template";
}

TEST_F(Matcher, LeftOutCharactersAndLengths) {
  Zent::CPtr<CLanguageDictionaries> processor = Processor({{u"abc", Stem, 0}, {u"ab-c", Stem, 0}, {u"abd", Stem, 0}}, {},
                                                          DT_Mixed);
  FakeLanguage language(processor.Get(), L"-");
  // Three letters and 77 hyphens put in after "ab" make exactly 80 positions, the longest variant
  // that is accepted. One more hyphen makes 81.
  Positions eighty = Word(L"abc");
  eighty.insert(eighty.begin() + 2, 77, L"-");
  Positions eightyOne = eighty;
  eightyOne.insert(eightyOne.begin() + 2, L"-");
  Request request({&language}, {Word(L"ab-c"), eighty, eightyOne});
  CMorphoNormalContextPattern pattern(&request.request);
  CTemplateMatcher matcher(&pattern, &positions, &forms, processor.Get());
  ASSERT_TRUE(matcher.InitializeTemplateForward());
  // The hyphen is the character this language may leave out, so the minimum counts letters only:
  // "ab-c" and the 80-position variant both shrink to 3.
  EXPECT_EQ(3, matcher.GetMinimumLength());
  EXPECT_EQ(80, matcher.GetMaximumLength()) << "the 81-position variant is skipped";
  // The skipped variant still counts in the block, so the indexes of variants do not shift when
  // one is too long.
  EXPECT_EQ(3, matcher.GetBlockVariantCount());
  matcher.resetTemplate();
  EXPECT_TRUE(positions.IsEmpty());
  // Process sets up the template itself and clears it afterwards; the manual initialisation above
  // served only to look at the lengths.
  matcher.Process();
  // Leaving out is optional, so each variant gives both stems. The second finds "abc" by dropping
  // all 77 hyphens and "ab-c" by dropping 76. The stem "abd" fits neither, and the 81-position
  // variant gives nothing.
  EXPECT_EQ((std::set<std::pair<int, std::wstring>>{{0, L"abc"}, {0, L"ab-c"}, {1, L"abc"}, {1, L"ab-c"}}),
            Found(forms));
  EXPECT_TRUE(positions.IsEmpty()) << "the template is left empty";

  // The same pattern without a processor: the assertion comes from setting up the template, before
  // any search.
  CTemplateMatcher plain(&pattern, &positions, &forms, 0);
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { plain.Process(); })
                    .find("initializeTemplate (Morphology/Src/Engine/TemplateMatcher:"));
}

TEST_F(Matcher, InflexionsEndTheVariants) {
  Zent::CPtr<CLanguageDictionaries> processor =
      Processor({{u"walk", Stem, 0}, {u"cat", Stem, 0}, {u"box", Stem, 0}}, Endings);
  FakeLanguage language(processor.Get(), L"");
  Request request({&language}, {Word(L"walked"), Word(L"cats"), Word(L"boxes"), Word(L"walk")});
  CMorphoNormalContextPattern pattern(&request.request);
  CNormalTemplateMatcher matcher(&pattern, &positions, &forms, processor.Get());
  // The backward template has to be ready before the inflexions are collected, since the walk
  // compares the reversed endings with the ends of the variants.
  ASSERT_TRUE(matcher.InitializeTemplateBackward());
  matcher.FillInflexionsArray();
  // Only the endings of some variant, by descending id, the empty one last.
  ASSERT_EQ(4, matcher.GetInflexionCount());
  const DWORD ids[] = {Ed, Es, S, 0};
  // Variants 0 to 3 have the bits 1, 2, 4 and 8. "ed" ends only "walked" (1), "es" only "boxes"
  // (4), and "s" both "cats" and "boxes" (2 | 4 = 6). "ing" ends none and is dropped. The empty
  // inflexion suits every variant, hence all bits.
  const ULONGLONG masks[] = {1, 4, 6, ~0ull};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ids[i], matcher.GetInflexion(i).words[0]) << i;
    EXPECT_EQ(masks[i], matcher.GetInflexion(i).mask) << i;
  }
  matcher.resetTemplate();

  // Two records of one id: one inflexion, the union of their variants.
  Zent::CPtr<CLanguageDictionaries> twice = Processor({{u"walk", Stem, 0}}, {{u"de", Ed, 0}, {u"te", Ed, 0}});
  FakeLanguage twiceLanguage(twice.Get(), L"");
  Request endings({&twiceLanguage}, {Word(L"walked"), Word(L"walket"), Word(L"walk")});
  CMorphoNormalContextPattern endingsPattern(&endings.request);
  CNormalTemplateMatcher merged(&endingsPattern, &positions, &forms, twice.Get());
  ASSERT_TRUE(merged.InitializeTemplateBackward());
  merged.FillInflexionsArray();
  ASSERT_EQ(2, merged.GetInflexionCount());
  // "walked" (bit 1) takes "ed" and "walket" (bit 2) takes "et". Both records carry the id Ed, so
  // they share one entry with the mask 3, and the empty inflexion is the second entry.
  EXPECT_EQ(3u, merged.GetInflexion(0).mask);
  merged.resetTemplate();

  forms.RemoveAll();
  matcher.ProcessAll();
  std::set<int> variants;
  for (int i = 0; i < forms.GetSize(); ++i) variants.insert(forms[i]->GetVariantIndex());
  // One form for each variant: walk + ed, cat + s, box + es and the bare walk. The set proves that
  // no variant is missed, the count that none has a second form.
  EXPECT_EQ((std::set<int>{0, 1, 2, 3}), variants);
  EXPECT_EQ(4, forms.GetSize()) << "box + s is one character short of boxes";
}

TEST_F(Matcher, CacheNumbersAndLimit) {
  Zent::CPtr<CLanguageDictionaries> processor = Processor({{u"xy", Stem, 0}});
  FakeLanguage language(processor.Get(), L"");
  Zent::CHeapManager heap;
  Zent::CPtr<CCacheDictionary> cache(new CCacheDictionary(processor.Get(), &heap));
  cache->AddWord(L"Paris", 10, English);
  // The same word under a language that is not in the request. It must add no form, which the
  // count of 2 below makes sure of.
  cache->AddWord(L"Paris", 10, 1031);
  // The second variant offers a digit at both positions, "0" beside "O" and "1" beside "l", and so
  // reads as 01. The third offers only letters and gives no number.
  Request request({&language}, {Word(L"paris"), {L"O0", L"1l"}, {L"O", L"l"}}, RecognitionFlagNumbers, cache.Get());
  CMorphoNormalContextPattern pattern(&request.request);
  CNormalTemplateMatcher matcher(&pattern, &positions, &forms, processor.Get());
  ASSERT_TRUE(matcher.InitializeTemplateForward());
  // The two stages are called directly here, so the template must be initialised before them and
  // reset after them, which Process would otherwise do.
  matcher.ProcessCacheDictionary();
  matcher.ProcessNumbers();
  matcher.resetTemplate();
  EXPECT_EQ((std::set<std::pair<int, std::wstring>>{{0, L"paris"}, {1, L"01"}}), Found(forms));
  ASSERT_EQ(2, forms.GetSize());
  // The cache stage ran first, so its form is the first in the array. The body is lower case, and
  // the native text brings back the capital the word was added with.
  EXPECT_EQ(FormKindCache, forms[0]->GetKind());
  EXPECT_EQ(Zent::CUnicodeString(L"Paris"), forms[0]->GetText(CaseTypeNative));

  // Without the flag no numbers.
  Request plain({&language}, {{L"0", L"1"}});
  CMorphoNormalContextPattern other(&plain.request);
  CInternalFormArray none;
  CNormalTemplateMatcher numbers(&other, &positions, &none, processor.Get());
  numbers.ProcessNumbers();
  EXPECT_EQ(0, none.GetSize());

  // Two variants that take every two-letter stem stop at 600 forms.
  std::vector<StemRow> pairs;
  // This makes 26 * 26 = 676 stems. Two variants that accept them all would give 1,352 forms, well
  // over the limit, so the search has to stop in the middle.
  for (char16_t a = u'a'; a <= u'z'; ++a)
    for (char16_t b = u'a'; b <= u'z'; ++b) pairs.push_back({std::u16string{a, b}, Stem, 0});
  Zent::CPtr<CLanguageDictionaries> many = Processor(pairs, {}, DT_Mixed);
  FakeLanguage manyLanguage(many.Get(), L"");
  const std::wstring any(1, static_cast<wchar_t>(::GetSymbol("UNKNOWN")));
  Request wide({&manyLanguage}, {{any, any}, {any, any}});
  CMorphoNormalContextPattern widePattern(&wide.request);
  CInternalFormArray capped;
  CTemplateMatcher limited(&widePattern, &positions, &capped, many.Get());
  limited.Process();
  EXPECT_EQ(600, capped.GetSize());
}

TEST_F(Matcher, StagedSearchAndWordProperties) {
  // "rome" is found from a lower-case stem; "paris" only as a name.
  Zent::CPtr<CLanguageDictionaries> processor =
      Processor({{u"rome", Stem, 0}, {u"paris", Stem, CaseTypeFirstCapital}}, Endings);
  FakeLanguage language(processor.Get(), L"");
  Zent::CHeapManager heap;
  Zent::CPtr<CCacheDictionary> cache(new CCacheDictionary(processor.Get(), &heap));
  cache->AddWord(L"rome", 5, English);
  // The word is both a core stem and in the cache, so the number of forms tells whether the cache
  // was asked.
  Request settled({&language}, {Word(L"rome")}, 0, cache.Get());
  CMorphoNormalContextPattern pattern(&settled.request);
  CNormalTemplateMatcher matcher(&pattern, &positions, &forms, processor.Get());
  matcher.Process();
  EXPECT_EQ(1, forms.GetSize()) << "settled by the core parts: the cache is not asked";
  // Properties gather in the pattern, by variant. A stem stored in lower case sets both bits,
  // whereas "paris" below, stored with a first capital, sets only WordHasForm.
  EXPECT_EQ(WordHasForm | WordHasLowerCaseStemForm, pattern.GetWordProperty(0));
  forms.RemoveAll();
  CNormalTemplateMatcher all(&pattern, &positions, &forms, processor.Get());
  all.ProcessAll();
  EXPECT_EQ(2, forms.GetSize()) << "the full search asks the cache too";

  Request name({&language}, {Word(L"paris"), Word(L"it's")});
  CMorphoNormalContextPattern names(&name.request);
  CInternalFormArray found;
  CNormalTemplateMatcher staged(&names, &positions, &found, processor.Get());
  staged.Process();
  EXPECT_EQ(WordHasForm, names.GetWordProperty(0));
  // No form is found for "it's", so the apostrophe property does not depend on the word being
  // known.
  EXPECT_EQ(WordMayHaveApostrophe, names.GetWordProperty(1));
}

TEST_F(Matcher, TwoWordMatches) {
  Zent::CPtr<CLanguageDictionaries> processor = Processor({{u"cat", Stem, 0}, {u"walk", Stem, 0}}, Endings);
  FakeLanguage language(processor.Get(), L"");
  Request request({&language}, {Word(L"cat-walks"), Word(L"cat-zzz"), Word(L"-cat")});
  CMorphoBiNormalContextPattern pattern(&request.request);
  Zent::CPointerArray<CBiNormalMatch> matches;
  CBiNormalTemplateMatcher unprepared(&pattern, &positions, &matches, processor.Get(), processor.Get());
  // The splits are found by Prepare, and Process asserts if that has not been called.
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { unprepared.Process(); })
                    .find("Process (Morphology/Src/Engine/BiNormalTemplateMatcher:"));
  pattern.Prepare(Zent::CUnicodeSet(L"-"));
  // "cat-walks" and "cat-zzz" have one split each. The hyphen of "-cat" has no first word before
  // it.
  ASSERT_EQ(2, pattern.GetSplitCount());
  CBiNormalTemplateMatcher matcher(&pattern, &positions, &matches, processor.Get(), processor.Get());
  matcher.Process();
  // "cat-zzz" has no second word; "-cat" has no split.
  ASSERT_EQ(1, matches.GetSize());
  EXPECT_EQ(0, matches[0]->variantIndex);
  // The split position is that of the hyphen, which equals the length of "cat", and the hyphen
  // itself is kept as the joining text.
  EXPECT_EQ(3, matches[0]->splitPosition);
  EXPECT_EQ(Zent::CUnicodeString(L"-"), matches[0]->joining);
  ASSERT_EQ(1, matches[0]->firstForms.GetSize());
  EXPECT_EQ(Zent::CUnicodeString(L"cat"), matches[0]->firstForms[0]->GetText(CaseTypeAsStored));
  EXPECT_EQ(1, matches[0]->secondForms.GetSize());


  // In two languages, each word known in one of them: still a match.
  ZentTest::TempFolder second;
  Zent::CPtr<CLanguageDictionaries> cats = Processor({{u"cat", Stem, 0}}, Endings);
  Zent::CPtr<CLanguageDictionaries> walks =
      ProcessorOver(second.Path(), {{DT_Core1, PartOf({{u"walk", Stem, 0}}, DT_Core1)},
                                    {DT_ReverseInflexions, PartOf(Endings, DT_ReverseInflexions)}});
  Zent::CPointerArray<CBiNormalMatch> crossed;
  // The processors are passed in the opposite order to the words: "cat" is known only to the
  // second and "walk" only to the first. So the first forms need not come from the first
  // processor.
  CBiNormalTemplateMatcher both(&pattern, &positions, &crossed, walks.Get(), cats.Get());
  both.Process();
  ASSERT_EQ(1, crossed.GetSize());
  EXPECT_EQ(1, crossed[0]->firstForms.GetSize());
  EXPECT_EQ(1, crossed[0]->secondForms.GetSize());
}

TEST_F(Matcher, ThroughAModelAndTheUniversalDictionary) {
  // The toy lexicon: stems take only the endings of their paradigms.
  Lexicon lexicon;
  CLanguageDictionaries* english = lexicon.Load();
  MorphoFolder universal("Univers");
  // The matcher below is given only the English processor. It reaches "kilo" through the Universal
  // processor, which is held globally and must therefore be set up before the search.
  InitUniversalWithKilo(universal);
  ASSERT_TRUE(CLanguageDictionaries::GetUniversalProcessor() != 0);

  FakeLanguage language(english, L"");
  Request request({&language}, {Word(L"cats"), Word(L"walked"), Word(L"cated"), Word(L"zebra"), Word(L"kilo")});
  CMorphoNormalContextPattern pattern(&request.request);
  CNormalTemplateMatcher matcher(&pattern, &positions, &forms, english);
  matcher.Process();
  EXPECT_EQ((std::set<std::pair<int, std::wstring>>{{0, L"cats"}, {1, L"walked"}, {3, L"zebra"}, {4, L"kilo"}}),
            Found(forms))
      << "cat takes no -ed; zebra from the periphery, kilo from the Universal dictionary";
  for (int i = 0; i < forms.GetSize(); ++i) {
    if (forms[i]->GetVariantIndex() == 4) {
      EXPECT_EQ(UniversalLanguageId, forms[i]->GetLanguage());
    }
  }
  // "cated" is a known stem with a known ending, but not one its paradigm allows, so the word gets
  // no property at all.
  EXPECT_EQ(0, pattern.GetWordProperty(2));
  // Deinit comes while the folder of the Universal dictionary still exists, as that is destroyed
  // only at the end of the test.
  CLanguageDictionaries::Deinit();
}

namespace {

// Lower-case ASCII words of the system word list, the first count of them.
std::vector<std::string> ListWords(size_t count) {
  std::vector<std::string> words;
  std::ifstream in("/usr/share/dict/american-english");
  std::string line;
  while (words.size() < count && std::getline(in, line)) {
    bool plain = !line.empty() && line.size() <= 20;
    for (char c : line) plain = plain && c >= 'a' && c <= 'z';
    if (plain) words.push_back(line);
  }
  return words;
}

// The words of the file that grep -x -E finds for the expression.
std::set<std::string> Grep(const std::string& file, const std::string& expression) {
  std::set<std::string> found;
  std::string command = "grep -x -E '" + expression + "' " + file;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return found;
  // Ample for the words of this test, which have at most 20 letters. A longer line would come back
  // in pieces and be taken for several words.
  char line[256];
  while (fgets(line, sizeof line, pipe)) {
    std::string word(line);
    while (!word.empty() && (word.back() == '\n' || word.back() == '\r')) word.pop_back();
    found.insert(word);
  }
  pclose(pipe);
  return found;
}

}  // namespace

TEST_F(Matcher, SameWordsAsGrep) {
  // 2,000 words of the word list as bare stems of the mixed part, and 64
  // variants made from some of them: each position the word's letter and up
  // to two others, now and then any character.
  std::vector<std::string> words = ListWords(2000);
  ASSERT_EQ(2000u, words.size()) << "the word list (wamerican) is missing";
  std::vector<StemRow> stems;
  std::string list;
  for (const std::string& w : words) {
    stems.push_back({std::u16string(w.begin(), w.end()), Stem, 0});
    list += w + "\n";
  }
  // grep reads exactly the words that become stems, so both searches work on the same list.
  folder.Write("words.txt", list);
  Zent::CPtr<CLanguageDictionaries> processor = Processor(stems, {}, DT_Mixed);
  FakeLanguage language(processor.Get(), L"");
  const wchar_t unknown = static_cast<wchar_t>(::GetSymbol("UNKNOWN"));
  // The fixed seed gives the same variants in every run, so a failure can be repeated.
  std::mt19937 random(7171);
  std::vector<Positions> variants;
  std::vector<std::string> expressions;
  for (int v = 0; v < 64; ++v) {
    const std::string& w = words[random() % words.size()];
    // This local list hides the fixture's template array of the same name. The matcher after the
    // loop is given the fixture's array again.
    Positions positions;
    std::string expression;
    for (char c : w) {
      // Each position is written twice, for the matcher and for grep. "cat" could become the
      // positions "ck", "a" and any character, and the expression "[ck][a].". The word's own
      // letter is always among the alternatives, so every variant matches at least the word it was
      // made from.
      if (random() % 12 == 0) {
        positions.push_back(std::wstring(1, unknown));
        expression += ".";
        continue;
      }
      std::string alternatives(1, c);
      for (int extra = random() % 3; extra > 0; --extra) alternatives += static_cast<char>('a' + random() % 26);
      positions.push_back(std::wstring(alternatives.begin(), alternatives.end()));
      expression += "[" + alternatives + "]";
    }
    variants.push_back(positions);
    expressions.push_back(expression);
  }
  Request request({&language}, variants);
  CMorphoNormalContextPattern pattern(&request.request);
  CTemplateMatcher matcher(&pattern, &positions, &forms, processor.Get());
  matcher.Process();
  std::vector<std::set<std::string>> found(64);
  for (int i = 0; i < forms.GetSize(); ++i) {
    std::wstring body = forms[i]->GetBody().GetText();
    found[forms[i]->GetVariantIndex()].insert(std::string(body.begin(), body.end()));
  }
  // The sets must be equal for each variant, so a word the matcher misses fails the test just as
  // one it finds wrongly. Comparing bodies is enough because the stems have no endings here.
  for (int v = 0; v < 64; ++v) EXPECT_EQ(Grep(folder.File("words.txt"), expressions[v]), found[v]) << expressions[v];
}
