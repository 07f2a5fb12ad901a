// The three lookup options from the registry: defaults, the library's
// boolean words, and one reading per process.
#include <gtest/gtest.h>

#include "Library.h"
#include "Setup.h"
#include "SettingsFolder.h"
#include "TranslationOptions.h"

using namespace TavimoNamespace;

namespace {

// Takes text instead of a bool, so that a test can store words that are no boolean at all.
void store(const wchar_t* name, const wchar_t* text) {
  Zent::CSetup<Zent::CUnicodeString>(L"Options\\General", name, Zent::CSetupBase::KindUserSection, L"").Set(text);
}

// The settings member is built before SetUp and destroyed after TearDown, so the folder exists for
// as long as the library is initialized.
class TranslationOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Zent::Initialize(L"")); }
  void TearDown() override { Zent::Deinitialize(); }
  ZentTest::SettingsFolder settings;
};

TEST_F(TranslationOptionsTest, DefaultsWithoutTheKey) {
  const TranslationOptions o = ReadTranslationOptions();
  EXPECT_TRUE(o.SynchronizeEditWord);
  EXPECT_TRUE(o.UseMorphology);
  EXPECT_FALSE(o.ShowMorphologyWhenTranslateOneWord);
}

TEST_F(TranslationOptionsTest, StoredTexts) {
  // Case and surrounding spaces don't matter, as L" off " and L"FALSE" show. Text that is no
  // boolean word, such as L"maybe" or the empty string, leaves the default, which is true here.
  struct {
    const wchar_t* text;
    bool useMorphology;
  } cases[] = {{L"No", false}, {L" off ", false}, {L"0", false}, {L"FALSE", false},
               {L"maybe", true}, {L"", true},     {L"yes", true}};
  for (const auto& c : cases) {
    store(L"UseMorphology", c.text);
    EXPECT_EQ(ReadTranslationOptions().UseMorphology, c.useMorphology) << c.text;
  }
  // Both words are the opposite of the option's default, so a value that was not read would show.
  store(L"ShowMorphologyWhenTranslateOneWord", L"on");
  store(L"SynchronizeEditWord", L"no");
  const TranslationOptions o = ReadTranslationOptions();
  EXPECT_TRUE(o.ShowMorphologyWhenTranslateOneWord);
  EXPECT_FALSE(o.SynchronizeEditWord);
}

TEST_F(TranslationOptionsTest, ReadOncePerProcess) {
  // Must be stored before the first GetTranslationOptions call in the process, as that call fixes
  // the values for good.
  store(L"UseMorphology", L"no");
  const TranslationOptions& first = GetTranslationOptions();
  EXPECT_FALSE(first.UseMorphology);
  store(L"UseMorphology", L"yes");
  EXPECT_TRUE(ReadTranslationOptions().UseMorphology);
  EXPECT_EQ(&GetTranslationOptions(), &first);
  EXPECT_FALSE(GetTranslationOptions().UseMorphology);
}

}  // namespace
