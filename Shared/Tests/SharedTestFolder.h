// A fresh temporary folder per test, removed with its files afterwards.
#ifndef SHARED_TESTS_SHAREDTESTFOLDER_H
#define SHARED_TESTS_SHAREDTESTFOLDER_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "UnicodeString.h"
#include "ZentString.h"

class SharedFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/shared_test_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string path(const std::string& name) const { return folder + "/" + name; }
  Zent::CUnicodeString widePath(const std::string& name) const { return Zent::Utf8ToUnicode(path(name).c_str()); }
  Zent::CUnicodeString wideFolder() const { return Zent::Utf8ToUnicode(folder.c_str()); }
  void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<unsigned char> readBytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string folder;
};

inline std::wstring ws(const Zent::CUnicodeString& s) { return std::wstring(s.GetText(), s.GetLength()); }

#endif
