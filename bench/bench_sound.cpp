// Pronunciations: opening archives of 1,000 to 200,000 index entries beside
// a Python struct parse of the same index, and words of a 10-hour archive
// (first, middle, last) turned into WAV files by the sound engine beside
// Tremor alone on the same samples of the same stream (the floor of this
// path), sox's trim of that segment and oggdec over a short stream. The
// archives are written by tools/soundwriter from the theme sounds on the
// first run (the 10-hour stream takes a minute or two to encode).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <tremor/ivorbisfile.h>

#include "BenchSupport.h"
#include "SoundEngine.h"
#include "SoundOggArchive.h"

using namespace TavimoNamespace;

namespace {

Zent::CUnicodeString wide(const std::string& ascii) {
  Zent::CUnicodeString out;
  for (char c : ascii) out += static_cast<wchar_t>(c);
  return out;
}

void run(const std::string& command) {
  if (system(command.c_str()) != 0) {
    fprintf(stderr, "failed: %s\n", command.c_str());
    abort();
  }
}

const std::string& folder() {
  static std::string made;
  if (made.empty()) {
    made = "/tmp/bench_sound";
    run("mkdir -p " + made);
  }
  return made;
}

std::string writer() { return "python3 -B '" + ZentBench::SourceRoot() + "/tools/soundwriter' "; }

struct Word {
  std::string name;
  long long start, count;
};

struct Stream {
  std::string dir, archive;
  std::vector<Word> words;
  long long headerBytes = 0;  // where the stream begins in the archive
};

// A stream folder of the writer, kept between runs.
const Stream& stream(const std::string& name) {
  static std::map<std::string, Stream> made;
  auto found = made.find(name);
  if (found != made.end()) return found->second;
  Stream& s = made[name];
  s.dir = folder() + "/" + name;
  s.archive = s.dir + ".tsa";
  if (access((s.dir + "/words.txt").c_str(), R_OK) != 0) {
    const char* voice =
        " Word=audio-channel-front-center Word=audio-channel-front-left Word=audio-test-signal";
    if (name == "long") {
      // 3 sounds of about 1.5 s, 8,100 times: 10 hours at 16 kHz.
      run(writer() + "stream -o " + s.dir + " --rate 16000 --no-reference --numbered --repeat 8100" + voice);
    } else {
      run(writer() + "stream -o " + s.dir + " --rate 16000 --numbered" + voice);
    }
  }
  if (access(s.archive.c_str(), R_OK) != 0) run(writer() + "tsa -o " + s.archive + " --stream " + s.dir);
  std::ifstream in(s.dir + "/words.txt");
  std::string line;
  long long total = 0;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    long long count = atoll(line.c_str() + tab + 1);
    s.words.push_back({line.substr(0, tab), total, count});
    total += count;
  }
  FILE* f = fopen((s.dir + "/stream.ogg").c_str(), "rb");
  fseek(f, 0, SEEK_END);
  long streamBytes = ftell(f);
  fclose(f);
  f = fopen(s.archive.c_str(), "rb");
  fseek(f, 0, SEEK_END);
  s.headerBytes = ftell(f) - streamBytes;
  fclose(f);
  return s;
}

// An index of n entries over the short stream.
std::string indexArchive(int n) {
  std::string path = folder() + "/index" + std::to_string(n) + ".tsa";
  if (access(path.c_str(), R_OK) == 0) return path;
  const Stream& shortStream = stream("short");
  std::string words = folder() + "/index" + std::to_string(n) + ".txt";
  FILE* f = fopen(words.c_str(), "w");
  for (int i = 0; i < n; ++i) fprintf(f, "Entry%06d\t%d\n", i, 1 + i % 300);
  fclose(f);
  run(writer() + "tsa -o " + path + " --stream " + shortStream.dir + " --words " + words);
  return path;
}

const Word& wordAt(const Stream& s, int which) {
  size_t n = s.words.size();
  return s.words[which == 0 ? 0 : which == 1 ? n / 2 : n - 1];
}

