// Helpers of the dictionary-file tests: the writer's fixtures, a bit writer
// for hand-made streams and the checks of raised errors.
#ifndef TAVIMOENGINE_DICTIONARYTESTUTIL_H
#define TAVIMOENGINE_DICTIONARYTESTUTIL_H

#include <functional>
#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "MemoryFile.h"
#include "MessageHandlers.h"
#include "MessageNames.h"
#include "UnicodeString.h"

namespace DictTest {

// Path of a writer fixture, e.g. Fixture("sound") for sound.tsd.
std::string Fixture(const std::string& name, const std::string& extension = ".tsd");
Zent::CUnicodeString Wide(const std::string& text);
std::vector<unsigned char> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);
// A fresh folder under the test's temporary folder.
std::string TempFolder(const std::string& name);

// Runs f; returns the message of the check exception it raises (null when
// none), and its first parameter. Other exceptions fail the test.
const Zent::CMessageName* CheckErrorOf(const std::function<void()>& f, Zent::CUnicodeString* parameter = 0);

// Most-significant-bit-first writer.
class CBitWriter {
 public:
  CBitWriter() : m_bits(0) {}
  CBitWriter& Put(unsigned long long value, int n);
  // A stored tree: leaf count, width, then (symbol, depth) pairs.
  CBitWriter& Tree(const std::vector<std::pair<int, int> >& leaves, int width = 5);
  std::vector<unsigned char> Bytes() const { return m_bytes; }
  int BitCount() const { return m_bits; }

 private:
  std::vector<unsigned char> m_bytes;
  int m_bits;
};

// A memory file holding the bytes, positioned at 0.
void FillMemoryFile(Zent::CMemoryFile& file, const std::vector<unsigned char>& bytes);

// Counts the messages shown while it is installed and keeps the last text.
class CCapturingHandler : public Zent::CMessageHandler {
 public:
  CCapturingHandler() : Count(0), m_switcher(this) {}
  int ShowMessage(HWND, const wchar_t* text, const wchar_t*, UINT style) override {
    ++Count;
    Last = text;
    return Zent::GetDefaultAnswer(style);
  }
  bool LastContains(const wchar_t* part) const { return Last.Find(part) >= 0; }
  int Count;
  Zent::CUnicodeString Last;

 private:
  Zent::CMessageHandlerSwitcher m_switcher;
};

}  // namespace DictTest

// The name these tests knew first for EXPECT_ASSERTION.
#define EXPECT_DICT_ASSERTION(statement) EXPECT_ASSERTION(statement)

#endif
