// File mappings of the Win32 emulation.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Throws.h"
#include "Zentile.h"

namespace {

// Gives each test an empty temporary file, held as a descriptor and a path. A test that closes the
// descriptor itself must set fd_ to -1, or TearDown would close that number again.
class FileMappingImpl : public testing::Test {
 protected:
  void SetUp() override {
    // mkstemp overwrites the X characters in place, so this has to be a writable array, and the
    // path is taken from it afterwards.
    char name[] = "/tmp/zent_mapping_XXXXXX";
    fd_ = mkstemp(name);
    ASSERT_GE(fd_, 0);
    path_ = name;
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    unlink(path_.c_str());
  }
  // Writes at the current position and leaves it behind the text.
  void fill(const std::string& text) {
    ASSERT_EQ(write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  HANDLE file() const { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(fd_)); }

  int fd_ = -1;
  std::string path_;
};

TEST_F(FileMappingImpl, MapsTheWholeFileOrAnOffsetAndUnmapsOnce) {
  // Mapping offsets must be multiples of the page size. One page plus 10 bytes lets the second
  // view start exactly at the digits.
  long page = sysconf(_SC_PAGESIZE);
  std::string text(page + 10, 'a');
  text.replace(page, 10, "0123456789");
  fill(text);
  // Moves to 3, neither the start nor the end, so that a position changed by CreateFileMappingA
  // would be noticed.
  off_t position = lseek(fd_, 3, SEEK_SET);
  HANDLE mapping = CreateFileMappingA(file(), 0, PAGE_READONLY, 0, 0, 0);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(lseek(fd_, 0, SEEK_CUR), position) << "measuring the length keeps the position";

  // A length of 0 maps from the offset to the end of the file.
  const char* all = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(std::string(all, text.size()), text);
  const char* tail = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, page, 10));
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(std::string(tail, 10), "0123456789");

  // A view can be unmapped once; the second try returns FALSE and leaves the other view usable.
  EXPECT_EQ(UnmapViewOfFile(tail), TRUE);
  EXPECT_EQ(UnmapViewOfFile(tail), FALSE);
  EXPECT_EQ(UnmapViewOfFile(all), TRUE);
  EXPECT_EQ(CloseHandle(mapping), TRUE);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0), nullptr) << "closed handle";
}

TEST_F(FileMappingImpl, WritableViewsReachTheFile) {
  fill("hello world");
  HANDLE mapping = CreateFileMappingW(file(), 0, PAGE_READWRITE, 0, 0, L"ignored");
  ASSERT_NE(mapping, nullptr);
  char* view = static_cast<char*>(MapViewOfFileEx(mapping, FILE_MAP_WRITE, 0, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  memcpy(view, "HELLO", 5);
  EXPECT_EQ(UnmapViewOfFile(view), TRUE);
  CloseHandle(mapping);
  // pread takes its own offset, so the position that fill left at the end does not matter.
  char back[11];
  ASSERT_EQ(pread(fd_, back, 11, 0), 11);
  EXPECT_EQ(std::string(back, 11), "HELLO world");
}

TEST_F(FileMappingImpl, ViewsOutliveTheirClosedHandle) {
  fill("hello world");
  HANDLE mapping = CreateFileMappingW(file(), 0, PAGE_READWRITE, 0, 0, 0);
  ASSERT_NE(mapping, nullptr);
  char* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // Closing the handle blocks new views but leaves the existing one writable until it is unmapped.
  EXPECT_EQ(CloseHandle(mapping), TRUE);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0), nullptr) << "closed handle";
  memcpy(view, "HELLO", 5);
  EXPECT_EQ(UnmapViewOfFile(view), TRUE);  // written back and unmapped, not leaked
  EXPECT_EQ(UnmapViewOfFile(view), FALSE);
  char back[11];
  ASSERT_EQ(pread(fd_, back, 11, 0), 11);
  EXPECT_EQ(std::string(back, 11), "HELLO world");
}

TEST_F(FileMappingImpl, EmptyFilesAnonymousMappingsAndPlainHandles) {
  EXPECT_EQ(CreateFileMappingA(file(), 0, PAGE_READONLY, 0, 0, 0), nullptr) << "empty file";
  EXPECT_ZENT_THROW(CreateFileMappingA(INVALID_HANDLE_VALUE, 0, PAGE_READWRITE, 0, 4096, 0),
               Zent::CInternalError*);
  // The address of a local variable is neither a known mapping nor the start of a view, so both
  // calls have to turn it down.
  int unknown = 0;
  EXPECT_EQ(MapViewOfFile(&unknown, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(UnmapViewOfFile(&unknown), FALSE);

  EXPECT_EQ(CloseHandle(0), FALSE);
  EXPECT_EQ(CloseHandle(INVALID_HANDLE_VALUE), FALSE);
  // On a plain file handle CloseHandle closes the descriptor itself, which fcntl confirms by
  // failing.
  EXPECT_EQ(CloseHandle(file()), TRUE);
  EXPECT_EQ(fcntl(fd_, F_GETFD), -1) << "the descriptor was closed";
  fd_ = -1;
}

}  // namespace
