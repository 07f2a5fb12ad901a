#include "DictionaryTextFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "Exception.h"
#include "TempFile.h"
#include "TempFolder.h"
#include "Throws.h"

using Morphology::CDictionaryTextFile;
using Morphology::CSimpleEnumWordForms;
using Morphology::CUserDictionaryTextFile;
using Morphology::CWordFormRecord;

namespace {

struct Word {
  std::wstring text;
  int confidence;
  bool operator==(const Word& o) const { return text == o.text && confidence == o.confidence; }
};

std::ostream& operator<<(std::ostream& out, const Word& w) {
  return out << std::string(w.text.begin(), w.text.end()) << "/" << w.confidence;
}

std::vector<Word> readAll(Morphology::IEnumWordForms& words) {
  std::vector<Word> result;
  CWordFormRecord form;
  while (words.GetNextWordForm(form)) result.push_back({form.text.GetText(), form.confidence});
  return result;
}

// UTF-16 bytes of a Unicode text file: the byte-order word, then CR LF lines.
std::string unicodeFile(const std::wstring& text) {
  std::string bytes("\xFF\xFE\0\0", 4);
  for (wchar_t c : text) {
    if (c == L'\n') {
      bytes += std::string("\r\0\n\0", 4);
      continue;
    }
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

const UINT Cyrillic = 1251;

}  // namespace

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
      {"confidence mode", "DICTIONARY_PROPERTIES=USE_CONFIDENCE\ncat 70\ncat x\ncat\n  dog   -5  \n\nbig cat 30\n",
       {{L"cat", 70}, {L"cat", 100}, {L"cat", 100}, {L"dog", -5}, {L"big", 100}}},
      {"a number outside 32 bits is no number", "DICTIONARY_PROPERTIES USE_CONFIDENCE\nx 99999999999\n", {{L"x", 100}}},
      {"CR LF, CR and LF ends", "one\r\ntwo\rthree\nfour", {{L"one", 100}, {L"two", 100}, {L"three", 100}, {L"four", 100}}},
      {"empty file", "", {}},
  };
  ZentTest::TempFolder folder;
  for (const Case& c : cases) {
    for (int mode : {Morphology::TFM_CodePage, Morphology::TFM_ByContent}) {
      folder.Write("words.txt", c.bytes);
      try {
        CUserDictionaryTextFile file(folder.Wide("words.txt"), mode, Cyrillic);
        EXPECT_EQ(readAll(file), c.expected) << c.name << " mode " << mode;
        file.Reset();
        EXPECT_EQ(readAll(file), c.expected) << c.name << " after Reset";
        file.Close();
      } catch (Zent::CException* e) {
        const Zent::CUnicodeString text = e->GetErrorText();
        ADD_FAILURE() << c.name << " mode " << mode << ": " << std::string(text.GetText(), text.GetText() + text.GetLength());
        e->Delete();
      }
    }
  }
}

TEST(UserWordList, ReadsTheCodePageAndUnicodeAlike) {
  ZentTest::TempFolder folder;
  folder.Write("cp.txt", "\xEA\xEE\xF2 \xEC\xFB\xF8\xFC\n");  // "кот мышь" in 1251
  folder.Write("u.txt", unicodeFile(L"\x043A\x043E\x0442 \x043C\x044B\x0448\x044C\n"));
  const std::vector<Word> expected = {{L"\x043A\x043E\x0442", 100}, {L"\x043C\x044B\x0448\x044C", 100}};
  CUserDictionaryTextFile cp(folder.Wide("cp.txt"), Morphology::TFM_ByContent, Cyrillic);
  CUserDictionaryTextFile u(folder.Wide("u.txt"), Morphology::TFM_ByContent, Cyrillic);
  CUserDictionaryTextFile direct(folder.Wide("u.txt"), Morphology::TFM_Unicode, Cyrillic);
  EXPECT_EQ(readAll(cp), expected);
  EXPECT_EQ(readAll(u), expected);
  EXPECT_EQ(readAll(direct), expected);
}

TEST(UserWordList, WrittenListReadsBack) {
  ZentTest::TempFolder folder;
  const std::vector<Word> written = {{L"\x043A\x043E\x0442", 70}, {L"well-known", 100}, {L"big cat", 30},
                                     {L"neg", -2}};
  // A word with a space reads back as its first part with the rest's number lost.
  const std::vector<Word> expected = {{L"\x043A\x043E\x0442", 70}, {L"well-known", 100}, {L"big", 100}, {L"neg", -2}};
  for (int encoding : {Morphology::TFM_CodePage, Morphology::TFM_Unicode}) {
    {
      CUserDictionaryTextFile out(folder.Wide("out.txt"), encoding | Morphology::TFM_Write, Cyrillic);
      for (const Word& w : written) out.Write(CWordFormRecord(w.text.c_str(), w.confidence));
      out.Close();
    }
    if (encoding == Morphology::TFM_CodePage) {
      EXPECT_EQ(folder.Read("out.txt").substr(0, 38), "DICTIONARY_PROPERTIES=USE_CONFIDENCE\r\n");
    }
    CUserDictionaryTextFile in(folder.Wide("out.txt"), Morphology::TFM_ByContent, Cyrillic);
    EXPECT_EQ(readAll(in), expected) << "encoding " << encoding;
  }
}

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
  Zent::SetTemporaryFolder(temp.Wide(""));
  folder.Write("cp.txt", "a b\n");
  {
    CUserDictionaryTextFile file(folder.Wide("cp.txt"), Morphology::TFM_CodePage, Cyrillic);
    EXPECT_EQ(readAll(file).size(), 2u);
    EXPECT_EQ(system(("test -n \"$(find " + temp.Path() + "/zent-* -type f)\"").c_str()), 0)
        << "the copy is made in the private folder";
    file.Close();
  }
  Zent::SetTemporaryFolder(before);
  EXPECT_EQ(system(("test -z \"$(find " + temp.Path() + " -type f)\"").c_str()), 0) << "copy left behind";
}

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
                folder.Write("r.txt", "a\n");
                CUserDictionaryTextFile f(folder.Wide("r.txt"), Morphology::TFM_Unicode, 0);
                f.Write(CWordFormRecord(L"a", 1));
              }) != "");
}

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
  std::mt19937 random(4124);
  const std::string seeds[] = {"DICTIONARY_PROPERTIES=USE_CONFIDENCE\r\ncat 70\r\ndog 30\r\n",
                               unicodeFile(L"DICTIONARY_PROPERTIES=USE_CONFIDENCE\ncat 70\nmouse\n"),
                               unicodeFile(L"well-known, (rare)\n\x043A\x043E\x0442\n")};
  for (int round = 0; round < 400; ++round) {
    std::string bytes = seeds[round % 3];
    const int edits = 1 + random() % 4;
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0: bytes[at] = static_cast<char>(random()); break;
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
