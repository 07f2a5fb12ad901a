// Helpers of the fuzz targets (<Name>_fuzz.cpp, see cmake/Fuzz.cmake). A
// reader answers damage with a check error; anything else that escapes it (an
// internal error from an assertion, a memory or system error) is a finding and
// ends the program, so that libFuzzer keeps the input.
#ifndef ZENTILE_TESTS_FUZZSUPPORT_H
#define ZENTILE_TESTS_FUZZSUPPORT_H

#include <ftw.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "ErrorBoundary.h"
#include "Exception.h"
#include "MessageHandlers.h"
#include "ZentString.h"

namespace ZentFuzz {

[[noreturn]] inline void Finding(const char* what, Zent::CException* error) {
  fprintf(stderr, "fuzz finding: %s: %s\n", what,
          error ? Zent::UnicodeToUtf8(error->GetErrorText()).GetText() : "");
  fflush(stderr);
  abort();
}

// Messages the library shows, a damaged file's report among them, go nowhere
// for the rest of the run; the first line of a target's input function.
inline void QuietMessages() {
  static Zent::CEmptyMessageHandler silent;
  static Zent::CMessageHandlerSwitcher quiet(&silent);
}

// A property the target checks itself: false is a finding.
inline void Expect(bool ok, const char* what) {
  if (!ok) Finding(what, nullptr);
}

// Runs f; a check error is an accepted answer to damaged input (returns false).
template <class F>
bool OnlyCheckErrors(const char* what, F f) {
  bool ran = false;
  Zent::CatchErrorsWith([&] { ran = Zent::CatchErrors<Zent::CCheckException>(f); },
                        [what](Zent::CException& error) { Finding(what, &error); });
  return ran;
}

// A file of this process holding the input, for readers that open a path.
// The same name is reused by every run; name carries the extension that picks
// the reader (e.g. "input.tsd").
// The files go when the program ends normally.
struct CInputFiles {
  std::string folder;
  std::set<std::string> paths;
  std::set<std::string> subfolders;  // removed with whatever is in them
  static int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
  }
  ~CInputFiles() {
    for (const std::string& path : paths) unlink(path.c_str());
    for (const std::string& path : subfolders) nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    if (!folder.empty()) rmdir(folder.c_str());
  }
};

inline CInputFiles& InputFiles() {
  static CInputFiles files;
  if (files.folder.empty()) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
    files.folder = std::string(base) + "/zent-fuzz-" + std::to_string(getpid());
    mkdir(files.folder.c_str(), 0700);
  }
  return files;
}

// The path of name in the process's input folder, removed with it at the end;
// for files a target writes there itself.
inline std::string InputFolderPath(const std::string& name) {
  CInputFiles& files = InputFiles();
  std::string path = files.folder + "/" + name;
  files.paths.insert(path);
  return path;
}

// A folder name in the input folder, made now and removed at the end with
// everything in it: for files whose names the library chooses (e.g. its
// temporary folder, Zent::SetTemporaryFolder), so that they are written in
// memory too and none is left behind.
inline std::string InputSubfolder(const std::string& name) {
  CInputFiles& files = InputFiles();
  std::string path = files.folder + "/" + name;
  mkdir(path.c_str(), 0700);
  files.subfolders.insert(path);
  return path;
}

inline std::string WriteInputFile(const uint8_t* data, size_t size, const std::string& name) {
  std::string path = InputFolderPath(name);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    perror(path.c_str());
    abort();
  }
  if (size && fwrite(data, 1, size, f) != size) abort();
  fclose(f);
  return path;
}

}  // namespace ZentFuzz

#endif
