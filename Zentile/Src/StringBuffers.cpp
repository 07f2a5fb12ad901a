#include "StringBuffers.h"

#include <cstdlib>

#include "Exception.h"

namespace Zent {

// Size classes of 32 to 512 bytes, larger buffers exactly as asked.
void* AllocStringBuffer(int size, int& granted) {
  static const int classes[] = {32, 64, 128, 256, 512};
  granted = size;
  for (int c : classes)
    if (size <= c) {
      granted = c;
      break;
    }
  void* p = std::malloc(granted);
  if (!p) ThrowMemoryException();
  return p;
}

void FreeStringBuffer(void* buffer, int size) {
  (void)size;
  std::free(buffer);
}

}  // namespace Zent

#include "UnicodeSetPages.h"

namespace Zent {

void* AllocUnicodeSetPage() {
  void* p = std::malloc(128);
  if (!p) ThrowMemoryException();
  return p;
}

void FreeUnicodeSetPage(void* page) { std::free(page); }

}  // namespace Zent
