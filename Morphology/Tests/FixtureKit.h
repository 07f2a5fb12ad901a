// The morphology fixture kit, for the tests of the morphology engine only
// (it is not a product): dictionary files (.zmd, .zme) written byte by byte
// from plain values beside the test model writer's .zmm, data folders that
// hold them, the frequency and confidence tables, a recording message handler
// and a guard that resets the engine's process-wide state. The dictionary
// layout is checked against hand-typed bytes in FixtureKit_test.cpp.
#ifndef MORPHOLOGY_TESTS_FIXTUREKIT_H
#define MORPHOLOGY_TESTS_FIXTUREKIT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MessageHandlers.h"
#include "ModelWriter.h"
#include "TempFolder.h"

namespace MorphTest {

// A dictionary file: the 8,532-byte header, then the parts in kind order,
// each at a 4-byte boundary. Fields hold what a sound file holds; tests
// damage them one at a time.
struct DictionaryFile {
  uint32_t signature = 422;
  uint32_t version = 1;
  uint16_t modelId = 7;
  uint16_t language = 1033;
  uint32_t headerWord = 0;
  std::vector<uint16_t> symbols;  // set in the header's bit set
  uint32_t generation = 0;
  std::map<int, std::string> parts;  // kind 0-7 -> bytes
  // Header entries written as given instead of where the part lies.
  std::map<int, std::pair<uint32_t, uint32_t>> entryPatches;
  std::string Build() const;
};

enum { kDictionaryHeaderSize = 8532, kExtensionKind = 7 };

// A main dictionary with a small core part; an extension dictionary with
// a small part 7 only.
DictionaryFile MainDictionary(uint16_t language = 1033, uint16_t modelId = 7);
DictionaryFile ExtensionDictionary(uint16_t language = 1033, uint16_t modelId = 7);

// A data folder for a language's files; names are the base name and the
// extension ("English", ".zmd").
class MorphoFolder {
 public:
  explicit MorphoFolder(const std::string& base = "English") : m_base(base) {}
  const ZentTest::TempFolder& folder() const { return m_folder; }
  std::string Path(const std::string& extension) const { return m_folder.File(m_base + extension); }
  Zent::CUnicodeString Wide(const std::string& extension) const { return m_folder.Wide(m_base + extension); }
  Zent::CUnicodeString WideFolder() const;
  void Write(const std::string& extension, const std::string& bytes) const {
    m_folder.Write(m_base + extension, bytes);
  }
  void Remove(const std::string& extension) const;
  // The toy model and a main dictionary of its model identifier.
  void WriteStandard(uint16_t language = 1033) const;

 private:
  ZentTest::TempFolder m_folder;
  std::string m_base;
};

// Counts every message shown while it is installed (process-wide).
class RecordingMessageHandler : public Zent::CMessageHandler {
 public:
  RecordingMessageHandler() : m_switcher(this, true, false) {}
  int ShowMessage(HWND, const wchar_t* text, const wchar_t*, UINT) override;
  std::vector<std::wstring> messages;

 private:
  Zent::CMessageHandlerSwitcher m_switcher;
};

// Empties the session's process-wide state when it goes: the folders found
// (Init with none), the processor cache and the extension folder.
class EngineStateGuard {
 public:
  EngineStateGuard();
  ~EngineStateGuard();
};

}  // namespace MorphTest

#endif
