/*
 * Implements the helpers shared by the dictionary tests, and registers a global environment that
 * loads the collation tables before the first test and frees them after the last. Test files live
 * in one temporary folder, created on first use and released by that environment. CheckErrorOf
 * turns exceptions thrown as pointers into a message address the tests can compare, and deletes
 * them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "DictionaryTestUtil.h"
#include "Exception.h"
#include "FileBytes.h"
#include "StringsCompare.h"
#include "TempFolder.h"
#include "ZentString.h"

namespace DictTest {

namespace {

// The folders of TempFolder, kept until the program ends.
std::unique_ptr<ZentTest::TempFolder> programFolder;

// The collation tables that headings are compared with.
class CCollationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InitStringsCompare(); }
  void TearDown() override {
    DeinitStringsCompare();
    programFolder.reset();
  }
};

::testing::Environment* const collationEnvironment = ::testing::AddGlobalTestEnvironment(new CCollationEnvironment);

}  // namespace

std::string Fixture(const std::string& name, const std::string& extension) {
  return std::string(TAVIMO_FIXTURE_DIR) + "/" + name + extension;
}

Zent::CUnicodeString Wide(const std::string& text) { return Zent::Utf8ToUnicode(Zent::CString(text.c_str())); }

std::vector<unsigned char> ReadBytes(const std::string& path) { return ZentTest::ReadFileBytes(path); }

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  ZentTest::WriteFileBytes(path, bytes);
}

std::string TempFolder(const std::string& name) {
  if (!programFolder) programFolder.reset(new ZentTest::TempFolder);
  std::string folder = programFolder->File(name);
  // The result is ignored, so a repeated name gives the same folder with its files still in it.
  mkdir(folder.c_str(), 0777);
  return folder;
}

const Zent::CMessageName* CheckErrorOf(const std::function<void()>& f, Zent::CUnicodeString* parameter) {
  try {
    f();
  } catch (Zent::CCheckException* error) {
    // Callers compare this address with constants such as ERR_TV_INVALID_DICTIONARY_FORMAT, so it
    // must outlive the exception deleted below.
    const Zent::CMessageName* message = &error->GetMessage();
    if (parameter && error->GetParameterCount() > 0) *parameter = error->GetParameter(0);
    delete error;
    return message;
  } catch (Zent::CException* error) {
    ADD_FAILURE() << "unexpected exception: " << Zent::UnicodeToUtf8(error->GetErrorText()).GetText();
    delete error;
  }
  return 0;
}

CBitWriter& CBitWriter::Put(unsigned long long value, int n) {
  for (int i = n - 1; i >= 0; --i) {
    // A byte is added only when the last is full, leaving unused low bits zero: Put(5, 3) gives
    // 0xA0.
    if (m_bits % 8 == 0) m_bytes.push_back(0);
    // Fields wider than the value are zero-extended.
    if (i < 64 && ((value >> i) & 1)) m_bytes.back() |= static_cast<unsigned char>(0x80 >> (m_bits % 8));
    ++m_bits;
  }
  return *this;
}

CBitWriter& CBitWriter::Tree(const std::vector<std::pair<int, int> >& leaves, int width) {
  unsigned int n = static_cast<unsigned int>(leaves.size());
  // s becomes the bit length of the leaf count: 5 leaves give 3, 8 leaves give 4.
  int s = 1;
  while (s < 32 && (n >> s) != 0) ++s;
  Put(n, 32).Put(width, 8);
  for (size_t i = 0; i < leaves.size(); ++i) Put(leaves[i].first, s).Put(leaves[i].second, width);
  return *this;
}

void FillMemoryFile(Zent::CMemoryFile& file, const std::vector<unsigned char>& bytes) {
  // Drops old contents, which would otherwise remain behind shorter data.
  file.SetLength(0);
  file.Seek(0, 0);
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<int>(bytes.size()));
  file.Seek(0, 0);
}

}  // namespace DictTest
