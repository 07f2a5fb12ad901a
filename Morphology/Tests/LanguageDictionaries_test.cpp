// The processor's loading: pairing of the two dictionary paths, header
// checks, the extension dictionary as user data, and loading once.
#include <gtest/gtest.h>

#include <string>

#include "AssertionProbe.h"
#include "EngineMessages.h"
#include "Exception.h"
#include "FixtureKit.h"
#include "LanguageDictionaries.h"
#include "ModelTestUtil.h"
#include "MorphologyMessages.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Exercises how a language processor sorts out its dictionary and extension paths, checks file
// headers and takes parts and letters into use. The tests write generated images into the
// fixture's folder, hand the paths to a processor, and compare what it reports, or the error
// raised and the file that error names. A processor made by the Processor helper stays unloaded
// until load() is called, while one made through the session is expected to come back loaded. Each
// file therefore has to be on disk before the step that reads it.
const LANGID English = 1033, Russian = 1049;
const Zent::CUnicodeString None;

// Constructs the processor directly and leaves load() to the caller, so a test can look at the
// state before loading or catch the error of the load itself. The constructor takes type,
// noDictionary and language in another order than this helper does.
Zent::CPtr<CLanguageDictionaries> Processor(const Zent::CUnicodeString& model, const Zent::CUnicodeString& dictionary,
                                            const Zent::CUnicodeString& extension, LANGID language = English,
                                            DWORD type = StandardDictionaryType, bool noDictionary = false) {
  return Zent::CPtr<CLanguageDictionaries>(
      new CLanguageDictionaries(model, dictionary, extension, type, noDictionary, language));
}

// Members are built in this order and destroyed in reverse, so the session outlives the folder.
// Processors are locals of the test bodies and are released before either.
class ProcessorTest : public ::testing::Test {
 protected:
  EngineSession session;
  MorphoFolder files;
};

}  // namespace

// The two paths are told apart by what the files hold, not by the argument they came in; each
// block below gives another mix of the two slots.
TEST_F(ProcessorTest, Pairing) {
  files.Write(".zmd", DictionaryFile(MainDictionary()));
  files.Write(".zme", DictionaryFile(ExtensionDictionary()));
  files.Write(".second.zmd", DictionaryFile(MainDictionary()));

  // Swapped: the extension given first.
  Zent::CPtr<ILanguageProcessor> swapped =
      session->CreateLanguageProcessorForFiles(English, None, files.Wide(".zme"), files.Wide(".zmd"));
  // The main dictionary came in as the last argument and is still reported as the dictionary in
  // use.
  EXPECT_EQ(files.Path(".zmd"), Narrow(swapped->GetDictionaryPathInUse()));
  EXPECT_EQ(files.Path(".zme"), Narrow(static_cast<CLanguageDictionaries*>(swapped.Get())->GetExtensionPathInUse()));

  std::string parameter;
  // With two main dictionaries the one in the extension slot is the misfit, so the error names the
  // second path. With two extensions, further down, it is the one in the dictionary slot, so the
  // error names the first.
  EXPECT_EQ(&ERR_MX_INVALID_DICTIONARIES_PAIR, CheckErrorOf([&] {
              session->CreateLanguageProcessorForFiles(English, None, files.Wide(".zmd"), files.Wide(".second.zmd"));
            }, &parameter));
  EXPECT_EQ(files.Path(".second.zmd"), parameter);
  files.Write(".second.zme", DictionaryFile(ExtensionDictionary()));
  EXPECT_EQ(&ERR_MX_INVALID_DICTIONARIES_PAIR, CheckErrorOf([&] {
              session->CreateLanguageProcessorForFiles(English, None, files.Wide(".zme"), files.Wide(".second.zme"));
            }, &parameter));
  EXPECT_EQ(files.Path(".zme"), parameter);

  // Only an extension dictionary, at the dictionary path.
  Zent::CPtr<ILanguageProcessor> extensionOnly =
      session->CreateLanguageProcessorForFiles(English, None, files.Wide(".zme"), None);
  EXPECT_EQ(files.Path(".zme"), Narrow(extensionOnly->GetDictionaryPathInUse()));
  EXPECT_NE(0u, extensionOnly->GetCapabilities() & CapabilityExtension);

  // A main dictionary at the extension path, nothing at the dictionary path.
  Zent::CPtr<CLanguageDictionaries> late = Processor(None, files.Wide(".missing.zmd"), files.Wide(".zmd"), English,
                                                     AutomaticDictionaryType);
  // The existing main dictionary moves to the dictionary slot, and the path of the missing file is
  // kept as the extension path instead of being dropped.
  EXPECT_EQ(files.Path(".zmd"), Narrow(late->GetDictionaryPathInUse()));
  EXPECT_EQ(files.Path(".missing.zmd"), Narrow(late->GetExtensionPathInUse()));

  // Nothing there at all: nothing in use, and the pairing waits for the files.
  Zent::CPtr<CLanguageDictionaries> nothing = Processor(None, files.Wide(".a.zmd"), files.Wide(".a.zme"), English,
                                                        AutomaticDictionaryType);
  EXPECT_TRUE(nothing->GetDictionaryPathInUse().IsEmpty());
  // The same processor is asked again after the file appears. An answer fixed in the constructor
  // or at the first question would still be empty here.
  files.Write(".a.zmd", DictionaryFile(MainDictionary()));
  EXPECT_EQ(files.Path(".a.zmd"), Narrow(nothing->GetDictionaryPathInUse()));
}

