// The word-form enumerators over a processor's parts and over a stream:
// primary-form texts in the stems' letter case, confidences by class, and a
// new list after the extension dictionary was replaced.
#include <gtest/gtest.h>

#include "DictionaryIterator.h"
#include "FixtureKit.h"
#include "FormCase.h"
#include "LanguageDictionaries.h"
#include "StreamsTestUtil.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

class Enumerators : public ::testing::Test {
 protected:
  EngineSession session;
  PrivateTemporaryFolder temporary;
  MorphoFolder files;
};

}  // namespace

TEST_F(Enumerators, TheExtensionDictionary) {
  // An extension dictionary alone: a processor without a dictionary, whose
  // confidences come from the second table.
  files.Write(".zme", DictionaryFile(ExtensionDictionary()));
  Zent::CPtr<ILanguageProcessor> processor =
      session->CreateLanguageProcessorForFiles(1033, Zent::CUnicodeString(), Zent::CUnicodeString(), files.Wide(".zme"));
  CLanguageDictionaries& p = static_cast<CLanguageDictionaries&>(*processor);
  Zent::CPtr<IEnumWordForms> forms = processor->EnumExtensionWordForms();
  EXPECT_EQ((Listed{{L"ab", 200}, {L"abc", 200}}), List(*forms));
  forms->Reset();
  EXPECT_EQ((Listed{{L"ab", 200}, {L"abc", 200}}), List(*forms)) << "the same words again";

  p.replaceExtDictionaryFromStream(*StreamOf({StemOf(u"cat", [](CStemAttributes& a) {
    a.gClass = 5;
    a.confidenceClass = 2;
    a.recordForm = CaseTypeFirstCapital;
  })}));
  forms->Reset();
  EXPECT_EQ((Listed{{L"ab", 200}, {L"abc", 200}, {L"Cat", 50}}), List(*forms)) << "the replaced dictionary";

  CDictionaryIterator core(&p, 1u << DT_Core1);
  EXPECT_TRUE(List(core).empty()) << "no open part selected";
}

TEST_F(Enumerators, AStream) {
  files.Write(".zme", DictionaryFile(ExtensionDictionary()));
  Zent::CPtr<ILanguageProcessor> processor =
      session->CreateLanguageProcessorForFiles(1033, Zent::CUnicodeString(), Zent::CUnicodeString(), files.Wide(".zme"));
  CLanguageDictionaries* p = static_cast<CLanguageDictionaries*>(processor.Get());
  Zent::CPtr<CWordStreamIterator> words(new CWordStreamIterator(p, StreamOf({StemOf(u"dog"), StemOf(u"ant")})));
  EXPECT_EQ((Listed{{L"ant", 200}, {L"dog", 200}}), List(*words));
  words->Reset();
  EXPECT_EQ(2u, List(*words).size());
  Zent::CPtr<CWordStreamIterator> none(new CWordStreamIterator(p, nullptr));
  EXPECT_TRUE(List(*none).empty());
}
