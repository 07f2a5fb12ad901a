// The 128-byte pages of character sets; callers hold the character-set lock.
#ifndef ZENTILE_UNICODESETPAGES_H
#define ZENTILE_UNICODESETPAGES_H

namespace Zent {

void* AllocUnicodeSetPage();
void FreeUnicodeSetPage(void* page);

}  // namespace Zent

#endif
