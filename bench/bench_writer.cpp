// The test-data writer over a real dictionary: FreeDict's English-German
// (464k entries) written as a compiled dictionary, sorted by the engine's
// comparison through the sort helper, its articles' copies found by the copy
// helper, beside StarDict's tabfile compiling the same entries. Wall-clock
// time and the peak size of the process.
// Then the same dictionary looked up: 1,000 words through the lookup tool
// beside sdcv over tabfile's output, each in one process, peak sizes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"

extern char** environ;

namespace {

const char* const kIndex = "/usr/share/dictd/freedict-eng-deu.index";
const char* const kDict = "/usr/share/dictd/freedict-eng-deu.dict.dz";
const char* const kTabfile = "/usr/lib/stardict-tools/tabfile";
enum { Lookups = 1000 };

struct Setup {
  std::string root, source, tab, tsd, error;
  std::vector<std::string> words;
};

// Runs argv with standard output and error thrown away; false when it does
// not exit 0. peakKb gets the child's largest resident size.
bool run(const std::vector<std::string>& args, long* peakKb) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) return false;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  *peakKb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const Setup& setup() {
  static Setup s = [] {
    Setup s;
    if (access(kIndex, R_OK) != 0 || access(kDict, R_OK) != 0) {
      s.error = "FreeDict English-German is not installed (dict-freedict-eng-deu)";
      return s;
    }
    if (access(kTabfile, X_OK) != 0) {
      s.error = "tabfile is not installed (stardict-tools)";
      return s;
    }
    s.root = ZentBench::ScratchFolder("bench_writer");
    s.source = s.root + "/eng-deu.txt";
    s.tab = s.root + "/stardict/eng-deu.tab";
    s.tsd = s.root + "/eng-deu.tsd";
    if (system(("mkdir -p '" + s.root + "/stardict'").c_str()) != 0) abort();
    long peak = 0;
    if (!run({"/usr/bin/python3", "-B", ZentBench::SourcePath("bench/freedict_source.py"), kIndex, kDict, s.source,
              s.tab},
             &peak)) {
      s.error = "the FreeDict entries could not be converted";
      return s;
    }
    // Every 464th heading of the source, a thousand words across the alphabet.
    std::ifstream in(s.source);
    std::string line;
    std::vector<std::string> headings;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] != '\t' && line[0] != '#') headings.push_back(line);
    }
    for (size_t i = 0; i < Lookups && !headings.empty(); ++i) {
      s.words.push_back(headings[i * headings.size() / Lookups]);
    }
    return s;
  }();
  return s;
}

std::vector<std::string> writerCommand(const Setup& s) {
  return {"/usr/bin/python3", "-B",    ZentBench::SourcePath("tools/dictwriter"), "tsd", s.source, "-o", s.tsd,
          "--sort-helper",    ZENT_SORTHELPER, "--copy-helper", ZENT_COPYHELPER};
}

// The setup, or nullptr with the benchmark skipped for the reason.
const Setup* ready(benchmark::State& state) {
  const Setup& s = setup();
  if (s.error.empty()) return &s;
  state.SkipWithError(s.error.c_str());
  return nullptr;
}

// Runs the command once per iteration; its peak size is the counter.
void measure(benchmark::State& state, const std::vector<std::string>& args, const char* failed) {
  long peak = 0;
  for (auto _ : state) {
    if (!run(args, &peak)) {
      state.SkipWithError(failed);
      return;
    }
  }
  state.counters["peak_kB"] = static_cast<double>(peak);
}

void BM_WriterFreeDict(benchmark::State& state) {
  const Setup* s = ready(state);
  if (!s) return;
  measure(state, writerCommand(*s), "the writer failed");
}
BENCHMARK(BM_WriterFreeDict)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_TabfileFreeDict(benchmark::State& state) {
  const Setup* s = ready(state);
  if (!s) return;
  measure(state, {kTabfile, s->tab}, "tabfile failed");
}
BENCHMARK(BM_TabfileFreeDict)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Both dictionaries are made once, outside the timing.
bool lookupReady(benchmark::State& state, const Setup& s) {
  static bool made = false;
  static bool ok = false;
  if (!made) {
    made = true;
    long peak = 0;
    ok = (access(s.tsd.c_str(), R_OK) == 0 || run(writerCommand(s), &peak)) &&
         (access((s.root + "/stardict/eng-deu.idx").c_str(), R_OK) == 0 || run({kTabfile, s.tab}, &peak));
  }
  if (!ok) state.SkipWithError("the dictionaries could not be made");
  return ok;
}

void BM_LookupPeak(benchmark::State& state) {
  const Setup* s = ready(state);
  if (!s) return;
  if (!lookupReady(state, *s)) return;
  std::vector<std::string> args = {ZENT_LOOKUP, s->tsd};
  args.insert(args.end(), s->words.begin(), s->words.end());
  measure(state, args, "the lookup tool failed");
}
BENCHMARK(BM_LookupPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SdcvPeak(benchmark::State& state) {
  const Setup* s = ready(state);
  if (!s) return;
  if (!lookupReady(state, *s)) return;
  if (access("/usr/bin/sdcv", X_OK) != 0) {
    state.SkipWithError("sdcv is not installed");
    return;
  }
  std::vector<std::string> args = {"/usr/bin/sdcv", "-n", "-x", "--data-dir", s->root + "/stardict"};
  args.insert(args.end(), s->words.begin(), s->words.end());
  setenv("HOME", s->root.c_str(), 1);
  measure(state, args, "sdcv failed");
}
BENCHMARK(BM_SdcvPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
