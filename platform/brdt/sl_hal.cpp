// The module registry behind hw_get_module.
#include "brdt/sl_hal.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace {

// The registry stores the pointers without owning them, so a module must outlive its registration.
struct Registry {
  std::mutex mutex;
  std::map<std::string, const hw_module_t*> modules;
};

Registry& registry() {
  // Never deleted, so static destructors elsewhere can still unregister.
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

extern "C" int hw_get_module(const char* id, const hw_module_t** module) {
  if (!id || !module) return -EINVAL;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto i = r.modules.find(id);
  // On failure the caller's *module is left unchanged.
  if (i == r.modules.end()) return -ENOENT;
  *module = i->second;
  return 0;
}

namespace sl {
namespace hal {

void registerModule(const char* id, const hw_module_t* module) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Registering an id again replaces its module.
  r.modules[id] = module;
}

void unregisterModule(const char* id) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.modules.erase(id);
}

}  // namespace hal
}  // namespace sl
