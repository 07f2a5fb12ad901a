#include "TempFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "AssertionProbe.h"
#include "File.h"
#include "FileSystem.h"
#include "ZentString.h"
#include "TempFolder.h"
#include "Throws.h"

using Zent::CTempFile;
using Zent::CUnicodeString;
using ZentTest::TempFolder;

TEST(TempFile, NamesAreUniqueAbsoluteAndRegistered) {
  TempFolder dir;
  CUnicodeString folder = Zent::Utf8ToUnicode(dir.Path().c_str());
  CUnicodeString a = CTempFile::CreateTempName(folder, L"pre");
  CUnicodeString b = CTempFile::CreateTempName(folder, L"pre");
  CUnicodeString c = CTempFile::CreateTempName(folder, L"");
  EXPECT_NE(std::wstring(a), std::wstring(b));
  EXPECT_EQ(std::wstring(Zent::MakeAbsolutePath(a)), std::wstring(a));
  EXPECT_EQ(std::wstring(a).find(std::wstring(folder) + L"/pre"), 0u);
  EXPECT_EQ(std::wstring(c).find(std::wstring(folder) + L"/tmp"), 0u);
  EXPECT_EQ(std::wstring(a).find(L"//"), std::wstring::npos);
  CUnicodeString slash = CTempFile::CreateTempName(folder + L"/", L"pre");
  EXPECT_EQ(std::wstring(slash).find(std::wstring(folder) + L"/pre"), 0u);
  CTempFile::Delete(slash);
  EXPECT_TRUE(Zent::FileExists(a));
  EXPECT_TRUE(CTempFile::IsRegistered(a));
  CTempFile::Delete(a);
  EXPECT_FALSE(Zent::FileExists(a));
  EXPECT_FALSE(CTempFile::IsRegistered(a));
  EXPECT_ASSERTION(CTempFile::Delete(a));
  CTempFile::Delete(b);
  CTempFile::Delete(c);

  EXPECT_ZENT_THROW(Zent::CreateTempFileName(folder + L"/missing", L"x"), Zent::CCheckException*);
  CTempFile none;
  none.Delete();  // holds nothing: nothing happens
  EXPECT_ASSERTION(none.Name());
  CUnicodeString held;
  {
    CTempFile owner(folder, L"own");
    held = owner.Name();
    EXPECT_TRUE(Zent::FileExists(held));
  }
  EXPECT_FALSE(Zent::FileExists(held));
  EXPECT_FALSE(CTempFile::IsRegistered(held));
}

TEST(TempFile, MakePermanent) {
  TempFolder dir;
  TempFolder other;
  CUnicodeString folder = Zent::Utf8ToUnicode(dir.Path().c_str());
  CUnicodeString otherFolder = Zent::Utf8ToUnicode(other.Path().c_str());
  struct {
    const char* name;
    CUnicodeString finalFolder;
    bool existing;
  } cases[] = {
      {"same-folder", folder, false}, {"same-folder-existing", folder, true},
      {"other-folder", otherFolder, false}, {"other-folder-existing", otherFolder, true},
  };
  for (const auto& c : cases) {
    CTempFile temp(folder, L"mp");
    std::string tempPath = Zent::UnicodeToUtf8(temp.Name()).GetText();
    {
      FILE* f = fopen(tempPath.c_str(), "wb");
      fputs("data", f);
      fclose(f);
    }
    CUnicodeString final = c.finalFolder + L"/" + Zent::Utf8ToUnicode(c.name);
    std::string finalPath = Zent::UnicodeToUtf8(final).GetText();
    if (c.existing) {
      FILE* f = fopen(finalPath.c_str(), "wb");
      fputs("old contents", f);
      fclose(f);
    }
    CUnicodeString name = temp.Name();
    temp.MakePermanent(final);
    EXPECT_FALSE(temp.HasName()) << c.name;
    EXPECT_FALSE(CTempFile::IsRegistered(name)) << c.name;
    EXPECT_FALSE(Zent::FileExists(name)) << c.name;
    std::string data;
    FILE* f = fopen(finalPath.c_str(), "rb");
    ASSERT_NE(f, nullptr) << c.name;
    char buffer[64];
    size_t n = fread(buffer, 1, sizeof buffer, f);
    fclose(f);
    EXPECT_EQ(std::string(buffer, n), "data") << c.name;
  }
  // The final folder holds only the final files: the fresh copy was renamed.
  Zent::CArray<CUnicodeString> names;
  Zent::GetFileNames(otherFolder, names, L"*");
  EXPECT_EQ(names.GetSize(), 2);

  CUnicodeString stay = CTempFile::CreateTempName(folder, L"stay");
  CTempFile::MakePermanent(stay, stay);
  EXPECT_TRUE(Zent::FileExists(stay));
  EXPECT_FALSE(CTempFile::IsRegistered(stay));
  EXPECT_ASSERTION(CTempFile::MakePermanent(stay, folder + L"/x"));
  EXPECT_ASSERTION(CTempFile::MakePermanent(L"relative", folder + L"/x"));
}

