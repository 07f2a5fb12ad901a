// Files: archive record I/O beside stdio, copying beside cp, and the
// one-shot directory search beside glob(3).
#define _FILE_OFFSET_BITS 64
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ftw.h>
#include <glob.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Archive.h"
#include "File.h"
#include "FileApi.h"
#include "FileSystem.h"
#include "MemoryFile.h"

extern char** environ;

namespace {

// The count cycles through 0 to 511, so a run of 512 records holds both short and long packed
// counts.
const int kRecords = 1000000;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  // remove takes files and empty directories alike, and returning 0 keeps nftw walking.
  std::remove(path);
  return 0;
}

// A fresh directory under /tmp that lives as long as the object. Benchmarks declare it first, so
// it goes last, after the objects that use its files.
struct Folder {
  std::string path;
  Folder() {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/zent_bench_files_XXXXXX";
    path = mkdtemp(pattern);
  }
  // FTW_DEPTH visits the contents before their directory, which must be empty before it can be
  // removed; FTW_PHYS keeps the walk from following symbolic links out of the folder.
  ~Folder() { nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
  std::string File(const char* name) const { return path + "/" + name; }
};

void writeRecords(Zent::CArchive& archive) {
  Zent::CUnicodeString text(L"word");
  for (int i = 0; i < kRecords; ++i) {
    archive.WritePackedCount(static_cast<unsigned>(i & 0x1FF));
    archive << text;
  }
}

// Reads in the order writeRecords wrote, count then text; the archive is read in sequence, so the
// two loops must change together.
void readRecords(Zent::CArchive& archive) {
  Zent::CUnicodeString text;
  for (int i = 0; i < kRecords; ++i) {
    benchmark::DoNotOptimize(archive.ReadPackedCount());
    archive >> text;
  }
}

void BM_ArchiveMemoryFile(benchmark::State& state) {
  for (auto _ : state) {
    // The file outlives both archives; the inner scope ends the storing one before the file is
    // rewound for loading.
    Zent::CMemoryFile file;
    {
      Zent::CArchive out(&file, Zent::CArchive::store);
      writeRecords(out);
    }
    file.Seek(0, 0);
    Zent::CArchive in(&file, Zent::CArchive::load);
    readRecords(in);
  }
  // Each record counts as two items, the packed count and the text, as in the other two record
  // benchmarks.
  state.SetItemsProcessed(state.iterations() * kRecords * 2);
}
BENCHMARK(BM_ArchiveMemoryFile)->Unit(benchmark::kMillisecond);

void BM_ArchiveDiskFile(benchmark::State& state) {
  Folder folder;
  Zent::CUnicodeString name = Zent::Utf8ToUnicode(folder.File("records").c_str());
  for (auto _ : state) {
    {
      Zent::CFile file(name, Zent::CFile::OF_Create | Zent::CFile::OF_Write);
      Zent::CArchive out(&file, Zent::CArchive::store);
      writeRecords(out);
      // The archive is closed while its file is still open; the end of the block then destroys
      // both before the same name is opened for reading.
      out.Close();
    }
    Zent::CFile file(name, Zent::CFile::OF_Read);
    Zent::CArchive in(&file, Zent::CArchive::load);
    readRecords(in);
  }
  state.SetItemsProcessed(state.iterations() * kRecords * 2);
}
BENCHMARK(BM_ArchiveDiskFile)->Unit(benchmark::kMillisecond);

// The same bytes with stdio and a 4 KiB buffer: per record fputc (or fwrite
// of the 5-byte form) of the packed count and one fwrite of the text's
// record (its count and UTF-16 bytes, made once before the loop); read back
// with fgetc and fread into a byte array. The anchor makes no text of the
// bytes and encodes none, which the archive does for every record, so the
// pair leans towards the anchor.
void BM_StdioSameRecords(benchmark::State& state) {
  Folder folder;
  std::string name = folder.File("records");
  // Both streams use this buffer in turn, which works because out is closed before in is given it.
  static char buffer[4096];
  for (auto _ : state) {
    FILE* out = std::fopen(name.c_str(), "wb");
    setvbuf(out, buffer, _IOFBF, sizeof buffer);
    const unsigned char word[9] = {4, 'w', 0, 'o', 0, 'r', 0, 'd', 0};
    for (int i = 0; i < kRecords; ++i) {
      unsigned value = static_cast<unsigned>(i & 0x1FF);
      // Values up to 254 take one byte; 0xFF marks the long form, with the value in four bytes,
      // low byte first. For example, 300 (0x12C) becomes FF 2C 01 00 00.
      if (value <= 254) {
        std::fputc(static_cast<int>(value), out);
      } else {
        unsigned char packed[5] = {0xFF, static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8), 0, 0};
        std::fwrite(packed, 1, 5, out);
      }
      std::fwrite(word, 1, sizeof word, out);
    }
    std::fclose(out);
    FILE* in = std::fopen(name.c_str(), "rb");
    setvbuf(in, buffer, _IOFBF, sizeof buffer);
    unsigned char record[9];
    for (int i = 0; i < kRecords; ++i) {
      int first = std::fgetc(in);
      // Skips the four value bytes of the long form; the next fread overwrites them with the
      // text's record.
      if (first == 0xFF) std::fread(record, 1, 4, in);
      std::fread(record, 1, sizeof record, in);
      benchmark::DoNotOptimize(record);
    }
    std::fclose(in);
  }
  state.SetItemsProcessed(state.iterations() * kRecords * 2);
}
BENCHMARK(BM_StdioSameRecords)->Unit(benchmark::kMillisecond);

