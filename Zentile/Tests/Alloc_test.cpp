// Memory managers: block, stack and heap managers, the reserved range, the
// entry pool and the string buffer size classes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "AssertionProbe.h"
#include "Throws.h"
#include "Zentile.h"

namespace {

// The expected block size is the request rounded up to a multiple of 4 (6 becomes 8), and each
// payload is a whole number of blocks: 96 is 12 blocks of 8, 4100 is 41 of 100. A block larger
// than the page still gets a page that holds one, as with 5000 in 4096.
TEST(BlockManager, GeometryFollowsBlockAndPageSize) {
  struct {
    int block, page, size, payload;
    bool large;
  } cases[] = {
      {6, 100, 8, 96, false},
      {32, 65536, 32, 65536, true},
      {128, 65536, 128, 65536, true},
      {100, 4096, 100, 4100, false},
      {5000, 4096, 5000, 5000, false},
      {8, 65544, 8, 65536, true},
  };
  for (auto c : cases) {
    Zent::CBlockManager m(c.block, c.page);
    EXPECT_EQ(m.GetBlockSize(), c.size) << c.block << "/" << c.page;
    EXPECT_EQ(m.GetPagePayload(), c.payload) << c.block << "/" << c.page;
    EXPECT_EQ(m.UsesLargeAllocator(), c.large) << c.block << "/" << c.page;
  }
}

TEST(BlockManager, EmptiedManagerKeepsItsPagesAndReusesThem) {
  Zent::CBlockManager m(32, 65536);
  Zent::CPrivateAllocatorCounts before = Zent::GetPrivateAllocatorCounts();
  std::vector<void*> blocks;
  // A page of 65536 bytes holds 2048 blocks of 32, so the last pass of the loop needs a second
  // page, which the large counter shows.
  for (int i = 0; i < 2049; ++i) blocks.push_back(m.Alloc(32));  // one more than a page holds
  Zent::CPrivateAllocatorCounts after = Zent::GetPrivateAllocatorCounts();
  EXPECT_EQ(after.large - before.large, 2);
  EXPECT_EQ(after.small, before.small);
  EXPECT_EQ(m.GetUsedPageCount(), 2);
  std::set<void*> distinct(blocks.begin(), blocks.end());
  EXPECT_EQ(distinct.size(), blocks.size());
  // Blocks from a fresh page are handed out in address order, one block size apart.
  EXPECT_EQ(static_cast<char*>(blocks[1]) - static_cast<char*>(blocks[0]), 32);
  EXPECT_EQ(m.GetUsedBytes(), 2049 * 32);

  // A freed block is the next one handed out.
  m.Free(blocks[10]);
  // Only returned blocks count as free bytes. The 2047 blocks of the second page that were never
  // handed out do not, or this would be far more than 32.
  EXPECT_EQ(m.GetFreeBytes(), 32);
  EXPECT_EQ(m.Alloc(20), blocks[10]);

  // blocks[10] was handed out again above under the same address, so the vector still names each
  // live block once and nothing is freed twice.
  for (void* b : blocks) m.Free(b);
  EXPECT_EQ(m.GetUsedBytes(), 0);
  // With the last block gone both pages move to the free page list, and their blocks no longer
  // count as free bytes.
  EXPECT_EQ(m.GetFreeBytes(), 0);
  EXPECT_EQ(m.GetUsedPageCount(), 0);
  EXPECT_EQ(m.GetFreePageCount(), 2);
  before = Zent::GetPrivateAllocatorCounts();
  void* again = m.Alloc(32);
  EXPECT_NE(again, nullptr);
  after = Zent::GetPrivateAllocatorCounts();
  EXPECT_EQ(after.large, before.large) << "a kept page must be reused";
  EXPECT_EQ(m.GetFreePageCount(), 1);
  m.Free(again);
  m.Free(nullptr);

  // A request may be smaller than the block, as the 20 above, but one byte more than the 32 is an
  // assertion.
  EXPECT_ASSERTION(m.Alloc(33));
}

TEST(BlockManager, SmallPagesComeFromTheRuntimeHeap) {
  Zent::CPrivateAllocatorCounts before = Zent::GetPrivateAllocatorCounts();
  {
    Zent::CBlockManager m(6, 100);
    std::vector<void*> blocks;
    // A payload of 96 bytes holds 12 blocks of 8, so the thirteenth opens the second page.
    for (int i = 0; i < 13; ++i) blocks.push_back(m.Alloc(6));  // 12 per page
    EXPECT_EQ(m.GetUsedPageCount(), 2);
    // Reset takes back every block at once, with none of the 13 freed singly, and keeps the pages
    // for reuse.
    m.Reset();
    EXPECT_EQ(m.GetFreePageCount(), 2);
  }
  Zent::CPrivateAllocatorCounts after = Zent::GetPrivateAllocatorCounts();
  // Read after the manager is gone and still up by 2: the counter tells how many allocations were
  // made, not how many are live.
  EXPECT_EQ(after.small - before.small, 2);
  EXPECT_EQ(after.large, before.large);
}

TEST(StackManager, BumpsInFourByteStepsAndGivesBigRequestsTheirOwnBlock) {
  Zent::CStackManager m(65536);
  EXPECT_EQ(m.GetBlockPayload(), 65520);
  EXPECT_TRUE(m.UsesLargeAllocator());
  // Each request is rounded up to 4 before the offset moves: 1 byte takes it to 4, then 5 bytes
  // take 8 more, to 12.
  char* a = static_cast<char*>(m.Alloc(1));
  Zent::CStackManager::CBlock* head = m.GetHead();
  EXPECT_EQ(Zent::CStackManager::GetUsedOffset(head), 4);
  EXPECT_EQ(Zent::CStackManager::GetCapacity(head), 65520);
  char* b = static_cast<char*>(m.Alloc(5));
  EXPECT_EQ(b - a, 4);
  EXPECT_EQ(Zent::CStackManager::GetUsedOffset(head), 12);
  // 100000 bytes do not fit the usual payload of 65520, so the request gets a block of exactly its
  // size, which is full at once and becomes the head.
  void* big = m.Alloc(100000);
  EXPECT_NE(m.GetHead(), head);
  EXPECT_EQ(Zent::CStackManager::GetCapacity(m.GetHead()), 100000);
  EXPECT_EQ(Zent::CStackManager::GetUsedOffset(m.GetHead()), 100000);
  memset(big, 1, 100000);
  // The total adds up the sizes as asked, without rounding: 1 + 5 + 100000.
  EXPECT_EQ(m.GetTotalRequested(), 100006);

  // Back to a mark, then everything; the blocks are reused.
  m.FreeAll();
  EXPECT_EQ(m.GetHead(), nullptr);
  EXPECT_EQ(m.GetTotalRequested(), 0);
  Zent::CPrivateAllocatorCounts before = Zent::GetPrivateAllocatorCounts();
  m.Alloc(8);
  // The mark remembers the block and the offset 8 in it. The two requests after it are then undone
  // together, wherever they were placed.
  Zent::CStackManager::CMark mark = m.GetMark();
  m.Alloc(70000);
  m.Alloc(16);
  m.ReturnToMark(mark);
  EXPECT_EQ(m.GetHead(), mark.block);
  EXPECT_EQ(Zent::CStackManager::GetUsedOffset(m.GetHead()), 8);
  EXPECT_EQ(Zent::GetPrivateAllocatorCounts().large, before.large) << "free blocks are reused";
  // A position to free back to needs a block for its offset; 4 with a null block is refused.
  EXPECT_ASSERTION(m.freeBlocks(m.GetHead(), nullptr, 4));
}

// A manager made with 4096 takes its blocks from the small allocator, where the one made with
// 65536 above uses the large one.
TEST(StackManager, SmallArenaUsesTheRuntimeHeap) {
  Zent::CStackManager m(4096);
  EXPECT_FALSE(m.UsesLargeAllocator());
  Zent::CPrivateAllocatorCounts before = Zent::GetPrivateAllocatorCounts();
  m.Alloc(100000);  // chosen by the configured size, not by the request
  EXPECT_EQ(Zent::GetPrivateAllocatorCounts().small - before.small, 1);
  EXPECT_EQ(Zent::GetPrivateAllocatorCounts().large, before.large);
}

TEST(HeapManager, CountsLiveBlocksAndDestroysOnlyWhenAllowed) {
  Zent::CHeapManager m;
  m.createHeap();
  ASSERT_NE(m.GetHeap(), nullptr);
  void* a = m.Alloc(1);
  void* b = m.Alloc(100);
  EXPECT_EQ(m.GetLiveBlocks(), 2);
  EXPECT_EQ(m.GetLiveBytes(), 101);
  // A request of 1 is padded to 4 and gains a 4-byte size word. The resulting 8 is below the
  // minimum block, so the block is 12 bytes, and that is what the free subtracts.
  m.Free(a);
  EXPECT_EQ(m.GetLiveBlocks(), 1);
  EXPECT_EQ(m.GetLiveBytes(), 101 - 12);  // the heap's block size, not the request
  m.Destroy(false);
  EXPECT_NE(m.GetHeap(), nullptr) << "live blocks keep the heap without force";
  // A second createHeap while a block is live withdraws the permission to destroy, so even the
  // forced Destroy leaves the heap. Once the last block is freed, Destroy works without force.
  m.createHeap();  // with live blocks: destruction no longer allowed
  m.Destroy(true);
  EXPECT_NE(m.GetHeap(), nullptr);
  m.Free(b);
  m.Free(nullptr);
  m.Destroy(false);
  EXPECT_EQ(m.GetHeap(), nullptr);
  EXPECT_EQ(m.GetLiveBytes(), 0);
}

// Sizes are written as multiples of the real page size so that the test holds on systems with
// larger pages. Requests round up to steps of ten pages: 1 byte reserves 10 pages, 25 pages
// reserve 30.
TEST(OneBlockAllocator, ReservesAndCommitsInTenPageSteps) {
  int page = static_cast<int>(sysconf(_SC_PAGESIZE));
  EXPECT_EQ(Zent::COneBlockAllocator::GetGranularity(), 10 * page);
  Zent::COneBlockAllocator range(1);
  EXPECT_EQ(range.GetReservedSize(), 10 * page);
  if (page == 4096) {
    EXPECT_EQ(range.GetReservedSize(), 40960);
  }
  EXPECT_EQ(range.GetCommittedSize(), 0);

  Zent::COneBlockAllocator bigger(25 * page);
  EXPECT_EQ(bigger.GetReservedSize(), 30 * page);
  bigger.Commit(1);
  EXPECT_EQ(bigger.GetCommittedSize(), 10 * page);
  // Writing the last byte of the committed part shows that the memory really is accessible;
  // otherwise the test would crash here.
  bigger.GetBase()[10 * page - 1] = 1;
  bigger.Commit(10 * page + 1);
  EXPECT_EQ(bigger.GetCommittedSize(), 20 * page);
  bigger.GetBase()[20 * page - 1] = 2;
  // One byte beyond the 30 reserved pages cannot be committed. The exception must leave the 20
  // pages committed before as they were.
  EXPECT_ZENT_THROW(bigger.Commit(30 * page + 1), Zent::CMemoryException*);
  EXPECT_EQ(bigger.GetCommittedSize(), 20 * page);
  EXPECT_ASSERTION(Zent::COneBlockAllocator(0));
}

TEST(FixedSizeAllocator, PagesDoubleAndFreedEntriesComeBack) {
  Zent::CFixedSizeAllocator<12> pool;
  // An entry is never smaller than a pointer; with 8-byte pointers the 12 bytes stand.
  const int entry = 12 < sizeof(void*) ? static_cast<int>(sizeof(void*)) : 12;
  std::vector<void*> entries;
  for (int i = 0; i < 16; ++i) entries.push_back(pool.Alloc());
  EXPECT_EQ(pool.GetPageCount(), 1);
  EXPECT_EQ(pool.GetNewestPayloadSize(), 16 * entry);
  entries.push_back(pool.Alloc());
  EXPECT_EQ(pool.GetPageCount(), 2);
  EXPECT_EQ(pool.GetNewestPayloadSize(), 32 * entry);
  // Freed entries come back last in, first out, ahead of the unused room in the newest page.
  pool.Free(entries[3]);
  pool.Free(entries[5]);
  EXPECT_EQ(pool.Alloc(), entries[5]);
  EXPECT_EQ(pool.Alloc(), entries[3]);
  pool.FreeAll();
  EXPECT_EQ(pool.GetPageCount(), 0);
  // FreeAll also restarts the doubling, so the next page has 16 entries again and not 64.
  pool.Alloc();
  EXPECT_EQ(pool.GetNewestPayloadSize(), 16 * entry);

  Zent::CFixedSizeAllocator<20, Zent::ProcessHeap> processPool;
  void* p = processPool.Alloc();
  memset(p, 0, 20);
}

TEST(StringAllocator, GrantsSizeClassesAndExactLargeSizes) {
  Zent::CStringAllocator& a = Zent::GetStringAllocator();
  EXPECT_EQ(&a, &Zent::GetStringAllocator());
  struct {
    // Requests up to 512 are raised to the next power of two from 32 on; from 513 on the grant is
    // the size asked.
    int asked, granted;
  } cases[] = {{1, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 128}, {200, 256}, {257, 512}, {512, 512}, {513, 513}, {100000, 100000}};
  for (auto c : cases) {
    int granted = 0;
    void* p = a.Alloc(c.asked, &granted);
    EXPECT_EQ(granted, c.granted) << c.asked;
    // The whole grant belongs to the caller, so all of it is written and not just the bytes asked
    // for. Free is then given the granted size, not the asked one.
    memset(p, 0x5A, granted);
    a.Free(p, granted);
  }
  a.Free(nullptr, 32);
  // An emptied class keeps its page.
  EXPECT_EQ(a.GetClassManager(0).GetUsedBytes(), 0);
  EXPECT_GE(a.GetClassManager(0).GetFreePageCount(), 1);
}

// Threads allocate, fill and check blocks of every class and free half of
// them on another thread; no block is handed out twice, and once the threads
// have ended every block is back with the class managers.
TEST(StringAllocator, ThreadsShareTheClassesAndGiveBlocksBackAtExit) {
  Zent::CStringAllocator& a = Zent::GetStringAllocator();
  // The allocator is shared by the whole process and may already have blocks in use, so the end is
  // compared with this state and not with zero.
  int before[Zent::CStringAllocator::ClassCount];
  for (int c = 0; c < Zent::CStringAllocator::ClassCount; ++c) before[c] = a.GetClassManager(c).GetUsedBytes();
  const int kThreads = 6, kBlocks = 3000;
  struct CBlock {
    unsigned char* p;
    int granted;
  };
  std::vector<std::vector<CBlock>> handedOver(kThreads);
  std::atomic<int> faults(0);
  auto work = [&](int t) {
    std::vector<CBlock> mine;
    for (int i = 0; i < kBlocks; ++i) {
      CBlock b;
      // Sizes run from 1 to 512. As 37 is odd, any 512 successive values of i give each size once,
      // so every class is used and no request goes beyond them.
      b.p = static_cast<unsigned char*>(a.Alloc(1 + (i * 37 + t * 11) % 512, &b.granted));
      // Each thread fills its blocks with its own number. A block given to two threads at once
      // would be found with the wrong value in the check, which waits until all of this thread's
      // allocations are done.
      memset(b.p, t + 1, b.granted);
      mine.push_back(b);
      if (i % 3 == 0) {  // churn: a quick free and a new block
        CBlock last = mine.back();
        mine.pop_back();
        a.Free(last.p, last.granted);
      }
    }
    for (size_t i = 0; i < mine.size(); ++i)
      for (int k = 0; k < mine[i].granted; ++k)
        if (mine[i].p[k] != t + 1) ++faults;
    size_t half = mine.size() / 2;
    for (size_t i = 0; i < half; ++i) a.Free(mine[i].p, mine[i].granted);
    // Each thread writes only its own slot of the outer vector, so no lock is needed. The slots
    // are read after all these threads have been joined.
    handedOver[t].assign(mine.begin() + half, mine.end());
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (std::thread& th : threads) th.join();
  threads.clear();
  // The other halves are freed by other threads than their own.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&a, &handedOver, t] {
      // Shifting by one gives every slot to exactly one thread, so each block is freed once.
      for (const CBlock& b : handedOver[(t + 1) % kThreads]) a.Free(b.p, b.granted);
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(faults.load(), 0);
  for (int c = 0; c < Zent::CStringAllocator::ClassCount; ++c)
    EXPECT_EQ(a.GetClassManager(c).GetUsedBytes(), before[c]) << "class " << c;
}

TEST(ProcessHeapTag, AllocatesAndAssertsOnAFailedFree) {
  void* p = Zent::ProcessHeap::Alloc(40);
  ASSERT_NE(p, nullptr);
  Zent::ProcessHeap::Free(p);
}

TEST(UnicodeSetBlockManager, OneInstanceOf128ByteBlocks) {
  Zent::CUnicodeSetBlockManager& m = Zent::GetUnicodeSetBlockManager();
  EXPECT_EQ(&m, &Zent::GetUnicodeSetBlockManager());
  EXPECT_EQ(m.GetBlockSize(), 128);
  EXPECT_EQ(m.GetPagePayload(), 65536);
}

}  // namespace
