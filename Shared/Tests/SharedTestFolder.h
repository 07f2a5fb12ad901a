// A fresh temporary folder per test, removed with its files afterwards.
#ifndef SHARED_TESTS_SHAREDTESTFOLDER_H
#define SHARED_TESTS_SHAREDTESTFOLDER_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "UnicodeString.h"
#include "ZentString.h"

// Gives each test a temporary folder of its own and small helpers that turn a bare file name into
// a path in it or move raw bytes in and out. GoogleTest builds a new fixture object per test, so
// no file carries over to the next.
class SharedFolderTest : public ::testing::Test {
 protected:
  SharedFolderTest() : folder(m_temp.Path()) {}
  std::string path(const std::string& name) const { return m_temp.File(name); }
  Zent::CUnicodeString widePath(const std::string& name) const { return m_temp.Wide(name); }
  Zent::CUnicodeString wideFolder() const { return Zent::Utf8ToUnicode(folder.c_str()); }
  void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) const {
    m_temp.Write(name, std::string(bytes.begin(), bytes.end()));
  }
  std::vector<unsigned char> readBytes(const std::string& name) const {
    std::string bytes = m_temp.Read(name);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
  }

 private:
  ZentTest::TempFolder m_temp;

 protected:
  // Members are built in declaration order, so this must stay below m_temp, whose path the
  // constructor reads.
  std::string folder;
};

// Built from pointer and length, so a null character inside the text would be kept.
inline std::wstring ws(const Zent::CUnicodeString& s) { return std::wstring(s.GetText(), s.GetLength()); }

#endif
