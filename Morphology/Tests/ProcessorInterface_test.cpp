// The processor interface's own operations: capabilities, the grammar
// categories and values over the toy model, and the hand-over to the word
// services (faked here).
#include <gtest/gtest.h>

#include <string>

#include "AssertionProbe.h"
#include "EngineMessages.h"
#include "Exception.h"
#include "FixtureKit.h"
#include "GrammarValue.h"
#include "LanguageDictionaries.h"
#include "ModelTestUtil.h"
#include "MorphologyMessages.h"
#include "WordServices.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const LANGID English = 1033;
// Passed for a file that the case does without.
const Zent::CUnicodeString None;

// Processors are locals of the test bodies, so they are released before the session and the folder
// they were loaded from.
class ProcessorIface : public ::testing::Test {
 protected:
  Zent::CPtr<ILanguageProcessor> ForFiles(const Zent::CUnicodeString& model, const Zent::CUnicodeString& dictionary,
                                          const Zent::CUnicodeString& extension) {
    return session->CreateLanguageProcessorForFiles(English, model, dictionary, extension);
  }
  Zent::CPtr<ILanguageProcessor> Toy() {
    files.WriteStandard();
    return ForFiles(files.Wide(".zmm"), files.Wide(".zmd"), None);
  }
  EngineSession session;
  MorphoFolder files;
};

// The cast is unchecked: the value must be a non-null CGrammarValueImpl, so tests assert that the
// pointer is set before calling this or High.
DWORD Low(const Zent::CPtr<IGrammarValue>& v) {
  return static_cast<const CGrammarValueImpl*>(v.Get())->GetValue().GetLow();
}
DWORD High(const Zent::CPtr<IGrammarValue>& v) {
  return static_cast<const CGrammarValueImpl*>(v.Get())->GetValue().GetHigh();
}

}  // namespace

// The extension bit follows from an extension path being given, even when no such file exists
// (".none.zme" is never written), or from an extension file standing at the dictionary path. The
// paradigm bit needs a model with paradigm tables, which the toy model lacks and the classes model
// has. CapabilityNoDictionary appears only when the dictionary path itself is left out.
TEST_F(ProcessorIface, Capabilities) {
  files.Write(".zme", DictionaryFile(ExtensionDictionary()));
  files.Write(".zmd", DictionaryFile(MainDictionary()));
  files.Write(".zmm", ToyModel().Build());
  files.Write(".classes.zmm", ClassesModel().Build());
  struct Case {
    const char* name;
    std::string model, dictionary, extension;
    DWORD capabilities;
  } cases[] = {
      {"extension only", "", "", ".zme", CapabilityExtension | CapabilityNoDictionary},
      {"extension at the dictionary path", "", ".zme", "", CapabilityExtension},
      {"main dictionary without a model", "", ".zmd", "", 0},
      {"model without paradigm tables", ".zmm", ".zmd", "", 0},
      {"model without paradigm tables, extension", ".zmm", ".zmd", ".zme", CapabilityExtension},
      {"paradigm tables and an extension", ".classes.zmm", ".zmd", ".zme", CapabilityExtension | CapabilityParadigms},
      {"paradigm tables, no extension file", ".classes.zmm", ".zmd", ".none.zme", CapabilityExtension | CapabilityParadigms},
  };
  for (const Case& c : cases) {
    auto path = [&](const std::string& e) { return e.empty() ? None : files.Wide(e); };
    Zent::CPtr<ILanguageProcessor> p = ForFiles(path(c.model), path(c.dictionary), path(c.extension));
    EXPECT_EQ(c.capabilities, p->GetCapabilities()) << c.name;
  }
}

