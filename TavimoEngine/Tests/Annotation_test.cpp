#include <gtest/gtest.h>

#include "StringsCompare.h"

#include "Annotation.h"

using namespace TavimoNamespace;

namespace {

Zent::CUnicodeString Choose(const wchar_t* text, LANGID language) {
  AnnotationSections sections;
  ParseAnnotationSections(sections, text);
  return ChooseAnnotationSection(sections, language);
}

// The language names come from the collation tables.
class Annotation : public ::testing::Test {
 protected:
  void SetUp() override { InitStringsCompare(); }
};

}  // namespace

TEST_F(Annotation, SectionChoiceByLanguage) {
  const wchar_t* three = L"intro\n#LANGUAGE English\nhello\n\n#LANGUAGE \"Russian\"\nprivet";
  const wchar_t* noIntro = L"#LANGUAGE English\nhello\n#LANGUAGE Russian\nprivet";
  const wchar_t* onlyRussian = L"#LANGUAGE Russian\r\nprivet\r\n";
  struct Case {
    const wchar_t* text;
    LANGID language;
    const wchar_t* expected;
  } cases[] = {
      {three, 1049, L"privet"},
      {three, 1031, L"intro"},  // language 0 before English
      {three, 1033, L"hello"},
      {noIntro, 1031, L"hello"},
      {noIntro, 1049, L"privet"},
      {onlyRussian, 1031, L"privet"},
      {onlyRussian, 1033, L"privet"},
      // Names compare exactly: "english" drops its section.
      {L"#LANGUAGE english\nhello\n#LANGUAGE Russian\nprivet", 1033, L"privet"},
      // A later section of the same language wins.
      {L"#LANGUAGE English\nfirst\n#LANGUAGE English\nsecond", 1033, L"second"},
      // A blank section is not stored, so the fallback answers.
      {L"intro\n#LANGUAGE Russian\n   \t\n#LANGUAGE English\nhello", 1049, L"intro"},
      {L"", 1033, L""},
      {L"#LANGUAGE Klingon\nqapla", 1033, L""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.expected, Choose(c.text, c.language).GetText()) << c.text << " / " << c.language;
}

TEST_F(Annotation, LinesAndMarkerPlacement) {
  AnnotationSections sections;
  // Without markers: one section for every language, CR LF line ends, blank lines gone.
  ParseAnnotationSections(sections, L"one\n\ntwo\r\n\r\nthree\rfour\n");
  ASSERT_EQ(1, sections.GetCount());
  EXPECT_STREQ(L"one\r\ntwo\r\nthree\r\nfour", sections.Get(0).GetText());
  EXPECT_STREQ(L"one\r\ntwo\r\nthree\r\nfour", ChooseAnnotationSection(sections, 1049).GetText());

  // Text before the keyword joins the previous section only when it has text.
  ParseAnnotationSections(sections, L"intro\ntail #LANGUAGE English\nhello");
  EXPECT_STREQ(L"intro\r\ntail", sections.Get(0).GetText());
  EXPECT_STREQ(L"hello", sections.Get(1033).GetText());
  ParseAnnotationSections(sections, L"lost #LANGUAGE English\nhello");
  EXPECT_FALSE(sections.Has(0));
  EXPECT_STREQ(L"hello", sections.Get(1033).GetText());

  // The lines of a dropped section are skipped up to the next marker; a
  // parse empties the map first.
  ParseAnnotationSections(sections, L"#LANGUAGE \"Nowhere\"\nskipped\n#LANGUAGE Russian\nprivet");
  EXPECT_EQ(1, sections.GetCount());
  EXPECT_STREQ(L"privet", sections.Get(1049).GetText());
  // A bare keyword names no language.
  ParseAnnotationSections(sections, L"#LANGUAGE\nx");
  EXPECT_EQ(0, sections.GetCount());
}
