// The user's words under a model, over the toy lexicon: words inflected by
// the new-word paradigm, lexemes added and deleted, the portable dictionary
// and the source text exported and imported, and every form of the main
// dictionary written to a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "AssertionProbe.h"
#include "DictionaryExchange.h"
#include "DictionaryLexeme.h"
#include "DictionaryWalk.h"
#include "EngineMessages.h"
#include "Exception.h"
#include "FormsFixture.h"
#include "LexiconFixture.h"
#include "ModelTestUtil.h"
#include "MorphoForms.h"
#include "StreamsTestUtil.h"
#include "TempFile.h"
#include "TempFolder.h"
#include "UserMorphoDictionary.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// The lines of a Unicode text file (FF FE 00 00, UTF-16 LE, CR LF), read
// here from the format.
std::vector<std::wstring> UnicodeLines(const std::string& bytes) {
  std::vector<std::wstring> lines;
  EXPECT_EQ(std::string("\xFF\xFE\x00\x00", 4), bytes.substr(0, 4));
  std::wstring line;
  for (size_t i = 4; i + 1 < bytes.size(); i += 2) {
    wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (c == L'\n' && !line.empty() && line.back() == L'\r') {
      line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  EXPECT_TRUE(line.empty()) << "a last line without its end";
  return lines;
}

std::string FileBytesOf(const Zent::CUnicodeString& path) {
  FILE* f = fopen(Narrow(path).c_str(), "rb");
  if (!f) return std::string();
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

// The extension stems as (text, G-paradigm).
std::set<std::pair<std::u16string, DWORD>> ExtensionStems(const CLanguageDictionaries& processor) {
  std::set<std::pair<std::u16string, DWORD>> stems;
  if (!processor.GetPart(DT_Extension)) return stems;
  for (const StreamRecord& r : RecordsOf(*SortedStemsOfPart(*processor.GetPart(DT_Extension))))
    stems.insert({r.text, r.attributes.recordValue});
  return stems;
}

Zent::CPtr<ILexeme> LexemeOf(CLanguageDictionaries* processor, const std::u16string& text, uint32_t gClass,
                             uint32_t paradigm) {
  return Zent::CPtr<ILexeme>(new CDictionaryLexeme(processor, MakeStem(text, gClass, 0, 0, paradigm), DT_Core1));
}

CLexemeArray Lexemes(std::initializer_list<Zent::CPtr<ILexeme>> lexemes) {
  CLexemeArray array;
  for (const Zent::CPtr<ILexeme>& l : lexemes) array.Add(l);
  return array;
}

class Words : public IEnumWordForms {
 public:
  explicit Words(std::vector<std::wstring> words) : m_words(words), m_next(0) {}
  void Reset() override { m_next = 0; }
  bool GetNextWordForm(CWordFormRecord& form) override {
    if (m_next >= m_words.size()) return false;
    form.text = m_words[m_next++].c_str();
    form.confidence = 100;
    return true;
  }

 private:
  std::vector<std::wstring> m_words;
  size_t m_next;
};

// A lexicon whose processor has an extension dictionary holding "zebu".
struct UserLexicon {
  explicit UserLexicon(uint16_t language = 1033) : lexicon(language) {
    lexicon.Part(DT_Extension).push_back({u"zebu", LG0, LPN});
    processor = lexicon.Load();
  }
  Zent::CUnicodeString Extension() const { return processor->GetExtensionPathInUse(); }
  Lexicon lexicon;
  CLanguageDictionaries* processor;
};

}  // namespace

TEST(UserLexemes, WordsUnderTheNewWordParadigm) {
  UserLexicon user;
  CLanguageDictionaries* p = user.processor;
  Zent::CPtr<Words> pony(new Words({L"pony"}));
  // Without a paradigm for new words a model cannot inflect them.
  EXPECT_NE("", ZentTest::FailedAssertion([&] { p->AddWords(pony.Get(), CaseModeKeep); }));
  p->SetNewWordGParadigm(LPNY);
  p->AddWords(pony.Get(), CaseModeKeep);
  EXPECT_EQ((std::set<std::pair<std::u16string, DWORD>>{{u"poni", LPNY}, {u"pony", LPNY}, {u"zebu", LPN}}),
            ExtensionStems(*p));
  // Deleting the word takes every stem its paradigm built.
  p->DeleteLexemes(pony.Get());
  EXPECT_EQ((std::set<std::pair<std::u16string, DWORD>>{{u"zebu", LPN}}), ExtensionStems(*p));
  Listed preview = List(*p->PreviewWordForms(CWordFormRecord(L"kitty", 70), CaseModeKeep));
  EXPECT_EQ(2u, preview.size()) << "both stems of the paradigm";
  EXPECT_EQ(1, std::count(preview.begin(), preview.end(), std::make_pair(std::wstring(L"kitty"), 70)));
  EXPECT_EQ("CompileUserDictionary",
            ZentTest::FailedAssertion([&] { CompileUserDictionary(*p, DT_Extension, 0, pony.Get(), L"x", 0); })
                .substr(0, 21));
}

TEST(UserLexemes, AddAndDelete) {
  UserLexicon user;
  CLanguageDictionaries* p = user.processor;
  p->AddLexemes(Lexemes({LexemeOf(p, u"walk", LG1, LPV), LexemeOf(p, u"carry", LG2, LPNY)}));
  EXPECT_EQ((std::set<std::pair<std::u16string, DWORD>>{
                {u"carri", LPNY}, {u"carry", LPNY}, {u"walk", LPV}, {u"zebu", LPN}}),
            ExtensionStems(*p));

  // A lexeme that was never added: nothing changes, and the caller hears.
  const std::string before = FileBytesOf(user.Extension());
  EXPECT_EQ("DeleteLexemes",
            ZentTest::FailedAssertion([&] { p->DeleteLexemes(Lexemes({LexemeOf(p, u"fox", LG4, LPNC)})); })
                .substr(0, 13));
  EXPECT_EQ(before, FileBytesOf(user.Extension()));

  p->DeleteLexemes(Lexemes({LexemeOf(p, u"carry", LG2, LPNY)}));
  EXPECT_EQ((std::set<std::pair<std::u16string, DWORD>>{{u"walk", LPV}, {u"zebu", LPN}}), ExtensionStems(*p));

  // Without an extension dictionary there is nowhere to add them.
  Lexicon plain;
  CLanguageDictionaries* q = plain.Load();
  EXPECT_EQ("AddLexemes",
            ZentTest::FailedAssertion([&] { q->AddLexemes(Lexemes({LexemeOf(q, u"walk", LG1, LPV)})); }).substr(0, 10));
  EXPECT_EQ("DeleteLexemes",
            ZentTest::FailedAssertion([&] { q->DeleteLexemes(Lexemes({LexemeOf(q, u"walk", LG1, LPV)})); })
                .substr(0, 13));
}

TEST(UserLexemes, PortableRoundTrip) {
  ZentTest::TempFolder folder;
  const Zent::CUnicodeString file = folder.Wide("user.pmd");
  {
    UserLexicon from;
    from.processor->AddLexemes(Lexemes({LexemeOf(from.processor, u"walk", LG1, LPV),
                                        LexemeOf(from.processor, u"carry", LG2, LPNY)}));
    from.processor->ExportDictionary(file, 2);
    std::vector<std::wstring> lines = UnicodeLines(folder.Read("user.pmd"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ((std::vector<std::wstring>{L"!!!DO NOT EDIT THIS FILE!!!", L"Portable Morphological Dictionary",
                                         L"English"}),
              std::vector<std::wstring>(lines.begin(), lines.begin() + 3));
    EXPECT_EQ(6u, lines.size()) << "one line per lexeme: carry, walk, zebu";
  }
  {
    // Into a fresh processor of the language: the same stems.
    Lexicon fresh;
    fresh.Part(DT_Extension).push_back({u"yak", LG0, LPN});
    CLanguageDictionaries* to = fresh.Load();
    to->ImportDictionary(file, 1);
    EXPECT_EQ((std::set<std::pair<std::u16string, DWORD>>{
                  {u"carri", LPNY}, {u"carry", LPNY}, {u"walk", LPV}, {u"yak", LPN}, {u"zebu", LPN}}),
              ExtensionStems(*to));
  }
  {
    // Another language's processor refuses the file.
    Lexicon russian(1049);
    russian.Part(DT_Extension).push_back({u"yak", LG0, LPN});
    CLanguageDictionaries* to = russian.Load();
    EXPECT_EQ(&ERR_MX_PMD_NOT_VALID, CheckErrorOf([&] { to->ImportDictionary(file, 1); }));
  }
}

TEST(UserLexemes, PortableImportLines) {
  ZentTest::TempFolder folder;
  const std::string header = "!!!DO NOT EDIT THIS FILE!!!\nPortable Morphological Dictionary\nEnglish\n";
  UserLexicon user;
  CLanguageDictionaries* p = user.processor;
  p->SetNewWordGParadigm(LPN);
  // Forms that no guess has: the words are kept as words.
  folder.Write("kept.pmd", header + "qqq[N]: qqqz[N]\nwalk\n");
  p->ImportDictionary(folder.Wide("kept.pmd"), 1);
  std::set<std::pair<std::u16string, DWORD>> stems = ExtensionStems(*p);
  EXPECT_TRUE(stems.count({u"qqq", LPN}) && stems.count({u"qqqz", LPN})) << "kept as words";
  EXPECT_TRUE(stems.count({u"walk", LPN}) || stems.count({u"walk", LPV})) << "a word alone, guessed";

  // A line that cannot be read: the others are imported all the same, then
  // the caller hears.
  folder.Write("bad.pmd", header + "[x]\nzzz\n");
  const int registered = Zent::CTempFile::GetRegisteredCount();
  std::string parameter = "unset";
  EXPECT_EQ(&ERR_MX_ERRORS_DURING_IMPORT,
            CheckErrorOf([&] { p->ImportDictionary(folder.Wide("bad.pmd"), 1); }, &parameter));
  EXPECT_EQ("", parameter);
  EXPECT_EQ(registered, Zent::CTempFile::GetRegisteredCount()) << "the file's temporary copy is gone: it was closed";
  stems = ExtensionStems(*p);
  EXPECT_TRUE(std::any_of(stems.begin(), stems.end(), [](const std::pair<std::u16string, DWORD>& s) {
    return s.first == u"zzz";
  })) << "the line after the bad one";
  EXPECT_EQ(&ERR_MX_PMD_NOT_VALID, CheckErrorOf([&] {
              folder.Write("nohead.pmd", "cat\n");
              p->ImportDictionary(folder.Wide("nohead.pmd"), 1);
            }));
}

TEST(UserLexemes, SourceText) {
  UserLexicon user;
  CLanguageDictionaries* p = user.processor;
  p->AddLexemes(Lexemes({LexemeOf(p, u"carry", LG2, LPNY), LexemeOf(p, u"walk", LG1, LPV)}));
  ZentTest::TempFolder folder;
  p->ExportDictionary(folder.Wide("src.txt"), 3);
  // The second stem of carry has no primary form of its own.
  EXPECT_EQ((std::vector<std::wstring>{L"carry;NY;100;;;", L"walk;V;100;;;", L"zebu;N;100;;;"}),
            UnicodeLines(folder.Read("src.txt")));
}

TEST(UserLexemes, AllForms) {
  UserLexicon user;
  CLanguageDictionaries* p = user.processor;
  ZentTest::TempFolder folder;
  Zent::CArray<int> categories;
  categories.Add(1);
  categories.Add(0);
  p->SaveAllDictionaryForms(folder.Wide("all.txt"), 2, categories);
  std::vector<std::wstring> lines = UnicodeLines(folder.Read("all.txt"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(L"Lexeme\t" + Wide(p->GetGrammarCategoryName(1)) + L";" + Wide(p->GetGrammarCategoryName(0)), lines[0]);
  EXPECT_EQ(L"", lines[1]);

  // The word list: no header; core and periphery, not the extension.
  p->SaveAllDictionaryForms(folder.Wide("words.txt"), 0, categories);
  lines = UnicodeLines(folder.Read("words.txt"));
  EXPECT_EQ(0, std::count(lines.begin(), lines.end(), L"Lexeme\t"));
  for (const wchar_t* word : {L"cat", L"walk", L"zebra"})
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), std::wstring(word))) << Narrow(word);
  EXPECT_EQ(0, std::count(lines.begin(), lines.end(), std::wstring(L"zebu")));

  // Paradigms need every stem of a lexeme; asking for one past them fails
  // its assertion with one log line.
  p->SaveAllDictionaryForms(folder.Wide("paradigms.txt"), 1, categories);
  EXPECT_NE(lines, UnicodeLines(folder.Read("paradigms.txt")));
  Zent::CPtr<CDictionaryLexeme> carry(new CDictionaryLexeme(p, MakeStem(u"carry", LG2, 0, 0, LPNY), DT_Core1));
  EXPECT_EQ(2, (carry->Stem(0), carry->GetStemCount()));
  AssertionLog log;
  bool thrown = false;
  try {
    carry->Stem(carry->GetStemCount());
  } catch (Zent::CInternalError* error) {
    thrown = true;
    error->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(1, log.Count("Stem"));
}

TEST(UserLexemes, DamagedImports) {
  // Fixed-seed damage of a word list and a portable dictionary: every
  // import ends, at worst with a check error, and nothing is lost.
  UserLexicon user;
  CLanguageDictionaries* p = user.processor;
  p->SetNewWordGParadigm(LPN);
  ZentTest::TempFolder folder;
  const std::string sources[] = {
      "DICTIONARY_PROPERTIES=USE_CONFIDENCE\nfoo 60\nbar x\n\nwell-known, (rare)\n",
      "!!!DO NOT EDIT THIS FILE!!!\nPortable Morphological Dictionary\nEnglish\nwalk[V]: walk[V]\nqqq[N]: qqqz[N]\nzzz\n"};
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (int round = 0; round < 120; ++round) {
    const int format = round % 2;
    std::string bytes = sources[format];
    for (int k = 0, n = 1 + next() % 4; k < n; ++k) {
      size_t at = next() % bytes.size();
      switch (next() % 3) {
        case 0: bytes[at] = static_cast<char>(next()); break;
        case 1: bytes.erase(at, 1 + next() % 8); break;
        default: bytes.insert(at, std::string(1 + next() % 3, "[]:, \n\xFF"[next() % 7])); break;
      }
      if (bytes.empty()) bytes = "x";
    }
    folder.Write("in.txt", bytes);
    try {
      p->ImportDictionary(folder.Wide("in.txt"), format);
    } catch (Zent::CCheckException* error) {
      error->Delete();
    }
    EXPECT_TRUE(ExtensionStems(*p).count({u"zebu", LPN})) << "round " << round;
  }
}
