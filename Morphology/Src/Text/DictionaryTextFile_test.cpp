/*
 * Checks word lists end to end through real files: a test puts exact bytes into a temporary
 * folder, opens them with a CUserDictionaryTextFile, drains it with readAll and compares words and
 * confidences. The helpers unicodeFile and encodeAs build the bytes independently of the reader,
 * so an error shared by reader and writer can't hide. Several tests read a second time after
 * Reset, since a reader stays at its end until then. Others cover refused text, writing and
 * reading back, the life of the temporary copy, assertions on wrong modes, and randomly damaged
 * input. The in-memory CSimpleEnumWordForms is drained by the same helper.
 */
#include "DictionaryTextFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "Exception.h"
#include "MessageNames.h"
#include "TempFile.h"
#include "TempFolder.h"
#include "Throws.h"

using Morphology::CDictionaryTextFile;
using Morphology::CSimpleEnumWordForms;
using Morphology::CUserDictionaryTextFile;
using Morphology::CWordFormRecord;

namespace {

// A record reduced to plain values, so that whole lists compare with EXPECT_EQ; a right word with
// a wrong confidence counts as different.
struct Word {
  std::wstring text;
  int confidence;
  bool operator==(const Word& o) const { return text == o.text && confidence == o.confidence; }
};

// Google Test prints mismatches through this. Each wide character is cut to one char, so Cyrillic
// words look garbled in a failure message, while the comparison itself still uses the full text.
std::ostream& operator<<(std::ostream& out, const Word& w) {
  return out << std::string(w.text.begin(), w.text.end()) << "/" << w.confidence;
}

// Reads from wherever the enumerator stands and does not rewind it, so a second call without Reset
// gives an empty list. Exceptions from the reader pass through to the test.
std::vector<Word> readAll(Morphology::IEnumWordForms& words) {
  std::vector<Word> result;
  CWordFormRecord form;
  while (words.GetNextWordForm(form)) result.push_back({form.text.GetText(), form.confidence});
  return result;
}

// UTF-16 bytes of a Unicode text file: the byte-order word, then CR LF lines.
std::string unicodeFile(const std::wstring& text) {
  // The explicit length keeps the two zero bytes, at which a plain C string would end.
  std::string bytes("\xFF\xFE\0\0", 4);
  for (wchar_t c : text) {
    if (c == L'\n') {
      // One line end in the source text becomes two UTF-16 units, CR and LF, hence four bytes.
      bytes += std::string("\r\0\n\0", 4);
      continue;
    }
    // Low byte first: U+043A becomes 3A 04. Only 16 bits are written, so the text must stay within
    // the BMP.
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

const UINT Cyrillic = 1251;

}  // namespace

// Words without a number get confidence 100. A number is a confidence only under the
// USE_CONFIDENCE header: "cat 70" gives one word there, but two words, "cat" and "70", under the
// bare header. An explicit 0 must survive and not turn into the default.
TEST(UserWordList, ReadsWordsAndConfidencesByMode) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Word> expected;
  } cases[] = {
      {"no header: the first line holds words", "alpha beta\n\ngamma\n", {{L"alpha", 100}, {L"beta", 100}, {L"gamma", 100}}},
      {"separators split, hyphen and apostrophe stay", "well-known, (rare) don't\n",
       {{L"well-known", 100}, {L"rare", 100}, {L"don't", 100}}},
      {"header without confidence is consumed", "DICTIONARY_PROPERTIES\ncat 70\n", {{L"cat", 100}, {L"70", 100}}},
      {"confidence mode", "DICTIONARY_PROPERTIES=USE_CONFIDENCE\ncat 70\ncat\n  dog   5  \n\nemu 0\n",
       {{L"cat", 70}, {L"cat", 100}, {L"dog", 5}, {L"emu", 0}}},
      {"CR LF, CR and LF ends", "one\r\ntwo\rthree\nfour", {{L"one", 100}, {L"two", 100}, {L"three", 100}, {L"four", 100}}},
      {"empty file", "", {}},
  };
  ZentTest::TempFolder folder;
  for (const Case& c : cases) {
    // The bytes are plain ASCII without a mark, which mean the same in UTF-8 and in code page
    // 1251, so both modes must give the same words.
    for (int mode : {Morphology::TFM_CodePage, Morphology::TFM_ByContent}) {
      folder.Write("words.txt", c.bytes);
      try {
        CUserDictionaryTextFile file(folder.Wide("words.txt"), mode, Cyrillic);
        EXPECT_EQ(readAll(file), c.expected) << c.name << " mode " << mode;
        // The first pass left the reader at its end; Reset must also go through the header check
        // again, or the header would come back as words.
        file.Reset();
        EXPECT_EQ(readAll(file), c.expected) << c.name << " after Reset";
        file.Close();
      } catch (Zent::CException* e) {
        // The exception arrives as a pointer that the catcher has to release, so its text is taken
        // before Delete. Catching it here ties the failure to its case and lets the remaining
        // cases run.
        const Zent::CUnicodeString text = e->GetErrorText();
        ADD_FAILURE() << c.name << " mode " << mode << ": " << std::string(text.GetText(), text.GetText() + text.GetLength());
        e->Delete();
      }
    }
  }
}

