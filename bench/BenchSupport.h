#pragma once

// Where the benchmark programs find the repository's tools, samples and
// fixture texts: the source tree the build was configured from (set for every
// program by bench/CMakeLists.txt), wherever the program itself runs.

#include <string>

namespace ZentBench {

inline std::string SourceRoot() { return ZENT_SOURCE_DIR; }

// `relative` is a path inside the source tree, e.g. "tools/dictwriter".
inline std::string SourcePath(const std::string& relative) { return SourceRoot() + "/" + relative; }

}  // namespace ZentBench
