// The wide string: shared buffers, growth, editing, parsers and formatting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#include "AssertionProbe.h"
#include "UnicodeSet.h"
#include "UnicodeString.h"

namespace {

using Zent::CUnicodeString;
using Zent::CUnicodeStringArray;

// Lets the case tables below write an array in place; list({}) gives an array with no strings,
// which the cases without parameters need.
CUnicodeStringArray list(std::initializer_list<const wchar_t*> items) {
  CUnicodeStringArray a;
  for (const wchar_t* s : items) a.Add(s);
  return a;
}

// The capacities are bytes: (characters + 4) * 4. Four characters need exactly 32, five need 36
// and get 64, and a need above 512 is taken as it is, so 200 characters give 816.
TEST(UnicodeStringBuffer, SharesTheEmptyBufferAndGrowsByTheRules) {
  CUnicodeString empty;
  EXPECT_EQ(empty.GetData(), CUnicodeString::GetEmptyData());
  EXPECT_EQ(empty.GetCapacity(), 4);
  EXPECT_EQ(CUnicodeString(L"").GetData(), CUnicodeString::GetEmptyData());
  CUnicodeString zero;
  // Asking for a writable buffer, even for no characters, must leave the shared empty buffer,
  // because a write there would show in every empty string. The need of 16 bytes is rounded up to
  // 32.
  zero.GetBuffer(0);
  EXPECT_NE(zero.GetData(), CUnicodeString::GetEmptyData());
  EXPECT_EQ(zero.GetCapacity(), 32);

  CUnicodeString s(L"abcd");
  EXPECT_EQ(s.GetCapacity(), 32);
  s += L"e";
  EXPECT_EQ(s.GetCapacity(), 64);
  EXPECT_EQ(s, L"abcde");

  CUnicodeString long200(L'x', 200);
  EXPECT_EQ(long200.GetCapacity(), 816);
  // The full buffer needs room for 201 characters but takes 200 + 200 / 5 = 240, so the next 39
  // appends need no new buffer.
  long200 += L'y';
  EXPECT_EQ(long200.GetCapacity(), (240 + 4) * 4) << "grows by a fifth of the length";
  EXPECT_EQ(long200.GetLength(), 201);

  // Room that is already there is used in place.
  CUnicodeString place(L"ab");
  // Comparing the data pointer shows whether the buffer was replaced, which equal text or capacity
  // would not reveal.
  const Zent::CUnicodeStringData* before = place.GetData();
  place += L"c";
  EXPECT_EQ(place.GetData(), before);
  place.Empty();
  EXPECT_EQ(place.GetData(), before) << "Empty keeps an unshared buffer";
  // Three characters fit the 32 bytes that are already there, so setting a new text must not
  // allocate either.
  place.SetString(L"xyz", 3);
  EXPECT_EQ(place.GetData(), before);
}

// Character by character to 5,000: every growth follows the rules, the text
// survives each move, and a copy taken on the way keeps its own text.
TEST(UnicodeStringBuffer, LongAppendsGrowByTheRulesAndLeaveCopiesAlone) {
  CUnicodeString s, copy;
  int capacity = s.GetCapacity(), growths = 0;
  for (int i = 0; i < 5000; ++i) {
    const int length = s.GetLength();
    s += static_cast<wchar_t>(L'a' + i % 26);
    if (s.GetCapacity() != capacity) {
      ++growths;
      // The bytes needed for the old text and one more character. With 124 characters this is 516,
      // the first need above 512, and the buffer then takes 124 + 24 = 148 characters, or 608
      // bytes.
      const int needed = (length + 1 + 4) * 4;
      // At this step s and copy hold one buffer, so s must move to its own. That move gets no
      // extra fifth: 2502 characters, (2502 + 4) * 4 = 10024 bytes. The next append finds it full
      // and grows to 3002 characters.
      const bool shared = i == 2501;  // the first write after the copy
      const int characters =
          std::max(length + 1, !shared && needed > 512 ? length + length / 5 : length);
      // Sizes up to 512 bytes are rounded up to a class, so the exact formula holds only above
      // that.
      if ((characters + 4) * 4 > 512) {
        EXPECT_EQ(s.GetCapacity(), (characters + 4) * 4) << length;
      }
      capacity = s.GetCapacity();
    }
    // Taken after the append of this round, so the copy holds 2501 characters and the next append
    // is the first write to a shared buffer.
    if (i == 2500) copy = s;
  }
  // Guards against a loop in which the capacity hardly ever changed and the checks above did not
  // run; much coarser growth steps would fail here too.
  EXPECT_GT(growths, 20);
  ASSERT_EQ(s.GetLength(), 5000);
  ASSERT_EQ(copy.GetLength(), 2501);
  // Mismatches are summed so that a broken move gives one failure instead of thousands.
  int wrong = 0;
  for (int i = 0; i < 5000; ++i) wrong += s[i] != static_cast<wchar_t>(L'a' + i % 26);
  for (int i = 0; i < 2501; ++i) wrong += copy[i] != static_cast<wchar_t>(L'a' + i % 26);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(s.GetText()[5000], 0);
  EXPECT_EQ(copy.GetText()[2501], 0);
}

// One character appended inline (+=) and through Append (text, 1) from the
// same start: at each class border and past it, shared or not, the same
// text, capacity and buffer kept or replaced; a copy keeps its text.
TEST(UnicodeStringBuffer, OneCharacterAppendsAsAppendOfOne) {
  enum Start { kAppended, kExact, kReserved };  // one by one, a text of that length, Reserve (400) first
  enum Buffer { kNew, kKept, kEither };          // a long buffer of its own may grow where it is
  struct Case {
    const char* name;
    Start start;
    int length;
    bool shared;  // a copy holds the buffer
    Buffer buffer;
  };
  // The lengths sit at the borders: 4 characters fill 32 bytes, 12 fill 64 and 124 fill 512, while
  // 123 leave room for exactly one more. A shared buffer must be replaced even when it has room.
  const Case cases[] = {
      {"empty", kAppended, 0, false, kNew},
      {"empty, shared", kAppended, 0, true, kNew},
      {"room", kAppended, 3, false, kKept},
      {"room, shared", kAppended, 3, true, kNew},
      {"32 bytes full", kExact, 4, false, kNew},
      {"64 bytes full", kAppended, 12, false, kNew},
      {"last of 512", kAppended, 123, false, kKept},
      {"512 bytes full", kAppended, 124, false, kNew},
      {"512 bytes full, shared", kAppended, 124, true, kNew},
      {"long, room", kReserved, 150, false, kKept},
      {"long, room, shared", kReserved, 150, true, kNew},
      {"long, full", kExact, 200, false, kEither},
      {"long, full, shared", kExact, 200, true, kNew},
  };
  // Builds the same start afresh at each call, since capacity depends on how a string came about.
  // A text of 200 made at once is exactly full, but one appended character by character would have
  // grown from 148 to 177 to 212 and still have room.
  auto make = [](const Case& c) {
    std::wstring text;
    for (int i = 0; i < c.length; ++i) text += static_cast<wchar_t>(L'a' + i % 26);
    if (c.start == kExact) return CUnicodeString(text.c_str());
    CUnicodeString s;
    if (c.start == kReserved) s.Reserve(400);
    for (wchar_t ch : text) s.Append(&ch, 1);
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two separate strings, so that neither append can affect the buffer of the other.
    CUnicodeString inlined = make(c), appended = make(c);
    ASSERT_EQ(inlined.GetCapacity(), appended.GetCapacity());
    const CUnicodeString expected = make(c) + L"Z";
    CUnicodeString copyInlined, copyAppended;
    // The copies are made before the pointers are noted and before the write; without them the
    // buffers have one owner and may be written in place.
    if (c.shared) {
      copyInlined = inlined;
      copyAppended = appended;
    }
    // Kept for comparison by address only: after the appends the old buffers may be gone, so these
    // pointers must not be read through.
    const Zent::CUnicodeStringData *dataInlined = inlined.GetData(), *dataAppended = appended.GetData();
    const wchar_t z = L'Z';
    inlined += z;
    appended.Append(&z, 1);
    EXPECT_EQ(inlined, expected);
    EXPECT_EQ(appended, expected);
    EXPECT_EQ(inlined.GetLength(), c.length + 1);
    EXPECT_EQ(inlined.GetText()[c.length + 1], 0);
    EXPECT_EQ(inlined.GetCapacity(), appended.GetCapacity());
    if (c.buffer != kEither) {
      EXPECT_EQ(inlined.GetData() == dataInlined, c.buffer == kKept);
      EXPECT_EQ(appended.GetData() == dataAppended, c.buffer == kKept);
    }
    // Whichever way the append went, the written string must be the sole owner of its buffer.
    EXPECT_EQ(inlined.GetData()->count, 1);
    if (c.shared) {
      EXPECT_EQ(copyInlined.GetLength(), c.length);
      EXPECT_EQ(copyInlined, copyAppended);
      EXPECT_NE(copyInlined.GetData(), inlined.GetData());
    }
  }
}

TEST(UnicodeStringBuffer, CopiesShareUntilOneIsWritten) {
  CUnicodeString a(L"text");
  CUnicodeString b(a);
  EXPECT_EQ(a.GetData(), b.GetData());
  EXPECT_EQ(a.GetData()->count, 2);
  // The write gives b a buffer of its own and gives up its hold on the old one, which is why the
  // count of a falls from 2 back to 1.
  b.SetAt(0, L'n');
  EXPECT_EQ(a, L"text");
  EXPECT_EQ(b, L"next");
  EXPECT_EQ(a.GetData()->count, 1);

  CUnicodeString c(a);
  c.MakeUpper();
  EXPECT_EQ(a, L"text");
  EXPECT_EQ(c, L"TEXT");
  c.MakeLower();
  EXPECT_EQ(c, L"text");

  CUnicodeString self(L"ab");
  self = self;
  EXPECT_EQ(self, L"ab");
  self += self;
  EXPECT_EQ(self, L"abab");
  // The source lies in the string's own buffer, and six characters need 40 bytes where 32 are
  // there. The text has to be read before the old buffer is given up.
  self.Append(self.GetText() + 1, 2);
  EXPECT_EQ(self, L"ababba");
  // Takes characters 2 to 4 of "ababba" to the front. Source and target overlap at index 2, so a
  // copy within the buffer must allow for that.
  self.SetString(self.GetText() + 2, 3);
  EXPECT_EQ(self, L"abb") << "source inside the same buffer";
}

TEST(UnicodeStringBuffer, CountsAreAtomicAcrossThreads) {
  // One process-wide string copied and dropped on several threads at once.
  const CUnicodeString shared(L"process-wide folder name");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&shared] {
      for (int i = 0; i < 100000; ++i) {
        CUnicodeString copy(shared);
        // Empty strings start on the one shared empty buffer, so this makes the threads meet on
        // that buffer as well.
        CUnicodeString empty;
        CUnicodeString other(empty);
        (void)other;
      }
    });
  // The count may be read only after all threads have ended; a lost or doubled update would then
  // leave it different from 1.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(shared.GetData()->count, 1);
  EXPECT_EQ(shared, L"process-wide folder name");
}