// A confidence that is not a number gives no word: the line is told back,
// never added as its first word at some confidence.
TEST(UserWordList, LinesWithoutANumberAreLeftOut) {
  ZentTest::TempFolder folder;
  folder.Write("words.txt",
               "DICTIONARY_PROPERTIES=USE_CONFIDENCE\ncat x\nice cream 70\n\n dog -5\nemu +5\nfox 1e9\n"
               "gnu 99999999999\nhen 2147483647\nowl 70\n");
  // Only digits that fit an int make a confidence: 2147483647 is accepted, 99999999999 is not, and
  // neither are a sign or an exponent. In "ice cream 70" what follows the first word is not a
  // number as a whole, so the line is rejected too.
  for (int mode : {Morphology::TFM_CodePage, Morphology::TFM_ByContent}) {
    CUserDictionaryTextFile file(folder.Wide("words.txt"), mode, Cyrillic);
    // The second pass proves that Reset clears the rejected lines; if they piled up, it would find
    // twelve instead of six.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(readAll(file), (std::vector<Word>{{L"hen", 2147483647}, {L"owl", 70}})) << mode;
      std::vector<std::pair<int, std::wstring>> rejected;
      for (int i = 0; i < file.GetRejectedLines().GetSize(); ++i)
        rejected.push_back({file.GetRejectedLines()[i].number, file.GetRejectedLines()[i].text.GetText()});
      EXPECT_EQ(rejected, (std::vector<std::pair<int, std::wstring>>{{2, L"cat x"},
                                                                      {3, L"ice cream 70"},
                                                                      {5, L"dog -5"},
                                                                      {6, L"emu +5"},
                                                                      {7, L"fox 1e9"},
                                                                      {8, L"gnu 99999999999"}}))
          << "mode " << mode << " pass " << pass;
      file.Reset();
    }
  }
}

