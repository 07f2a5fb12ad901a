// The registry of temporary files and the library's temporary folder.
// 64-bit inodes also on 32-bit builds: readdir and lstat fail without them.
#define _FILE_OFFSET_BITS 64
#include "TempFile.h"

#include <dirent.h>
#include <errno.h>
#include <ftw.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Array.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileApi.h"
#include "File.h"
#include "FileSystem.h"
#include "Library.h"
#include "MemoryManager.h"
#include "MessageNames.h"
#include "Singletons.h"
#include "ZentString.h"

namespace Zent {

namespace {

struct CTempRegistry {
  CUnicodeString folder;
  CArray<CUnicodeString>* names;  // null once terminated, made again on demand
  // The private folder in use and the temporary folder it was made in; every
  // private folder made, to remove at shutdown.
  CUnicodeString privateFolder;
  CUnicodeString privateParent;
  CArray<CUnicodeString>* privateFolders;
  CTempRegistry() : folder(MakeAbsolutePath(L"/tmp")), names(0), privateFolders(0) {}
  CArray<CUnicodeString>& list() {
    if (!names) {
      CMemoryManagerSwitcher toProcessHeap(0);
      names = new CArray<CUnicodeString>();
    }
    return *names;
  }
  CArray<CUnicodeString>& madeFolders() {
    if (!privateFolders) {
      CMemoryManagerSwitcher toProcessHeap(0);
      privateFolders = new CArray<CUnicodeString>();
    }
    return *privateFolders;
  }
};

CTempRegistry& tempRegistry() {
  static CTempRegistry* registry = CreateSingleton<CTempRegistry>();
  return *registry;
}

bool keepTemporaryFiles() { return (GetDebugFlags() & 0x01) != 0; }

int findRegistered(const CUnicodeString& name) {
  CArray<CUnicodeString>& names = tempRegistry().list();
  for (int i = 0; i < names.GetSize(); ++i)
    if (IsSamePath(names[i], name)) return i;
  return -1;
}

void registerName(const CUnicodeString& name) {
  CMemoryManagerSwitcher toProcessHeap(0);
  tempRegistry().list().Add(name);
}

// Under the lock: deletes and unregisters; a failing deletion keeps the name.
void deleteRegistered(int index) {
  CArray<CUnicodeString>& names = tempRegistry().list();
  if (!keepTemporaryFiles() && !CatchErrors([&] { RemoveFile(names[index]); })) return;
  names.DeleteAt(index);
}

// Removes the private folders that are still empty when the process ends
// or the library is unloaded, also where the library is never shut down.
// Keeps its own copies of the paths: the registry may be gone by then.
struct CPrivateFolderSweeper {
  std::vector<std::string> folders;
  ~CPrivateFolderSweeper() {
    for (const std::string& folder : folders) rmdir(folder.c_str());
  }
};

CPrivateFolderSweeper& folderSweeper() {
  static CPrivateFolderSweeper sweeper;
  return sweeper;
}

// A directory itself (not a link to one), ours, that no one else may enter.
bool isPrivateFolder(const CUnicodeString& path) {
  struct stat st;
  return lstat(UnicodeToUtf8(path).GetText(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

// Leftovers. Every name this library makes for a working file carries the
// number of the process that made it; a process that is killed leaves its
// files behind, and nothing else would ever remove them, since every name
// is new. Before a process makes its first name in a folder it removes the
// files of that naming whose process no longer runs, and those of its own
// number, which an earlier process of that number left (this one has made
// none there yet).

const char kNameMark = '~';

// "<letters><mark><pid><mark><6 characters>": the process number, or 0.
int processOfFileName(const char* name) {
  const char* p = name;
  while (*p && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) ++p;
  if (p == name || *p != kNameMark) return 0;
  long pid = 0;
  const char* digits = ++p;
  while (*p >= '0' && *p <= '9' && pid < INT_MAX / 10) pid = pid * 10 + (*p++ - '0');
  if (p == digits || *p != kNameMark || std::strlen(p + 1) != 6) return 0;
  return static_cast<int>(pid);
}

// "zent-<pid>-<6 characters>", the private folders.
int processOfFolderName(const char* name) {
  if (std::strncmp(name, "zent-", 5) != 0) return 0;
  const char* p = name + 5;
  long pid = 0;
  const char* digits = p;
  while (*p >= '0' && *p <= '9' && pid < INT_MAX / 10) pid = pid * 10 + (*p++ - '0');
  if (p == digits || *p != '-' || std::strlen(p + 1) != 6) return 0;
  return static_cast<int>(pid);
}

bool leftBehindBy(int pid) { return pid > 0 && (pid == getpid() || !IsProcessRunning(pid)); }

int removeTreeEntry(const char* path, const struct stat*, int flag, struct FTW*) {
  if (flag == FTW_DP) rmdir(path);
  else unlink(path);
  return 0;
}

// Calls f(name, path) for the entries of a folder.
template <class F>
void forEachEntry(const std::string& folder, F f) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) names.push_back(entry->d_name);
  closedir(dir);
  for (const std::string& name : names) f(name, folder + "/" + name);
}

// Once per folder and process, before this process makes a name there.
void removeLeftoverFiles(const CUnicodeString& folder) {
  static std::mutex lock;
  static std::set<std::string>* swept = new std::set<std::string>;  // outlives every static user
  char real[PATH_MAX];
  std::string path = UnicodeToUtf8(folder).GetText();
  if (path.empty()) path = ".";
  if (!realpath(path.c_str(), real)) return;
  std::lock_guard<std::mutex> guard(lock);
  if (!swept->insert(real).second) return;
  forEachEntry(real, [](const std::string& name, const std::string& file) {
    struct stat st;
    if (!leftBehindBy(processOfFileName(name.c_str()))) return;
    // Only a file of ours, never what a link points to.
    if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlink(file.c_str());
  });
}

// Under the lock, when this process makes its first private folder in a
// temporary folder: the private folders of processes that are gone, with the
// working copies in them.
void removeLeftoverFolders(const CUnicodeString& parent) {
  CTempRegistry& registry = tempRegistry();
  std::string folder = UnicodeToUtf8(parent).GetText();
  forEachEntry(folder, [&](const std::string& name, const std::string& path) {
    if (!leftBehindBy(processOfFolderName(name.c_str()))) return;
    CUnicodeString wide = Utf8ToUnicode(path.c_str());
    for (int i = 0; i < registry.madeFolders().GetSize(); ++i)
      if (IsSamePath(registry.madeFolders()[i], wide)) return;
    // A folder of ours that no one else may enter: nothing in it can be
    // swapped for a link to something else while it goes.
    if (isPrivateFolder(wide)) nftw(path.c_str(), removeTreeEntry, 8, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
  });
}

// Under the lock. A shared temporary folder lets another user plant a file
// or a link at a name we chose; inside this folder no one else can.
CUnicodeString privateFolder() {
  CTempRegistry& registry = tempRegistry();
  if (!registry.privateFolder.IsEmpty() && IsSamePath(registry.privateParent, registry.folder) &&
      isPrivateFolder(registry.privateFolder)) {
    return registry.privateFolder;
  }
  static std::set<std::string>* cleaned = new std::set<std::string>;
  if (cleaned->insert(UnicodeToUtf8(registry.folder).GetText()).second) removeLeftoverFolders(registry.folder);
  char name[40];
  std::snprintf(name, sizeof name, "zent-%d-XXXXXX", static_cast<int>(getpid()));
  CString pattern = UnicodeToUtf8(MakePath(registry.folder, Utf8ToUnicode(name)));
  std::vector<char> buffer(pattern.GetText(), pattern.GetText() + pattern.GetLength() + 1);
  if (!mkdtemp(buffer.data())) RaiseCheckError(ERR_CREATE_TEMP_FILE, registry.folder);  // mode 0700
  folderSweeper().folders.push_back(buffer.data());
  CMemoryManagerSwitcher toProcessHeap(0);
  registry.privateFolder = MakeAbsolutePath(Utf8ToUnicode(buffer.data()));
  registry.privateParent = registry.folder;
  registry.madeFolders().Add(registry.privateFolder);
  return registry.privateFolder;
}

}  // namespace

CUnicodeString GetPrivateTemporaryFolder() {
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  return privateFolder();
}

CUnicodeString GetTemporaryFolder() {
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  return tempRegistry().folder;
}

void SetTemporaryFolder(const CUnicodeString& folder) {
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  CMemoryManagerSwitcher toProcessHeap(0);
  tempRegistry().folder = folder;
}

CUnicodeString CreateTempFileName(const CUnicodeString& folder, const CUnicodeString& prefix) {
  CArray<wchar_t> buffer;
  buffer.SetSize(4096);
  buffer[0] = 0;
  removeLeftoverFiles(folder);
  // The process's number in the name tells whose file it is once the
  // process is gone.
  CUnicodeString start = prefix.IsEmpty() ? CUnicodeString(L"tmp") : prefix;
  wchar_t number[24];
  std::swprintf(number, 24, L"%c%d%c", kNameMark, static_cast<int>(getpid()), kNameMark);
  start += number;
  if (GetTempFileNameW(folder, start.GetText(), 0, buffer.GetData()) == 0)
    RaiseCheckError(ERR_CREATE_TEMP_FILE, folder);
  return MakeAbsolutePath(buffer.GetData());
}

CTempFile::CTempFile(const CUnicodeString& folder, const CUnicodeString& prefix)
    : m_name(CreateTempName(folder, prefix)) {}

CTempFile::~CTempFile() {
  CatchErrors([this] { Delete(); });  // never out of a destructor
}

CUnicodeString CTempFile::CreateTempName(const CUnicodeString& folder, const CUnicodeString& prefix) {
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  CUnicodeString name = CreateTempFileName(folder, prefix);
  registerName(name);
  return name;
}

CUnicodeString CTempFile::CreateTempName(const CUnicodeString& prefix) {
  return CreateTempName(GetPrivateTemporaryFolder(), prefix);
}

CUnicodeString CTempFile::CreateOpen(CFile& file, const CUnicodeString& prefix) {
  ZENT_ASSERT(!file.IsOpen());
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  // Made with O_CREAT | O_EXCL and mode 0600: never an existing file or link.
  CUnicodeString name = CreateTempFileName(privateFolder(), prefix);
  registerName(name);
  try {
    file.Open(name, CFile::OF_ReadWrite);  // inside the private folder the name is still ours
  } catch (CException*) {
    deleteRegistered(findRegistered(name));
    throw;
  }
  return name;
}

const CUnicodeString& CTempFile::Name() const {
  ZENT_ASSERT_AT(!m_name.IsEmpty(), "Name", "Zentile/Src/TempFile", 268);
  return m_name;
}

void CTempFile::Delete(const CUnicodeString& name) {
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  int index = findRegistered(name);
  ZENT_ASSERT_AT(index >= 0, "Delete", "Zentile/Src/TempFile", 120);
  deleteRegistered(index);
}

void CTempFile::Delete() {
  if (m_name.IsEmpty()) return;
  CUnicodeString name = m_name;
  m_name.Empty();
  Delete(name);
}

void CTempFile::MakePermanent(const CUnicodeString& temporaryName, const CUnicodeString& finalName) {
  CUnicodeString temporary = MakeAbsolutePath(temporaryName);
  CUnicodeString final = MakeAbsolutePath(finalName);
  ZENT_ASSERT_AT(temporary == temporaryName, "MakePermanent", "Zentile/Src/TempFile", 137);
  CUnicodeString fresh;
  {
    CCriticalSectionLock lock(GetTemporaryFilesLock());
    int index = findRegistered(temporary);
    ZENT_ASSERT_AT(index >= 0, "MakePermanent", "Zentile/Src/TempFile", 141);
    if (IsSamePath(temporary, final)) {
      tempRegistry().list().DeleteAt(index);
      return;
    }
    if (IsSamePath(GetContainingFolder(temporary), GetContainingFolder(final))) {
      MoveFileTo(final, temporary);
      tempRegistry().list().DeleteAt(findRegistered(temporary));
      return;
    }
    if (GetFileAttributes(final) != INVALID_FILE_ATTRIBUTES) RemoveFile(final);
    fresh = CreateTempFileName(GetContainingFolder(final));
    if (!MoveFileTo(fresh, temporary)) {
      // Not reached for two distinct paths; the security queries always fail here.
      CUnicodeString security;
      if (GetFileSecurityData(temporary, security)) SetFileSecurityData(fresh, security);
      CopyFileTo(final, fresh);
      RemoveFile(fresh);
      tempRegistry().list().DeleteAt(findRegistered(temporary));
      return;
    }
    tempRegistry().list().DeleteAt(findRegistered(temporary));
  }
  RenameFile(fresh, final);
}

void CTempFile::MakePermanent(const CUnicodeString& finalName) {
  CUnicodeString name = Name();
  MakePermanent(name, finalName);
  m_name.Empty();
}

bool CTempFile::IsRegistered(const CUnicodeString& name) {
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  return findRegistered(MakeAbsolutePath(name)) >= 0;
}

int CTempFile::GetRegisteredCount() {
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  return tempRegistry().list().GetSize();
}

bool IsProcessRunning(int pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

bool IsLibraryTemporaryFile(const CUnicodeString& name) {
  if (name.IsEmpty()) return false;
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  CUnicodeString path = MakeAbsolutePath(name);
  if (findRegistered(path) >= 0) return true;
  CArray<CUnicodeString>& folders = tempRegistry().madeFolders();
  for (int i = 0; i < folders.GetSize(); ++i) {
    const CUnicodeString& folder = folders[i];
    if (path.GetLength() > folder.GetLength() && path[folder.GetLength()] == L'/' &&
        IsSamePath(path.Mid(0, folder.GetLength()), folder))
      return true;
  }
  return false;
}

void DeleteAllTempFiles() {
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  CArray<CUnicodeString>& names = tempRegistry().list();
  if (keepTemporaryFiles()) {
    names.RemoveAll();
    return;
  }
  for (int i = names.GetSize() - 1; i >= 0; --i) deleteRegistered(i);
}

void TerminateTempFiles() {
  CCriticalSectionLock lock(GetTemporaryFilesLock());
  DeleteAllTempFiles();
  CTempRegistry& registry = tempRegistry();
  CMemoryManagerSwitcher toProcessHeap(0);
  delete registry.names;
  registry.names = 0;
  if (registry.privateFolders) {
    // Only empty folders go: a file kept for debugging keeps its folder.
    for (int i = 0; i < registry.privateFolders->GetSize(); ++i)
      rmdir(UnicodeToUtf8((*registry.privateFolders)[i]).GetText());
    delete registry.privateFolders;
    registry.privateFolders = 0;
  }
  registry.privateFolder.Empty();
}

}  // namespace Zent
