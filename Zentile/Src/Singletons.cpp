// The library's process-wide locks.
#include "Singletons.h"

namespace Zent {

// The function-local static is set up once even if threads race for the first call. It is a plain
// pointer, so no destructor runs for it at exit and late users can still lock.
#define ZENT_LOCK_GETTER(name)                                                  \
  CCriticalSection& name() {                                                    \
    static CCriticalSection* section = CreateSingleton<CCriticalSection>();    \
    return *section;                                                            \
  }

ZENT_LOCK_GETTER(GetLibraryLock)
ZENT_LOCK_GETTER(GetErrorsLock)
ZENT_LOCK_GETTER(GetMessageListLock)
ZENT_LOCK_GETTER(GetMessageHandlerLock)
ZENT_LOCK_GETTER(GetConsoleLock)
ZENT_LOCK_GETTER(GetCachedSettingsLock)
ZENT_LOCK_GETTER(GetThreadStorageLock)
ZENT_LOCK_GETTER(GetApplicationDataLock)
ZENT_LOCK_GETTER(GetCharacterSetLock)
ZENT_LOCK_GETTER(GetTemporaryFilesLock)

}  // namespace Zent