// Each case damages a fresh copy of a good dictionary, so one fault at a time meets the load.
TEST_F(ProcessorTest, HeaderChecks) {
  ModelWriter model = ToyModel();
  files.Write(".zmm", model.Build());
  // A truncateTo of 0 keeps the full length, and a null error means the load must succeed.
  // Directory patches are pairs of offset and length. In the wrapping case 8532 + 0xFFFFFFF0 comes
  // to 8516 in 32 bits, which a plain comparison of the sum with the file's end would accept. The
  // last case has an offset far past the end but length 0, and that is allowed.
  struct Case {
    const char* name;
    void (*damage)(DictionaryFileLayout&);
    size_t truncateTo;
    const Zent::CMessageName* error;
  } cases[] = {
      {"short by one byte", [](DictionaryFileLayout& d) { d.parts.clear(); }, 8531, &ERR_MX_INVALID_DICTIONARY_FILE},
      {"signature 421", [](DictionaryFileLayout& d) { d.signature = 421; }, 0, &ERR_MX_INVALID_DICTIONARY_FILE},
      {"version 2", [](DictionaryFileLayout& d) { d.version = 2; }, 0, &ERR_MX_INVALID_DICTIONARY_FILE},
      {"other language", [](DictionaryFileLayout& d) { d.language = Russian; }, 0, &ERR_MX_INVALID_DICTIONARY_FILE},
      {"other model", [](DictionaryFileLayout& d) { d.modelId = 8; }, 0, &ERR_MX_MODEL_DICTIONARY_CONFLICT},
      {"part past the end", [](DictionaryFileLayout& d) { d.directoryPatches[3] = {8532, 1000}; }, 0,
       &ERR_MX_INVALID_DICTIONARY_FILE},
      {"part wrapping round", [](DictionaryFileLayout& d) { d.directoryPatches[3] = {8532, 0xFFFFFFF0u}; }, 0,
       &ERR_MX_INVALID_DICTIONARY_FILE},
      {"part inside the header", [](DictionaryFileLayout& d) { d.directoryPatches[0] = {100, 16}; }, 0,
       &ERR_MX_INVALID_DICTIONARY_FILE},
      {"empty part anywhere", [](DictionaryFileLayout& d) { d.directoryPatches[5] = {0xFFFFFFFFu, 0}; }, 0, nullptr},
  };
  for (const Case& c : cases) {
    DictionaryFileLayout d = MainDictionary();
    c.damage(d);
    std::string bytes = DictionaryFile(d);
    // The cut is made on the finished bytes, after the header was laid out for the whole file, so
    // only the real length is wrong.
    if (c.truncateTo) bytes.resize(c.truncateTo);
    files.Write(".zmd", bytes);
    // A new processor for each case is needed, because one whose load has failed cannot be loaded
    // again, as the next test shows.
    Zent::CPtr<CLanguageDictionaries> processor = Processor(files.Wide(".zmm"), files.Wide(".zmd"), None);
    std::string parameter;
    EXPECT_EQ(c.error, CheckErrorOf([&] { processor->load(); }, &parameter)) << c.name;
    // Loaded exactly when no error is expected: a refused header must not leave the processor
    // looking ready.
    EXPECT_EQ(c.error == nullptr, processor->IsLoaded()) << c.name;
    if (c.error) {
      // The path named is the dictionary's in the model conflict too, not that of the .zmm file.
      EXPECT_EQ(files.Path(".zmd"), parameter) << c.name;
    }
  }
}

