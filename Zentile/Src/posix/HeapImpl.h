// Inspection of a private heap, for tests and diagnostics.
#ifndef ZENTILE_POSIX_HEAPIMPL_H
#define ZENTILE_POSIX_HEAPIMPL_H

#include "WinTypes.h"

namespace Zent {

struct CHeapStatistics {
  SIZE_T initialSize;
  SIZE_T committedBytes;
  LONG bytesInUse;
  LONG bytesManaged;
  int freeBlocks;
  SIZE_T largestFreeBlock;
  int ranges;
};

// False for the process heap and null.
bool GetHeapStatistics(HANDLE heap, CHeapStatistics* statistics);

}  // namespace Zent

#endif
