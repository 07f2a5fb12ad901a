#pragma once

// Where the benchmark programs find the repository's tools, samples and
// fixture texts: the source tree the build was configured from (set for every
// program by bench/CMakeLists.txt), wherever the program itself runs.

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace ZentBench {

inline std::string SourceRoot() { return ZENT_SOURCE_DIR; }

// `relative` is a path inside the source tree, e.g. "tools/dictwriter".
inline std::string SourcePath(const std::string& relative) { return SourceRoot() + "/" + relative; }

// A new folder /tmp/NAME_XXXXXX for a program's generated files, removed
// with everything in it when the program ends.
inline std::string ScratchFolder(const std::string& name) {
  struct Folders {
    ~Folders() {
      for (const std::string& path : paths) {
        if (system(("rm -rf '" + path + "'").c_str()) != 0) fprintf(stderr, "cannot remove %s\n", path.c_str());
      }
    }
    std::vector<std::string> paths;
  };
  static Folders folders;
  std::string pattern = "/tmp/" + name + "_XXXXXX";
  if (!mkdtemp(&pattern[0])) abort();
  folders.paths.push_back(pattern);
  return pattern;
}

// Runs a Python script (its text) that writes a program's data into folder,
// with the source tree's dictionary writer at hand: before the script come
// `import os, sys`, `from dictwriter import cli`, `root` (the folder),
// `args` (the arguments, as texts) and
//   write_tsd(src, path, *options)   the .tsd of the DSL source src,
//                                    presorted, with the writer's options.
// The script is kept in the folder as make.py. Aborts when it fails.
inline void RunDataScript(const std::string& folder, const std::string& script,
                          const std::vector<std::string>& args = {}) {
  const std::string prelude =
      "import os, sys\n"
      "sys.path.insert(0, sys.argv[1])\n"
      "from dictwriter import cli\n"
      "root, args = sys.argv[2], sys.argv[3:]\n"
      "def write_tsd(src, path, *options):\n"
      "    out = cli.build(cli.parser().parse_args(['tsd', src, '-o', path, '--presorted'] + list(options)))\n"
      "    for p, data in out.items():\n"
      "        open(p, 'wb').write(data)\n";
  const std::string path = folder + "/make.py";
  FILE* f = fopen(path.c_str(), "w");
  if (!f) abort();
  fputs((prelude + script).c_str(), f);
  fclose(f);
  std::string command = "python3 -B '" + path + "' '" + SourcePath("tools") + "' '" + folder + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  if (system(command.c_str()) != 0) abort();
}

}  // namespace ZentBench
