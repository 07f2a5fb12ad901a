/*
 * Exercises a user dictionary kept as two files, a .tud with headings and index pages and a .zdx
 * with article texts, from opening to lookup, reopening and refusal of damaged data. Tests that
 * change files work on copies in a temporary folder, so the fixtures stay intact for the others.
 * Opening reports its outcome as a DR_ result code, while damage inside a page or an article
 * passes the opening and raises an error only when a lookup or a reading reaches it. Busy files
 * are simulated by a subclass that refuses openings and runs on a fake clock, paired with a
 * message handler that answers from a script.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "DictionaryHeader.h"
#include "DictionaryTestUtil.h"
#include "Exception.h"
#include "UserDictionary.h"

using namespace DictTest;
using namespace TavimoNamespace;

namespace {

std::string Utf8(const Zent::CUnicodeString& text) { return Zent::UnicodeToUtf8(text).GetText(); }

// Copies a written .tud and its .zdx into a fresh folder; returns the .tud.
std::string CopyPair(const std::string& fixture, const std::string& folder, const std::string& name = "user") {
  // Both copies need the same base name in one folder, because the contents file is found by
  // swapping the extension of the .tud path.
  std::string tud = folder + "/" + name + ".tud";
  WriteBytes(tud, ReadBytes(Fixture(fixture, ".tud")));
  WriteBytes(folder + "/" + name + ".zdx", ReadBytes(Fixture(fixture, ".zdx")));
  return tud;
}

// Owns what the factory returns, so a failed ASSERT that leaves the test early still frees it. The
// pointer starts null, and deleting null is harmless when the factory fails.
struct Created {
  CDictionary* dictionary = 0;
  int result;
  explicit Created(const std::string& path) { result = CreateDictionary(Wide(path), dictionary); }
  ~Created() { delete dictionary; }
};

// A user dictionary whose files cannot be opened the first few times.
class CBusyDictionary : public CUserDictionary {
 public:
  CBusyDictionary(const std::string& path, int failures) : CUserDictionary(Wide(path)), Failures(failures) {}
  // Attempts counts refused and forwarded calls alike. A positive Failures runs down to 0, after
  // which the real opening takes over; a negative one is left as it is and so refuses for good.
  bool openFile(Zent::CFile& file, const Zent::CUnicodeString& path, UINT flags) override {
    ++Attempts;
    if (Failures != 0) {
      if (Failures > 0) --Failures;
      return false;
    }
    return CUserDictionary::openFile(file, path, flags);
  }
  // A fake clock: only the pauses between attempts move it.
  DWORD tickCount() const override { return Now; }
  void pause(DWORD milliseconds) const override {
    Now += milliseconds;
    ++Pauses;
  }
  int Failures;  // -1: never opens
  int Attempts = 0;
  mutable DWORD Now = 0xFFFFF000u;  // wraps around inside the first window
  mutable int Pauses = 0;
};

// Answers every question with a scripted answer and counts them.
class CAnsweringHandler : public Zent::CMessageHandler {
 public:
  explicit CAnsweringHandler(std::vector<int> answers) : Answers(answers), m_switcher(this) {}
  int ShowMessage(HWND, const wchar_t* text, const wchar_t*, UINT style) override {
    Texts.push_back(Utf8(text));
    Styles.push_back(style);
    // An exhausted script goes on answering 6, the Windows code for Yes, so a test that is asked
    // too often shows up in the size of Texts instead of reading from an empty vector.
    if (Answers.empty()) return 6;
    int answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  std::vector<int> Answers;
  std::vector<std::string> Texts;
  std::vector<UINT> Styles;

 private:
  // Declared last, so it is constructed after the vectors ShowMessage uses and destroyed before
  // them.
  Zent::CMessageHandlerSwitcher m_switcher;
};

}  // namespace

TEST(UserDictionary, FactoryResults) {
  std::string folder = TempFolder("user_factory");
  std::string lone = folder + "/lone.tud";
  WriteBytes(lone, ReadBytes(Fixture("navigation", ".tud")));
  std::string shortIndex = CopyPair("navigation", folder, "short");
  std::vector<unsigned char> bytes = ReadBytes(shortIndex);
  // A single missing byte must be enough for refusal; the contents file stays whole, so only the
  // length of the .tud can be the cause.
  bytes.resize(bytes.size() - 1);
  WriteBytes(shortIndex, bytes);
  std::string noPages = CopyPair("navigation", folder, "nopages");
  // Cut at a page boundary: the root, the last page, is gone.
  std::string cut = CopyPair("navigation", folder, "cut");
  bytes = ReadBytes(cut);
  bytes.resize(bytes.size() - 512);
  WriteBytes(cut, bytes);
  {
    // The intact fixture tells where its index begins. Cutting the copy at that offset leaves
    // everything before the pages and not one page.
    Created opened(Fixture("navigation", ".tud"));
    ASSERT_EQ(DR_Opened, opened.result);
    int offset = static_cast<CUserDictionary*>(opened.dictionary)->GetIndexOffset();
    bytes = ReadBytes(noPages);
    bytes.resize(offset);
    WriteBytes(noPages, bytes);
  }
  struct Case {
    std::string path;
    int result;
  } cases[] = {
      {lone, DR_FileMissing},  // no contents file beside it
      {shortIndex, DR_InvalidFormat},
      {noPages, DR_InvalidFormat},
      {cut, DR_InvalidFormat},
      {Fixture("user_root_past", ".tud"), DR_InvalidFormat},
      {Fixture("user_last_leaf_past", ".tud"), DR_InvalidFormat},
      {Fixture("user_contents_empty", ".tud"), DR_InvalidFormat},  // headings without a byte of articles
      {Fixture("navigation", ".tud"), DR_Opened},
  };
  for (const Case& c : cases) {
    // A new handler for each case keeps the counts apart: an invalid format shows exactly one
    // message, while a missing file is reported by the result alone.
    CCapturingHandler messages;
    Created opened(c.path);
    EXPECT_EQ(c.result, opened.result) << c.path;
    // The pointer is set exactly when the result is DR_Opened, so callers may test either.
    EXPECT_EQ(c.result == DR_Opened, opened.dictionary != 0) << c.path;
    EXPECT_EQ(c.result == DR_InvalidFormat ? 1 : 0, messages.Count) << c.path;
    if (opened.dictionary) {
      EXPECT_EQ(1, opened.dictionary->GetOpenCount());
      EXPECT_EQ(1, opened.dictionary->GetKind());
      EXPECT_TRUE(opened.dictionary->IsTUDDictionary());
    }
  }
  EXPECT_EQ("/d/My.zdx", Utf8(GetContentsFileName(L"/d/My.tud")));
}

TEST(UserDictionary, LookupsAsInACompiledDictionary) {
  Created user(Fixture("navigation", ".tud"));
  CDictionary* compiled = 0;
  ASSERT_EQ(DR_Opened, CreateDictionary(Wide(Fixture("navigation")), compiled));
  // Takes ownership before the next ASSERT, which could otherwise return and leak the compiled
  // dictionary.
  std::unique_ptr<CDictionary> owner(compiled);
  ASSERT_EQ(DR_Opened, user.result);
  // The compiled dictionary serves as the reference, so no expected headings are typed here. The
  // words vary case and accents, where a difference in collation between the two formats would
  // show.
  const char* words[] = {"RÉSUMÉ", "resumé", "résumé", "RESUME", "maTé", "MATe", "aardvark", "zzz",
                         "banb",   "bang",   "cas",    "matz",   "apple", "zebra", "mater"};
  for (const char* word : words) {
    std::string best = Utf8(compiled->GetBestMatch(Wide(word)));
    EXPECT_EQ(best, Utf8(user.dictionary->GetBestMatch(Wide(word)))) << word;
    Zent::CArray<Zent::CUnicodeString> a, b;
    EXPECT_EQ(compiled->GetNextBlock(Wide(word), 4, a), user.dictionary->GetNextBlock(Wide(word), 4, b)) << word;
    // Must be an ASSERT: the loop below indexes both arrays by the size of the first.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(Utf8(a[i]), Utf8(b[i])) << word;
    Zent::CUnicodeString t1, t2, h1, h2;
    bool has = compiled->GetArticleText(Wide(best), t1, h1, 0);
    EXPECT_EQ(has, user.dictionary->GetArticleText(Wide(best), t2, h2, 0)) << word;
    EXPECT_EQ(Utf8(t1), Utf8(t2)) << word;
    EXPECT_EQ(Utf8(h1), Utf8(h2)) << word;
  }
  Zent::CUnicodeString text, shown;
  // The limit counts markup too: of the 6 characters, [m1] takes 4 and leaves 2 for the text.
  EXPECT_TRUE(user.dictionary->GetArticleText(L"maté", text, shown, 6));
  EXPECT_EQ("[m1]ma", Utf8(text));
}

TEST(UserDictionary, DamagedPagesAndArticles) {
  struct Case {
    const char* fixture;
    const char* word;     // looked up: its page is damaged
    const char* damaged;  // read: its article is damaged ...
    const char* intact;   // ... and this one still reads
  } cases[] = {
      {"user_own_number", "apply", 0, 0},    // the first page names another page as its own
      {"user_record_size", "apply", 0, 0},   // a leaf record one byte longer than its heading
      {"user_negative_length", 0, "apple", "zebra"},  // the first article's 32-bit length is negative
      {"user_article_none", 0, "apple", "zebra"},     // the first heading's article offset is FFFFFFFF
      {"user_article_past_end", 0, "zebra", "apple"},  // the last article runs one unit past the file
  };
  for (const Case& c : cases) {
    Created opened(Fixture(c.fixture, ".tud"));
    // The damage must not prevent opening; otherwise the checks below would never reach the page
    // or article concerned.
    ASSERT_EQ(DR_Opened, opened.result) << c.fixture;
    if (c.word) {
      Zent::CUnicodeString parameter;
      // Errors are compared by the address of their message name, and the parameter must carry the
      // path of the .tud, even where the damaged bytes belong to an article.
      const Zent::CMessageName* error =
          CheckErrorOf([&] { opened.dictionary->GetBestMatch(Wide(c.word)); }, &parameter);
      EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, error) << c.fixture;
      EXPECT_EQ(Fixture(c.fixture, ".tud"), Utf8(parameter)) << c.fixture;
      continue;
    }
    // Whole, and its first unit only (as a short card reads it).
    for (int limit : {0, 1}) {
      Zent::CUnicodeString text, shown, parameter;
      const Zent::CMessageName* error = CheckErrorOf(
          [&] { opened.dictionary->GetArticleText(Wide(c.damaged), text, shown, limit); }, &parameter);
      EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, error) << c.fixture << " " << limit;
      EXPECT_EQ(Fixture(c.fixture, ".tud"), Utf8(parameter)) << c.fixture;
      EXPECT_EQ("", Utf8(text));
      // Read from the same object after the error: one bad article must not spoil the dictionary
      // for the others.
      EXPECT_TRUE(opened.dictionary->GetArticleText(Wide(c.intact), text, shown, 0)) << c.fixture;
      EXPECT_EQ(std::string("[m1]") + c.intact + " text[/m]", Utf8(text));
    }
  }
}

TEST(UserDictionary, LongArticleAndLimits) {
  std::string folder = TempFolder("user_long");
  std::string tud = CopyPair("navigation", folder);
  // At offset 0: 65535 announces a 32-bit length of 70,000 units.
  std::vector<unsigned char> article = {0xff, 0xff, 0x70, 0x11, 0x01, 0x00};
  for (int i = 0; i < 70000; ++i) {
    article.push_back(static_cast<unsigned char>('a' + i % 26));
    article.push_back(0);
  }
  WriteBytes(folder + "/user.zdx", article);
  CUserDictionary d(Wide(tud));
  ASSERT_EQ(DR_Opened, d.Construct());
  struct Case {
    // Zero and negative limits mean the whole article, and a limit above the length is cut down to
    // it: 80000 gives 70000.
    int limit, length;
  } cases[] = {{0, 70000}, {70000, 70000}, {80000, 70000}, {1, 1}, {69999, 69999}, {-1, 70000}};
  for (const Case& c : cases) {
    Zent::CUnicodeString text;
    ASSERT_TRUE(d.readArticleText(text, 0, c.limit)) << c.limit;
    EXPECT_EQ(c.length, text.GetLength()) << c.limit;
    EXPECT_EQ(L'a', text[0]);
  }
  Zent::CUnicodeString text;
  // An offset outside the contents, on either side, is answered with false and does not raise.
  EXPECT_FALSE(d.readArticleText(text, -2, 0));
  EXPECT_FALSE(d.readArticleText(text, 1 << 30, 0));
}

TEST(UserDictionary, ChangedRevisionIsReadAgain) {
  std::string folder = TempFolder("user_revision");
  std::string tud = CopyPair("navigation", folder);
  CUserDictionary d(Wide(tud));
  ASSERT_EQ(DR_Opened, d.Construct());
  // Looks a word up before closing, so that index data of the old revision has been used and a
  // stale copy would give "bank" again below.
  EXPECT_EQ("bank", Utf8(d.GetBestMatch(L"bank")));
  d.Close();
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(DR_Opened, d.Open());  // unchanged
  d.Close();
  // Overwrites both files under the same names while the dictionary is closed. The next Open has
  // to notice the change, drop what it knew and say so with DR_Reopened; the open count still goes
  // to 1 only.
  CopyPair("user_small", folder);
  EXPECT_EQ(DR_Reopened, d.Open());
  EXPECT_EQ(1, d.GetOpenCount());
  EXPECT_EQ("banana", Utf8(d.GetBestMatch(L"bank")));
  EXPECT_EQ("Small", Utf8(d.GetTitle()));
  d.Close();
  // While closed the size comes from the paths, and a missing file raises.
  std::vector<unsigned char> tudBytes = ReadBytes(tud), zdxBytes = ReadBytes(folder + "/user.zdx");
  EXPECT_EQ(static_cast<int>(tudBytes.size() + zdxBytes.size()), d.GetSizeOnDisk());
  unlink((folder + "/user.zdx").c_str());
  bool raised = false;
  try {
    d.GetSizeOnDisk();
  } catch (Zent::CFileException* error) {
    raised = true;
    delete error;
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(DR_FileMissing, d.Open());
}

TEST(UserDictionary, BusyFilesAskTheUser) {
  struct Case {
    int failures;
    std::vector<int> answers;
    int result;
    size_t questions;
    int windows;  // 3-s windows of attempts
  } cases[] = {
      {-1, {7}, DR_Unreadable, 1, 1},  // "No"
      {-1, {6, 6, 6, 6}, DR_Unreadable, CUserDictionary::MaxQuestions, CUserDictionary::MaxQuestions + 1},
      {1, {6}, DR_Opened, 0, 1},  // the retries inside the window find the files free
  };
  for (const Case& c : cases) {
    CBusyDictionary d(Fixture("navigation", ".tud"), c.failures);
    // Created before Construct, which asks its questions through the handler in force.
    CAnsweringHandler handler(c.answers);
    EXPECT_EQ(c.result, d.Construct());
    EXPECT_EQ(c.questions, handler.Texts.size());
    // Each attempt but the last of a window pauses 100 ms: 3 s hold 31.
    EXPECT_EQ(c.failures < 0 ? c.windows * 30 : c.failures, d.Pauses) << c.failures;
    EXPECT_EQ(c.failures < 0 ? c.windows * 31 : c.failures + 2, d.Attempts) << c.failures;
    for (size_t i = 0; i < handler.Texts.size(); ++i) {
      EXPECT_EQ("MSG_TV_DICTIONARY_IN_CHANGING navigation", handler.Texts[i]);
      // The low four bits of a message box style select its buttons, and 4 is Yes/No.
      EXPECT_EQ(4u, handler.Styles[i] & 0xF);
    }
    EXPECT_FALSE(c.result == DR_Opened && !d.IsOpen());
  }
  // Open does not ask: files that stay busy give 0 after the window.
  CBusyDictionary d(Fixture("navigation", ".tud"), 0);
  ASSERT_EQ(DR_Opened, d.Construct());
  d.Close();
  // Set only after a successful Construct and Close, so the refusals hit the reopening alone.
  d.Failures = -1;
  CAnsweringHandler handler({});
  EXPECT_EQ(DR_Unreadable, d.Open());
  EXPECT_TRUE(handler.Texts.empty());
  EXPECT_FALSE(d.IsOpen());
  // A failed Open must leave the object fit for another try once the files are free.
  d.Failures = 0;
  EXPECT_EQ(DR_Opened, d.Open());
  EXPECT_EQ("bank", Utf8(d.GetBestMatch(L"bank")));
}

TEST(UserDictionary, ReadOnlyAsAnotherUserSeesIt) {
  std::string folder = TempFolder("user_readonly");
  std::string tud = CopyPair("navigation", folder);
  chmod(folder.c_str(), 0777);
  struct Case {
    mode_t mode;
    bool readOnly;
  } cases[] = {{0666, false}, {0444, true}};
  for (const Case& c : cases) {
    chmod(tud.c_str(), c.mode);
    // The contents file stays writable in both cases, so the answer depends on the mode of the
    // .tud alone.
    chmod((folder + "/user.zdx").c_str(), 0666);
    // Permissions bind only an unprivileged user: check in a child.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group has to go first: once the user is no longer root, the process may not change its
      // group. Code 10 marks a failed switch and 11 a wrong answer.
      if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
      CUserDictionary d(Wide(tud));
      // Leaves through _exit so the child does not run the exit handlers or flush the buffers it
      // shares by copy with the parent. The exit status is the only way its verdict gets back.
      _exit(d.IsReadOnly() == c.readOnly ? 0 : 11);
    }
    int status = 0;
    // Waiting here also keeps the next round from changing the mode while the child is still
    // looking at it.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << std::oct << c.mode;
  }
}

TEST(UserDictionary, PageFieldsFromTheFileAreBounded) {
  int root, offset;
  {
    CUserDictionary d(Wide(Fixture("navigation", ".tud")));
    ASSERT_EQ(DR_Opened, d.Construct());
    root = d.GetRootPage();
    offset = d.GetIndexOffset();
  }
  // Pages are 512 bytes with the records starting at byte 12, so an end of 513 is past the page
  // and 11 is inside the header.
  struct Case {
    int at;          // offset within the root page
    unsigned value;  // 16-bit value written there
    const char* what;
  } cases[] = {
      {2, 0, "own number of another page"},
      {10, 513, "records ending past the page"},
      {10, 11, "records ending inside the page header"},
      {10, 13, "records ending inside a record"},
      {12, 0xFFFE, "a child page past the index"},
      {12, 0xFFFF, "a child of no page"},
      {8, 0x4000, "a next page past the index"},
  };
  std::string folder = TempFolder("user_bounds");
  for (const Case& c : cases) {
    // Copies the pair afresh each time, so that only one field is wrong per case.
    std::string tud = CopyPair("navigation", folder);
    std::vector<unsigned char> bytes = ReadBytes(tud);
    // The value is stored low byte first: 513 is 0x0201 and becomes 01 02. The address is the
    // start of the index plus root whole pages plus the field's offset.
    bytes[offset + 512 * root + c.at] = static_cast<unsigned char>(c.value & 0xFF);
    bytes[offset + 512 * root + c.at + 1] = static_cast<unsigned char>(c.value >> 8);
    WriteBytes(tud, bytes);
    CUserDictionary d(Wide(tud));
    ASSERT_EQ(DR_Opened, d.Construct()) << c.what;
    Zent::CUnicodeString parameter;
    EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, CheckErrorOf([&] { d.GetBestMatch(L"bank"); }, &parameter)) << c.what;
    EXPECT_EQ(tud, Utf8(parameter)) << c.what;
    d.Close();
  }
}