// Categories are numbered from 0, with Number at 2 and Tense at 3. Within Number, index 1 is
// Singular and 2 is Plural; index 0 also counts, which makes three grammemes.
TEST_F(ProcessorIface, GrammarCategories) {
  Zent::CPtr<ILanguageProcessor> p = Toy();
  EXPECT_EQ(4, p->GetGrammarCategoriesCount());
  CStringArray names;
  p->GetGrammarCategoriesNames(names);
  ASSERT_EQ(4, names.GetSize());
  EXPECT_EQ("Number", Narrow(names[2]));
  EXPECT_EQ("Tense", Narrow(p->GetGrammarCategoryName(3)));
  // names still holds the four category names; a size of 3 afterwards shows that the array is
  // replaced, not extended.
  p->GetGrammemeNames(2, names);
  ASSERT_EQ(3, names.GetSize());
  EXPECT_EQ("Plural", Narrow(names[2]));
  EXPECT_EQ(3, p->GetGrammemesCount(2));
  EXPECT_EQ("Singular", Narrow(p->GetGrammemeName(2, 1)));
  EXPECT_EQ("singular", Narrow(p->GetGrammemeDisplayName(2, 1)));
  EXPECT_EQ(2, p->FindGrammarCategory(L"Number"));
  EXPECT_EQ(-1, p->FindGrammarCategory(L"Mood"));

  // -7 is no valid index, so a variable that was not written shows up in the checks.
  int category = -7, value = -7;
  EXPECT_EQ(2, p->GetGrammemeByName(L"Plural", category, value));
  EXPECT_EQ(2, category);
  EXPECT_EQ(2, value);
  // GetGrammemeByName raises an error for an unknown name, while FindGrammemeByName below returns
  // false for the same name.
  EXPECT_EQ(&ERR_MX_BAD_VALUE_OF_CATEGORY, CheckErrorOf([&] { p->GetGrammemeByName(L"Dual", category, value); }));
  CLanguageDictionaries* c = static_cast<CLanguageDictionaries*>(p.Get());
  value = -7;
  EXPECT_FALSE(c->FindGrammemeByName(L"Dual", category, value));
  EXPECT_EQ(-7, value) << "no value index written for an unknown name";
  EXPECT_TRUE(c->FindGrammemeByName(L"Past", category, value));
  EXPECT_EQ(3, category);
  EXPECT_EQ(2, value);

  EXPECT_TRUE(p->IsValidGrammarCategory(2, kNoun, 0));
  EXPECT_FALSE(p->IsValidGrammarCategory(3, kNoun, 0)) << "nouns have no tense";
  EXPECT_TRUE(p->IsValidGrammarCategory(3, kVerb, 0));
  // Only categories from 2 up to the count less one may be asked about. 1 lies below that range
  // and 4 just past its end, and both assert instead of returning false.
  EXPECT_ASSERTION(p->IsValidGrammarCategory(1, kNoun, 0));
  EXPECT_ASSERTION(p->IsValidGrammarCategory(4, kNoun, 0));
}

