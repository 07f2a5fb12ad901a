// The frequency and confidence tables beside a dictionary: what each file
// fills, what damage does, and the two values computed from them. The
// expected values come from Python: (50+30+1)*100//(99+1) and (60/100)*(80/100).
#include <gtest/gtest.h>

#include <platform/log_capture.h>

#include <string>

#include "AssertionProbe.h"
#include "Exception.h"
#include "FixtureKit.h"
#include "LanguageDictionaries.h"
#include "ModelTestUtil.h"
#include "MorphoSession.h"
#include "MorphologyMessages.h"
#include "RecordingMessages.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const Zent::CUnicodeString None;

// The tables are read while the processor is constructed, so each Write has to come before
// Processor(). Nothing in this type writes the dictionary itself.
struct Tables {
  MorphoFolder files;
  // The suffix is added after .zmd and does not replace it: ".confidence.txt" ends up as
  // ".zmd.confidence.txt".
  void Write(const std::string& suffix, const std::string& text) const { files.Write(".zmd" + suffix, text); }
  // Each call builds a new processor, which reads the files again. The returned pointer keeps it
  // alive to the end of a chained expression such as t.Processor()->GetExternalConfidence(1, 2,
  // 0).
  Zent::CPtr<CLanguageDictionaries> Processor() const {
    return Zent::CPtr<CLanguageDictionaries>(
        new CLanguageDictionaries(None, files.Wide(".zmd"), None, AutomaticDictionaryType, false, 1033));
  }
};

// The text has to start the record, and the closing quote is part of it, so a function whose name
// merely begins with the one asked for does not count.
bool LoggedAssertion(const platform::LogCapture& log, const std::string& function) {
  for (const platform::LogRecord& r : log.records())
    if (r.text.find("Assertion false in function \"" + function + "\"") == 0) return true;
  return false;
}

// variant and column count from 0: Form("N", 1, 3, 1) means the second bracketed group of N,
// G-class 3 and the second count of that class.
CDictionaryFormInfo Form(const char* paradigm, int variant, DWORD gClass, DWORD column) {
  CDictionaryFormInfo f;
  f.paradigmName = Zent::CString(paradigm);
  f.variant = variant;
  f.gClass = gClass;
  f.column = column;
  return f;
}

}  // namespace

TEST(ConfTables, Bonus) {
  Tables t;
  t.Write(".confidence.txt", "99\r\n");
  // The line "x 3" is skipped without ending the read, since stem 8 after it is found below. Lines
  // end with CR LF here and with LF alone in the next file, and both have to be read.
  t.Write(".stem.confidence.txt", "5 50\r\n7\r\nx 3\r\n8  20\r\n");
  t.Write(".gclass.confidence.txt", "3 30 40 x 10\n4\n");
  Zent::CPtr<CLanguageDictionaries> p = t.Processor();
  EXPECT_EQ(99, p->GetConfidenceScale());
  EXPECT_EQ(81, p->GetExternalConfidence(5, 3, 0));
  // Column 1 picks the second value of the class line: (50 + 40 + 1) * 100 / 100 = 91.
  EXPECT_EQ(91, p->GetExternalConfidence(5, 3, 1));
  EXPECT_EQ(51, p->GetExternalConfidence(5, 3, 2)) << "the token x ends the line";
  // A missing entry counts as 0 and is no failure, which leaves only the 1 of the sum.
  EXPECT_EQ(1, p->GetExternalConfidence(6, 9, 0)) << "both entries missing";
  EXPECT_EQ(21, p->GetExternalConfidence(8, 9, 0)) << "empty tokens between two blanks are dropped";
  int value = 0;
  EXPECT_FALSE(p->LookupStemConfidence(7, value)) << "a line of one token is skipped";
}

