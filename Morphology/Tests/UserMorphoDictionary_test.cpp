// The user's words: adding and previewing them, their letter case and
// confidence, the word-list import and export, and the compilation of a
// word list into a dictionary file that replaces the old one only whole.
// 64-bit inodes also on 32-bit builds: readdir fails without them.
#define _FILE_OFFSET_BITS 64
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "AssertionProbe.h"
#include "DictionaryIterator.h"
#include "DictionarySourceFile.h"
#include "DictionaryTextFile.h"
#include "DictionaryWalk.h"
#include "EngineMessages.h"
#include "Exception.h"
#include "FixtureKit.h"
#include "FormCase.h"
#include "MorphoForms.h"
#include "ModelTestUtil.h"
#include "StreamsTestUtil.h"
#include "TempFile.h"
#include "TempFolder.h"
#include "UserMorphoDictionary.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const LANGID English = 1033;

// Words with confidences from the test; Reset starts again.
class Words : public IEnumWordForms {
 public:
  explicit Words(const Listed& words, int failAfter = -1) : m_words(words), m_next(0), m_failAfter(failAfter) {}
  void Reset() override { m_next = 0; }
  bool GetNextWordForm(CWordFormRecord& form) override {
    if (m_next == m_failAfter) Zent::ThrowFileException(Zent::CFileException::Generic, L"source");
    if (m_next >= static_cast<int>(m_words.size())) return false;
    form.text = m_words[m_next].first.c_str();
    form.confidence = m_words[m_next].second;
    ++m_next;
    return true;
  }
  int Next() const { return m_next; }

 private:
  Listed m_words;
  int m_next;
  int m_failAfter;
};

Zent::CPtr<Words> WordsOf(std::initializer_list<const wchar_t*> words) {
  Listed listed;
  for (const wchar_t* w : words) listed.push_back({w, 100});
  return Zent::CPtr<Words>(new Words(listed));
}

struct Stored {
  std::u16string text;
  DWORD caseType;
  std::vector<DWORD> mask;
  bool operator==(const Stored& o) const { return text == o.text && caseType == o.caseType && mask == o.mask; }
};
std::ostream& operator<<(std::ostream& out, const Stored& s) {
  out << Narrow(Zent::CUnicodeString(std::wstring(s.text.begin(), s.text.end()).c_str())) << "/" << s.caseType << "/{"
      << s.mask[0] << "," << s.mask[1] << "," << s.mask[2] << "}";
  return out;
}

