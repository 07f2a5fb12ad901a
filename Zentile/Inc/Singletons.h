// Process-wide locks of the library. Each is created by its getter on the
// first call (from any thread) and never deleted; all are recursive.
#ifndef ZENTILE_SINGLETONS_H
#define ZENTILE_SINGLETONS_H

#include "Sync.h"

namespace Zent {

CCriticalSection& GetLibraryLock();         // library state, registry sections, factories
CCriticalSection& GetErrorsLock();          // cached stop modes
CCriticalSection& GetMessageListLock();     // list of message identifiers
CCriticalSection& GetMessageHandlerLock();  // handler selection, display, switchers
CCriticalSection& GetConsoleLock();         // console handler output
CCriticalSection& GetCachedSettingsLock();  // cached settings values
CCriticalSection& GetThreadStorageLock();   // slot numbers of per-thread objects
CCriticalSection& GetApplicationDataLock(); // application-data paths
CCriticalSection& GetCharacterSetLock();    // page allocation of character sets
CCriticalSection& GetTemporaryFilesLock();  // temporary folder and names

// Creates a process-wide object once, with the process heap as the current
// memory manager while it is built. Use as
//   static T* p = CreateSingleton<T>(); return *p;
// (the function-local static is the once-guard; a throwing creation leaves
// it unset, so a later call tries again).
template <class T>
T* CreateSingleton() {
  CMemoryManagerSwitcher toProcessHeap(0);
  return new T();
}

}  // namespace Zent

#endif
