// Library load: the time dlopen of the engine library takes (its static
// tables built) and the resident memory it adds, beside ICU's common library
// loaded with a first converter opened, in the same run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Resident set size in kB from /proc/self/statm.
long residentKb() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The engine library: TAVIMO_ENGINE_LIBRARY, else the path the build's
// deliverables manifest (next to the bench folder) names.
std::string engineLibraryPath() {
  if (const char* env = std::getenv("TAVIMO_ENGINE_LIBRARY")) return env;
  char exe[4096] = {};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return "libTavimoEngineDyn.so";
  std::string dir(exe, static_cast<size_t>(n));
  for (int up = 0; up < 3; ++up) {
    dir = dir.substr(0, dir.rfind('/'));
    FILE* f = std::fopen((dir + "/deliverables.txt").c_str(), "r");
    if (!f) continue;
    char name[256], path[4096];
    std::string found;
    while (std::fscanf(f, "%255s %4095s", name, path) == 2)
      if (std::strcmp(name, "TavimoEngineDyn") == 0) found = path;
    std::fclose(f);
    if (!found.empty() && found != "-") return found;
  }
  return "libTavimoEngineDyn.so";
}

void BM_EngineLibraryLoad(benchmark::State& state) {
  std::string path = engineLibraryPath();
  long added = 0;
  for (auto _ : state) {
    long before = residentKb();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      state.SkipWithError(dlerror());
      return;
    }
    added = residentKb() - before;
    state.PauseTiming();
    dlclose(handle);
    state.ResumeTiming();
  }
  state.counters["resident_kB"] = static_cast<double>(added);
}
BENCHMARK(BM_EngineLibraryLoad)->Unit(benchmark::kMicrosecond)->Iterations(20);

typedef void* (*UcnvOpen)(const char*, int*);
typedef void (*UcnvClose)(void*);

// ICU's symbols carry its version as a suffix.
void* icuSymbol(void* handle, const char* name, int version) {
  std::string versioned = std::string(name) + "_" + std::to_string(version);
  void* symbol = dlsym(handle, versioned.c_str());
  return symbol ? symbol : dlsym(handle, name);
}

void BM_IcuLoadAndFirstConverter(benchmark::State& state) {
  long added = 0;
  for (auto _ : state) {
    long before = residentKb();
    void* handle = 0;
    int version = 0;
    for (int v = 80; v >= 50 && !handle; --v) {
      handle = dlopen(("libicuuc.so." + std::to_string(v)).c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle) version = v;
    }
    if (!handle) {
      state.SkipWithError("libicuuc not found");
      return;
    }
    UcnvOpen open = reinterpret_cast<UcnvOpen>(icuSymbol(handle, "ucnv_open", version));
    UcnvClose close = reinterpret_cast<UcnvClose>(icuSymbol(handle, "ucnv_close", version));
    int error = 0;
    void* converter = open ? open("windows-1251", &error) : 0;
    added = residentKb() - before;
    state.PauseTiming();
    if (converter && close) close(converter);
    dlclose(handle);
    state.ResumeTiming();
  }
  state.counters["resident_kB"] = static_cast<double>(added);
}
BENCHMARK(BM_IcuLoadAndFirstConverter)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