TEST(UnicodeStringConstruction, FromTextsCharactersAndNumbers) {
  CUnicodeString limited(L"abcdef", 3);
  EXPECT_EQ(limited, L"abc");
  // Reading stops at the NUL after two characters, but the room is chosen beforehand for five: 36
  // bytes, rounded up to 64.
  CUnicodeString stops(L"ab\0cd", 5);
  EXPECT_EQ(stops.GetLength(), 2);
  EXPECT_EQ(stops.GetCapacity(), 64) << "the capacity is that of the maximum";
  EXPECT_EQ(CUnicodeString(L'z', 3), L"zzz");
  EXPECT_TRUE(CUnicodeString(L'z', 0).IsEmpty());
  EXPECT_EQ(CUnicodeString("h\xC3\xA9", -1, CP_UTF8), L"h\xE9");
  EXPECT_TRUE(CUnicodeString(nullptr, -1, CP_UTF8).IsEmpty());
  // FF cannot begin a UTF-8 sequence, so nothing is decoded and the string stays empty.
  EXPECT_TRUE(CUnicodeString("\xFF", -1, CP_UTF8).IsEmpty());

  EXPECT_EQ(Zent::IntToString(-42), L"-42");
  EXPECT_EQ(Zent::IntToString(255, 16), L"FF");
  EXPECT_EQ(Zent::UIntToString(4294967295u), L"4294967295");
  // The lowest value is written as a subtraction because 9223372036854775808 does not fit a long
  // long literal.
  EXPECT_EQ(Zent::Int64ToString(-9223372036854775807ll - 1), L"-9223372036854775808");
  EXPECT_EQ(Zent::BoolToString(true), L"true");
  EXPECT_EQ(Zent::BoolToString(false), L"false");
}

