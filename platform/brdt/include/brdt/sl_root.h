// Where the daemon's fixed absolute paths live. On the phone they are used as
// they are; the Linux build puts them under the folder named by $ROOT so that
// tests work in a private tree and never touch the host's own files.
#ifndef BRDT_SL_ROOT_H
#define BRDT_SL_ROOT_H

#include <string>

namespace sl {

// The folder every fixed path is resolved under ("" when none).
std::string root();

// A process-wide override of $ROOT (tests); an empty string clears it.
void setRoot(const std::string& folder);

// "/dev/socket/BRDT" -> "$ROOT/dev/socket/BRDT". Relative paths and a null
// pointer are returned unchanged ("" for null).
std::string path(const char* absolute);
inline std::string path(const std::string& absolute) { return path(absolute.c_str()); }

}  // namespace sl

#endif
