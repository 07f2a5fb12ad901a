/*
 * Exercises a file kept in a memory buffer: how the buffer grows, how reads, writes and seeks move
 * the position, and who frees the memory. Failed seeks are caught and turned into their cause code
 * by seekCause, while wrong arguments are expected to assert. A memory manager that counts live
 * blocks shows whether Close, Abort and the destructor give the buffer back.
 */
#include "MemoryFile.h"

#include <string>

#include "AssertionProbe.h"
#include "gtest/gtest.h"

namespace {

using Zent::CMemoryFile;

// Returns -1 when the seek succeeds, so success cannot be taken for a cause. The caught exception
// is released here after its cause has been read.
int seekCause(CMemoryFile& file, LONGLONG offset, int origin) {
  try {
    file.Seek(offset, origin);
  } catch (Zent::CFileException* e) {
    int cause = e->GetCause();
    EXPECT_EQ(e->GetFileName(), L"MSG_MEMORY_FILE");
    e->Delete();
    return cause;
  }
  return -1;
}

// The buffer grows by the larger of 1024 bytes and half its size, and further if the data needs
// it. From 1024 the step wins, giving 2048; from 4096 the half wins, giving 6144; 3000 bytes are
// rounded up to 3072.
TEST(MemoryFile, BufferGrowsInStepsAndByHalves) {
  struct Case {
    int before;  // bytes written first
    int after;   // total bytes then
    int bufferBefore;
    int bufferAfter;
  } cases[] = {
      {0, 10, 0, 1024},
      {1024, 1025, 1024, 2048},
      {4096, 4097, 4096, 6144},
      {10, 3000, 1024, 3072},
  };
  for (const Case& c : cases) {
    CMemoryFile file;
    std::string bytes(c.after, 'b');
    if (c.before > 0) file.Write(bytes.data(), c.before);
    EXPECT_EQ(file.GetBufferSize(), c.bufferBefore);
    file.Write(bytes.data() + c.before, c.after - c.before);
    EXPECT_EQ(file.GetBufferSize(), c.bufferAfter) << c.before << " -> " << c.after;
    EXPECT_EQ(file.GetLength(), c.after);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetBuffer()), c.after), bytes);
  }
}

TEST(MemoryFile, ReadWriteAndSeek) {
  CMemoryFile file;
  file.Write("0123456789", 10);
  EXPECT_EQ(file.GetPosition(), 10);
  char buffer[16] = {0};
  EXPECT_EQ(file.Read(buffer, 1), 0);  // at the end
  // Origins are 0 for the start, 1 for the current position and 2 for the end: 10 - 4 = 6.
  EXPECT_EQ(file.Seek(-4, 2), 6);
  EXPECT_EQ(file.Read(buffer, 10), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  file.Seek(2, 0);
  file.Write("ab", 2);  // overwrites in place
  EXPECT_EQ(file.GetLength(), 10);
  EXPECT_EQ(file.Seek(1, 1), 5);
  EXPECT_EQ(file.Seek(10, 0), 10);
  // The end itself is a valid position, but one byte beyond it fails. A failed seek also moves the
  // position to 0, so callers cannot rely on the old one.
  EXPECT_EQ(seekCause(file, 11, 0), 9);
  EXPECT_EQ(file.GetPosition(), 0);
  file.Seek(5, 0);
  EXPECT_EQ(seekCause(file, -6, 1), 9);
  EXPECT_EQ(file.GetPosition(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetBuffer()), 10), "01ab456789");
  EXPECT_EQ(file.GetFileName(), L"CBaseFile");
  EXPECT_EQ(file.GetDisplayName(), L"MSG_MEMORY_FILE");
  // A null buffer is accepted as long as no bytes are asked for.
  EXPECT_EQ(file.Read(0, 0), 0);
  EXPECT_NE(ZentTest::FailedAssertion([&] { file.Read(0, 1); }), "");
  EXPECT_NE(ZentTest::FailedAssertion([&] { file.Write(buffer, -1); }), "");
  EXPECT_NE(ZentTest::FailedAssertion([&] { file.Seek(0, 3); }), "");
}

TEST(MemoryFile, SetLength) {
  CMemoryFile file;
  std::string bytes(200, 'x');
  file.Write(bytes.data(), 200);
  file.Seek(100, 0);
  const BYTE* buffer = file.GetBuffer();
  file.SetLength(0);
  // The position was 100 and is pulled back to the new end.
  EXPECT_EQ(file.GetPosition(), 0);
  EXPECT_EQ(file.GetLength(), 0);
  EXPECT_EQ(file.GetBuffer(), buffer);  // kept
  EXPECT_EQ(file.GetBufferSize(), 1024);
  // Growing exposes zeros, never what the buffer held before.
  file.SetLength(50);
  // These bytes held 'x' before the file was cut, so the zeros must be written when it grows
  // again.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetBuffer()), 50), std::string(50, '\0'));
  file.SetLength(5000);
  // Half of 1024 is too little for 5000 bytes, so the size is rounded up to 5 * 1024.
  EXPECT_EQ(file.GetBufferSize(), 5120);
  EXPECT_EQ(file.GetBuffer()[4999], 0);
  EXPECT_NE(ZentTest::FailedAssertion([&] { file.SetLength(-1); }), "");
}

struct CountingManager {
  // Blocks allocated minus blocks freed: above 0 at the end means a leak, below 0 a double free.
  static int live;
  static void* Alloc(int size) {
    ++live;
    return ::operator new(size);
  }
  static void Free(void* p) {
    --live;
    ::operator delete(p);
  }
};
int CountingManager::live = 0;

TEST(MemoryFile, CloseFreesAndLaterBuffersAreOwnedAgain) {
  {
    Zent::CMemoryFileEx<CountingManager> file(16);
    file.Write("abc", 3);
    EXPECT_EQ(CountingManager::live, 1);
    file.Close();
    EXPECT_EQ(CountingManager::live, 0);
    EXPECT_EQ(file.GetLength(), 0);
    EXPECT_EQ(file.GetBuffer(), nullptr);
    file.Write("de", 2);  // a new buffer after Close
    EXPECT_TRUE(file.OwnsBuffer());
  }
  EXPECT_EQ(CountingManager::live, 0);  // freed by the destructor, not leaked
  {
    Zent::CMemoryFileEx<CountingManager> file(16);
    // The buffer must come from the file's own manager, because the file owns it after Attach and
    // Abort frees it through that manager.
    BYTE* mine = static_cast<BYTE*>(CountingManager::Alloc(64));
    file.Attach(mine, 64, 16);
    file.Write("xyz", 3);
    EXPECT_EQ(file.GetBuffer(), mine);
    file.Abort();
    EXPECT_EQ(CountingManager::live, 0);
  }
  EXPECT_NE(ZentTest::FailedAssertion([] { Zent::CMemoryFile bad(-1); }), "");
  // A growth step of 0 is a valid way to build a file, but the file then cannot get a buffer, and
  // the first write asserts.
  Zent::CMemoryFile zero(0);
  EXPECT_NE(ZentTest::FailedAssertion([&] { zero.Write("a", 1); }), "");
}

}  // namespace