TEST(UnicodeStringEditing, InsertDeleteReplaceMid) {
  CUnicodeString s(L"hello");
  // The order is text, its length, then the position: two characters go in before index 1.
  s.Insert(L"XY", 2, 1);
  EXPECT_EQ(s, L"hXYello");
  s.DeleteAt(1, 2);
  EXPECT_EQ(s, L"hello");
  s.DeleteAt(1, 0);
  EXPECT_EQ(s, L"hello");
  s.Replace(1, 3, L"EY", 2);
  EXPECT_EQ(s, L"hEYo");
  s.Replace(0, 1, L"HHH", 3);
  EXPECT_EQ(s, L"HHHEYo");
  EXPECT_EQ(s.Mid(2, 3), L"HEY");
  EXPECT_TRUE(s.Mid(2, 0).IsEmpty());
  // The ideographic and the no-break space count as white space at the ends, while the space
  // inside the text stays.
  CUnicodeString t(L" \t\x3000 mid dle\x00A0\n");
  t.Trim();
  EXPECT_EQ(t, L"mid dle");
  CUnicodeString l(L"  x  ");
  l.TrimLeft();
  EXPECT_EQ(l, L"x  ");
  l.TrimRight();
  EXPECT_EQ(l, L"x");
  EXPECT_TRUE(Zent::IsWhiteSpace(0x2028));
  EXPECT_FALSE(Zent::IsWhiteSpace(0x200B));
  EXPECT_EQ(Zent::GetWhiteSpaceSet().GetPageCount(), 4);
}

