// Makes TryRemoveFile fail for chosen paths while it lives (the suite runs
// as root, where file permissions cannot make a removal fail).
#ifndef ZENTILE_TESTS_REFUSEDREMOVALS_H
#define ZENTILE_TESTS_REFUSEDREMOVALS_H

#include <set>
#include <string>

#include "UnicodeString.h"

namespace ZentTest {

class RefusedRemovals {
 public:
  // Refuses nothing until Refuse or RefuseAll.
  RefusedRemovals();
  ~RefusedRemovals();
  void Refuse(const std::wstring& path) { m_paths.insert(path); }
  void Allow(const std::wstring& path) { m_paths.erase(path); }
  void RefuseAll(bool all) { m_all = all; }
  // How many removals were refused so far.
  int RefusedCount() const { return m_refused; }

 private:
  static bool refuses(const Zent::CUnicodeString& path);
  std::set<std::wstring> m_paths;
  bool m_all;
  int m_refused;
};

}  // namespace ZentTest

#endif