// A table with a value the scale cannot hold is shown by its file name and
// left out whole; the other table is read on its own, and nothing asserts.
TEST(ConfTables, UnusableTablesAreShownAndLeftOut) {
  struct Case {
    const char* name;
    const char* scale;
    const char* stems;   // null: no file
    const char* classes;
    // 0 stands for no usable scale. In those rows neither table answers a lookup, however sound
    // its own lines are.
    int expectedScale;
    // Stem 4 comes before the bad line in the longer stem tables, so losing it shows that a table
    // is dropped whole and not cut off at the damage. Class 3 tells whether the other table was
    // read: under a sound scale it is missing when there is no stem file at all, yet present when
    // the stem file exists but is unusable.
    bool stem4, stem6, class3;
    // A scale that is not a number passes in silence, like a missing file, while -1 is a number
    // out of range and is reported.
    const char* shown;   // the table named in the message, or null
  } cases[] = {
      {"scale not a number", "x\n", "4 10\n", "3 5\n", 0, false, false, false, nullptr},
      {"no scale file", nullptr, "4 10\n", "3 5\n", 0, false, false, false, nullptr},
      {"negative scale", "-1\n", "4 10\n", "3 5\n", 0, false, false, false, ".confidence.txt"},
      {"negative stem identifier", "99\n", "4 10\n-1 5\n6 7\n", "3 5\n", 99, false, false, true,
       ".stem.confidence.txt"},
      {"stem value above the scale", "99\n", "4 10\n6 100\n", "3 5\n", 99, false, false, true,
       ".stem.confidence.txt"},
      {"a scale below the stems' values", "9\n", "4 50\n", "3 5\n", 9, false, false, true, ".stem.confidence.txt"},
      {"no stem file", "99\n", nullptr, "3 5\n", 99, false, false, false, nullptr},
      {"class value below 0", "99\n", "4 10\n6 7\n", "3 -5\n", 99, true, true, false, ".gclass.confidence.txt"},
      {"class value above the scale", "99\n", "4 10\n6 7\n", "0 30 400\n3 5\n", 99, true, true, false,
       ".gclass.confidence.txt"},
      {"negative G-class", "99\n", "4 10\n6 7\n", "3 5\n-2 1\n", 99, true, true, false, ".gclass.confidence.txt"},
      {"whole", "99\n", "4 10\n6 7\n", "3 5\n", 99, true, true, true, nullptr},
  };
  for (const Case& c : cases) {
    // New for each case, so that a file the row leaves null is absent and not left over from the
    // row before.
    Tables t;
    if (c.scale) t.Write(".confidence.txt", c.scale);
    if (c.stems) t.Write(".stem.confidence.txt", c.stems);
    if (c.classes) t.Write(".gclass.confidence.txt", c.classes);
    // Both recorders are set up before the processor, because the messages and assertions in
    // question arise while it is constructed.
    platform::LogCapture log;
    ZentTest::RecordingMessages shown;
    Zent::CPtr<CLanguageDictionaries> p = t.Processor();
    int v = 0;
    EXPECT_EQ(c.expectedScale, p->GetConfidenceScale()) << c.name;
    EXPECT_EQ(c.stem4, p->LookupStemConfidence(4, v)) << c.name;
    EXPECT_EQ(c.stem6, p->LookupStemConfidence(6, v)) << c.name;
    EXPECT_EQ(c.class3, p->LookupGClassConfidence(3, 0, v)) << c.name;
    EXPECT_FALSE(LoggedAssertion(log, "loadExternalConfidence")) << c.name;
    if (c.shown) {
      // This is an ASSERT because the element read below has to exist.
      ASSERT_EQ(1u, shown.Shown().size()) << c.name;
      const std::string table = t.files.Path(".zmd") + c.shown;
      const std::wstring& text = shown.Shown()[0].text;
      EXPECT_NE(std::wstring::npos, text.find(std::wstring(table.begin(), table.end()))) << c.name;
    } else {
      EXPECT_EQ(0u, shown.Shown().size()) << c.name;
    }
  }
}

