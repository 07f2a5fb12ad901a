// A fresh folder under /tmp for one test, removed with its contents, and a
// way to run a check as an unprivileged user (the suite runs as root in CI).
#ifndef ZENTILE_TESTS_TEMPFOLDER_H
#define ZENTILE_TESTS_TEMPFOLDER_H

#include <functional>
#include <string>

#include "UnicodeString.h"

namespace ZentTest {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  Zent::CUnicodeString Wide(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string m_path;
};

// Runs check in a forked child that first drops to uid/gid 65534 when it is
// root; true when check returned true there.
bool RunUnprivileged(const std::function<bool()>& check);

// The same, optionally unprivileged, with writes limited to fileSizeLimit
// bytes per file (failing with EFBIG) when it is not negative.
bool RunLimited(const std::function<bool()>& check, bool dropPrivileges, long fileSizeLimit);

// Runs check in a forked child in which folder is a fresh, empty file system
// of the given size (a tmpfs in a mount namespace of the child's own, which
// only root may make): a disk that really fills, with ENOSPC. 1 when check
// returned true, 0 when false, -1 when no such disk could be made here.
int RunOnSmallDisk(const std::string& folder, long bytes, const std::function<bool()>& check);

}  // namespace ZentTest

#endif
