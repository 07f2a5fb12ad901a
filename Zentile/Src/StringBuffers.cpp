/*
 * Forwards string buffers to the string size-class allocator and set pages, requested as 128 each,
 * to a separate block manager. Memory must go back through the free function of its own pair.
 */
#include "StringBuffers.h"

#include "Alloc.h"
#include "UnicodeSetPages.h"

namespace Zent {

void* AllocStringBuffer(int size, int& granted) { return GetStringAllocator().Alloc(size, &granted); }

void FreeStringBuffer(void* buffer, int size) { GetStringAllocator().Free(buffer, size); }

void* ResizeLargeStringBuffer(void* buffer, int grantedSize, int size, int& granted) {
  return GetStringAllocator().ResizeLarge(buffer, grantedSize, size, &granted);
}

void* AllocUnicodeSetPage() { return GetUnicodeSetBlockManager().Alloc(128); }

void FreeUnicodeSetPage(void* page) { GetUnicodeSetBlockManager().Free(page); }

}  // namespace Zent