TEST_F(ProcessorTest, LoadsOnceAndRefusesARetryOverItsModel) {
  files.WriteStandard();
  Zent::CPtr<CLanguageDictionaries> processor = Processor(files.Wide(".zmm"), files.Wide(".zmd"), None);
  processor->load();
  ASSERT_TRUE(processor->IsLoaded());
  processor->load();  // nothing the second time
  EXPECT_TRUE(processor->IsLoaded());
  ASSERT_TRUE(processor->GetPart(DT_Core1) != 0);
  EXPECT_EQ(DT_Core1, processor->GetPart(DT_Core1)->GetKind());
  EXPECT_FALSE(processor->GetPart(DT_Core1)->IsEmpty());
  // Kinds of parts that this dictionary does not bring come back as null, so callers have to test
  // the pointer before using it.
  EXPECT_TRUE(processor->GetPart(DT_DirectInflexions) == 0);
  EXPECT_TRUE(processor->GetPart(DT_Extension) == 0);
  EXPECT_TRUE(processor->GetAlphabet().Has(L'a'));
  // The terminating zero must not count as a letter, or the end of a string would pass for part of
  // a word.
  EXPECT_FALSE(processor->GetAlphabet().Has(L'\0'));

  DictionaryFileLayout broken = MainDictionary();
  broken.version = 5;
  files.Write(".zmd", DictionaryFile(broken));
  Zent::CPtr<CLanguageDictionaries> failing = Processor(files.Wide(".zmm"), files.Wide(".zmd"), None);
  EXPECT_EQ(&ERR_MX_INVALID_DICTIONARY_FILE, CheckErrorOf([&] { failing->load(); }));
  // The first load raised an ordinary check error over the header, but the model was already read
  // and stays. A second call then meets the assertion in load. The text is cut to four characters
  // because it goes on after the function's name.
  EXPECT_EQ("load", ZentTest::FailedAssertion([&] { failing->load(); }).substr(0, 4))
      << "the failed load kept its model";
}

// Language 0 leaves the choice to the files: the id stays 0 until load() and is then taken from
// the dictionary's header.
TEST_F(ProcessorTest, LanguageComesFromTheFirstHeader) {
  files.Write(".zmd", DictionaryFile(MainDictionary(Russian)));
  Zent::CPtr<CLanguageDictionaries> processor =
      Processor(None, files.Wide(".zmd"), None, 0, AutomaticDictionaryType);
  EXPECT_EQ(0, processor->GetLanguageId());
  processor->load();
  EXPECT_EQ(Russian, processor->GetLanguageId());
  CDictionaryTypeInfo info;
  processor->GetDictionaryType(info);
  // Loading settles the language but does not turn the automatic type into the one found.
  EXPECT_EQ(static_cast<DWORD>(AutomaticDictionaryType), info.Type);
  EXPECT_EQ(Russian, info.Language);
  // 0x0430 is the Cyrillic small a. The hyphen can stand inside words but is not a letter of the
  // alphabet.
  EXPECT_TRUE(processor->IsAlphabetSymbol(0x0430)) << "Russian letters";
  EXPECT_FALSE(processor->IsAlphabetSymbol(L'-'));
}