TEST(UnicodeStringEditing, SubstitutionAndReplaceAll) {
  // A number without a parameter gives nothing, but one too large for an index stays as written.
  // All digits are read, so %10 is the eleventh parameter and not %1 followed by 0; %% is no
  // escape.
  struct {
    const wchar_t* pattern;
    CUnicodeStringArray parameters;
    const wchar_t* result;
  } cases[] = {
      {L"%0 and %1", list({L"x"}), L"x and "},
      {L"%x", list({}), L"%x"},
      {L"%%", list({L"p"}), L"%%"},
      {L"100%", list({}), L"100%"},
      {L"%1%0", list({L"a", L"b"}), L"ba"},
      {L"[%10]", list({L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"ten"}), L"[ten]"},
      {L"%99999999999!", list({L"a"}), L"%99999999999!"},
      {L"no marks", list({L"a"}), L"no marks"},
  };
  for (auto& c : cases)
    EXPECT_EQ(Zent::SubstParam(c.pattern, c.parameters), c.result) << c.pattern;
  EXPECT_EQ(Zent::SubstParam(L"%2-%1-%0", L"a", L"b", L"c"), L"c-b-a");

  // The search goes on behind each replacement, so "a" to "aa" ends after three matches, and
  // matches do not overlap: "aaaa" holds "aa" twice.
  struct {
    const wchar_t* text;
    const wchar_t* what;
    const wchar_t* with;
    const wchar_t* result;
  } replaces[] = {
      {L"aaa", L"a", L"aa", L"aaaaaa"},
      {L"abcabc", L"bc", L"", L"aa"},
      {L"xyz", L"q", L"w", L"xyz"},
      {L"aaaa", L"aa", L"b", L"bb"},
  };
  for (auto& r : replaces) {
    CUnicodeString s(r.text);
    s.ReplaceAll(r.what, r.with);
    EXPECT_EQ(s, r.result) << r.text;
  }
  CUnicodeString s(L"abc");
  // The probe returns the function and place of the assertion that failed, so the expected text
  // changes whenever that assertion moves.
  EXPECT_EQ(ZentTest::FailedAssertion([&] { s.ReplaceAll(L"", L"x"); }),
            "ReplaceAll (Zentile/Src/UnicodeString:559)");
}