void BM_OpenArchive(benchmark::State& state) {
  std::string path = indexArchive(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CSoundOggArchive archive;
    if (archive.Open(wide(path)) != SA_Opened) abort();
    benchmark::DoNotOptimize(archive.GetIndex().GetCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The Python parse times itself: interpreter start-up is not counted.
void BM_OpenIndexPythonStruct(benchmark::State& state) {
  std::string path = indexArchive(static_cast<int>(state.range(0)));
  std::string command = "python3 -B '" + ZentBench::SourceRoot() + "/bench/bench_sound_index.py' " + path + " 3";
  for (auto _ : state) {
    FILE* p = popen(command.c_str(), "r");
    long long ns = 0;
    if (!p || fscanf(p, "%lld", &ns) != 1) abort();
    pclose(p);
    state.SetIterationTime(ns / 1e9);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void setAudioCounters(benchmark::State& state, long long samples) {
  state.SetItemsProcessed(state.iterations() * samples);
  // Seconds of audio per second of work: the real-time factor.
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(samples) / 16000.0 * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

// Two words taken in turn, so that every request misses the cache.
std::vector<const Word*> pairAt(const Stream& s, int which) {
  const Word& w = wordAt(s, which);
  const Word& other = &w == &s.words[0] ? s.words[1] : s.words[&w - &s.words[0] - 1];
  return {&w, &other};
}

// The engine's whole path: archive lookup, cache refresh, seek and decode.
void BM_EngineWav(benchmark::State& state) {
  const Stream& s = stream("long");
  CSoundEngine engine;
  Zent::CArray<Zent::CUnicodeString> folders;
  folders.Add(wide(folder()));
  engine.SetSoundPathes(folders);
  if (engine.OpenSoundArchive(L"long") != SE_Opened) abort();
  std::vector<const Word*> words = pairAt(s, static_cast<int>(state.range(0)));
  std::vector<Zent::CUnicodeString> names = {wide(words[0]->name), wide(words[1]->name)};
  long long samples = 0;
  size_t turn = 0;
  size_t largest = 0;
  for (auto _ : state) {
    const CSoundEngine::CWavData& wav = engine.GetWavFile(names[turn], L"long");
    benchmark::DoNotOptimize(wav.GetData());
    largest = wav.GetCapacity() > static_cast<int>(largest) ? wav.GetCapacity() : largest;
    samples += words[turn]->count;
    turn ^= 1;
  }
  state.SetItemsProcessed(samples);
  state.counters["realtime"] = benchmark::Counter(samples / 16000.0, benchmark::Counter::kIsRate);
  state.counters["cache_bytes"] = static_cast<double>(largest);
}

void BM_EngineCacheHit(benchmark::State& state) {
  const Stream& s = stream("long");
  CSoundEngine engine;
  Zent::CArray<Zent::CUnicodeString> folders;
  folders.Add(wide(folder()));
  engine.SetSoundPathes(folders);
  if (engine.OpenSoundArchive(L"long") != SE_Opened) abort();
  Zent::CUnicodeString name = wide(wordAt(s, 1).name);
  engine.GetWavFile(name, L"long");
  for (auto _ : state) benchmark::DoNotOptimize(engine.GetWavFile(name, L"long").GetData());
}

// Tremor alone on the bare stream: seek to the same samples and read them
// into one buffer, nothing else.
void BM_TremorAlone(benchmark::State& state) {
  const Stream& s = stream("long");
  FILE* f = fopen((s.dir + "/stream.ogg").c_str(), "rb");
  OggVorbis_File vf;
  if (ov_open(f, &vf, 0, 0) != 0) abort();
  std::vector<const Word*> words = pairAt(s, static_cast<int>(state.range(0)));
  std::vector<char> buffer(static_cast<size_t>(2 * (words[0]->count > words[1]->count ? words[0]->count : words[1]->count)));
  long long samples = 0;
  size_t turn = 0;
  for (auto _ : state) {
    const Word& w = *words[turn];
    if (ov_pcm_seek(&vf, w.start) != 0) abort();
    long long left = 2 * w.count;
    char* at = buffer.data();
    while (left > 0) {
      int bitstream;
      long n = ov_read(&vf, at, left < 4096 ? static_cast<int>(left) : 4096, &bitstream);
      if (n <= 0) abort();
      at += n;
      left -= n;
    }
    benchmark::DoNotOptimize(buffer.data());
    samples += w.count;
    turn ^= 1;
  }
  ov_clear(&vf);
  state.SetItemsProcessed(samples);
  state.counters["realtime"] = benchmark::Counter(samples / 16000.0, benchmark::Counter::kIsRate);
}

double threadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// The engine and Tremor alone in turn on the same two words, timed by this
// thread's CPU clock: their ratio holds when the machine's load changes.
void BM_EngineOverTremor(benchmark::State& state) {
  const Stream& s = stream("long");
  CSoundEngine engine;
  Zent::CArray<Zent::CUnicodeString> folders;
  folders.Add(wide(folder()));
  engine.SetSoundPathes(folders);
  if (engine.OpenSoundArchive(L"long") != SE_Opened) abort();
  FILE* f = fopen((s.dir + "/stream.ogg").c_str(), "rb");
  OggVorbis_File vf;
  if (ov_open(f, &vf, 0, 0) != 0) abort();
  std::vector<const Word*> words = pairAt(s, static_cast<int>(state.range(0)));
  std::vector<Zent::CUnicodeString> names = {wide(words[0]->name), wide(words[1]->name)};
  std::vector<char> buffer(static_cast<size_t>(2 * (words[0]->count + words[1]->count)));
  double engineTime = 0, tremorTime = 0;
  size_t turn = 0;
  auto tremorAlone = [&](const Word& w) {
    if (ov_pcm_seek(&vf, w.start) != 0) abort();
    char* at = buffer.data();
    for (long long left = 2 * w.count; left > 0;) {
      int bitstream;
      long n = ov_read(&vf, at, left < 4096 ? static_cast<int>(left) : 4096, &bitstream);
      if (n <= 0) abort();
      at += n;
      left -= n;
    }
    benchmark::DoNotOptimize(buffer.data());
  };
  long long iteration = 0;
  for (auto _ : state) {
    // Which goes first alternates, so that neither profits from the other's
    // warm caches.
    bool engineFirst = (iteration++ / 2) % 2 == 0;
    const Word& w = *words[turn];
    double t0 = threadSeconds();
    if (engineFirst) {
      benchmark::DoNotOptimize(engine.GetWavFile(names[turn], L"long").GetData());
    } else {
      tremorAlone(w);
    }
    double t1 = threadSeconds();
    if (engineFirst) {
      tremorAlone(w);
    } else {
      benchmark::DoNotOptimize(engine.GetWavFile(names[turn], L"long").GetData());
    }
    double t2 = threadSeconds();
    engineTime += engineFirst ? t1 - t0 : t2 - t1;
    tremorTime += engineFirst ? t2 - t1 : t1 - t0;
    turn ^= 1;
  }
  ov_clear(&vf);
  state.counters["engine_over_tremor"] = engineTime / tremorTime;
}

// sox seeks and decodes the same segment, as a program (start-up included).
void BM_SoxTrim(benchmark::State& state) {
  const Stream& s = stream("long");
  const Word& w = wordAt(s, static_cast<int>(state.range(0)));
  std::string command = "sox -q '" + s.dir + "/stream.ogg' -t s16 /dev/null trim " + std::to_string(w.start) + "s " +
                        std::to_string(w.count) + "s";
  for (auto _ : state) run(command);
  setAudioCounters(state, w.count);
}

// The short stream whole: every word from the archive, and oggdec (the
// float decoder) as a program over the bare stream.
void BM_ArchiveShortStream(benchmark::State& state) {
  const Stream& s = stream("short");
  CSoundOggArchive archive;
  if (archive.Open(wide(s.archive)) != SA_Opened) abort();
  std::vector<BYTE> buffer(1 << 20);
  long long samples = 0;
  for (const Word& w : s.words) samples += w.count;
  for (auto _ : state) {
    for (const Word& w : s.words) {
      int size = static_cast<int>(buffer.size());
      if (!archive.GetWav(wide(w.name), buffer.data(), size)) abort();
    }
  }
  setAudioCounters(state, samples);
}

void BM_OggdecShortStream(benchmark::State& state) {
  const Stream& s = stream("short");
  long long samples = 0;
  for (const Word& w : s.words) samples += w.count;
  std::string command = "oggdec -Q -o /dev/null '" + s.dir + "/stream.ogg'";
  for (auto _ : state) run(command);
  setAudioCounters(state, samples);
}

}  // namespace

BENCHMARK(BM_OpenArchive)->Arg(1000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenIndexPythonStruct)->Arg(1000)->Arg(50000)->Arg(200000)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// 0 first word, 1 middle, 2 last.
BENCHMARK(BM_EngineWav)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TremorAlone)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOverTremor)->Arg(0)->Arg(1)->Arg(2)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCacheHit);
BENCHMARK(BM_SoxTrim)->Arg(0)->Arg(1)->Arg(2)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveShortStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggdecShortStream)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
