// The chief header of the foundation library.
#ifndef ZENTILE_ZENTILE_H
#define ZENTILE_ZENTILE_H

#include "WinTypes.h"
#include "Kernel32.h"
#include "Assert.h"
#include "Exception.h"
#include "FileException.h"
#include "MemoryManager.h"
#include "Sync.h"
#include "Singletons.h"
#include "Alloc.h"
#include "Object.h"
#include "DebugPrint.h"
#include "MessageNames.h"
#include "MessageTexts.h"
#include "MessageHandlers.h"
#include "ZentTime.h"

#endif
