// The memory file is header-only; its display name lives here.
#include "MemoryFile.h"

namespace Zent {

ZENT_MESSAGE(MSG_MEMORY_FILE, 0);

}  // namespace Zent