// An extension is optional to a standard processor: a bad one costs a single message, and the main
// dictionary goes on working.
TEST_F(ProcessorTest, BadExtensionOfAStandardProcessorIsShownAndSkipped) {
  files.WriteStandard();
  // The truncated file keeps at most 9000 - 600 = 8400 bytes, less than the 8531 already refused
  // in HeaderChecks.
  const struct {
    const char* name;
    std::string bytes;
  } extensions[] = {
      {"other language", DictionaryFile(ExtensionDictionary(Russian))},
      {"truncated", DictionaryFile(ExtensionDictionary()).substr(0, 9000 - 600)},
      {"empty", std::string()},
      {"other model", DictionaryFile(ExtensionDictionary(English, 9))},
  };
  for (const auto& e : extensions) {
    files.Write(".zme", e.bytes);
    // Has to exist before the processor is created, since the load runs inside that call. A new
    // one in each round keeps the count of messages to one extension.
    RecordingMessageHandler handler;
    Zent::CPtr<ILanguageProcessor> processor;
    // The null result says that no check error left the call; the processor is handed out through
    // the captured variable.
    EXPECT_EQ(nullptr, CheckErrorOf([&] {
                processor = session->CreateLanguageProcessorForFiles(English, files.Wide(".zmm"), files.Wide(".zmd"),
                                                                     files.Wide(".zme"));
              })) << e.name;
    EXPECT_EQ(1u, handler.messages.size()) << e.name;
    // Stops the test before the cast below is used on a null processor.
    ASSERT_TRUE(processor.Get() != 0) << e.name;
    CLanguageDictionaries* p = static_cast<CLanguageDictionaries*>(processor.Get());
    EXPECT_TRUE(p->IsLoaded()) << e.name;
    EXPECT_FALSE(p->HasExtensionHeader()) << e.name;
    EXPECT_TRUE(p->GetPart(DT_Core1) != 0) << e.name;
  }
  // A second main dictionary where the extension belongs is a pair the
  // processor cannot tell apart: raised, naming that file.
  files.Write(".zme", DictionaryFile(MainDictionary()));
  std::string second;
  EXPECT_EQ(&ERR_MX_INVALID_DICTIONARIES_PAIR, CheckErrorOf([&] {
              session->CreateLanguageProcessorForFiles(English, files.Wide(".zmm"), files.Wide(".zmd"),
                                                       files.Wide(".zme"));
            }, &second));
  EXPECT_EQ(files.Path(".zme"), second);
  // The same file named explicitly, with nothing else: raised.
  files.Write(".zme", DictionaryFile(ExtensionDictionary(Russian)));
  std::string parameter;
  // No main dictionary is left to go on with, so the language mismatch that was a mere message
  // above is now raised.
  EXPECT_EQ(&ERR_MX_INVALID_DICTIONARY_FILE, CheckErrorOf([&] {
              session->CreateLanguageProcessorForFiles(English, None, None, files.Wide(".zme"));
            }, &parameter));
  EXPECT_EQ(files.Path(".zme"), parameter);
}

TEST_F(ProcessorTest, GoodExtensionJoinsItsSymbols) {
  files.WriteStandard();
  files.Write(".zme", DictionaryFile(ExtensionDictionary()));
  Zent::CPtr<CLanguageDictionaries> processor =
      Processor(files.Wide(".zmm"), files.Wide(".zmd"), files.Wide(".zme"));
  // Made after the constructor but before load(), so it hears whatever the load has to say.
  RecordingMessageHandler handler;
  processor->load();
  EXPECT_TRUE(handler.messages.empty());
  EXPECT_TRUE(processor->HasExtensionHeader());
  // The letters are a union: x is expected with the extension joined, and a, which the main
  // dictionary has without it, must remain.
  EXPECT_TRUE(processor->GetAlphabet().Has(L'x'));
  EXPECT_TRUE(processor->GetAlphabet().Has(L'a'));
}

TEST_F(ProcessorTest, FileKindTests) {
  files.Write(".255", std::string(255, 'x'));
  files.Write(".256", std::string(256, 'x'));
  files.Write(".zme", DictionaryFile(ExtensionDictionary()));
  files.Write(".zmd", DictionaryFile(MainDictionary()));
  // Validity depends here on existence and size alone: 255 bytes are too few, while 256 bytes of
  // plain x pass.
  EXPECT_FALSE(CLanguageDictionaries::IsValidDictionaryFile(files.Wide(".255")));
  EXPECT_TRUE(CLanguageDictionaries::IsValidDictionaryFile(files.Wide(".256")));
  EXPECT_FALSE(CLanguageDictionaries::IsValidDictionaryFile(files.Wide(".none")));
  EXPECT_TRUE(CLanguageDictionaries::IsExtensionDictionaryFile(files.Wide(".zme")));
  EXPECT_FALSE(CLanguageDictionaries::IsExtensionDictionaryFile(files.Wide(".zmd")));
  // Long enough to be valid, yet not an extension: this test reads the header and wants more than
  // the size.
  EXPECT_FALSE(CLanguageDictionaries::IsExtensionDictionaryFile(files.Wide(".256")));
  DictionaryFileLayout wrongSignature = ExtensionDictionary();
  wrongSignature.signature = 421;
  files.Write(".bad.zme", DictionaryFile(wrongSignature));
  // The layout is that of a real extension, so the signature alone decides.
  EXPECT_FALSE(CLanguageDictionaries::IsExtensionDictionaryFile(files.Wide(".bad.zme")));
}