const long long kCopyBytes = 200LL << 20;

void makeBigFile(const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "wb");
  std::vector<char> block(1 << 20, 'c');
  // Writes 200 blocks of 1 MiB, 209,715,200 bytes in all.
  for (long long done = 0; done < kCopyBytes; done += static_cast<long long>(block.size()))
    std::fwrite(block.data(), 1, block.size(), out);
  std::fclose(out);
}

void BM_CopyFileW(benchmark::State& state) {
  Folder folder;
  makeBigFile(folder.File("big"));
  Zent::CUnicodeString from = Zent::Utf8ToUnicode(folder.File("big").c_str());
  Zent::CUnicodeString to = Zent::Utf8ToUnicode(folder.File("copy").c_str());
  // FALSE is the fail-if-exists argument of the Win32 call, so later iterations may overwrite the
  // copy left by the first.
  for (auto _ : state) benchmark::DoNotOptimize(CopyFileW(from, to, FALSE));
  state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_CopyFileW)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MoveFileTo(benchmark::State& state) {
  Folder folder;
  makeBigFile(folder.File("a"));
  Zent::CUnicodeString a = Zent::Utf8ToUnicode(folder.File("a").c_str());
  Zent::CUnicodeString b = Zent::Utf8ToUnicode(folder.File("b").c_str());
  bool forth = true;
  for (auto _ : state) {
    // The direction flips each time because a move leaves nothing under the old name: at first
    // only a exists, after the first move only b.
    benchmark::DoNotOptimize(forth ? Zent::MoveFileTo(b, a) : Zent::MoveFileTo(a, b));
    forth = !forth;
  }
  state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_MoveFileTo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CpCommand(benchmark::State& state) {
  Folder folder;
  makeBigFile(folder.File("big"));
  std::string from = folder.File("big"), to = folder.File("copy");
  for (auto _ : state) {
    char* argv[] = {const_cast<char*>("cp"), const_cast<char*>(from.c_str()), const_cast<char*>(to.c_str()), 0};
    pid_t pid;
    if (posix_spawnp(&pid, "cp", 0, 0, argv, environ) != 0) {
      state.SkipWithError("no cp");
      break;
    }
    int status;
    // Waiting keeps one cp from overlapping the next, and the folder from being removed while a
    // copy is running.
    waitpid(pid, &status, 0);
  }
  state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_CpCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

// The base constructor has already made the directory, so path is set when the files are created.
struct ListedFolder : Folder {
  ListedFolder() {
    char name[64];
    for (int i = 0; i < 10000; ++i) {
      // 7919 shares no factor with 10000, so the 10,000 names are distinct but made out of sorted
      // order: i = 1 gives entry07919, i = 2 gives entry05838.
      std::snprintf(name, sizeof name, "/entry%05d.tsd", (i * 7919) % 10000);
      int fd = open((path + name).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) close(fd);
    }
  }
};

void BM_FindFirstFile(benchmark::State& state) {
  ListedFolder folder;
  std::string pattern = folder.path + "/*.tsd";
  for (auto _ : state) {
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    benchmark::DoNotOptimize(data.cFileName[0]);
    FindClose(h);
  }
  // Counts the folder's entries, as BM_Glob does, so the rates compare, although only the first
  // name is looked at here.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FindFirstFile)->Unit(benchmark::kMillisecond);

void BM_Glob(benchmark::State& state) {
  ListedFolder folder;
  std::string pattern = folder.path + "/*.tsd";
  for (auto _ : state) {
    glob_t found;
    // With no flags glob also sorts the paths it returns, which is part of the time measured.
    glob(pattern.c_str(), 0, 0, &found);
    benchmark::DoNotOptimize(found.gl_pathv[0]);
    globfree(&found);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Glob)->Unit(benchmark::kMillisecond);

}  // namespace