TEST(UnicodeStringEditing, SplitAndJoin) {
  // The old element shows that this split replaces the contents of the array, unlike SplitString
  // below, which appends.
  CUnicodeStringArray pieces = list({L"stale"});
  Zent::SplitStringsByDelimiter(pieces, L"a,,b", L",", false);
  EXPECT_EQ(Zent::JoinStrings(pieces, L"|"), L"a|b");
  Zent::SplitStringsByDelimiter(pieces, L"a,,b", L",", true);
  ASSERT_EQ(pieces.GetSize(), 3);
  EXPECT_TRUE(pieces[1].IsEmpty());
  // An empty text is one empty piece: dropped without the last argument set, kept with it.
  Zent::SplitStringsByDelimiter(pieces, L"", L",", false);
  EXPECT_EQ(pieces.GetSize(), 0);
  Zent::SplitStringsByDelimiter(pieces, L"", L",", true);
  EXPECT_EQ(pieces.GetSize(), 1);
  Zent::SplitStringsByDelimiter(pieces, L"one::two::", L"::", true);
  EXPECT_EQ(Zent::JoinStrings(pieces, L"+"), L"one+two+");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { Zent::SplitStringsByDelimiter(pieces, L"a", L"", false); }),
            "SplitStringsByDelimiter (Zentile/Src/UnicodeString:990)");

  CUnicodeStringArray kept = list({L"first"});
  EXPECT_EQ(Zent::SplitString(L" a ; ;b ;", L";", kept, true), 2);
  EXPECT_EQ(Zent::JoinStrings(kept, L"|"), L"first|a|b") << "appends, trims, drops empties";
  // The result counts the pieces added by this call, not the size of the array: 1 + 2 + 3 make the
  // 6 below.
  EXPECT_EQ(Zent::SplitString(L"x;;y", L";", kept, false), 3);
  EXPECT_EQ(kept.GetSize(), 6);
  EXPECT_TRUE(Zent::JoinStrings(CUnicodeStringArray(), L",").IsEmpty());
}

TEST(UnicodeStringSearch, FindsAndCompares) {
  CUnicodeString s(L"abcabc");
  EXPECT_EQ(s.Find(L"ca"), 2);
  EXPECT_EQ(s.Find(L"bc", 2), 4);
  EXPECT_EQ(s.ReverseFind(L"bc", 6), 4);
  EXPECT_EQ(s.ReverseFind(L"bc", 5), 1) << "the occurrence must end at or before start";
  EXPECT_EQ(s.ReverseFind(L"bc", -1), -1);
  // The character at start itself is not looked at: index 3 holds an "a", yet the search from 3
  // finds the one at 0.
  EXPECT_EQ(s.ReverseFindChar(L'a', 3), 0);
  EXPECT_EQ(s.ReverseFindChar(L'a', 4), 3);
  EXPECT_EQ(s.ReverseFindOneOf(L"xb", 6), 4);
  EXPECT_EQ(s.ReverseFindOneOf(L"xy", 6), -1);
  EXPECT_EQ(s.MatchLength(3, L"abX"), 2);
  Zent::CUnicodeSet letters(L"ab");
  EXPECT_EQ(s.SpanInSet(letters, 0), 2);
  EXPECT_EQ(s.SpanNotInSet(letters, 2), 1);
  EXPECT_EQ(s.SpanInSet(letters, 6), 0);

  EXPECT_EQ(CUnicodeString(L"abc").Compare(L"abd"), -1);
  // Needs a wchar_t wider than 16 bits. The comparison returns the difference of the whole values,
  // not just a sign.
  const wchar_t high[] = {0x10000, 0};
  EXPECT_EQ(CUnicodeString(high).Compare(L"a"), 0x10000 - L'a');
  EXPECT_EQ(CUnicodeString(L"ABC").CompareNoCase(L"abd"), -1);
  EXPECT_EQ(CUnicodeString(L"ABC").CompareNoCase(L"abc"), 0);
  EXPECT_EQ(s.CompareAt(3, L"abz", 2), 0);
}

