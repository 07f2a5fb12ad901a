// Critical sections, interlocked operations and thread-local storage over
// POSIX threads.
#include "Kernel32.h"

#include <pthread.h>

#include "Assert.h"
#include "DebugPrint.h"

// Wraps the Windows critical-section and TLS calls around a pthread mutex and pthread keys. A
// critical section has to go through InitializeCriticalSection before it is entered or left, and
// DeleteCriticalSection ends its use. For thread storage, TlsAlloc hands out a key as a DWORD
// index, which the other three Tls calls turn back into a key after refusing TLS_OUT_OF_INDEXES.
#define KERNEL32_SOURCE "Zentile/Src/android/Kernel32"

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  ZENT_ASSERT_AT(section != 0, "InitializeCriticalSection", KERNEL32_SOURCE, 1770);
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // A recursive mutex lets the thread that holds it enter again without deadlock; each enter needs
  // its own leave.
  int typeResult = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  int initResult = typeResult == 0 ? pthread_mutex_init(&section->mutex, &attr) : -1;
  // The attributes are released before the results are checked, so a failed assertion cannot skip
  // this.
  pthread_mutexattr_destroy(&attr);
  ZENT_ASSERT_AT(typeResult == 0, "InitializeCriticalSection", KERNEL32_SOURCE, 1773);
  ZENT_ASSERT_AT(initResult == 0, "InitializeCriticalSection", KERNEL32_SOURCE, 1774);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  ZENT_ASSERT_AT(section != 0, "DeleteCriticalSection", KERNEL32_SOURCE, 1781);
  pthread_mutex_destroy(&section->mutex);
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  ZENT_ASSERT_AT(section != 0, "EnterCriticalSection", KERNEL32_SOURCE, 1792);
  // The lock call is itself the asserted condition, so ZENT_ASSERT_AT must evaluate it in every
  // build.
  ZENT_ASSERT_AT(pthread_mutex_lock(&section->mutex) == 0, "EnterCriticalSection", KERNEL32_SOURCE,
                 1793);
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  ZENT_ASSERT_AT(section != 0, "LeaveCriticalSection", KERNEL32_SOURCE, 1799);
  ZENT_ASSERT_AT(pthread_mutex_unlock(&section->mutex) == 0, "LeaveCriticalSection",
                 KERNEL32_SOURCE, 1800);
}

// pthread_key_t is an unsigned int on both bionic and glibc, so it fits the
// 32-bit index; keys have no destructor, nothing is freed at thread exit.
DWORD TlsAlloc() {
  pthread_key_t key;
  if (pthread_key_create(&key, 0) != 0) {
    Zent::DebugPrint(L"Not enough TLS indices\n");
    return TLS_OUT_OF_INDEXES;
  }
  return static_cast<DWORD>(key);
}

BOOL TlsFree(DWORD index) {
  if (index == TLS_OUT_OF_INDEXES) return FALSE;
  pthread_key_delete(static_cast<pthread_key_t>(index));
  return TRUE;
}

LPVOID TlsGetValue(DWORD index) {
  if (index == TLS_OUT_OF_INDEXES) return 0;
  return pthread_getspecific(static_cast<pthread_key_t>(index));
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  if (index == TLS_OUT_OF_INDEXES) return FALSE;
  pthread_setspecific(static_cast<pthread_key_t>(index), value);
  return TRUE;
}