std::vector<Stored> StoredStems(const CLanguageDictionaries& processor) {
  std::vector<Stored> stored;
  if (!processor.GetPart(DT_Extension)) return stored;
  for (const StreamRecord& r : RecordsOf(*SortedStemsOfPart(*processor.GetPart(DT_Extension))))
    stored.push_back({r.text, r.attributes.recordForm,
                      {r.attributes.triple[0], r.attributes.triple[1], r.attributes.triple[2]}});
  return stored;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// UTF-16 LE with its byte-order word and CR LF line ends, as the Unicode
// text files write them: typed here from the format, not from the writer.
std::string UnicodeFile(const std::vector<std::string>& lines) {
  std::string bytes("\xFF\xFE\x00\x00", 4);
  for (const std::string& line : lines) {
    for (char c : line + "\r\n") {
      bytes += c;
      bytes += '\0';
    }
  }
  return bytes;
}

std::string CodePageFile(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

class UserDict : public ::testing::Test {
 protected:
  UserDict() {
    files.Write(".zmd", DictionaryFile(MainDictionary(English)));
  }
  // A main dictionary without a model: the no-dictionary flag clear, so
  // confidences come from the first table.
  Zent::CPtr<CLanguageDictionaries> Processor() {
    Zent::CPtr<ILanguageProcessor> p =
        session->CreateLanguageProcessorForFiles(English, Zent::CUnicodeString(), files.Wide(".zmd"), files.Wide(".zme"));
    return Zent::CPtr<CLanguageDictionaries>(static_cast<CLanguageDictionaries*>(p.Get()));
  }
  // Only the extension dictionary: the no-dictionary flag set.
  Zent::CPtr<CLanguageDictionaries> ExtensionOnly(const Zent::CUnicodeString& path) {
    Zent::CPtr<ILanguageProcessor> p =
        session->CreateLanguageProcessorForFiles(English, Zent::CUnicodeString(), Zent::CUnicodeString(), path);
    return Zent::CPtr<CLanguageDictionaries>(static_cast<CLanguageDictionaries*>(p.Get()));
  }
  Listed Extension(CLanguageDictionaries& processor) { return List(*processor.EnumExtensionWordForms()); }

  EngineSession session;
  PrivateTemporaryFolder temporary;
  MorphoFolder files;
};

}  // namespace

TEST_F(UserDict, Add) {
  Zent::CPtr<CLanguageDictionaries> p = Processor();
  p->AddWords(WordsOf({L"cat", L"cat"}).Get(), CaseModeKeep);
  EXPECT_EQ((Listed{{L"cat", 100}}), Extension(*p)) << "the same word twice: its stem once";

  // Words that are all refused write nothing and raise nothing.
  const std::string before = files.folder().Read("English.zme");
  std::wstring long81(81, L'a'), units41(41, L'b');
  p->AddWords(WordsOf({long81.c_str(), units41.c_str(), L""}).Get(), CaseModeKeep);
  EXPECT_EQ(before, files.folder().Read("English.zme"));
  Zent::CPtr<CLanguageDictionaries> fresh(new CLanguageDictionaries(
      Zent::CUnicodeString(), files.Wide(".zmd"), files.Wide(".new.zme"), AutomaticDictionaryType, false, English));
  fresh->load();
  fresh->AddWords(WordsOf({long81.c_str()}).Get(), CaseModeKeep);
  EXPECT_FALSE(files.folder().Exists("English.new.zme")) << "not created";

  // A word at the limits is kept.
  std::wstring units40(40, L'c');
  p->AddWords(WordsOf({units40.c_str()}).Get(), CaseModeKeep);
  EXPECT_EQ(2u, Extension(*p).size());

  // The preview builds the stems and writes nothing.
  const std::string now = files.folder().Read("English.zme");
  EXPECT_EQ((Listed{{L"Dog", 70}}), List(*p->PreviewWordForms(CWordFormRecord(L"Dog", 75), CaseModeKeep)));
  EXPECT_TRUE(List(*p->PreviewWordForms(CWordFormRecord(long81.c_str(), 100), CaseModeKeep)).empty());
  EXPECT_EQ(now, files.folder().Read("English.zme"));
}

TEST_F(UserDict, CaseModes) {
  struct Row {
    const wchar_t* word;
    int mode;
    std::vector<Stored> stored;
  };
  const Row rows[] = {
      {L"cat", CaseModeImport, {{u"cat", 3, {0, 0, 0}}}},  // a word list's lowercase word
      {L"cat", CaseModeKeep, {{u"cat", 0, {0, 0, 0}}}},
      {L"cat", 5, {{u"cat", 0, {0, 0, 0}}}},
      {L"Paris", CaseModeImport, {{u"paris", 1, {0, 0, 0}}}},
      {L"NATO", CaseModeKeep, {{u"nato", 2, {0, 0, 0}}}},
      {L"eTavimo", CaseModeKeep, {{u"etavimo", 3, {2, 0, 0}}}},
      {L"eTavimo", CaseModeBoth, {{u"etavimo", 0, {0, 0, 0}}, {u"etavimo", 3, {2, 0, 0}}}},
      {L"cat", CaseModeBoth, {{u"cat", 0, {0, 0, 0}}}},
  };
  for (const Row& row : rows) {
    files.Remove(".zme");
    Zent::CPtr<CLanguageDictionaries> p = Processor();
    p->AddWords(WordsOf({row.word}).Get(), row.mode);
    EXPECT_EQ(row.stored, StoredStems(*p)) << Narrow(row.word) << " in mode " << row.mode;
  }

  // The case of a stem stored as mixed case without capitals is asked
  // without failing.
  files.Remove(".zme");
  Zent::CPtr<CLanguageDictionaries> p = Processor();
  p->AddWords(WordsOf({L"cat"}).Get(), CaseModeImport);
  EXPECT_EQ((Listed{{L"cat", 100}}), Extension(*p));
  std::unique_ptr<CSortedStream> stems = SortedStemsOfPart(*p->GetPart(DT_Extension));
  CStem stem;
  ASSERT_TRUE(stems->ReadRecord(stem));
  CFormCase formCase;
  formCase.InitByStem(stem, L"");
  CCaseInfo info;
  EXPECT_TRUE(formCase.GetCaseInfo(0, info));
  EXPECT_EQ(3, info.caseType);
  EXPECT_EQ((std::vector<DWORD>{0, 0, 0}), std::vector<DWORD>(info.mask, info.mask + 3));
}

TEST_F(UserDict, ConfidenceRoundTrip) {
  Zent::CPtr<CLanguageDictionaries> p = Processor();
  files.folder().Write("in.txt", "DICTIONARY_PROPERTIES=USE_CONFIDENCE\nfoo 60\nbar 0\nbaz\n");
  p->ImportDictionary(files.folder().Wide("in.txt"), 0);
  p->ExportDictionary(files.folder().Wide("out.txt"), 1);
  // 60 lies as near 70 as 50: the first of them wins. 0 is nearest 30.
  EXPECT_EQ(UnicodeFile({"DICTIONARY_PROPERTIES=USE_CONFIDENCE", "bar 30", "baz 100", "foo 70"}),
            files.folder().Read("out.txt"));
  // The word list read back gives the same words and confidences.
  Zent::CPtr<CUserDictionaryTextFile> back(new CUserDictionaryTextFile(files.folder().Wide("out.txt"), TFM_ByContent, 1252));
  EXPECT_EQ((Listed{{L"bar", 30}, {L"baz", 100}, {L"foo", 70}}), List(*back));
}

TEST_F(UserDict, ExportCodes) {
  Zent::CPtr<CLanguageDictionaries> p = Processor();
  const Zent::CUnicodeString out = files.folder().Wide("out.txt");

  // An empty extension dictionary writes no file, and leaves one there.
  p->ExportDictionary(out, 0);
  EXPECT_FALSE(files.folder().Exists("out.txt"));
  files.folder().Write("out.txt", "kept");
  p->ExportDictionary(out, 1);
  EXPECT_EQ("kept", files.folder().Read("out.txt"));

  p->AddWords(WordsOf({L"a.b", L"cat"}).Get(), CaseModeKeep);
  p->ExportDictionary(out, 0);
  EXPECT_EQ(CodePageFile({"DICTIONARY_PROPERTIES=USE_CONFIDENCE", "cat 100"}), files.folder().Read("out.txt"))
      << "a word with a separator is left out";

  // Stems that give the same word: one line each confidence.
  auto stem = [](int gClass, int confidenceClass) {
    return StemOf(u"dog", [=](CStemAttributes& a) {
      a.gClass = gClass;
      a.confidenceClass = static_cast<short>(confidenceClass);
    });
  };
  p->replaceExtDictionaryFromStream(*StreamOf({stem(5, 0), stem(6, 0)}));
  p->ExportDictionary(out, 0);
  EXPECT_EQ(CodePageFile({"DICTIONARY_PROPERTIES=USE_CONFIDENCE", "cat 100", "dog 100"}),
            files.folder().Read("out.txt"));
  p->replaceExtDictionaryFromStream(*StreamOf({stem(7, 1)}));
  p->ExportDictionary(out, 0);
  EXPECT_EQ(CodePageFile({"DICTIONARY_PROPERTIES=USE_CONFIDENCE", "cat 100", "dog 100", "dog 70"}),
            files.folder().Read("out.txt"));

  // A word the code page cannot hold stops the export; the file at the
  // path stays as it was and nothing half-written is left.
  const std::string before = files.folder().Read("out.txt");
  p->replaceExtDictionaryFromStream(*StreamOf({StemOf(u"\u03c9\u03bc\u03b5\u03b3\u03b1")}));
  EXPECT_EQ(&ERR_MX_CANNOT_TRANSLATE_TO_CODE_PAGE, CheckErrorOf([&] { p->ExportDictionary(out, 0); }));
  EXPECT_EQ(before, files.folder().Read("out.txt"));
  EXPECT_EQ((std::vector<std::string>{"English.zmd", "English.zme", "out.txt"}), FilesIn(files.folder().Path()));
  p->ExportDictionary(out, 1);
  EXPECT_EQ((Listed{{L"cat", 100}, {L"dog", 100}, {L"dog", 70}, {L"\u03c9\u03bc\u03b5\u03b3\u03b1", 100}}),
            List(*Zent::CPtr<CUserDictionaryTextFile>(new CUserDictionaryTextFile(out, TFM_ByContent, 1252))))
      << "in Unicode it is written";

  EXPECT_EQ("ExportDictionary", ZentTest::FailedAssertion([&] { p->ExportDictionary(out, 4); }).substr(0, 16));
}

TEST_F(UserDict, Import) {
  Zent::CPtr<CLanguageDictionaries> p = Processor();
  files.folder().Write("plain.txt", "ab cd,ef\n");
  p->ImportDictionary(files.folder().Wide("plain.txt"), 0);
  EXPECT_EQ((Listed{{L"ab", 100}, {L"cd", 100}, {L"ef", 100}}), Extension(*p));
  EXPECT_EQ("ImportDictionary",
            ZentTest::FailedAssertion([&] { p->ImportDictionary(files.folder().Wide("plain.txt"), 2); }).substr(0, 16));
  // Imported words join those already there; none is lost.
  files.folder().Write("more.txt", "DICTIONARY_PROPERTIES=USE_CONFIDENCE\r\nab 30\r\ngh\r\n");
  p->ImportDictionary(files.folder().Wide("more.txt"), 0);
  EXPECT_EQ((Listed{{L"ab", 100}, {L"ab", 30}, {L"cd", 100}, {L"ef", 100}, {L"gh", 100}}), Extension(*p));
  EXPECT_EQ(0, Zent::CTempFile::GetRegisteredCount() - 1) << "the working copy only: the files are closed";
}

TEST_F(UserDict, Enumerate) {
  Zent::CPtr<CLanguageDictionaries> standard = Processor();
  standard->AddWords(WordsOf({L"cat", L"Dog"}).Get(), CaseModeKeep);
  EXPECT_EQ("EnumWordForms", ZentTest::FailedAssertion([&] { standard->EnumWordForms(); }).substr(0, 13));

  Zent::CPtr<CLanguageDictionaries> alone = ExtensionOnly(files.Wide(".zme"));
  Zent::CPtr<IEnumWordForms> forms = alone->EnumWordForms();
  EXPECT_EQ((Listed{{L"cat", 200}, {L"Dog", 200}}), List(*forms));
  forms->Reset();
  EXPECT_EQ(2u, List(*forms).size());

  EXPECT_EQ("SaveAllDictionaryForms",
            ZentTest::FailedAssertion([&] {
              standard->SaveAllDictionaryForms(files.folder().Wide("all.txt"), 0, Zent::CArray<int>());
            }).substr(0, 22));
  EXPECT_EQ("AddLexemes", ZentTest::FailedAssertion([&] { standard->AddLexemes(CLexemeArray()); }).substr(0, 10));
  EXPECT_EQ("DeleteLexemes", ZentTest::FailedAssertion([&] { standard->DeleteLexemes(CLexemeArray()); }).substr(0, 13));
}

namespace {

class Refusing : public IRejectedWordCallback {
 public:
  explicit Refusing(bool keep) : m_keep(keep) {}
  bool KeepWord(const CWordFormRecord& word, int reason) override {
    asked.push_back({word.text.GetText(), reason});
    return m_keep;
  }
  Listed asked;

 private:
  bool m_keep;
};

}  // namespace

TEST_F(UserDict, Compile) {
  const Zent::CUnicodeString target = files.folder().Wide("user.zme");
  std::wstring units41(41, L'x');
  const wchar_t* greek = L"\u03c9\u03bc\u03b5\u03b3\u03b1";
  {
    Refusing no(false);
    EXPECT_EQ(1, session->CompileDictionary(English, WordsOf({units41.c_str(), greek, L"cat"}).Get(), 1, target, &no,
                                            CaseModeKeep));
    EXPECT_EQ((Listed{{units41, RejectedTooLong}, {greek, RejectedCodePage}}), no.asked);
    EXPECT_EQ((Listed{{L"cat", 200}}), List(*ExtensionOnly(target)->EnumWordForms()));
  }
  {
    // Kept by the callback, the long word is still refused without a model,
    // and the result says that a word was left out.
    Refusing yes(true);
    EXPECT_EQ(1, session->CompileDictionary(English, WordsOf({units41.c_str(), greek, L"cat"}).Get(), 1, target, &yes,
                                            CaseModeKeep));
    EXPECT_EQ((Listed{{L"cat", 200}, {greek, 200}}), List(*ExtensionOnly(target)->EnumWordForms()));
    EXPECT_EQ(1, session->CompileDictionary(English, WordsOf({units41.c_str(), L"cat"}).Get(), 1, target, 0,
                                            CaseModeKeep));
    EXPECT_EQ(2, session->CompileDictionary(English, WordsOf({greek, L"cat"}).Get(), 1, target, 0, CaseModeKeep));
  }
  // The source is read on from where it stands, not from its start.
  Zent::CPtr<Words> source = WordsOf({L"ant", L"bee"});
  CWordFormRecord skipped;
  source->GetNextWordForm(skipped);
  EXPECT_EQ(2, session->CompileDictionary(English, source.Get(), 0, target, 0, CaseModeKeep));
  Zent::CPtr<CLanguageDictionaries> core(new CLanguageDictionaries(Zent::CUnicodeString(), target, Zent::CUnicodeString(),
                                                                   AutomaticDictionaryType, true, English));
  core->load();
  EXPECT_EQ(1, CountStems(*core, DT_Core1));
  EXPECT_EQ(0, CountStems(*core, DT_Extension));

  // An empty source: a valid file without stems, with its one part, and
  // the case mode as header word 12.
  for (DWORD flags : {0u, 1u}) {
    EXPECT_EQ(2, session->CompileDictionary(English, WordsOf({}).Get(), flags, target, 0, 2));
    const std::string bytes = files.folder().Read("user.zme");
    EXPECT_EQ(422u, U32At(bytes, 0));
    EXPECT_EQ(2u, U32At(bytes, 12));
    for (int kind = 0; kind < DictionaryKindCount; ++kind)
      EXPECT_EQ(kind == (flags ? DT_Extension : DT_Core1), U32At(bytes, 8212 + 8 * kind + 4) != 0) << kind;
  }
  EXPECT_EQ((std::vector<std::string>{"English.zmd", "user.zme"}), FilesIn(files.folder().Path()));
}

TEST_F(UserDict, CompileReplacesTheTargetOnlyWhole) {
  const Zent::CUnicodeString target = files.folder().Wide("user.zme");
  ASSERT_EQ(2, session->CompileDictionary(English, WordsOf({L"old"}).Get(), 1, target, 0, CaseModeKeep));
  const std::string before = files.folder().Read("user.zme");

  // A source that fails half-way.
  Listed many;
  for (int i = 0; i < 3000; ++i) many.push_back({L"w" + std::to_wstring(i), 100});
  Zent::CPtr<Words> failing(new Words(many, 10));
  bool thrown = false;
  try {
    session->CompileDictionary(English, failing.Get(), 1, target, 0, CaseModeKeep);
  } catch (Zent::CFileException* error) {
    thrown = true;
    error->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(before, files.folder().Read("user.zme"));
  EXPECT_EQ((std::vector<std::string>{"English.zmd", "user.zme"}), FilesIn(files.folder().Path()));

  // A full disk while the new file is written.
  EXPECT_TRUE(ZentTest::RunLimited(
      [&] {
        try {
          session->CompileDictionary(English, Zent::CPtr<Words>(new Words(many)).Get(), 1, target, 0, CaseModeKeep);
        } catch (Zent::CException* error) {
          error->Delete();
          return files.folder().Read("user.zme") == before;
        }
        return false;
      },
      false, 9000));
  EXPECT_EQ(before, files.folder().Read("user.zme"));

  // A process killed while it builds.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Listed endless = many;
    Zent::CPtr<Words> killing(new Words(endless, 2000));
    struct Killer : IEnumWordForms {
      Zent::CPtr<Words> inner;
      void Reset() override {}
      bool GetNextWordForm(CWordFormRecord& form) override {
        if (inner->Next() == 1500) raise(SIGKILL);
        return inner->GetNextWordForm(form);
      }
    };
    Zent::CPtr<Killer> killer(new Killer);
    killer->inner = killing;
    session->CompileDictionary(English, killer.Get(), 1, target, 0, CaseModeKeep);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(before, files.folder().Read("user.zme"));

  // A complete build replaces it, with the same bytes as one over no file.
  ASSERT_EQ(2, session->CompileDictionary(English, WordsOf({L"new"}).Get(), 1, target, 0, CaseModeKeep));
  ASSERT_EQ(2, session->CompileDictionary(English, WordsOf({L"new"}).Get(), 1, files.folder().Wide("fresh.zme"), 0,
                                          CaseModeKeep));
  EXPECT_EQ(files.folder().Read("fresh.zme"), files.folder().Read("user.zme"));
  EXPECT_EQ((Listed{{L"new", 200}}), List(*ExtensionOnly(target)->EnumWordForms()));
}

// A disk that fills up: the user hears of a full disk and of the file he
// asked for, never of a working file; what was there stays.
TEST_F(UserDict, AFullDiskNamesTheUsersFile) {
  mkdir(files.folder().File("disk").c_str(), 0700);
  Listed many;
  for (int i = 0; i < 20000; ++i) many.push_back({L"word" + std::to_wstring(i), 100});
  struct Case {
    const char* name;
    std::string full;  // the folder that becomes a small disk
    bool compile;      // else an add into an extension dictionary there
  } cases[] = {
      {"the target's folder, compiling", files.folder().File("disk"), true},
      {"the temporary folder, compiling", temporary.folder().Path(), true},
      {"the extension's folder, adding", files.folder().File("disk"), false},
  };
  for (const Case& c : cases) {
    const std::string target = (c.full == temporary.folder().Path() ? files.folder().File("user.zme")
                                                                      : files.folder().File("disk/user.zme"));
    const Zent::CUnicodeString wideTarget = Zent::Utf8ToUnicode(target.c_str());
    const int result = ZentTest::RunOnSmallDisk(c.full, 96 * 1024, [&] {
      if (session->CompileDictionary(English, WordsOf({L"old"}).Get(), 1, wideTarget, 0, CaseModeKeep) != 2)
        return false;
      const std::string before = FileBytes(target);
      try {
        if (c.compile) {
          session->CompileDictionary(English, Zent::CPtr<Words>(new Words(many)).Get(), 1, wideTarget, 0,
                                     CaseModeKeep);
        } else {
          ExtensionOnly(wideTarget)->AddWords(Zent::CPtr<Words>(new Words(many)).Get(), CaseModeKeep);
        }
      } catch (Zent::CFileException* error) {
        const bool named = error->GetCause() == Zent::CFileException::DiskFull &&
                           error->GetErrorText() == L"ERR_FILE_DISK_FULL " + wideTarget;
        if (!named) fprintf(stderr, "%s: %s\n", c.name, Narrow(error->GetErrorText()).c_str());
        error->Delete();
        return named && FileBytes(target) == before;
      }
      fprintf(stderr, "%s: no error\n", c.name);
      return false;
    });
    if (result < 0) GTEST_SKIP() << "no small disk can be made here (needs root)";
    EXPECT_EQ(1, result) << c.name;
  }
}

TEST_F(UserDict, DeleteWords) {
  Zent::CPtr<CLanguageDictionaries> p = Processor();
  p->AddWords(WordsOf({L"cat", L"Dog", L"eel"}).Get(), CaseModeKeep);
  p->DeleteLexemes(WordsOf({L"cat", L"Dog"}).Get());
  EXPECT_EQ((Listed{{L"eel", 100}}), Extension(*p));

  // Words that were never added: base.zme stays as it is, and the caller hears.
  const std::string before = files.folder().Read("English.zme");
  EXPECT_EQ("DeleteLexemes",
            ZentTest::FailedAssertion([&] { p->DeleteLexemes(WordsOf({L"cat", L"owl"}).Get()); }).substr(0, 13));
  EXPECT_EQ(before, files.folder().Read("English.zme"));

  // Words this processor sees that another one took out meanwhile: they are
  // gone as asked, and nothing else changes.
  Zent::CPtr<CLanguageDictionaries> other = Processor();
  other->DeleteLexemes(WordsOf({L"eel"}).Get());
  const std::string emptied = files.folder().Read("English.zme");
  p->DeleteLexemes(WordsOf({L"eel"}).Get());
  EXPECT_EQ(emptied, files.folder().Read("English.zme"));
  EXPECT_EQ(Listed(), Extension(*p));

  // Without an extension dictionary there is nothing to delete from.
  Zent::CPtr<CLanguageDictionaries> none(new CLanguageDictionaries(
      Zent::CUnicodeString(), files.Wide(".zmd"), files.Wide(".none.zme"), AutomaticDictionaryType, false, English));
  none->load();
  EXPECT_EQ("DeleteLexemes",
            ZentTest::FailedAssertion([&] { none->DeleteLexemes(WordsOf({L"eel"}).Get()); }).substr(0, 13));
}

TEST_F(UserDict, PortableWithoutModel) {
  // A language without a model of its own: the file is a plain list of words.
  Zent::CPtr<CLanguageDictionaries> p = Processor();
  p->AddWords(WordsOf({L"cat", L"Dog", L"a.b"}).Get(), CaseModeKeep);
  const Zent::CUnicodeString file = files.folder().Wide("user.pmd");
  p->ExportDictionary(file, 2);
  // The extension's words, then those of the core part; a word with a
  // separator is left out.
  EXPECT_EQ(UnicodeFile({"!!!DO NOT EDIT THIS FILE!!!", "Portable Morphological Dictionary", "User Defined Language", "cat",
                         "Dog", "ab", "abc"}),
            files.folder().Read("user.pmd"));
  EXPECT_EQ(&ERR_MX_CANT_EXPORT_USER_LANGUAGE_TO_SOURCE,
            CheckErrorOf([&] { p->ExportDictionary(files.folder().Wide("src.txt"), 3); }));
  EXPECT_FALSE(files.folder().Exists("src.txt"));

  files.Remove(".zme");
  Zent::CPtr<CLanguageDictionaries> q = Processor();
  q->ImportDictionary(file, 1);
  EXPECT_EQ((Listed{{L"ab", 100}, {L"abc", 100}, {L"cat", 100}, {L"Dog", 100}}), Extension(*q));
}