namespace {

// A text in each form a word list comes in, written here from the
// encodings' definitions: code points to bytes.
std::string encodeAs(const std::string& form, const std::u32string& text) {
  std::string out;
  // Appends one 16-bit unit in the chosen byte order.
  auto unit16 = [&](unsigned u, bool big) {
    out += static_cast<char>(big ? u >> 8 : u & 0xFF);
    out += static_cast<char>(big ? u & 0xFF : u >> 8);
  };
  // Characters beyond the BMP become a surrogate pair: for U+1D11E, 0xD11E remains after
  // subtracting 0x10000, its upper bits 0x34 give D834 and its lower ten bits 0x11E give DD1E.
  auto utf16 = [&](char32_t c, bool big) {
    if (c > 0xFFFF) {
      unit16(0xD800 + ((c - 0x10000) >> 10), big);
      unit16(0xDC00 + ((c - 0x10000) & 0x3FF), big);
    } else {
      unit16(c, big);
    }
  };
  // The engine's own form and UTF-32 LE open with the same four bytes, so the reader has to tell
  // them apart by what follows. The form "utf8" matches none of these lines and gets no mark.
  if (form == "engine") out = std::string("\xFF\xFE\0\0", 4);
  if (form == "utf16le") out = "\xFF\xFE";
  if (form == "utf16be") out = "\xFE\xFF";
  if (form == "utf32le") out = std::string("\xFF\xFE\0\0", 4);
  if (form == "utf32be") out = std::string("\0\0\xFE\xFF", 4);
  if (form == "utf8bom") out = "\xEF\xBB\xBF";
  for (char32_t c : text) {
    if (form == "engine" || form == "utf16le" || form == "utf16be") {
      utf16(c, form == "utf16be");
    } else if (form == "utf32le" || form == "utf32be") {
      // Big-endian shifts run 24, 16, 8, 0 and little-endian ones 0, 8, 16, 24; the cast keeps the
      // low byte of each.
      for (int i = 0; i < 4; ++i) out += static_cast<char>(form == "utf32be" ? c >> (24 - 8 * i) : c >> (8 * i));
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // The shift binds tighter than the bitwise or. U+00E9 gives C3 A9: 0xC0 | 3, then 0x80 |
      // 0x29.
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Four bytes carry 3 + 6 + 6 + 6 bits: U+1D11E gives F0 9D 84 9E.
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

// The byte-order mark names the encoding: every form reads as the same
// words, the header included.
TEST(UserWordList, ReadsTheEncodingItsMarkNames) {
  ZentTest::TempFolder folder;
  // The text mixes ASCII, letters of two UTF-8 bytes and one character that needs four bytes or a
  // surrogate pair, so a decoder that handles only the BMP fails here.
  const std::u32string text = U"DICTIONARY_PROPERTIES=USE_CONFIDENCE\r\ncaf\u00E9 70\r\n\u03A9\u03BC\u03AD\u03B3\u03B1 30\r\n"
                              U"\U0001D11Eclef 50\r\n";
  const std::vector<Word> expected = {{L"caf\u00E9", 70}, {L"\u03A9\u03BC\u03AD\u03B3\u03B1", 30},
                                      {L"\U0001D11Eclef", 50}};
  for (const char* form : {"engine", "utf16le", "utf16be", "utf32le", "utf32be", "utf8bom", "utf8"}) {
    folder.Write("words.txt", encodeAs(form, text));
    try {
      CUserDictionaryTextFile file(folder.Wide("words.txt"), Morphology::TFM_ByContent, Cyrillic);
      EXPECT_EQ(readAll(file), expected) << form;
      file.Reset();
      EXPECT_EQ(readAll(file), expected) << form << " after Reset";
    } catch (Zent::CException* e) {
      ADD_FAILURE() << form << ": " << std::string(e->GetErrorText().GetText(), e->GetErrorText().GetText() + e->GetErrorText().GetLength());
      e->Delete();
    }
  }
  // A line of UTF-32 whose every character lies beyond the BMP has no zero
  // unit to tell it from the engine's form; one line end is enough.
  folder.Write("words.txt", encodeAs("utf32le", U"\U0001F600\n"));
  // There is no header in this file, so the single word must come with confidence 100.
  CUserDictionaryTextFile emoji(folder.Wide("words.txt"), Morphology::TFM_ByContent, Cyrillic);
  EXPECT_EQ(readAll(emoji), (std::vector<Word>{{L"\U0001F600", 100}}));
}

// What does not decode in the encoding it claims is refused, naming the
// file: its words would come in as other words.
TEST(UserWordList, TextThatDoesNotDecodeIsRefused) {
  // Bytes that contain zeros are given with an explicit length, and literals are split after a
  // mark so that a following "a" or "b" is not swallowed by the hex escape. The code page matters
  // only for the last case, where 0x82 opens a two-byte character in 932 but a line end follows.
  struct Case {
    const char* name;
    std::string bytes;
    UINT codePage = Cyrillic;
  } cases[] = {
      {"UTF-8 after its mark, a broken sequence", std::string("\xEF\xBB\xBF" "ab\xC3(\n")},
      {"UTF-8 after its mark, an encoded surrogate", std::string("\xEF\xBB\xBF" "\xED\xA0\x80\n")},
      {"UTF-16 LE, a lone surrogate", std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8)},
      {"UTF-16 LE, an odd byte at the end", std::string("\xFF\xFE" "a\0b", 5)},
      {"UTF-16 BE, a zero character", std::string("\xFE\xFF\0a\0\0\0b", 8)},
      {"UTF-32 LE, beyond U+10FFFF", std::string("\xFF\xFE\0\0" "a\0\0\0" "\0\0\x11\0", 12)},
      {"UTF-32 BE, a surrogate", std::string("\0\0\xFE\xFF" "\0\0\xD8\0", 8)},
      {"UTF-16 without a mark", std::string("c\0a\0t\0", 6)},
      {"a lead byte without its trail byte", "ab\x82\ncd\n", 932},
  };
  ZentTest::TempFolder folder;
  for (const Case& c : cases) {
    folder.Write("bad.txt", c.bytes);
    // Construction stands outside the try because it has to succeed even for a bad file; the error
    // is due from the first reading.
    CUserDictionaryTextFile file(folder.Wide("bad.txt"), Morphology::TFM_ByContent, c.codePage);
    try {
      readAll(file);
      ADD_FAILURE() << c.name << ": read";
    } catch (Zent::CCheckException* e) {
      // The message must name the file the caller gave, not the temporary copy it is decoded into.
      EXPECT_EQ(std::wstring(e->GetErrorText().GetText()).find(folder.Wide("bad.txt").GetText()) != std::wstring::npos,
                true)
          << c.name;
      // A message name is a global object, so equal addresses mean the same error, whatever its
      // text.
      EXPECT_EQ(&e->GetMessage(), &Zent::ERR_BAD_TEXT_FILE) << c.name;
      e->Delete();
    }
  }
}

TEST(UserWordList, ReadsTheCodePageAndUnicodeAlike) {
  ZentTest::TempFolder folder;
  folder.Write("cp.txt", "\xEA\xEE\xF2 \xEC\xFB\xF8\xFC\n");  // "кот мышь" in 1251
  folder.Write("u.txt", unicodeFile(L"\x043A\x043E\x0442 \x043C\x044B\x0448\x044C\n"));
  const std::vector<Word> expected = {{L"\x043A\x043E\x0442", 100}, {L"\x043C\x044B\x0448\x044C", 100}};
  // Without a mark the content decides: 0xEA would open a three-byte UTF-8 sequence, but 0xEE
  // cannot continue it, so the file has to be taken in the code page.
  CUserDictionaryTextFile cp(folder.Wide("cp.txt"), Morphology::TFM_ByContent, Cyrillic);
  CUserDictionaryTextFile u(folder.Wide("u.txt"), Morphology::TFM_ByContent, Cyrillic);
  // The same UTF-16 file with the encoding stated by the mode instead of found from its mark.
  CUserDictionaryTextFile direct(folder.Wide("u.txt"), Morphology::TFM_Unicode, Cyrillic);
  EXPECT_EQ(readAll(cp), expected);
  EXPECT_EQ(readAll(u), expected);
  EXPECT_EQ(readAll(direct), expected);
}

TEST(UserWordList, WrittenListReadsBack) {
  ZentTest::TempFolder folder;
  const std::vector<Word> written = {{L"\x043A\x043E\x0442", 70}, {L"well-known", 100}, {L"big cat", 30},
                                     {L"cat", 0}};
  // A word with a space reads back as a line without a number: none.
  const std::vector<Word> expected = {{L"\x043A\x043E\x0442", 70}, {L"well-known", 100}, {L"cat", 0}};
  for (int encoding : {Morphology::TFM_CodePage, Morphology::TFM_Unicode}) {
    {
      CUserDictionaryTextFile out(folder.Wide("out.txt"), encoding | Morphology::TFM_Write, Cyrillic);
      // The first Write opens the file and puts the header in front, so the test never calls
      // WriteHeader itself.
      for (const Word& w : written) out.Write(CWordFormRecord(w.text.c_str(), w.confidence));
      out.Close();
    }
    if (encoding == Morphology::TFM_CodePage) {
      // The header has 36 characters and its CR LF two more, hence 38 bytes. This holds only for
      // the code page, as UTF-16 has a mark first and two bytes for each character.
      EXPECT_EQ(folder.Read("out.txt").substr(0, 38), "DICTIONARY_PROPERTIES=USE_CONFIDENCE\r\n");
    }
    CUserDictionaryTextFile in(folder.Wide("out.txt"), Morphology::TFM_ByContent, Cyrillic);
    EXPECT_EQ(readAll(in), expected) << "encoding " << encoding;
  }
}

// The constructor must accept a path that does not exist in any reading mode; the error comes with
// the first word asked for.
TEST(UserWordList, MissingFileIsAFileError) {
  ZentTest::TempFolder folder;
  for (int mode : {Morphology::TFM_CodePage, Morphology::TFM_Unicode, Morphology::TFM_ByContent}) {
    CUserDictionaryTextFile file(folder.Wide("none.txt"), mode, Cyrillic);
    CWordFormRecord form;
    EXPECT_ZENT_THROW(file.GetNextWordForm(form), Zent::CException*);
  }
}

TEST(UserWordList, TemporaryCopyGoesWithClose) {
  ZentTest::TempFolder folder;
  ZentTest::TempFolder temp;
  const Zent::CUnicodeString before = Zent::GetTemporaryFolder();
  // A folder of the test's own, so that the searches below see only files made by this reader.
  Zent::SetTemporaryFolder(temp.Wide(""));
  folder.Write("cp.txt", "a b\n");
  {
    CUserDictionaryTextFile file(folder.Wide("cp.txt"), Morphology::TFM_CodePage, Cyrillic);
    EXPECT_EQ(readAll(file).size(), 2u);
    // Checked before Close, while the copy still exists. The shell command returns 0 when find
    // prints at least one file.
    EXPECT_EQ(system(("test -n \"$(find " + temp.Path() + "/zent-* -type f)\"").c_str()), 0)
        << "the copy is made in the private folder";
    file.Close();
  }
  // The setting is global to the process, so it goes back before the last check and later tests
  // get their usual folder.
  Zent::SetTemporaryFolder(before);
  // Only regular files count here; an empty folder may remain.
  EXPECT_EQ(system(("test -z \"$(find " + temp.Path() + " -type f)\"").c_str()), 0) << "copy left behind";
}

// FailedAssertion gives an empty string when nothing fired. The first two modes, content detection
// for writing and two encodings at once, must be refused by the constructor alone; the other two
// objects are valid until they are used in the wrong direction.
TEST(UserWordList, WrongDirectionOrModeIsAnAssertion) {
  ZentTest::TempFolder folder;
  EXPECT_TRUE(ZentTest::FailedAssertion([&] {
                CUserDictionaryTextFile f(folder.Wide("x"), Morphology::TFM_ByContent | Morphology::TFM_Write, 0);
              }) != "");
  EXPECT_TRUE(ZentTest::FailedAssertion([&] {
                CUserDictionaryTextFile f(folder.Wide("x"), Morphology::TFM_CodePage | Morphology::TFM_Unicode, 0);
              }) != "");
  EXPECT_TRUE(ZentTest::FailedAssertion([&] {
                CUserDictionaryTextFile f(folder.Wide("x"), Morphology::TFM_Unicode | Morphology::TFM_Write, 0);
                CWordFormRecord form;
                f.GetNextWordForm(form);
              }) != "");
  EXPECT_TRUE(ZentTest::FailedAssertion([&] {
                // The file exists, so that a missing file cannot be the reason for the failure.
                folder.Write("r.txt", "a\n");
                CUserDictionaryTextFile f(folder.Wide("r.txt"), Morphology::TFM_Unicode, 0);
                f.Write(CWordFormRecord(L"a", 1));
              }) != "");
}

// Unlike words from a file, these come with confidence 0. Asking again past the end keeps
// returning false, and Reset rewinds without dropping the words.
TEST(SimpleWordForms, DeliversEachStringOnceWithConfidenceZero) {
  Zent::CPtr<CSimpleEnumWordForms> words(new CSimpleEnumWordForms);
  words->Add(L"one");
  words->Add(L"two");
  words->Add(L"three");
  const std::vector<Word> expected = {{L"one", 0}, {L"two", 0}, {L"three", 0}};
  EXPECT_EQ(readAll(*words), expected);
  CWordFormRecord form;
  EXPECT_FALSE(words->GetNextWordForm(form));
  words->Reset();
  EXPECT_EQ(readAll(*words), expected);
}

// Random damage to word lists of both encodings: lines may come out odd,
// but reading ends with words or a check error, never anything else.
TEST(UserWordList, FixedSeedDamage) {
  ZentTest::TempFolder folder;
  // A fixed seed makes the generator give the same sequence on each run, so a failing round can be
  // repeated.
  std::mt19937 random(4124);
  const std::string seeds[] = {"DICTIONARY_PROPERTIES=USE_CONFIDENCE\r\ncat 70\r\ndog 30\r\n",
                               unicodeFile(L"DICTIONARY_PROPERTIES=USE_CONFIDENCE\ncat 70\nmouse\n"),
                               unicodeFile(L"well-known, (rare)\n\x043A\x043E\x0442\n")};
  for (int round = 0; round < 400; ++round) {
    std::string bytes = seeds[round % 3];
    const int edits = 1 + random() % 4;
    // An edit may leave nothing, and the modulo by the size below would then divide by zero.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        // Removing one to three bytes can shift the UTF-16 units that follow by half a unit; near
        // the end, erase stops at the last byte.
        case 1: bytes.erase(at, 1 + random() % 3); break;
        default: bytes.resize(at); break;
      }
    }
    folder.Write("d.txt", bytes);
    try {
      CUserDictionaryTextFile file(folder.Wide("d.txt"), Morphology::TFM_ByContent, Cyrillic);
      readAll(file);
    } catch (Zent::CCheckException* e) {
      e->Delete();
    }
  }
}
