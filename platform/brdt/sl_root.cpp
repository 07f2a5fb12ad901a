/*
 * Places absolute paths under a root folder taken from setRoot() or, failing that, from the ROOT
 * environment variable.
 */
#include "brdt/sl_root.h"

#include <cstdlib>
#include <mutex>

namespace sl {
namespace {
std::mutex g_mutex;
std::string g_override;
bool g_overridden = false;
}  // namespace

std::string root() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_overridden) return g_override;
  }
  const char* env = std::getenv("ROOT");
  return env ? std::string(env) : std::string();
}

void setRoot(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = folder;
  g_overridden = !folder.empty();
}

// With root "/tmp/r/", "/dev/x" becomes "/tmp/r/dev/x". Relative paths are returned unchanged.
std::string path(const char* absolute) {
  if (!absolute) return std::string();
  if (absolute[0] != '/') return absolute;
  std::string r = root();
  while (!r.empty() && r.back() == '/') r.pop_back();
  return r + absolute;
}

}  // namespace sl
