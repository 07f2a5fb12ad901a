// Buffers of the two string classes come from the string size-class
// allocator; the granted size becomes the buffer's capacity.
#ifndef ZENTILE_STRINGBUFFERS_H
#define ZENTILE_STRINGBUFFERS_H

namespace Zent {

void* AllocStringBuffer(int size, int& granted);
void FreeStringBuffer(void* buffer, int size);
// A buffer granted more than the largest size class, made size bytes long
// (size too above the classes); the contents are kept.
void* ResizeLargeStringBuffer(void* buffer, int grantedSize, int size, int& granted);

}  // namespace Zent

#endif