TEST(TempFile, TerminateDeletesEveryRegisteredFile) {
  TempFolder dir;
  CUnicodeString folder = Zent::Utf8ToUnicode(dir.Path().c_str());
  Zent::SetTemporaryFolder(folder);
  int before = CTempFile::GetRegisteredCount();
  CUnicodeString names[3];
  for (CUnicodeString& n : names) n = CTempFile::CreateTempName(L"t");
  EXPECT_EQ(CTempFile::GetRegisteredCount(), before + 3);
  // A file whose deletion fails stays registered.
  ASSERT_EQ(unlink(Zent::UnicodeToUtf8(names[1]).GetText()), 0);
  Zent::DeleteAllTempFiles();
  EXPECT_FALSE(Zent::FileExists(names[0]));
  EXPECT_FALSE(Zent::FileExists(names[2]));
  EXPECT_FALSE(CTempFile::IsRegistered(names[0]));
  EXPECT_TRUE(CTempFile::IsRegistered(names[1]));
  Zent::TerminateTempFiles();
  EXPECT_EQ(CTempFile::GetRegisteredCount(), 0);
  // The registry works again after the shutdown.
  CUnicodeString again = CTempFile::CreateTempName(L"again");
  EXPECT_TRUE(CTempFile::IsRegistered(again));
  Zent::DeleteAllTempFiles();
  EXPECT_FALSE(Zent::FileExists(again));
  Zent::SetTemporaryFolder(L"/tmp");
}

