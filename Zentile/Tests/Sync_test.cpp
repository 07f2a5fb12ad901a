// Critical sections, interlocked operations, per-thread objects and the
// error-state guard.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "AssertionProbe.h"
#include "ChildProcess.h"
#include "Zentile.h"

namespace {

// Two threads decrement a count of 2 in each round, so one must get 1 and the other 0. A decrement
// that returned a value read separately could give both threads 0, and a lost update could give
// both 1; the totals over all rounds would show either.
TEST(Interlocked, ConcurrentDecrementsOfTwoYieldExactlyOneZero) {
  const int rounds = 1000000;
  LONG volatile count = 2;
  std::atomic<int> turn(0);
  std::atomic<int> ready(0);
  int zeros[2] = {0, 0};
  int bad = 0;
  auto worker = [&](int me) {
    for (int r = 0; r < rounds; ++r) {
      // turn starts at 0 and moves in steps of 2, so round 3 begins when it reaches 6. A thread
      // that finishes early spins here until its partner is done.
      while (turn.load() != r * 2 + 0 && turn.load() != r * 2 + 1) {
      }
      // Both threads decrement the same fresh count of 2.
      LONG v = InterlockedDecrement(&count);
      if (v == 0) ++zeros[me];
      else if (v != 1) ++bad;
      // The old value is odd for the second thread to arrive: round 0 sees 0 and then 1. That
      // thread restores the count before it moves turn on; in the other order the next round could
      // start from a used count.
      if (ready.fetch_add(1) % 2 == 1) {
        count = 2;
        turn.fetch_add(2);
      }
    }
  };
  std::thread a(worker, 0), b(worker, 1);
  a.join();
  b.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(zeros[0] + zeros[1], rounds);
}

TEST(Interlocked, IncrementAndDecrementReturnTheirOwnResult) {
  LONG volatile v = -1;
  EXPECT_EQ(InterlockedIncrement(&v), 0);
  EXPECT_EQ(InterlockedIncrement(&v), 1);
  EXPECT_EQ(InterlockedDecrement(&v), 0);
  EXPECT_EQ(InterlockedDecrement(&v), -1);
  LONG volatile top = 0x7FFFFFFF;
  // Overflow wraps to the lowest negative value.
  EXPECT_EQ(InterlockedIncrement(&top), static_cast<LONG>(0x80000000u));
}

TEST(CriticalSection, RecursiveEnterNeedsAsManyLeaves) {
  Zent::CCriticalSection section;
  section.Enter();
  section.Enter();
  std::atomic<bool> acquired(false);
  std::thread other([&] {
    section.Enter();
    acquired = true;
    section.Leave();
  });
  section.Leave();
  // Gives the other thread time to get in wrongly. If it starts late the check still passes, so a
  // slow machine can't cause a false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(acquired.load()) << "one Leave must not release a twice-entered section";
  section.Leave();
  // Taken after the last Leave, so the time measured below covers just the wake-up.
  auto start = std::chrono::steady_clock::now();
  while (!acquired.load() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::yield();
  other.join();
  EXPECT_TRUE(acquired.load());
  // Generous: the other thread must be woken by the last Leave, not by some later event; a loaded
  // machine may still take a while to schedule it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
}

TEST(CriticalSection, ScopedLockUnlocksOnceAndNullSectionsAreAssertions) {
  Zent::CCriticalSection section;
  {
    Zent::CCriticalSectionLock lock(section);
    lock.Unlock();
    lock.Unlock();  // a second Unlock does nothing
  }
  // Has to be another thread: the section is recursive, so this one could enter even if it still
  // held it. Getting through shows that the lock was released, and that the end of the scope did
  // no harm after the two Unlocks.
  std::thread([&] {
    section.Enter();
    section.Leave();
  }).join();

  EXPECT_ASSERTION_AT(InitializeCriticalSection(0), L"Zentile/Src/android/Kernel32", 1770);
  EXPECT_ASSERTION_AT(DeleteCriticalSection(0), L"Zentile/Src/android/Kernel32", 1781);
  EXPECT_ASSERTION_AT(EnterCriticalSection(0), L"Zentile/Src/android/Kernel32", 1792);
  EXPECT_ASSERTION_AT(LeaveCriticalSection(0), L"Zentile/Src/android/Kernel32", 1799);
}

TEST(Singletons, LockGettersReturnOneSectionForEveryThread) {
  Zent::CCriticalSection* first = &Zent::GetErrorsLock();
  std::vector<Zent::CCriticalSection*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes its own element, so the vector needs no lock, and the joins come before the
  // reads.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&seen, i] { seen[i] = &Zent::GetTemporaryFilesLock(); });
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, &Zent::GetTemporaryFilesLock());
  EXPECT_EQ(first, &Zent::GetErrorsLock());
  EXPECT_NE(first, &Zent::GetTemporaryFilesLock());
  // Recursive: a holder may enter again.
  Zent::CCriticalSectionLock outer(Zent::GetLibraryLock());
  Zent::CCriticalSectionLock inner(Zent::GetLibraryLock());
}

TEST(Tls, SlotsAreSeparatePerThreadAndMinusOneDoesNothing) {
  DWORD index = TlsAlloc();
  ASSERT_NE(index, TLS_OUT_OF_INDEXES);
  int mine = 0, theirs = 0;
  EXPECT_EQ(TlsGetValue(index), nullptr);
  EXPECT_EQ(TlsSetValue(index, &mine), TRUE);
  std::thread([&] {
    // The index is shared but the value isn't: a new thread starts with null although the main
    // thread has already set the slot.
    EXPECT_EQ(TlsGetValue(index), nullptr);
    TlsSetValue(index, &theirs);
    EXPECT_EQ(TlsGetValue(index), &theirs);
  }).join();
  EXPECT_EQ(TlsGetValue(index), &mine);
  EXPECT_EQ(TlsFree(index), TRUE);

  EXPECT_EQ(TlsSetValue(TLS_OUT_OF_INDEXES, &mine), FALSE);
  EXPECT_EQ(TlsGetValue(TLS_OUT_OF_INDEXES), nullptr);
  EXPECT_EQ(TlsFree(TLS_OUT_OF_INDEXES), FALSE);
}

TEST(Tls, ExhaustedKeysLeaveTheStorageWithoutSlots) {
  // Runs in a child because using up the process's TLS indexes would starve the tests that follow.
  ZentTest::ChildResult r = ZentTest::RunInChild([] {
    // Sends stderr to stdout, so the message looked for below arrives in the captured output.
    dup2(1, 2);
    while (TlsAlloc() != TLS_OUT_OF_INDEXES) {
    }
    Zent::CThreadDataStorage storage;
    // Exit codes 3 and 4 tell the parent which check failed.
    if (storage.GetTlsIndex() != TLS_OUT_OF_INDEXES) _exit(3);
    int value = 0;
    storage.SetSlotData(0, &value);
    // Never found again: every lookup of the thread's slots misses.
    _exit(storage.GetSlotData(0) == nullptr ? 0 : 4);
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Not enough TLS indices\n\n"), std::string::npos) << r.out;
}

// Has no initialisers of its own, so the zeros the test finds must come from CThreadObject.
struct CCounters {
  int a;
  int b[16];
};

TEST(ThreadObject, EachThreadGetsItsOwnZeroedInstanceAndKeepsIt) {
  Zent::CThreadObject<CCounters> object;
  CCounters* here = &object.GetData();
  here->a = 7;
  CCounters* there[2] = {0, 0};
  CCounters* thereAgain = 0;
  bool zeroed = true;
  std::thread t([&] {
    there[0] = &object.GetData();
    for (int i = 0; i < 16; ++i) zeroed = zeroed && there[0]->b[i] == 0;
    zeroed = zeroed && there[0]->a == 0;
    there[0]->a = 9;
    thereAgain = &object.GetData();
  });
  t.join();
  // The first thread has already ended here, and its instance is still expected to differ from
  // this one, so the test also relies on that address not being reused.
  std::thread([&] { there[1] = &object.GetData(); }).join();
  EXPECT_TRUE(zeroed);
  EXPECT_NE(here, there[0]);
  EXPECT_NE(there[0], there[1]);
  EXPECT_EQ(there[0], thereAgain);
  EXPECT_EQ(&object.GetData(), here);
  EXPECT_EQ(object.GetData().a, 7);
}

TEST(ThreadObject, ManyObjectsOnOneThreadGrowTheSlotArray) {
  std::vector<Zent::CThreadObject<int>*> objects;
  for (int i = 0; i < 40; ++i) objects.push_back(new Zent::CThreadObject<int>());
  // All the values are written before the first is read, so a slot lost or moved while the array
  // grows would show up.
  for (int i = 0; i < 40; ++i) objects[i]->GetData() = i;
  for (int i = 0; i < 40; ++i) EXPECT_EQ(objects[i]->GetData(), i);
  for (auto* o : objects) delete o;
}

TEST(ErrorStateGuard, NestedGuardsRestoreWhatTheyFound) {
  Zent::CErrorState& state = Zent::GetThreadErrorState();
  ASSERT_EQ(state.raising, 0);
  ASSERT_EQ(state.displaying, 0);
  {
    Zent::CErrorStateGuard display(Zent::CErrorStateGuard::Displaying);
    EXPECT_EQ(state.displaying, 1);
    EXPECT_EQ(Zent::GetCurrentMemoryManager(), nullptr);
    try {
      Zent::CErrorStateGuard raise(Zent::CErrorStateGuard::Raising);
      EXPECT_EQ(state.raising, 1);
      EXPECT_EQ(state.displaying, 1);
      // Leaves the inner guard by unwinding, which checks that its destructor restores the state
      // on the exception path and touches raising alone.
      throw 1;
    } catch (int) {
    }
    EXPECT_EQ(state.raising, 0);
    EXPECT_EQ(state.displaying, 1);
    // Another thread may display while this one does.
    std::thread([] {
      Zent::CErrorStateGuard other(Zent::CErrorStateGuard::Displaying);
      // The count is 1 and not 2 because each thread has an error state of its own.
      EXPECT_EQ(Zent::GetThreadErrorState().displaying, 1);
    }).join();
  }
  EXPECT_EQ(state.displaying, 0);
  EXPECT_EQ(state.raising, 0);
}

TEST(MemoryManagerSwitcher, NestedSwitchersRestoreAndThreadsAreSeparate) {
  struct CDummy : Zent::IMemoryManager {
    // Returns null, so the non-null block from CurrentMemoryManager::Alloc below can't have come
    // from this manager.
    void* Alloc(int) override { return 0; }
    void Free(void*) override {}
  } a, b;
  EXPECT_EQ(Zent::GetCurrentMemoryManager(), nullptr);
  {
    Zent::CMemoryManagerSwitcher s1(&a);
    EXPECT_EQ(Zent::GetCurrentMemoryManager(), &a);
    {
      Zent::CMemoryManagerSwitcher s2(&b);
      EXPECT_EQ(Zent::GetCurrentMemoryManager(), &b);
      // A new thread starts without a manager, even while b is installed on this one.
      std::thread([] { EXPECT_EQ(Zent::GetCurrentMemoryManager(), nullptr); }).join();
    }
    EXPECT_EQ(Zent::GetCurrentMemoryManager(), &a);
    // The tag ignores the installed manager.
    void* p = Zent::CurrentMemoryManager::Alloc(16);
    EXPECT_NE(p, nullptr);
    Zent::CurrentMemoryManager::Free(p);
  }
  EXPECT_EQ(Zent::GetCurrentMemoryManager(), nullptr);
}

}  // namespace
