/*
 * Checks that the engine root is one lasting object and that its dictionary and translator parts
 * give fixed, simple answers.
 */
#include <gtest/gtest.h>

#include "EngineServices.h"

// Without the dictionary collection and the translator linked in, the
// stand-in root answers.
TEST(EngineStandIn, AnswersOfTheRoot) {
  TavimoNamespace::ITavimoEngine* engine = TavimoNamespace::GetEngineObject();
  ASSERT_NE(nullptr, engine);
  EXPECT_EQ(engine, TavimoNamespace::GetEngineObject());
  struct Case {
    const wchar_t* name;
    // The last closed parenthesis goes, with the blank before it, so "A (b) (c)" keeps "(b)"; an
    // unclosed one stays. Characters such as ? : * and the slashes are removed.
    const wchar_t* expected;
  } cases[] = {
      {L"English-Russian (Pocket)", L"English-Russian"},
      {L"A (b) (c)", L"A (b)"},
      {L"Who? What: *Star* <x>|\"q\" a\\b/c", L"Who What Star xq abc"},
      {L"No parenthesis(", L"No parenthesis("},
      {L"", L""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.expected, engine->Dictionaries()->GetIconCommonNameForNonInstalledDictionary(c.name).GetText())
        << c.name;
  EXPECT_STREQ(L"", engine->Translator()->GetMorphologyDictionaryFileName(1033).GetText());
}