// The sum 4000000001 is already beyond a signed 32-bit int and the product 400000000100 beyond 32
// bits altogether, so a wider type has to carry both until the division brings the result back to
// 186.
TEST(ConfTables, LargeScaleDoesNotOverflow) {
  Tables t;
  // The largest scale whose successor still fits a signed 32-bit int: the divisor is 2147483647.
  t.Write(".confidence.txt", "2147483646\n");
  t.Write(".stem.confidence.txt", "1 2000000000\n");
  t.Write(".gclass.confidence.txt", "2 2000000000\n");
  // Python: (2000000000 + 2000000000 + 1) * 100 // 2147483647
  EXPECT_EQ(186, t.Processor()->GetExternalConfidence(1, 2, 0));
}

TEST(FreqTables, Relative) {
  Tables t;
  // Each bracketed group is one variant, holding pairs of G-class and count. The total for N runs
  // over both groups: 10 + 30 + 60 = 100.
  t.Write(".GParadigm.freq.txt", "ModelId=5\nN ( 3 10 4 30 ) ( 3 60 )\nZ ( 3 0 )\n");
  t.Write(".GClass.freq.txt", "ModelId=5\n3 20 80\n4 0 0\n");
  Zent::CPtr<CLanguageDictionaries> p = t.Processor();
  EXPECT_EQ(5, p->GetTablesModelId());
  const Zent::CString n("N");
  int v = 0;
  ASSERT_TRUE(p->LookupParadigmCount(n, 0, 3, v));
  EXPECT_EQ(10, v);
  ASSERT_TRUE(p->LookupParadigmCount(n, 0, 4, v));
  EXPECT_EQ(30, v);
  ASSERT_TRUE(p->LookupParadigmCount(n, 1, 3, v));
  EXPECT_EQ(60, v);
  // Class 4 is counted in variant 0 only, and the lookup does not fall back to another variant.
  EXPECT_FALSE(p->LookupParadigmCount(n, 1, 4, v));
  ASSERT_TRUE(p->LookupParadigmTotal(n, v));
  EXPECT_EQ(100, v);
  ASSERT_TRUE(p->LookupGClassCount(3, 0, v));
  EXPECT_EQ(20, v);
  ASSERT_TRUE(p->LookupGClassCount(3, 1, v));
  EXPECT_EQ(80, v);
  ASSERT_TRUE(p->LookupGClassTotal(3, v));
  EXPECT_EQ(100, v);

  EXPECT_DOUBLE_EQ(0.48, p->GetRelativeFrequency(Form("N", 1, 3, 1)));
  // Variant 0 with class 3 has 10 of the 100 of N, and column 0 has 20 of the 100 of class 3. Such
  // products are not exact in binary, hence the comparison with a tolerance.
  EXPECT_DOUBLE_EQ(0.1 * 0.2, p->GetRelativeFrequency(Form("N", 0, 3, 0)));
  // -1 marks an unknown frequency. It is a fixed mark and not a result of arithmetic, so it is
  // compared exactly.
  EXPECT_EQ(-1.0, p->GetRelativeFrequency(Form("N", 2, 3, 1))) << "no such variant";
  EXPECT_EQ(-1.0, p->GetRelativeFrequency(Form("N", 1, 3, 2))) << "no such column";
  EXPECT_EQ(-1.0, p->GetRelativeFrequency(Form("Q", 0, 3, 0))) << "no such paradigm";
  EXPECT_EQ(-1.0, p->GetRelativeFrequency(Form("", 0, 3, 0))) << "no G-paradigm";
  EXPECT_EQ(-1.0, p->GetRelativeFrequency(Form("Z", 0, 4, 0))) << "totals of 0";
}

