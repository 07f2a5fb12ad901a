// Runs a piece of a test in a forked child whose standard output is a fresh
// pipe, an empty regular file or a given file, with a console handler made
// for that output installed; returns how the child ended and what it wrote.
#ifndef ZENTILE_TESTS_CHILDPROCESS_H
#define ZENTILE_TESTS_CHILDPROCESS_H

#include <functional>
#include <string>

namespace ZentTest {

struct ChildResult {
  bool exited;      // normal exit (else killed by a signal)
  int exitCode;     // when exited
  int signal;       // when killed
  std::string out;  // bytes written to standard output
};

enum class Output { Pipe, EmptyFile, GivenFile };

// body runs in the child; returning from it exits with code 0. With
// Output::GivenFile, initialContent is written to the file first.
ChildResult RunInChild(const std::function<void()>& body, Output output = Output::Pipe,
                       const std::string& initialContent = std::string());

}  // namespace ZentTest

#endif