TEST(UnicodeStringParsers, AcceptWhitespaceAroundTheNumberOnly) {
  // Values up to 4294967295 are accepted and keep their 32 bits, so that one reads as -1; one more
  // is refused. A radix above 36 is refused as well.
  struct {
    const wchar_t* text;
    int radix;
    bool ok;
    int value;
  } ints[] = {
      {L" 42 ", 10, true, 42}, {L"42a", 10, false, 0},       {L"", 10, false, 0},
      {L"  ", 10, false, 0},   {L"-17", 10, true, -17},       {L"ff", 16, true, 255},
      {L"4294967295", 10, true, -1}, {L"4294967296", 10, false, 0}, {L"1\x3000", 10, true, 1},
      {L"12", 37, false, 0},
  };
  for (auto& c : ints) {
    int value = 777;
    EXPECT_EQ(Zent::StringToInt(c.text, value, c.radix), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 777) << "written only on success: " << c.text;
  }
  unsigned int u = 0;
  EXPECT_TRUE(Zent::StringToUInt(L"4294967295", u));
  EXPECT_EQ(u, 4294967295u);
  BYTE b = 0;
  EXPECT_TRUE(Zent::StringToByte(L"255", b));
  EXPECT_EQ(b, 255);
  EXPECT_FALSE(Zent::StringToByte(L"256", b));

  LONGLONG big = 0;
  EXPECT_TRUE(Zent::StringToInt64(L"-9223372036854775808", big));
  EXPECT_EQ(big, -9223372036854775807ll - 1);
  // No wrapping here, unlike StringToInt: 2 to the power of 63 is refused instead of becoming
  // negative.
  EXPECT_FALSE(Zent::StringToInt64(L"9223372036854775808", big));
  // Radix 0 lets the prefix choose the base, so 0x1F is read as 16 + 15.
  EXPECT_TRUE(Zent::StringToInt64(L"0x1F", big, 0));
  EXPECT_EQ(big, 31);
  double d = 0;
  // A comma is taken as the decimal point.
  EXPECT_TRUE(Zent::StringToDouble(L"1,5", d));
  EXPECT_EQ(d, 1.5);

  struct {
    const wchar_t* text;
    bool ok;
    bool value;
  } bools[] = {{L" Yes ", true, true}, {L"ON", true, true},   {L"1", true, true},  {L"true", true, true},
               {L"False", true, false}, {L"off", true, false}, {L"no", true, false}, {L"0", true, false},
               {L"y", false, false},    {L"", false, false}};
  for (auto& c : bools) {
    // Starts as the opposite of the expected value, so a parser that reports success without
    // writing is caught.
    bool value = !c.value;
    EXPECT_EQ(Zent::StringToBool(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(UnicodeStringResources, LoadingAResourceTextAlwaysFailsHere) {
  CUnicodeString s(L"previous");
  // Its address merely serves as a module handle that is not null, to get past the assertion
  // checked below.
  int anyModule = 0;
  EXPECT_FALSE(s.LoadString(reinterpret_cast<HMODULE>(&anyModule), 101));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(ZentTest::FailedAssertion([&] { s.LoadString(nullptr, 101); }),
            "LoadString (Zentile/Src/UnicodeString:296)");
}

TEST(UnicodeStringFormat, WideArgumentsWithoutAnyProcessLocale) {
  CUnicodeString s;
  s.Format(L"%s=%d", L"a", 5);
  EXPECT_EQ(s, L"a=5");
  EXPECT_EQ(s.GetCapacity(), 32) << "the result does not keep the work buffer";
  // Both arguments point into the buffer of s, so the result must be complete before s is changed.
  s.Format(L"%s|%s", s.GetText(), s.GetText());
  EXPECT_EQ(s, L"a=5|a=5") << "the string itself as an argument";
  const wchar_t cyrillic[] = {0x0416, 0x0443, 0x043A, 0};
  // 2.25 is exact in binary and lies halfway, so it is rounded to the even digit, 2.2.
  s.Format(L"[%s] %.1f", cyrillic, 2.25);
  EXPECT_EQ(s, CUnicodeString(L"[") + cyrillic + L"] 2.2");

  // Exactly 256 characters: the first buffer is too small by one.
  CUnicodeString text256(L'q', 256);
  s.Format(L"%s", text256.GetText());
  EXPECT_EQ(s, text256);
  CUnicodeString longer(L'r', 5000);
  s.Format(L"<%s>", longer.GetText());
  EXPECT_EQ(s.GetLength(), 5002);

  // Non-ASCII output longer than the first buffer in bytes, not in characters.
  CUnicodeString wide(wchar_t(0x0416), 200);
  s.Format(L"%s", wide.GetText());
  EXPECT_EQ(s, wide);

  // A value beyond the last Unicode scalar makes the formatting fail, and the string then holds
  // this marker instead of its old text.
  const wchar_t bad[] = {0x7FFFFFFF, 0};
  s.Format(L"%s", bad);
  EXPECT_EQ(s, L"{?}");

  // Each "%s" pair is turned once, also after "%" and in long formats.
  s.Format(L"%%s|%s%s|%5d|%-3s|", L"x", L"y", 42, L"z");
  EXPECT_EQ(s, L"%S|xy|   42|z  |");
  CUnicodeString longFormat = CUnicodeString(L'f', 300) + L"%s";
  s.Format(longFormat.GetText(), L"end");
  EXPECT_EQ(s, CUnicodeString(L'f', 300) + L"end");
}

}  // namespace