TEST(FreqTables, WithoutTablesNothingIsKnown) {
  Tables t;
  // Absent files are no error: construction succeeds, and each value has its own mark for unknown.
  Zent::CPtr<CLanguageDictionaries> p = t.Processor();
  EXPECT_EQ(0, p->GetConfidenceScale());
  EXPECT_EQ(-1, p->GetTablesModelId());
  EXPECT_EQ(-1.0, p->GetRelativeFrequency(Form("N", 1, 3, 1)));
}

TEST(FreqTables, UnicodeTextFiles) {
  Tables t;
  // Little-endian UTF-16 behind its byte order mark: N becomes the bytes 4E 00. The zero byte is
  // built with a length of 1, since appending the literal "\0" would add nothing. Only ASCII text
  // converts correctly this way.
  auto utf16 = [](const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) out += std::string(1, c) + std::string(1, '\0');
    return out;
  };
  t.Write(".GParadigm.freq.txt", utf16("ModelId=5\r\nN ( 3 10 4 30 ) ( 3 60 )\r\n"));
  t.Write(".GClass.freq.txt", utf16("ModelId=5\r\n3 20 80\r\n"));
  EXPECT_DOUBLE_EQ(0.48, t.Processor()->GetRelativeFrequency(Form("N", 1, 3, 1)));
}

TEST(FreqTables, ConflictingModelIds) {
  Tables t;
  t.Write(".GParadigm.freq.txt", "ModelId=5\n");
  t.Write(".GClass.freq.txt", "ModelId=6\n");
  std::string parameter;
  EXPECT_EQ(&ERR_MX_MODEL_DICTIONARY_CONFLICT, CheckErrorOf([&] { t.Processor(); }, &parameter));
  // The tables contradict each other, so the error names the dictionary they stand beside and
  // neither of the two.
  EXPECT_EQ(t.files.Path(".zmd"), parameter);
}

TEST(FreqTables, MalformedLinesFailTheProcessor) {
  // function is the one whose assertion must stop the load. Cases about later lines start with a
  // sound ModelId=5, or readModelId would fail first. An empty file fails, whereas a null one is
  // merely absent.
  struct Case {
    const char* name;
    const char* paradigms;  // null: no file
    const char* classes;
    const char* function;
  } cases[] = {
      {"two equals signs", "ModelId=5=6\n", nullptr, "readModelId"},
      {"not ModelId", "Model=5\n", nullptr, "readModelId"},
      {"id not a number", nullptr, "ModelId=x\n", "readModelId"},
      {"empty file", "", nullptr, "readModelId"},
      {"group not closed", "ModelId=5\nN ( 3 10\n", nullptr, "loadRelativeParadigmFrequencies"},
      {"no opening bracket", "ModelId=5\nN 3 10 )\n", nullptr, "loadRelativeParadigmFrequencies"},
      {"count missing", "ModelId=5\nN ( 3 )\n", nullptr, "loadRelativeParadigmFrequencies"},
      {"count not a number", "ModelId=5\nN ( 3 x )\n", nullptr, "loadRelativeParadigmFrequencies"},
      {"too few tokens", "ModelId=5\nN (\n", nullptr, "loadRelativeParadigmFrequencies"},
      {"class not a number", nullptr, "ModelId=5\nx 1 2\n", "loadRelativeGClassFrequencies"},
      {"class alone", nullptr, "ModelId=5\n3\n", "loadRelativeGClassFrequencies"},
      {"column count not a number", nullptr, "ModelId=5\n3 1 y\n", "loadRelativeGClassFrequencies"},
  };
  for (const Case& c : cases) {
    Tables t;
    if (c.paradigms) t.Write(".GParadigm.freq.txt", c.paradigms);
    if (c.classes) t.Write(".GClass.freq.txt", c.classes);
    std::string where = ZentTest::FailedAssertion([&] { t.Processor(); });
    EXPECT_EQ(std::string(c.function), where.substr(0, where.find(' '))) << c.name;
  }
}

