// Whole files as bytes, for tests that build or check binary files.
#ifndef ZENTILE_TESTS_FILEBYTES_H
#define ZENTILE_TESTS_FILEBYTES_H

#include <string>
#include <vector>

namespace ZentTest {

// The file's bytes; a missing file fails the test and gives none.
std::vector<unsigned char> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace ZentTest

#endif
