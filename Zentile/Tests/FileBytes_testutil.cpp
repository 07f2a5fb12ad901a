/*
 * Loads and stores complete files in binary mode, reading in blocks of up to 65536 bytes, and
 * reports trouble as failures of the running test.
 */
#include "FileBytes.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace ZentTest {

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    ADD_FAILURE() << "missing " << path;
    return bytes;
  }
  unsigned char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f != 0) << path;
  // An empty vector may have a null data pointer, so fwrite is skipped and an empty file remains.
  size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  EXPECT_EQ(bytes.size(), written) << path;
  std::fclose(f);
}

}  // namespace ZentTest