TEST(FreqTables, TablesOfAnotherModelFailTheLoadAndTheSessionCachesNothing) {
  EngineSession session;
  MorphoFolder a;
  a.WriteStandard();  // model id 7
  // Only one table is written, so the tables agree among themselves and the 5 is refused against
  // the model's 7.
  a.Write(".zmd.GClass.freq.txt", "ModelId=5\n3 1\n");
  Zent::CArray<Zent::CUnicodeString> folders;
  folders.Add(a.WideFolder());
  session->Init(folders);
  std::string parameter;
  EXPECT_EQ(&ERR_MX_MODEL_DICTIONARY_CONFLICT, CheckErrorOf([&] { session->CreateLanguageProcessor(1033); }, &parameter));
  EXPECT_EQ(a.Path(".zmm"), parameter) << "the model file, whose identifier the tables contradict";
  // A failed processor left in the cache could answer the second request below, and the corrected
  // table would go unread.
  EXPECT_EQ(0, GetCachedProcessorCount());
  a.Write(".zmd.GClass.freq.txt", "ModelId=7\n3 1\n");
  EXPECT_TRUE(session->CreateLanguageProcessor(1033).Get() != 0);
}

TEST(FreqTables, FixedSeedDamageIsAnErrorNeverACrash) {
  const char* const suffixes[] = {".confidence.txt", ".stem.confidence.txt", ".gclass.confidence.txt",
                                  ".GParadigm.freq.txt", ".GClass.freq.txt"};
  const std::string sound[] = {"99\n", "1 50\n2 30\n", "3 30 40\n", "ModelId=5\nN ( 3 10 4 30 ) ( 3 60 )\n",
                               "ModelId=5\n3 20 80\n"};
  const char noise[] = " ()=-x0123456789\n\r\xFF\xFE";
  uint32_t state = 20261219;
  // The state wraps modulo 2^32. Its low 8 bits are shifted out because the low bits of such a
  // generator repeat after short periods.
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
  int accepted = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    Tables t;
    const int chosen = static_cast<int>(next() % 5);
    for (int i = 0; i < 5; ++i) {
      std::string text = sound[i];
      if (i == chosen) {
        for (int k = 1 + static_cast<int>(next() % 4); k > 0; --k) {
          // The + 1 lets an edit fall at the end of the text and keeps the divisor above 0: "99\n"
          // may have lost all three characters before the fourth edit.
          size_t at = next() % (text.size() + 1);
          // There is nothing to delete at the end of the text, so a deletion drawn there becomes
          // an insertion.
          if (next() % 3 == 0 && at < text.size()) {
            text.erase(at, 1);
          } else {
            // sizeof counts the closing zero of the literal, and the - 1 keeps it out of the draw.
            text.insert(at, 1, noise[next() % (sizeof noise - 1)]);
          }
        }
      }
      t.Write(suffixes[i], text);
    }
    platform::LogCapture quiet;
    try {
      Zent::CPtr<CLanguageDictionaries> p = t.Processor();
      // The results do not matter. Damaged tables that load must also stand being asked, and the
      // round counts as accepted only after both calls return.
      p->GetRelativeFrequency(Form("N", 1, 3, 1));
      p->GetExternalConfidence(1, 3, 0);
      ++accepted;
    } catch (Zent::CCheckException* e) {
      // The exception is thrown as a pointer, so the handler has to release it.
      e->Delete();
      ++refused;
    } catch (Zent::CInternalError* e) {
      // A std::wstring cannot be built from null, so a missing source name becomes an empty text,
      // which then fails the search below.
      const std::wstring source = e->GetSourceFile() ? e->GetSourceFile() : L"";
      EXPECT_NE(std::wstring::npos, source.find(L"FrequencyTables.cpp")) << "round " << round;
      e->Delete();
      ++refused;
    }
  }
  // Both counts must move: without refusals the damage would be too mild to test the checks, and
  // without acceptances the two lookups would never have run to their end.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}