// Bad arguments give false here, never an assertion, so this check can come before
// CreateGrammarValue, which asserts on some of the same pairs, such as kNoun with type 2.
TEST_F(ProcessorIface, PartsOfSpeech) {
  Zent::CPtr<ILanguageProcessor> p = Toy();
  const struct {
    int partOfSpeech, type;
    bool valid;
  } cases[] = {
      {kNoun, 0, true}, {kVerb, 0, true}, {kInvariable, 0, true}, {kNoun, 1, false},
      {kNoun + 32, 0, false},  // would alias another pair's entry
      {kNoun, 2, false},       // beyond the grammatical types
      {-1, 0, false},          {31, 0, false}, {kNoun, -1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.valid, p->IsValidPartOfSpeech(c.partOfSpeech, c.type)) << c.partOfSpeech << " " << c.type;
}

// Two kinds of refusal are kept apart. A combination that the model does not define gives null, as
// kNoun with type 1 does; an argument outside its range is a caller's error and asserts.
TEST_F(ProcessorIface, GrammarValues) {
  Zent::CPtr<ILanguageProcessor> p = Toy();
  EXPECT_TRUE(p->CreateGrammarValue(kNoun, 1).Get() == 0) << "an undefined pair gives null";
  Zent::CPtr<IGrammarValue> noun = p->CreateGrammarValue(kNoun, 0);
  ASSERT_TRUE(noun.Get() != 0);
  EXPECT_EQ(static_cast<DWORD>(kNoun), Low(noun));
  EXPECT_EQ(0u, High(noun));

  // A single element leaves the type and all later categories at 0, so the low word is just the
  // part of speech.
  const int one[] = {kVerb};
  Zent::CPtr<IGrammarValue> verb = p->CreateGrammarValue(one, 1);
  ASSERT_TRUE(verb.Get() != 0);
  EXPECT_EQ(static_cast<DWORD>(kVerb), Low(verb));
  EXPECT_EQ(0u, High(verb));

  // The position in the array is the category: part of speech, type, then Number. The 2 in third
  // place is Plural and lands at bit 10 as 0x800.
  const int plural[] = {kNoun, 0, 2};
  Zent::CPtr<IGrammarValue> nounPlural = p->CreateGrammarValue(plural, 3);
  ASSERT_TRUE(nounPlural.Get() != 0);
  EXPECT_EQ(static_cast<DWORD>(kNoun) | 2u << 10, Low(nounPlural));
  EXPECT_EQ(2, nounPlural->GetGrammeme(2));

  // A zero part of speech gives null when the type is spelled out, but asserts when it stands
  // alone (zeroAlone below) or comes through the two-number overload.
  const int none[] = {0, 0};
  EXPECT_TRUE(p->CreateGrammarValue(none, 2).Get() == 0);
  const int undefinedPair[] = {kNoun, 1};
  EXPECT_TRUE(p->CreateGrammarValue(undefinedPair, 2).Get() == 0);

  EXPECT_ASSERTION(p->CreateGrammarValue(0, 0));
  EXPECT_ASSERTION(p->CreateGrammarValue(4, 0));
  EXPECT_ASSERTION(p->CreateGrammarValue(kNoun, 2));
  const int zeroAlone[] = {0};
  EXPECT_ASSERTION(p->CreateGrammarValue(zeroAlone, 1));
  // Five values for a model with four categories.
  const int tooMany[] = {kNoun, 0, 1, 1, 1};
  EXPECT_ASSERTION(p->CreateGrammarValue(tooMany, 5));
  // Number has grammemes 0 to 2, so 3 is the first value out of range.
  const int outOfRange[] = {kNoun, 0, 3};
  EXPECT_ASSERTION(p->CreateGrammarValue(outOfRange, 3));
}

// The language given when the processor was created comes back both in the record and from the
// processor itself.
TEST_F(ProcessorIface, DictionaryType) {
  Zent::CPtr<ILanguageProcessor> p = Toy();
  CDictionaryTypeInfo info;
  p->GetDictionaryType(info);
  EXPECT_EQ(static_cast<DWORD>(StandardDictionaryType), info.Type);
  EXPECT_EQ(English, info.Language);
  EXPECT_EQ(English, static_cast<CLanguageDictionaries*>(p.Get())->GetLanguageId());
}

namespace {

// The services are plain function pointers without an object, so the fakes keep their counts in
// statics shared by all processors. lastOption is not reset between tests and means something only
// after a createMachine call.
struct FakeServices {
  static int suggestCalls, suggestExpCalls, machineCalls;
  static int extraResults;
  static bool lastOption;
  static void suggest(CLanguageData&, const wchar_t* word, DWORD, int maximum, CStringArray& texts,
                      Zent::CArray<int>& weights) {
    ++suggestCalls;
    // Two results at most, however many are allowed: "cat" gives "cat0" with weight 0 and "cat1"
    // with weight 10.
    for (int i = 0; i < maximum && i < 2; ++i) {
      texts.Add(Zent::CUnicodeString(word) + Zent::IntToString(i));
      weights.Add(10 * i);
    }
  }
  static void suggestExp(CLanguageData&, const wchar_t* word, DWORD, int maximum,
                         Zent::CArray<CSuggestResult>& results) {
    ++suggestExpCalls;
    // Fills the maximum exactly; a positive extraResults makes the fake return more than it was
    // asked for.
    for (int i = 0; i < maximum + extraResults; ++i) {
      CSuggestResult r = {Zent::CUnicodeString(word) + Zent::IntToString(i), i};
      results.Add(r);
    }
  }
  static Zent::CPtr<IMachine> createMachine(CLanguageData&, DWORD, bool option) {
    ++machineCalls;
    lastOption = option;
    // Null is enough, as the tests look only at the call and its option.
    return Zent::CPtr<IMachine>();
  }
};
int FakeServices::suggestCalls, FakeServices::suggestExpCalls, FakeServices::machineCalls, FakeServices::extraResults;
bool FakeServices::lastOption;

// The fakes as the services of one processor.
class InstalledServices {
 public:
  // The processor must be a CLanguageDictionaries, since the cast result is used at once, and it
  // must outlive this object, whose destructor calls it again. Tests therefore declare the
  // processor first.
  explicit InstalledServices(ILanguageProcessor* processor)
      : m_processor(dynamic_cast<CLanguageDictionaries*>(processor)) {
    // The services without a fake stay null, so tests using this class call only the three set
    // below.
    CWordServices s = {};
    s.suggest = &FakeServices::suggest;
    s.suggestExp = &FakeServices::suggestExp;
    s.createMachine = &FakeServices::createMachine;
    m_services = s;
    // The processor is given the address of a member, so the old services have to be put back
    // before this object goes.
    m_old = m_processor->UseWordServices(&m_services);
    // Installing on a second processor also zeroes the counts, so install on every processor
    // before the first call that is to be counted.
    FakeServices::suggestCalls = FakeServices::suggestExpCalls = FakeServices::machineCalls = 0;
    FakeServices::extraResults = 0;
  }
  ~InstalledServices() { m_processor->UseWordServices(m_old); }

 private:
  CLanguageDictionaries* m_processor;
  CWordServices m_services;
  const CWordServices* m_old;
};

}  // namespace

// The longest word handed over has 80 characters. A longer one still empties the texts, as the
// stale entry shows, but the service is not called.
TEST_F(ProcessorIface, SuggestHandOver) {
  Zent::CPtr<ILanguageProcessor> p = Toy();
  InstalledServices services(p.Get());
  CStringArray texts;
  texts.Add(L"stale");
  std::wstring longWord(81, L'a');
  p->Suggest(longWord.c_str(), 0, 20, texts, 0);
  EXPECT_EQ(0, texts.GetSize());
  EXPECT_EQ(0, FakeServices::suggestCalls) << "an 81-character word never reaches the generator";
  std::wstring word(80, L'a');
  // A null weights pointer is allowed; the service itself takes a reference, so it still needs an
  // array to fill.
  p->Suggest(word.c_str(), 0, 20, texts, 0);
  EXPECT_EQ(1, FakeServices::suggestCalls);
  EXPECT_EQ(2, texts.GetSize()) << "weights into a local array";
  Zent::CArray<int> weights;
  p->Suggest(L"cat", 0, 20, texts, &weights);
  ASSERT_EQ(2, weights.GetSize());
  EXPECT_EQ(10, weights[1]);
  EXPECT_EQ("cat1", Narrow(texts[1]));

  p->SuggestExp(longWord.c_str(), 0, 3, texts, &weights);
  EXPECT_EQ(0, FakeServices::suggestExpCalls);
  EXPECT_EQ(0, texts.GetSize());
  // Emptied by hand, so that the three weights checked next can come only from this call.
  weights.SetSize(0);
  p->SuggestExp(L"dog", 0, 3, texts, &weights);
  ASSERT_EQ(3, texts.GetSize());
  EXPECT_EQ("dog2", Narrow(texts[2]));
  ASSERT_EQ(3, weights.GetSize());
  EXPECT_EQ(2, weights[2]);
  p->SuggestExp(L"dog", 0, 3, texts, 0);
  EXPECT_EQ(3, texts.GetSize());
  // With a maximum of 3 the fake now returns 4. The processor asserts on the surplus instead of
  // cutting it off.
  FakeServices::extraResults = 1;
  EXPECT_ASSERTION(p->SuggestExp(L"dog", 0, 3, texts, 0));
}

// A processor whose services are taken away still answers: text lists stay empty and created
// objects are null, with no error raised.
TEST_F(ProcessorIface, WithoutWordServicesResultsAreEmpty) {
  Zent::CPtr<ILanguageProcessor> p = Toy();
  CLanguageDictionaries* processor = dynamic_cast<CLanguageDictionaries*>(p.Get());
  const CWordServices* old = processor->UseWordServices(0);
  CStringArray texts;
  p->Suggest(L"cat", 0, 20, texts, 0);
  p->SuggestExp(L"cat", 0, 20, texts, 0);
  EXPECT_EQ(0, texts.GetSize());
  p->FindPhrases(L"a cat", 0, texts);
  EXPECT_EQ(0, texts.GetSize());
  EXPECT_TRUE(p->CreateParadigmBuilder(L"cat").Get() == 0);
  EXPECT_TRUE(p->CreateMachine(0, 0).Get() == 0);
  // The checks above are all EXPECT, so a failed one does not skip this restoring call.
  processor->UseWordServices(old);
}

// Kind 1 is refused for a processor with a main dictionary, and before the service is reached, as
// the count of 0 shows. The processor with only an extension accepts it and passes the option as
// false. Kind 2 works with the main dictionary and passes true.
TEST_F(ProcessorIface, Machine) {
  Zent::CPtr<ILanguageProcessor> standard = Toy();
  files.Write(".zme", DictionaryFile(ExtensionDictionary()));
  Zent::CPtr<ILanguageProcessor> noDictionary = ForFiles(None, None, files.Wide(".zme"));
  InstalledServices services(standard.Get());
  // Both are installed before any machine is made, because each installation resets the shared
  // count; it then runs on across the two processors, 1 and 2.
  InstalledServices other(noDictionary.Get());
  EXPECT_EQ(&ERR_MX_CANT_CREATE_MACHINE, CheckErrorOf([&] { standard->CreateMachine(0, 1); }));
  EXPECT_EQ(0, FakeServices::machineCalls);
  standard->CreateMachine(0, 2);
  EXPECT_EQ(1, FakeServices::machineCalls);
  EXPECT_TRUE(FakeServices::lastOption);
  noDictionary->CreateMachine(0, 1);
  EXPECT_EQ(2, FakeServices::machineCalls);
  EXPECT_FALSE(FakeServices::lastOption);
}

// Without a model, asking whether a part of speech is valid is allowed and gives false, but
// questions about categories assert. Callers that may have no model have to ask the first question
// first.
TEST_F(ProcessorIface, GrammarNeedsAModel) {
  files.Write(".zmd", DictionaryFile(MainDictionary()));
  Zent::CPtr<ILanguageProcessor> p = ForFiles(None, files.Wide(".zmd"), None);
  EXPECT_FALSE(p->IsValidPartOfSpeech(kNoun, 0));
  EXPECT_ASSERTION(p->GetGrammarCategoriesCount());
  EXPECT_ASSERTION(p->IsValidGrammarCategory(2, kNoun, 0));
}
