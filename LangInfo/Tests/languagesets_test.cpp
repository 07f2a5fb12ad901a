// The character classes of the languages, the list of all languages and the
// display names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Array.h"
#include "AssertionProbe.h"
#include "LanguageTables.h"
#include "Languages.h"
#include "UnicodeSets.h"

using namespace LangInfo;

namespace {

// Checks the per-language character classes, the language list and the display names. The class
// tests turn a set into a string of ranges with describe(), so a failed comparison prints members
// and not addresses. The expected members come from literal range lists, from the letter notations
// and from the serialized sets, while the rows of kLanguageRows drive the checks that cover the
// whole table. Sharing and building once are tested by comparing addresses, and unknown languages
// by the assertion they raise.
const wchar_t* kLanguages = L"LangInfo/SRC/Languages";

// The members of a set as ranges "0027 002D-002E ...".
std::string describe(const Zent::CUnicodeSet& set) {
  std::string out;
  // The longest piece is a space and a range, such as " FF01-FF0F": ten characters and the
  // terminator.
  char buffer[32];
  for (unsigned c = 0; c < 0x10000; ++c) {
    if (!set.Has(static_cast<wchar_t>(c))) continue;
    unsigned last = c;
    while (last + 1 < 0x10000 && set.Has(static_cast<wchar_t>(last + 1))) ++last;
    if (last == c)
      std::snprintf(buffer, sizeof(buffer), "%s%04X", out.empty() ? "" : " ", c);
    else
      std::snprintf(buffer, sizeof(buffer), "%s%04X-%04X", out.empty() ? "" : " ", c, last);
    out += buffer;
    // The loop's own increment then goes to last + 1, which is no member or lies past the end, so
    // a run is written once.
    c = last;
  }
  return out;
}

TEST(LanguageClasses, ListedContents) {
  struct Case {
    const Zent::CUnicodeSet& (*get)(LANGID);
    LANGID language;
    // Must be written just as describe() prints it: ascending, four upper-case hexadecimal digits,
    // one space between runs. An empty string expects a set without members.
    const char* members;
  } cases[] = {
      {GetAlphabet, 1049, "0027 002D-002E 0401 0410-044F 0451"},
      {GetAlphabet, 0x8007, "0027 002D-002E 0041-005A 0061-007A 00C4 00D6 00DC 00DF 00E4 00F6 00FC"},
      {GetAlphabet, 1544, "002D-002E 0401 0410-044F 0451 04C0"},
      {GetAlphabet, 1091, "0041-005A 0061-007A E012-E015"},
      {GetAlphabet, 1054, "0E01-0E3A 0E3F-0E4F 0E5A-0E5B"},
      {GetAlphabet, 1554, ""},
      {GetDigits, 1054, "0030-0039 0E50-0E59"},
      {GetDigits, 1081, "0966-096F"},
      {GetDigits, 1025, "0660-0669 06F0-06F9"},
      {GetDigits, 1041, "3200-32FF FF10-FF19"},
      {GetDigits, 1033, "0030-0039"},
      {GetIgnorableSymbols, 1067, "055B-055C 055E"},
      {GetIgnorableSymbols, 0x842B, "055B-055C 055E"},
      {GetNumberPrefixes, 1054, "0023-0024 002B 002D-002E 00A2-00A3 00A5 2116"},
      {GetNumberSuffixes, 1033, "0024-0025 00A2-00A3 00A5 00B0"},
      {GetNumberSeparators, 2052, "FF06 FF0A-FF0F FF1A"},
      {GetPrefixes, 1025, "0028 002D-002E 005B 2014"},
      {GetSuffixes, 1032, "0021-0022 0029-002A 002C-002E 003A-003B 005D 007D 00A9 00AE 00B7 00BB 2014 2122"},
      {GetInterwordPunctuators, 1041, "3000-303F FF01-FF0F"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(c.members), describe(c.get(c.language))) << c.language;
}

TEST(LanguageClasses, SharingAndEmptyIgnorables) {
  unsigned withIgnorables = 0;
  for (unsigned i = 0; i < LangInfo::kLanguageCount; ++i) {
    LANGID id = LangInfo::kLanguageRows[i].Id;
    if (!describe(GetIgnorableSymbols(id)).empty()) ++withIgnorables;
  }
  EXPECT_EQ(3u, withIgnorables);
  // The Chinese and Japanese rows share their number and punctuation classes.
  const LANGID cjk[] = {1028, 1041, 2052, 3076, 4100, 5124};
  for (LANGID id : cjk) {
    // Addresses are compared, not members: equal copies of the set would fail here.
    EXPECT_EQ(&GetDigits(1041), &GetDigits(id));
    EXPECT_EQ(&GetPrefixes(1041), &GetPrefixes(id));
    EXPECT_EQ(&GetSuffixes(1041), &GetSuffixes(id));
    EXPECT_EQ(&GetInterwordPunctuators(1041), &GetInterwordPunctuators(id));
    EXPECT_EQ(&GetNumberSeparators(1041), &GetNumberSeparators(id));
  }
  // Every composed alphabet of a cased script holds both cases of its letters.
  for (unsigned i = 0; i < LangInfo::kLanguageCount; ++i) {
    LANGID id = LangInfo::kLanguageRows[i].Id;
    const Zent::CUnicodeSet& alphabet = GetAlphabet(id);
    // The range takes in the Latin, Greek and Cyrillic letters and stops before the Armenian
    // capitals, which start at 0531.
    for (unsigned c = 0x41; c < 0x530; ++c) {
      wchar_t w = static_cast<wchar_t>(c);
      if (!alphabet.Has(w) || GetCharCase(w) != CharCaseUpper) continue;
      wchar_t lower = ConvertToLowerCase(w, 1033, 0);
      // The lower case is asked for language 1033 whatever the row is. Languages 1055 and 1068
      // pair the dotted and dotless i differently, so they are left out. A capital that maps to
      // itself has no partner to look for.
      if (lower != w && id != 1055 && id != 1068) {
        EXPECT_TRUE(alphabet.Has(lower)) << id << " " << std::hex << c;
      }
    }
  }
}

// The constant sets are the notations' sets, page for page.
TEST(LanguageClasses, ConstantSetsAreTheNotationsSets) {
  for (unsigned i = 0; i < kClassNotationCount; ++i) {
    Zent::CUnicodeSet constant;
    LoadSerializedSet(kSerializedClassSets[i], constant);
    // The notation is first expanded to a string of characters, and the set is made from that
    // text. The temporary string lives until the end of this declaration, so its text can be read
    // by the constructor.
    const Zent::CUnicodeSet parsed(CreateStringFromNames(kClassNotations[i], true).GetText());
    EXPECT_EQ(describe(parsed), describe(constant)) << kClassNotations[i];
    // The members alone would not show a page that is present but empty; the page count does.
    EXPECT_EQ(parsed.GetPageCount(), constant.GetPageCount()) << kClassNotations[i];
  }
}

// Sets built on first request: threads that ask for them at once, each in an
// order of its own, get one set per index, with the serialized members.
TEST(LanguageClasses, SetsBuiltOnceOnFirstRequestFromAnyThread) {
  // An object of the test's own, so the first requests for its sets come from the threads below
  // and not from an earlier test.
  CSerializedSets sets(kSerializedClassSets, kClassNotationCount);
  const unsigned threadCount = 8;
  // Sized in full before the threads start. Each thread writes to its own inner vector, so the
  // results need no lock and nothing is reallocated meanwhile.
  std::vector<std::vector<const Zent::CUnicodeSet*>> seen(threadCount,
                                                         std::vector<const Zent::CUnicodeSet*>(kClassNotationCount));
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < threadCount; ++t)
    threads.emplace_back([&sets, &seen, t] {
      for (unsigned k = 0; k < kClassNotationCount; ++k) {
        // Thread t starts at 17t and steps by 2t + 1, both modulo the count; thread 1 starts at 17
        // and steps by 3. The steps are the odd numbers 1 to 15, so a thread reaches all indices
        // as long as the count is not divisible by 3, 5, 7, 11 or 13. A skipped index would keep
        // its null pointer.
        unsigned i = (k * (2 * t + 1) + t * 17) % kClassNotationCount;  // a different order per thread
        seen[t][i] = &sets.Get(i);
      }
    });
  // The joins must come before the comparisons: they make the threads' writes visible here and end
  // the use of the captured references.
  for (std::thread& thread : threads) thread.join();
  for (unsigned i = 0; i < kClassNotationCount; ++i) {
    for (unsigned t = 1; t < threadCount; ++t) ASSERT_EQ(seen[0][i], seen[t][i]) << i;
    EXPECT_EQ(seen[0][i], &sets.Get(i));
    Zent::CUnicodeSet expected;
    LoadSerializedSet(kSerializedClassSets[i], expected);
    EXPECT_EQ(describe(expected), describe(*seen[0][i])) << kClassNotations[i];
    EXPECT_EQ(expected.GetPageCount(), seen[0][i]->GetPageCount()) << kClassNotations[i];
  }
  // The library's own sets are the same serialized sets.
  for (unsigned i = 0; i < LangInfo::kLanguageCount; ++i) {
    const LangInfo::CLanguageInfo& row = LangInfo::kLanguageRows[i];
    // A row's Classes hold indices into the serialized sets. The library has set objects of its
    // own, so members are compared here and not addresses.
    EXPECT_EQ(describe(sets.Get(row.Classes[ClassAlphabet])), describe(GetAlphabet(row.Id))) << row.Id;
    EXPECT_EQ(describe(sets.Get(row.Classes[ClassDigits])), describe(GetDigits(row.Id))) << row.Id;
  }
}

TEST(LanguageClasses, UnknownLanguageIsAnAssertion) {
  struct Getter {
    const Zent::CUnicodeSet& (*get)(LANGID);
    int line;
  } getters[] = {{GetAlphabet, 277},           {GetPrefixes, 284},         {GetSuffixes, 291},
                 {GetInterwordPunctuators, 298}, {GetIgnorableSymbols, 305}, {GetDigits, 312},
                 {GetNumberPrefixes, 319},      {GetNumberSuffixes, 326},   {GetNumberSeparators, 333}};
  // Each getter has a position of its own, so an assertion raised by a different getter would not
  // pass. The numbers must follow when code moves in that source.
  for (const Getter& g : getters) EXPECT_ASSERTION_AT(g.get(0x488), kLanguages, g.line);
  EXPECT_ASSERTION_AT(GetDisplayName(1549), kLanguages, 243);
}

TEST(LanguageList, AllLanguagesAndDisplayNames) {
  Zent::CArray<LANGID> languages;
  // A leftover entry: the size of 302 and the first element below hold only if GetAllLanguages
  // drops it.
  languages.Add(7);
  GetAllLanguages(languages);
  ASSERT_EQ(302, languages.GetSize());
  EXPECT_EQ(1544, languages[0]);
  EXPECT_EQ(1545, languages[1]);
  EXPECT_EQ(32811, languages[2]);
  EXPECT_EQ(1546, languages[3]);
  for (int i = 0; i < languages.GetSize(); ++i) EXPECT_EQ(GetLanguageAt(static_cast<unsigned>(i)), languages[i]);
  // The 302 display-name messages are registered at load, in table order (the
  // list holds the newest first), one after the other.
  unsigned registered = 0;
  const Zent::CMessageName* last = 0;
  for (const Zent::CMessageName* m = Zent::GetFirstMessageName(); m; m = m->GetNext())
    if (std::wstring(m->GetName()).compare(0, 11, L"MSG_LOCALE_") == 0) {
      ++registered;
      // The walk meets the newest message first, so the first match belongs to the last row, index
      // 301, and the 302nd to row 0.
      EXPECT_EQ(&GetDisplayNameMessage(GetLanguageAt(kLanguageCount - registered)), m) << registered;
      // Two matches in a row must be direct neighbours, so no other message may be registered
      // between them.
      if (last) EXPECT_EQ(last->GetNext(), m);
      last = m;
    }
  EXPECT_EQ(302u, registered);
  Zent::CUnicodeString name = GetDisplayName(2052);
  EXPECT_EQ(std::wstring(L"MSG_LOCALE_CHINESE_P_R_C"), std::wstring(name.GetText(), name.GetLength()));
}

}  // namespace
