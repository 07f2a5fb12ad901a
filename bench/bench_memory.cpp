// Allocation and release of 32-512 byte blocks through the memory managers,
// beside the C library's malloc in the same run. The thread counts show the
// cost of the string-buffer allocator's single process-wide lock.
// Every pair does the same work: per round 64 blocks of the same sizes in the
// same order, then freed in the same order (newest first, or scattered); the
// anchor is malloc and free of those sizes (glibc keeps a cache per thread, as
// each thread here has its own private heap or block manager).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Zentile.h"

namespace {

const int kBatch = 64;

// Sizes 32..512 in a fixed pseudo-random order.
int sizeAt(int i) { return 32 + ((i * 2654435761u) >> 7) % 481; }

// Blocks are freed newest first, or (scattered) in a fixed order that
// leaves gaps between free runs until the last frees join them.
template <class AllocFn, class FreeFn>
void runBatches(benchmark::State& state, AllocFn alloc, FreeFn release, bool scattered = false) {
  void* blocks[kBatch];
  int sizes[kBatch];
  int round = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      sizes[i] = sizeAt(round + i);
      blocks[i] = alloc(sizes[i], &sizes[i]);
    }
    benchmark::DoNotOptimize(blocks);
    if (scattered) {
      for (int k = 0; k < kBatch; ++k) {
        int i = (k * 37 + round) % kBatch;
        release(blocks[i], sizes[i]);
      }
    } else {
      for (int i = kBatch - 1; i >= 0; --i) release(blocks[i], sizes[i]);
    }
    round += kBatch;
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_Malloc(benchmark::State& state) {
  runBatches(
      state, [](int size, int*) { return malloc(size); }, [](void* p, int) { free(p); });
}
BENCHMARK(BM_Malloc)->ThreadRange(1, 8)->UseRealTime();

void BM_StringAllocator(benchmark::State& state) {
  Zent::CStringAllocator& a = Zent::GetStringAllocator();
  runBatches(
      state, [&a](int size, int* granted) { return a.Alloc(size, granted); },
      [&a](void* p, int size) { a.Free(p, size); });
}
BENCHMARK(BM_StringAllocator)->ThreadRange(1, 8)->UseRealTime();

void BM_ProcessHeapTag(benchmark::State& state) {
  runBatches(
      state, [](int size, int*) { return Zent::ProcessHeap::Alloc(size); },
      [](void* p, int) { Zent::ProcessHeap::Free(p); });
}
BENCHMARK(BM_ProcessHeapTag)->ThreadRange(1, 8)->UseRealTime();

// The single-owner managers: one instance per thread.
void BM_BlockManager512(benchmark::State& state) {
  Zent::CBlockManager m(512, 65536);
  runBatches(
      state, [&m](int size, int*) { return m.Alloc(size); }, [&m](void* p, int) { m.Free(p); });
}
BENCHMARK(BM_BlockManager512)->ThreadRange(1, 8)->UseRealTime();

void BM_PrivateHeap(benchmark::State& state) {
  Zent::CHeapManager m;
  m.createHeap();
  runBatches(
      state, [&m](int size, int*) { return m.Alloc(size); }, [&m](void* p, int) { m.Free(p); });
}
BENCHMARK(BM_PrivateHeap)->ThreadRange(1, 8)->UseRealTime();

// The same pair with the blocks freed scattered.
void BM_MallocScattered(benchmark::State& state) {
  runBatches(
      state, [](int size, int*) { return malloc(size); }, [](void* p, int) { free(p); }, true);
}
BENCHMARK(BM_MallocScattered)->ThreadRange(1, 8)->UseRealTime();

void BM_PrivateHeapScattered(benchmark::State& state) {
  Zent::CHeapManager m;
  m.createHeap();
  runBatches(
      state, [&m](int size, int*) { return m.Alloc(size); }, [&m](void* p, int) { m.Free(p); }, true);
}
BENCHMARK(BM_PrivateHeapScattered)->ThreadRange(1, 8)->UseRealTime();

void BM_StackManager(benchmark::State& state) {
  Zent::CStackManager m(65536);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(m.Alloc(sizeAt(i)));
    m.FreeAll();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_StackManager)->ThreadRange(1, 8)->UseRealTime();

}  // namespace
