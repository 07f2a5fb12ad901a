// Message texts with and without a message table, the exception texts and
// the message reports. The table registered here stays for the program.
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <cstring>

#include "AssertionProbe.h"
#include "MessageTexts.h"
#include "Zentile.h"

namespace {

// Being at file scope, these identifiers are linked into the message list before the tests run and
// stay there, so the reports below see them in addition to the foundation identifiers.
ZENT_MESSAGE(TEST_GREETING, 2);
ZENT_MESSAGE(TEST_DUPLICATE, 0);
ZENT_MESSAGE(TEST_DUPLICATE_TOO, 0);

// Language code 50 holds a small table.
const Zent::CMessageTextEntry kTable[] = {
    {L"TEST_GREETING", "Hello %1 from %0 \xc3\xa9"},
    {L"MSG_INTERNAL_ERROR", "Fehler in %0 Zeile %1"},
    {L"TEST_NOBODY_HAS_THIS", "unused"},
    {L"TEST_ALSO_UNUSED", "unused too"},
    {nullptr, nullptr},
};

// The table is registered once for the suite, while the selected language is undone after each
// test. A test that does not call useTable therefore runs without a current language and sees the
// fallback texts.
class MessageTexts : public testing::Test {
 protected:
  static void SetUpTestSuite() { Zent::GetResourceBase().RegisterMessageTable(50, kTable); }
  void TearDown() override {
    Zent::GetResourceBase().Reset();
  }
  // Initialize leaves the language code at 0, so 50 has to be selected after it, not before.
  void useTable() {
    Zent::GetResourceBase().Initialize();
    Zent::SetCurrentLanguageCode(50);
  }
};

// The fallback text is the identifier's name, then a blank and the text for each parameter passed.
// The parameters passed count, not the number declared: ERR_BAD_INI_FILE declares two, but three
// empty ones give three trailing blanks.
TEST_F(MessageTexts, WithoutTableTheNameAndABlankPerParameterStandIn) {
  EXPECT_EQ(Zent::GetMessageText(Zent::ERR_FILE_NOT_FOUND), L"ERR_FILE_NOT_FOUND");
  EXPECT_FALSE(Zent::HasMessageText(Zent::ERR_FILE_NOT_FOUND));
  struct {
    Zent::CUnicodeString text, expected;
  } cases[] = {
      {Zent::FormatMessageText(Zent::ERR_FILE_NOT_FOUND, L"a.tsd"), L"ERR_FILE_NOT_FOUND a.tsd"},
      {Zent::FormatMessageText(Zent::MSG_INTERNAL_ERROR, L"Alloc", L"267"), L"MSG_INTERNAL_ERROR Alloc 267"},
      {Zent::FormatMessageText(Zent::MSG_INTERNAL_ERROR, L"Alloc", L""), L"MSG_INTERNAL_ERROR Alloc "},
      {Zent::FormatMessageText(Zent::ERR_BAD_INI_FILE, L"", L"", L""), L"ERR_BAD_INI_FILE   "},
      {Zent::FormatMessageText(TEST_GREETING, L"%1", L"x"), L"TEST_GREETING %1 x"},  // nothing substituted
  };
  for (auto& c : cases) EXPECT_EQ(c.text, c.expected);
  EXPECT_EQ(Zent::FindLanguageCode(0), -1);
  // Code 50 is found because its table is registered, though no language is selected in this test.
  // Code 0 has no table and gives -1.
  EXPECT_EQ(Zent::FindLanguageCode(50), 50);
}

TEST_F(MessageTexts, ATableTextIsSubstitutedAndTakesPrecedence) {
  useTable();
  EXPECT_TRUE(Zent::HasMessageText(TEST_GREETING));
  // The table holds UTF-8: the two bytes C3 A9 come back as the single character U+00E9. Without
  // parameters the placeholders stay in the text.
  EXPECT_EQ(Zent::GetMessageText(TEST_GREETING), L"Hello %1 from %0 \x00e9");
  // Placeholders count from 0 and may stand in any order: %0 takes the first parameter, Bob, and
  // %1 the second, Ann.
  EXPECT_EQ(Zent::FormatMessageText(TEST_GREETING, L"Bob", L"Ann"), L"Hello Ann from Bob \x00e9");
  EXPECT_EQ(Zent::GetMessageText(Zent::ERR_FILE_NOT_FOUND), L"ERR_FILE_NOT_FOUND");
  // The internal-error text takes the table's template once started.
  Zent::CInternalError error(L"Zentile/Src/Alloc", 619, 0, 0);
  EXPECT_EQ(error.GetErrorText(), L"Fehler in Zentile/Src/Alloc Zeile 619");
  // Language 0 has no table, so the same identifier loses its text as soon as the language
  // changes.
  Zent::SetCurrentLanguageCode(0);
  EXPECT_FALSE(Zent::HasMessageText(TEST_GREETING));
}

// Undefined messages are identifiers without a text in the current table; unused ones are table
// entries whose name no identifier carries.
TEST_F(MessageTexts, UndefinedAndUnusedReportsAreSortedAndUnique) {
  ZENT_MESSAGE(TEST_DUPLICATE, 0);  // a second identifier of the same name
  Zent::CUnicodeStringArray undefined;
  Zent::GetUndefinedMessages(undefined);
  ASSERT_GT(undefined.GetSize(), 38);
  int duplicates = 0, archive = 0;
  for (int i = 0; i < undefined.GetSize(); ++i) {
    // A strictly smaller predecessor proves both properties at once: equal neighbours would fail
    // here just as a wrong order would.
    if (i > 0) {
      EXPECT_LT(undefined[i - 1].Compare(undefined[i]), 0) << i;
    }
    // The comparison adds 1 for a match and 0 otherwise, so each sum is the number of times the
    // name was reported.
    duplicates += undefined[i] == L"TEST_DUPLICATE";
    archive += undefined[i] == L"ERR_BAD_ARCHIVE";
  }
  EXPECT_EQ(duplicates, 1);
  EXPECT_EQ(archive, 1);

  useTable();
  // The array still holds the first report, which listed TEST_GREETING. The loop below thus also
  // shows that a new report replaces the old content and does not append to it.
  Zent::GetUndefinedMessages(undefined);
  for (int i = 0; i < undefined.GetSize(); ++i) EXPECT_NE(undefined[i], L"TEST_GREETING");
  Zent::CUnicodeStringArray unused;
  Zent::GetUnusedMessages(unused);
  // Of the table's four entries, TEST_GREETING and MSG_INTERNAL_ERROR belong to identifiers, which
  // leaves two. The null entry at the end is not reported.
  ASSERT_EQ(unused.GetSize(), 2);
  EXPECT_EQ(unused[0], L"TEST_ALSO_UNUSED");
  EXPECT_EQ(unused[1], L"TEST_NOBODY_HAS_THIS");
}

// No language is selected here, so internal errors use their built-in English text and check
// errors the name with its parameters.
TEST_F(MessageTexts, ExceptionTexts) {
  // The third argument decides whether a code is shown: with 0 the text ends after the line
  // number, with 1 or 3 the fourth argument follows in hexadecimal, so 0xAB is written as such.
  Zent::CInternalError assertion(L"Zentile/Src/Alloc", 619, 0, 0);
  Zent::CInternalError withCode(L"Zentile/Src/Alloc", 619, 1, 5);
  Zent::CInternalError presumption(L"f", 2, 3, 0xAB);
  // Error 0 has no system text and falls back to a message name with the number, while error 2
  // takes the text of strerror.
  Zent::CLastErrorException none(0);
  Zent::CLastErrorException noEntry(2);
  Zent::CCheckException threeGiven(Zent::ERR_BAD_ARCHIVE, L"x.tsd", L"", L"");
  Zent::CCheckException oneGiven(Zent::ERR_BAD_ARCHIVE, L"x.tsd");
  Zent::CCheckException noneGiven(Zent::ERR_DIVIDE_ZERO);
  struct {
    const Zent::CException* e;
    Zent::CUnicodeString expected;
  } cases[] = {
      {&assertion, L"Internal Program Error:\nZentile/Src/Alloc, 619."},
      {&withCode, L"Internal Program Error:\nZentile/Src/Alloc, 619.\nError code: 0x5"},
      {&presumption, L"Internal Program Error:\nf, 2.\nError code: 0xAB"},
      {&none, L"ERR_UNKNOWN_LAST_ERROR_TEXT 0"},
      {&noEntry, Zent::CUnicodeString(strerror(2), -1, CP_ACP)},
      {&threeGiven, L"ERR_BAD_ARCHIVE x.tsd  "},
      {&oneGiven, L"ERR_BAD_ARCHIVE x.tsd"},
      {&noneGiven, L"ERR_DIVIDE_ZERO"},
  };
  for (auto& c : cases) EXPECT_STREQ(c.e->GetErrorText().GetText(), c.expected.GetText());
  EXPECT_EQ(noEntry.GetErrorText(), L"No such file or directory");
  try {
    Zent::ThrowMemoryException();
  } catch (Zent::CException* e) {
    EXPECT_EQ(e->GetErrorText(), L"Not enough memory!");
    // Equal data pointers mean that the exception hands out the prepared text, so reporting the
    // lack of memory needs no new text buffer.
    EXPECT_EQ(e->GetErrorText().GetData(), Zent::GetNotEnoughMemoryText().GetData()) << "shared, not copied";
    // Exceptions are thrown as pointers, so whoever catches one has to delete it.
    e->Delete();
  }
}

TEST_F(MessageTexts, RaisedCheckErrorsCarryThePassedParameters) {
  struct {
    std::function<void()> raise;
    const wchar_t* text;
  } cases[] = {
      {[] { Zent::RaiseCheckError(Zent::ERR_BAD_ARCHIVE, L"/sdcard/x.tsd"); }, L"ERR_BAD_ARCHIVE /sdcard/x.tsd"},
      {[] { Zent::RaiseCheckError(Zent::ERR_BAD_INI_FILE, L"a", L"b"); }, L"ERR_BAD_INI_FILE a b"},
      {[] { Zent::RaiseCheckError(Zent::ERR_BAD_INI_FILE, L"a", L""); }, L"ERR_BAD_INI_FILE a "},
      {[] { Zent::RaiseCheckError(Zent::MSG_ASSERT, L"1", L"2", L"3"); }, L"MSG_ASSERT 1 2 3"},
      {[] { Zent::RaiseCheckError(Zent::ERR_NO_TLS); }, L"ERR_NO_TLS"},
  };
  for (auto& c : cases) {
    try {
      c.raise();
      // Reached only if raise returns; without this line a call that throws nothing would pass
      // unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (Zent::CCheckException* e) {
      EXPECT_EQ(e->GetErrorText(), c.text);
      // The thread's raising count must be back at 0 once the exception is caught.
      EXPECT_EQ(Zent::GetThreadErrorState().raising, 0);
      Zent::CException::Delete(e);
    }
  }
}

TEST_F(MessageTexts, AssertionPathEndToEnd) {
  platform::LogCapture capture;
  try {
    ZENT_ASSERT_AT(false, "Free", "Zentile/Src/Alloc", 619);
  } catch (Zent::CException* e) {
    EXPECT_EQ(e->GetErrorText(), L"Internal Program Error:\nZentile/Src/Alloc, 619.");
    e->Delete();
  }
  // Exactly one record: throwing, catching and asking for the text log nothing more. The ASSERT
  // also guards the index 0 used below.
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].priority, 6);
  EXPECT_EQ(capture.records()[0].tag, "tavimo native assert");
  EXPECT_EQ(capture.records()[0].text, "Assertion false in function \"Free\" (Zentile/Src/Alloc:619)");
}