// The library's own temporary files live in a folder only this user can
// enter, made again when it is gone or was swapped for a link; they are
// created exclusively and handed back open.
TEST(TempFile, PrivateFolderAndOpenFiles) {
  TempFolder dir;
  TempFolder elsewhere;
  CUnicodeString folder = Zent::Utf8ToUnicode(dir.Path().c_str());
  const CUnicodeString before = Zent::GetTemporaryFolder();
  Zent::SetTemporaryFolder(folder);
  auto parentOf = [](const CUnicodeString& path) {
    std::wstring p(path);
    return p.substr(0, p.rfind(L'/'));
  };
  auto modeOf = [](const CUnicodeString& path) {
    struct stat st;
    EXPECT_EQ(lstat(Zent::UnicodeToUtf8(path).GetText(), &st), 0);
    return st.st_mode;
  };
  CUnicodeString privateFolder = Zent::GetPrivateTemporaryFolder();
  EXPECT_EQ(parentOf(privateFolder), std::wstring(folder));
  EXPECT_TRUE(S_ISDIR(modeOf(privateFolder)));
  EXPECT_EQ(modeOf(privateFolder) & 0777, 0700u);
  EXPECT_EQ(std::wstring(Zent::GetPrivateTemporaryFolder()), std::wstring(privateFolder));

  Zent::CFile file;
  CUnicodeString name = CTempFile::CreateOpen(file, L"zone");
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(CTempFile::IsRegistered(name));
  EXPECT_EQ(parentOf(name), std::wstring(privateFolder));
  EXPECT_EQ(modeOf(name) & 0777, 0600u);
  file.Write("abc", 3);
  file.Seek(0, 0);
  char back[3];
  EXPECT_EQ(file.Read(back, 3), 3);
  EXPECT_EQ(std::string(back, 3), "abc");
  file.Close();
  EXPECT_EQ(parentOf(CTempFile::CreateTempName(L"n")), std::wstring(privateFolder));
  Zent::DeleteAllTempFiles();

  // The folder swapped for a link to another user's place: a new one is made
  // and nothing is written through the link.
  std::string privatePath = Zent::UnicodeToUtf8(privateFolder).GetText();
  ASSERT_EQ(rmdir(privatePath.c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), privatePath.c_str()), 0);
  Zent::CFile second;
  CUnicodeString secondName = CTempFile::CreateOpen(second, L"zone");
  EXPECT_NE(parentOf(secondName), std::wstring(privateFolder));
  EXPECT_EQ(system(("test -z \"$(ls -A " + elsewhere.Path() + ")\"").c_str()), 0);
  second.Close();
  unlink(privatePath.c_str());

  // A folder open to others is not private either.
  CUnicodeString third = Zent::GetPrivateTemporaryFolder();
  ASSERT_EQ(chmod(Zent::UnicodeToUtf8(third).GetText(), 0777), 0);
  EXPECT_NE(std::wstring(Zent::GetPrivateTemporaryFolder()), std::wstring(third));

  // Shutdown removes the empty private folders.
  Zent::TerminateTempFiles();
  EXPECT_FALSE(Zent::DirectoryExists(third));
  Zent::SetTemporaryFolder(before);
}

// A process that ends without shutting the library down leaves no empty
// private folder behind.
TEST(TempFile, PrivateFolderGoesWithTheProcess) {
  TempFolder dir;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Zent::SetTemporaryFolder(Zent::Utf8ToUnicode(dir.Path().c_str()));
    std::string made = Zent::UnicodeToUtf8(Zent::GetPrivateTemporaryFolder()).GetText();
    ssize_t written = write(fds[1], made.c_str(), made.size());
    std::exit(written == static_cast<ssize_t>(made.size()) ? 0 : 1);
  }
  close(fds[1]);
  char buffer[512];
  ssize_t n = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  struct stat st;
  EXPECT_NE(lstat(std::string(buffer, static_cast<size_t>(n)).c_str(), &st), 0) << "left behind";
}

namespace {

// The number of a process that has ended.
int endedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, 0, 0);
  return static_cast<int>(child);
}

