// Virtual memory and private heaps.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "AssertionProbe.h"
#include "Throws.h"
#include "Zentile.h"
#include "posix/HeapImpl.h"

namespace {

// Returns a snapshot by value; later heap calls do not change it, so callers fetch it again after
// each step they check.
Zent::CHeapStatistics statistics(HANDLE heap) {
  Zent::CHeapStatistics s;
  EXPECT_TRUE(Zent::GetHeapStatistics(heap, &s));
  return s;
}

TEST(PrivateHeap, OneByteTakesATwelveByteBlock) {
  HANDLE h = HeapCreate(HEAP_NO_SERIALIZE, 0x20000, 0);
  ASSERT_NE(h, nullptr);
  // 0x20000 is 131072; the heap adds 8 bytes to the size asked for.
  EXPECT_EQ(statistics(h).initialSize, 131080u);
  void* p = HeapAlloc(h, HEAP_NO_SERIALIZE, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(p) % 4, 0u);
  EXPECT_EQ(HeapSize(h, HEAP_NO_SERIALIZE, p), 12u);
  // HeapSize answers the whole block, including the 4 bytes in front of the pointer. A request
  // grows by 4, is rounded up to a multiple of 4 and is at least 12: 9 becomes 13, then 16, while
  // 0 becomes 12.
  struct {
    SIZE_T asked, size;
  } cases[] = {{0, 12}, {8, 12}, {9, 16}, {100, 104}, {1000, 1004}};
  for (auto c : cases) {
    void* q = HeapAlloc(h, 0, c.asked);
    EXPECT_EQ(HeapSize(h, 0, q), c.size) << c.asked;
    HeapFree(h, 0, q);
  }
  EXPECT_EQ(HeapFree(h, 0, p), TRUE);
  EXPECT_EQ(statistics(h).bytesInUse, 0);
  // With every block freed, the pieces have merged back into a single free run.
  EXPECT_EQ(statistics(h).freeBlocks, 1);
  EXPECT_EQ(HeapDestroy(h), TRUE);
}

TEST(PrivateHeap, SplitsHandOutTheUpperEndAndSmallRemaindersGoWhole) {
  HANDLE h = HeapCreate(0, 100, 0);  // 108 bytes
  char* a = static_cast<char*>(HeapAlloc(h, 0, 40));  // 44 of 108: split
  EXPECT_EQ(HeapSize(h, 0, a), 44u);
  EXPECT_EQ(statistics(h).freeBlocks, 1);
  // 50 + 4 rounds up to 56. Splitting the 64 bytes left would leave 8, less than the smallest
  // block of 12, so the request gets all 64.
  char* b = static_cast<char*>(HeapAlloc(h, 0, 50));  // 56 wanted, 64 left: taken whole
  EXPECT_EQ(HeapSize(h, 0, b), 64u);
  EXPECT_EQ(b + 64, a) << "the first block was carved from the top";
  EXPECT_EQ(statistics(h).freeBlocks, 0);
  EXPECT_EQ(statistics(h).bytesInUse, 108);
  HeapDestroy(h);
}

TEST(PrivateHeap, AdjacentFreedBlocksMergeInEitherOrder) {
  for (int order = 0; order < 2; ++order) {
    HANDLE h = HeapCreate(0, 0x20000, 0);
    void* blocks[3];
    // Blocks are carved downwards from the top, so blocks[0] lies highest and blocks[2] borders on
    // the big free run.
    for (void*& p : blocks) p = HeapAlloc(h, 0, 100);
    EXPECT_EQ(statistics(h).freeBlocks, 1);
    // Free the middle and one neighbour: they join each other (and the
    // lowest joins the big free block below it).
    HeapFree(h, 0, blocks[1]);
    // Both neighbours of the middle block are still in use, so it forms a run of its own beside
    // the big one.
    EXPECT_EQ(statistics(h).freeBlocks, 2);
    HeapFree(h, 0, blocks[order == 0 ? 0 : 2]);
    // In order 0 the top block joins the middle one and the big run stays apart, leaving 2. In
    // order 1 the lowest block closes the gap between the middle and the big run, so all three
    // become 1.
    EXPECT_EQ(statistics(h).freeBlocks, order == 0 ? 2 : 1);
    HeapFree(h, 0, blocks[order == 0 ? 2 : 0]);
    Zent::CHeapStatistics s = statistics(h);
    EXPECT_EQ(s.freeBlocks, 1);
    EXPECT_EQ(s.largestFreeBlock, 131080u);
    EXPECT_EQ(s.bytesInUse, 0);
    HeapDestroy(h);
  }
}

TEST(PrivateHeap, GrowsByTheChunkFormulaWhenTheInitialRangeIsUsedUp) {
  HANDLE h = HeapCreate(HEAP_NO_SERIALIZE, 0x20000, 0);
  void* first = HeapAlloc(h, HEAP_NO_SERIALIZE, 100000);
  Zent::CHeapStatistics s = statistics(h);
  EXPECT_EQ(s.committedBytes, 131080u);
  EXPECT_EQ(s.ranges, 1);
  // The first block leaves 131080 - 100004 = 31076 bytes, too few for another 100000, so the heap
  // must add a range.
  void* second = HeapAlloc(h, HEAP_NO_SERIALIZE, 100000);
  ASSERT_NE(second, nullptr);
  s = statistics(h);
  // 100000 >> 16 is 1, so the growth is 2 * 65536 + 8 = 131080 bytes, and 262160 are committed in
  // total.
  EXPECT_EQ(s.committedBytes, 131080u + ((100000 >> 16) + 1) * 65536 + 8);
  EXPECT_EQ(s.ranges, 2);
  // Filling both blocks to their full length shows that the added range is really usable memory.
  memset(first, 1, 100000);
  memset(second, 2, 100000);
  HeapFree(h, 0, first);
  HeapFree(h, 0, second);
  HeapDestroy(h);
}

TEST(PrivateHeap, ZeroMemoryMaximumSizeAndNullHeap) {
  HANDLE h = HeapCreate(0, 1024, 2000);
  unsigned char* p = static_cast<unsigned char*>(HeapAlloc(h, 0, 200));
  // Dirties the memory first. The freed block merges back and the next request of the same size is
  // carved from the same place, so the zeros must come from HEAP_ZERO_MEMORY.
  memset(p, 0xAB, 200);
  HeapFree(h, 0, p);
  p = static_cast<unsigned char*>(HeapAlloc(h, HEAP_ZERO_MEMORY, 200));
  for (int i = 0; i < 200; ++i) ASSERT_EQ(p[i], 0) << i;
  // Growing past the maximum is allowed once (committed bytes must already
  // exceed it), then refused.
  void* big = HeapAlloc(h, 0, 5000);
  // Before this call 1032 bytes are committed, below the maximum of 2000, so the heap may still
  // grow, even far past it. The next growth finds the limit exceeded and throws instead of
  // returning null.
  EXPECT_NE(big, nullptr);
  EXPECT_ZENT_THROW(HeapAlloc(h, 0, 100000), Zent::CMemoryException*);
  HeapDestroy(h);

  struct {
    // The line in HeapImpl where the assertion stands. Any edit that shifts those lines needs the
    // numbers here, and in the heap manager test below, brought up to date.
    int line;
    void (*call)();
  } nullHeap[] = {
      {88, [] { HeapAlloc(0, 0, 1); }},
      {112, [] { HeapFree(0, 0, 0); }},
      {126, [] { HeapSize(0, 0, 0); }},
      {68, [] { HeapDestroy(0); }},
  };
  for (auto c : nullHeap) EXPECT_ASSERTION_AT(c.call(), L"Zentile/Src/posix/HeapImpl", c.line);
}

TEST(PrivateHeap, SerializedHeapSurvivesConcurrentUse) {
  // Flags of 0 leave the heap serialized; with HEAP_NO_SERIALIZE the threads below would corrupt
  // its block lists.
  HANDLE h = HeapCreate(0, 0x10000, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([h, t] {
      std::vector<unsigned char*> live;
      for (int i = 0; i < 2000; ++i) {
        unsigned char* p = static_cast<unsigned char*>(HeapAlloc(h, 0, 16 + (i % 200)));
        // Marks the first 16 bytes with the thread's number. Requests run from 16 to 215 bytes, so
        // the mark always fits.
        memset(p, t, 16);
        live.push_back(p);
        if (i % 3 == 0) {
          // Every third step checks and frees a block from the middle of the list, so holes open
          // between live blocks. A block handed to two threads would show the other thread's
          // number.
          unsigned char* q = live[live.size() / 2];
          for (int k = 0; k < 16; ++k) ASSERT_EQ(q[k], t);
          HeapFree(h, 0, q);
          live.erase(live.begin() + live.size() / 2);
        }
      }
      for (auto* p : live) HeapFree(h, 0, p);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(statistics(h).bytesInUse, 0);
  // Runs merge only within a range, so an empty heap has exactly one free run per range.
  EXPECT_EQ(statistics(h).freeBlocks, statistics(h).ranges);
  HeapDestroy(h);
}

// The step only labels a failure; -1 marks the check after the last release.
void expectSameStatistics(HANDLE a, HANDLE b, int step) {
  Zent::CHeapStatistics x = statistics(a), y = statistics(b);
  EXPECT_EQ(x.initialSize, y.initialSize) << step;
  EXPECT_EQ(x.committedBytes, y.committedBytes) << step;
  EXPECT_EQ(x.bytesInUse, y.bytesInUse) << step;
  EXPECT_EQ(x.bytesManaged, y.bytesManaged) << step;
  EXPECT_EQ(x.freeBlocks, y.freeBlocks) << step;
  EXPECT_EQ(x.largestFreeBlock, y.largestFreeBlock) << step;
  EXPECT_EQ(x.ranges, y.ranges) << step;
}

// The heap manager takes its commonest cases without the heap calls; a twin
// heap driven through the calls must see the same blocks at the same places.
// Frees come newest first (the manager's fast case), oldest first and at
// random, with sizes from 0 to 3,000 bytes, so that runs split whole, merge on
// one side and on both, and the cursor's run is sometimes too small. Apart
// from the twin, the free runs must be exactly the gaps between live blocks.
TEST(PrivateHeap, HeapManagerPlacesBlocksAsTheHeapCalls) {
  Zent::CHeapManager manager;
  manager.createHeap();
  // The twin must start with the same size as the manager's heap, or blocks carved from the top
  // would differ and the statistics with them.
  HANDLE twin = HeapCreate(HEAP_NO_SERIALIZE, 0x20000, 0);
  // One request served by both heaps: its two addresses, the size asked for and the byte its
  // memory is filled with.
  struct CLive {
    char* mine;
    char* twins;
    int size;
    char fill;
  };
  std::vector<CLive> live;
  // The heaps lie at different addresses, so placements are compared as distances from each heap's
  // first block.
  char* myBase = nullptr;
  char* twinBase = nullptr;
  char* rangeEnd = nullptr;  // the first block is carved from the top
  int expectedLiveBytes = 0;
  // A fixed seed makes each run repeat the same steps, so a failing step number can be reproduced.
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the lowest 8 are dropped. n
    // must not be 0.
    return (seed >> 8) % n;
  };
  auto release = [&](size_t index) {
    CLive block = live[index];
    // The size must be read before the block is freed. It is the whole block size, not the
    // request.
    SIZE_T size = HeapSize(twin, HEAP_NO_SERIALIZE, block.twins);
    EXPECT_EQ(HeapSize(manager.GetHeap(), HEAP_NO_SERIALIZE, block.mine), size);
    for (int i = 0; i < block.size; ++i) ASSERT_EQ(block.mine[i], block.fill) << "overwritten at " << i;
    manager.Free(block.mine);
    EXPECT_EQ(HeapFree(twin, HEAP_NO_SERIALIZE, block.twins), TRUE);
    // A request of 100 added 100 when it was made and takes off 104 here. The counter therefore
    // drifts down and ends below zero once everything is released.
    expectedLiveBytes -= static_cast<int>(size);
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
  };
  auto expectRunsAreTheGaps = [&](int step) {
    std::vector<std::pair<char*, char*>> used;
    // A block begins 4 bytes before the pointer handed out, and HeapSize counts from there.
    for (const CLive& b : live) used.push_back({b.mine - 4, b.mine - 4 + HeapSize(manager.GetHeap(), 0, b.mine)});
    std::sort(used.begin(), used.end());
    Zent::CHeapStatistics s = statistics(manager.GetHeap());
    // Finds the start of the heap from its end, which holds only while the heap has a single
    // range.
    char* from = rangeEnd - s.bytesManaged;
    int runs = 0;
    SIZE_T largest = 0;
    LONG inUse = 0;
    // An empty block at the end of the range, so that a gap above the last live block is counted
    // too. It is added after sorting and must stay last.
    used.push_back({rangeEnd, rangeEnd});
    // Walks upwards, with from at the end of the previous block. In a range 0 to 100 with blocks
    // 20-40 and 40-60, the gaps are 0-20 and 60-100: 2 runs, the largest 40, and 40 bytes in use.
    for (const auto& u : used) {
      ASSERT_GE(u.first, from) << "blocks overlap, step " << step;
      if (u.first > from) {
        ++runs;
        largest = std::max(largest, static_cast<SIZE_T>(u.first - from));
      }
      inUse += static_cast<LONG>(u.second - u.first);
      from = u.second;
    }
    EXPECT_EQ(s.freeBlocks, runs) << step;
    EXPECT_EQ(s.largestFreeBlock, largest) << step;
    EXPECT_EQ(s.bytesInUse, inUse) << step;
  };
  for (int step = 0; step < 20000; ++step) {
    unsigned choice = next(100);
    // The cap keeps use well below the 131080 bytes of the first range, so that neither heap has
    // to grow. At the cap, a step that would allocate frees the newest block instead.
    if (choice < 55 && statistics(twin).bytesInUse < 60000) {
      // Choices 0 to 4 ask for 0 to 12 bytes, around the smallest block; 5 to 49 for 1 to 600; 50
      // to 54 for 1000 to 2999.
      int size = choice < 5 ? static_cast<int>(next(13)) : choice < 50 ? 1 + static_cast<int>(next(600))
                                                                        : 1000 + static_cast<int>(next(2000));
      char* mine = static_cast<char*>(manager.Alloc(size));
      char* twins = static_cast<char*>(HeapAlloc(twin, HEAP_NO_SERIALIZE, static_cast<SIZE_T>(size)));
      if (!myBase) {
        myBase = mine;
        twinBase = twins;
        // The first block ends where the range ends, which gives the upper bound for the gap
        // check.
        rangeEnd = mine - 4 + HeapSize(manager.GetHeap(), 0, mine);
      }
      ASSERT_EQ(mine - myBase, twins - twinBase) << step;
      expectedLiveBytes += size;
      char fill = static_cast<char>(step);
      memset(mine, fill, static_cast<size_t>(size));
      live.push_back({mine, twins, size, fill});
    } else if (!live.empty()) {
      // Choices below 80 free the newest block, 80 to 89 the oldest, and the rest one at random.
      size_t index = choice < 80 ? live.size() - 1 : choice < 90 ? 0 : next(static_cast<unsigned>(live.size()));
      release(index);
    }
    ASSERT_EQ(manager.GetLiveBlocks(), static_cast<int>(live.size())) << step;
    ASSERT_EQ(manager.GetLiveBytes(), expectedLiveBytes) << step;
    // The gap check and the full statistics run at steps 0, 97, 194 and so on; placement and live
    // counts are compared at every step.
    if (step % 97 == 0) {
      expectSameStatistics(manager.GetHeap(), twin, step);
      expectRunsAreTheGaps(step);
    }
    ASSERT_EQ(statistics(twin).ranges, 1) << "the twins must not grow: ranges land anywhere";
  }
  while (!live.empty()) release(live.size() - 1);
  expectSameStatistics(manager.GetHeap(), twin, -1);
  EXPECT_EQ(statistics(manager.GetHeap()).freeBlocks, 1);
  // Live bytes grow by the request and shrink by the block size.
  EXPECT_EQ(manager.GetLiveBytes(), expectedLiveBytes);
  EXPECT_LT(expectedLiveBytes, 0);
  HeapDestroy(twin);
}

TEST(PrivateHeap, HeapManagerWithoutAHeapFailsAsTheHeapCalls) {
  Zent::CHeapManager manager;
  int block = 0;
  EXPECT_ASSERTION_AT(manager.Alloc(8), L"Zentile/Src/posix/HeapImpl", 88);
  EXPECT_ASSERTION_AT(manager.Free(&block + 1), L"Zentile/Src/posix/HeapImpl", 126);
  // Null is ignored even without a heap, and the live count stays at 0.
  manager.Free(nullptr);
  EXPECT_EQ(manager.GetLiveBlocks(), 0);
}

TEST(ProcessHeap, MallocBackedAndAnswersMinusOneForSizes) {
  HANDLE h = GetProcessHeap();
  // The process heap is a fixed marker value, not the address of a heap object.
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(h), -3);
  unsigned char* p = static_cast<unsigned char*>(HeapAlloc(h, HEAP_ZERO_MEMORY, 64));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(HeapSize(h, 0, p), static_cast<SIZE_T>(-1));
  EXPECT_EQ(HeapFree(h, 0, p), TRUE);
  EXPECT_EQ(HeapDestroy(h), TRUE);
  // This heap keeps no statistics, so the answer is false, and the null output pointer causes no
  // failure.
  EXPECT_FALSE(Zent::GetHeapStatistics(h, nullptr));
}

SIZE_T page() { return static_cast<SIZE_T>(sysconf(_SC_PAGESIZE)); }

TEST(VirtualMemory, ReserveThenCommitPagesAndRelease) {
  char* base = static_cast<char*>(VirtualAlloc(0, 3 * page(), MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  // Committing a single byte makes its whole page usable and returns exactly the address asked
  // for.
  EXPECT_EQ(VirtualAlloc(base + page(), 1, MEM_COMMIT, PAGE_READWRITE), base + page());
  base[page()] = 7;
  EXPECT_EQ(base[page()], 7);
  // An address inside the region with size 0 releases the whole region, not just the page it
  // points into.
  EXPECT_EQ(VirtualFree(base + page(), 0, MEM_RELEASE), TRUE);
  // Released: no longer a region, so decommitting is an assertion failure.
  EXPECT_ASSERTION(VirtualFree(base, page(), MEM_DECOMMIT));
  // Unknown flags give FALSE, although the region is gone and a decommit at the same address
  // asserts.
  EXPECT_EQ(VirtualFree(base, page(), 0x1234), FALSE);

  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_EQ(info.dwPageSize, page());
  EXPECT_EQ(info.dwAllocationGranularity, page());
  EXPECT_EQ(info.dwNumberOfProcessors, 1u);
  EXPECT_EQ(info.dwProcessorType, 586u);
  EXPECT_EQ(info.wProcessorRevision, 0xFFA0);
}

TEST(VirtualMemory, ReleaseReportsAFailingUnmap) {
  // An unaligned address outside every region: munmap refuses it.
  errno = 0;
  static char buffer[64];
  // The errno of munmap must reach the caller; it was cleared beforehand so that an old value
  // cannot pass.
  EXPECT_EQ(VirtualFree(buffer + 1, 10, MEM_RELEASE), FALSE);
  EXPECT_EQ(errno, EINVAL);
}

TEST(VirtualMemory, UnsupportedProtectionsAreAssertions) {
  struct {
    DWORD protection;
    int line;
  } cases[] = {{PAGE_WRITECOPY, 120}, {PAGE_EXECUTE_WRITECOPY, 132}, {0x03, 135}, {PAGE_READWRITE | PAGE_GUARD, 107}};
  for (auto c : cases) {
    try {
      VirtualAlloc(0, page(), MEM_COMMIT, c.protection);
      // Reached only when nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.protection;
    } catch (Zent::CInternalError* e) {
      EXPECT_EQ(e->GetLine(), c.line) << c.protection;
      EXPECT_STREQ(e->GetSourceFile(), L"Zentile/Src/posix/VirtualImpl");
      e->Delete();
    }
  }
}

TEST(VirtualMemory, AnAddressMappedByOthersIsRefusedNotReplaced) {
  // Mapped directly with mmap, so VirtualAlloc has no record of it and must find out that the
  // addresses are taken.
  char* other = static_cast<char*>(mmap(0, 2 * page(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(other, MAP_FAILED);
  other[0] = 'k';
  other[page()] = 'p';
  // Tries the start and the middle of the mapping. Either request must return null, and the
  // letters checked afterwards prove that no page was replaced by a fresh zeroed one.
  for (char* at : {other, other + page()}) {
    EXPECT_EQ(VirtualAlloc(at, page(), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  }
  EXPECT_EQ(other[0], 'k');
  EXPECT_EQ(other[page()], 'p');
  munmap(other, 2 * page());
  // A free address is taken as asked.
  char* free = static_cast<char*>(VirtualAlloc(other, page(), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  EXPECT_EQ(free, other);
  if (free) {
    EXPECT_EQ(VirtualFree(free, 0, MEM_RELEASE), TRUE);
  }
}

TEST(VirtualMemoryDeathTest, DecommitOfOnePageMakesTheWholeRegionInaccessible) {
  char* base = static_cast<char*>(VirtualAlloc(0, 4 * page(), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(base, nullptr);
  // Writes to the last page first, which shows that it was accessible before the decommit.
  base[4 * page() - 1] = 1;
  EXPECT_EQ(VirtualFree(base + page(), page(), MEM_DECOMMIT), TRUE);
  // The child reads the last page, although only the second was decommitted, and must die of the
  // fault. Volatile keeps the read from being dropped; if it succeeded, the child would exit with
  // 0 and the test would fail.
  EXPECT_EXIT(
      {
        volatile char c = base[4 * page() - 1];
        (void)c;
        _exit(0);
      },
      testing::KilledBySignal(SIGSEGV), "");
  // Decommitting does not end the region: it can still be released as a whole.
  EXPECT_EQ(VirtualFree(base, 0, MEM_RELEASE), TRUE);
}

}  // namespace