TEST(TimeFormat, FormatsTheLocalTimeAndRefusesAnEmptyResult) {
  Zent::CTime now = Zent::CTime::GetCurrentTime();
  Zent::CUnicodeString text = now.Format(L"%H:%M:%S ");
  // Two digits three times, two colons and the literal blank at the end make nine characters. The
  // ASSERT protects the indexing below.
  ASSERT_EQ(text.GetLength(), 9);
  time_t t = time(0);
  struct tm local;
  localtime_r(&t, &local);
  int hour = (text[0] - L'0') * 10 + (text[1] - L'0');
  // The clock is read again after now was taken, so the hour may have moved on by one in between.
  // The remainder covers midnight: 23 + 1 gives 0.
  EXPECT_TRUE(hour == local.tm_hour || (hour + 1) % 24 == local.tm_hour);
  FILETIME epoch = {0xD53E8000u, 0x019DB1DEu};  // 1970-01-01 UTC
  Zent::CTime start = Zent::CTime::FromGmtFileTime(epoch);
  // Format writes local time, so this UTC text is compared only where the local offset is 0.
  if (local.tm_gmtoff == 0) {
    EXPECT_EQ(start.Format(L"%Y-%m-%d %H:%M:%S"), L"1970-01-01 00:00:00");
  }
  EXPECT_ASSERTION(now.Format(L""));
}

}  // namespace