std::string numbered(const char* pattern, int pid) {
  char name[96];
  std::snprintf(name, sizeof name, pattern, pid);
  return name;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

// What killed processes left: removed before this one makes its first name in
// the folder, when the name says so and the process is gone; everything else
// stays.
TEST(TempFile, LeftoversOfEndedProcessesGoBeforeTheFirstNewName) {
  TempFolder dir;
  const int ended = endedProcess(), running = static_cast<int>(getppid()), own = static_cast<int>(getpid());
  struct {
    std::string name;
    bool removed;
  } files[] = {
      {numbered("zmc~%d~aB3xYz", ended), true},
      {numbered("tmp~%d~000000", ended), true},
      {numbered("zmx~%d~qwerty", own), true},  // an earlier process with this number
      {numbered("zmc~%d~aB3xYz", running), false},
      {numbered("zmc~%d~short", ended), false},
      {numbered("zmc-%d-aB3xYz", ended), false},
      {numbered("English.zme~%d~aB3xYz", ended), false},
      {"notes.txt", false},
  };
  for (const auto& f : files) dir.Write(f.name, "x");
  // Neither a link nor a folder of that naming is a file left behind.
  const std::string link = numbered("tmp~%d~link00", ended), folder = numbered("tmp~%d~dir000", ended);
  ASSERT_EQ(0, symlink(dir.File("notes.txt").c_str(), dir.File(link).c_str()));
  ASSERT_EQ(0, mkdir(dir.File(folder).c_str(), 0700));
  // A process killed after it made a name here.
  pid_t child = fork();
  if (child == 0) {
    Zent::CreateTempFileName(dir.Wide(""), L"zmc");
    raise(SIGKILL);
  }
  waitpid(child, 0, 0);
  const std::string killed = numbered("zmc~%d~", static_cast<int>(child));
  ASSERT_EQ(0, system(("ls " + dir.Path() + " | grep -q '^" + killed + "'").c_str())) << "the child made no name";

  CUnicodeString made = Zent::CreateTempFileName(dir.Wide(""), L"zmc");
  const std::string name = Zent::UnicodeToUtf8(made).GetText();
  EXPECT_EQ(name.find(dir.Path() + "/" + numbered("zmc~%d~", own)), 0u) << name;
  EXPECT_EQ(name.size(), dir.Path().size() + 1 + numbered("zmc~%d~", own).size() + 6) << name;
  for (const auto& f : files) EXPECT_EQ(!f.removed, exists(dir.File(f.name))) << f.name;
  EXPECT_TRUE(exists(dir.File(link)));
  EXPECT_TRUE(exists(dir.File(folder)));
  EXPECT_NE(0, system(("ls " + dir.Path() + " | grep -q '^" + killed + "'").c_str())) << "the killed child's name stays";
  // Only once per folder: a file made later under an ended number is not
  // looked at again while this process runs.
  dir.Write(numbered("zmc~%d~later0", ended), "x");
  Zent::RemoveFile(made);
  Zent::RemoveFile(Zent::CreateTempFileName(dir.Wide(""), L"zmc"));
  EXPECT_TRUE(exists(dir.File(numbered("zmc~%d~later0", ended))));
}

// The private folders of ended processes go, with the working copies in them,
// when this process makes its first private folder in that temporary folder.
TEST(TempFile, PrivateFoldersOfEndedProcessesGo) {
  TempFolder dir;
  const CUnicodeString before = Zent::GetTemporaryFolder();
  const int ended = endedProcess(), running = static_cast<int>(getppid());
  struct {
    std::string name;
    mode_t mode;
    bool removed;
  } folders[] = {
      {numbered("zent-%d-Ab12Cd", ended), 0700, true},
      {numbered("zent-%d-Ab12Cd", running), 0700, false},
      {numbered("zent-%d-Ab12Ce", ended), 0755, false},  // not private: not one we made
      {"zent-Ab12Cd", 0700, false},                      // no number to tell whose it is
      {"zent-fuzz-12", 0700, false},
  };
  for (const auto& f : folders) {
    ASSERT_EQ(0, mkdir(dir.File(f.name).c_str(), f.mode));
    chmod(dir.File(f.name).c_str(), f.mode);
    ASSERT_EQ(0, mkdir(dir.File(f.name + "/inner").c_str(), 0700));
    dir.Write(f.name + "/inner/copy", "words");
  }
  Zent::SetTemporaryFolder(dir.Wide(""));
  const std::string made = Zent::UnicodeToUtf8(Zent::GetPrivateTemporaryFolder()).GetText();
  Zent::SetTemporaryFolder(before);
  EXPECT_EQ(made.find(dir.Path() + "/" + numbered("zent-%d-", static_cast<int>(getpid()))), 0u) << made;
  for (const auto& f : folders) EXPECT_EQ(!f.removed, exists(dir.File(f.name))) << f.name;
  rmdir(made.c_str());
}
