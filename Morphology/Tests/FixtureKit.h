// The morphology fixture kit, for the tests of the morphology engine only
// (it is not a product): whole main and extension dictionaries (.zmd, .zme)
// from the part assembler beside the test model writer's .zmm, data folders
// that hold them, a recording message handler, a guard that resets the
// engine's process-wide state and a session under that guard. The files
// are checked against hand-typed bytes in FixtureKit_test.cpp.
#ifndef MORPHOLOGY_TESTS_FIXTUREKIT_H
#define MORPHOLOGY_TESTS_FIXTUREKIT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <platform/log_capture.h>

#include "MessageHandlers.h"
#include "DictionaryWriter.h"
#include "ModelWriter.h"
#include "MorphologyServices.h"
#include "TempFolder.h"

namespace MorphTest {

enum { kDictionaryHeaderSize = 8532, kExtensionKind = 7 };

// A main dictionary with the example part as its core part; an extension
// dictionary with the example part as part 7. Build them with
// DictionaryFile (DictionaryWriter.h).
DictionaryFileLayout MainDictionary(uint16_t language = 1033, uint16_t modelId = 7);
DictionaryFileLayout ExtensionDictionary(uint16_t language = 1033, uint16_t modelId = 7);

// A part of a kind built by the system's own dictionary builder from stems
// {text, G-class list id}, in any order (they are sorted first): the part's
// bytes, cut out of the one-part file the builder writes.
std::string BuiltPart(const std::vector<std::pair<std::u16string, uint32_t>>& stems, int kind);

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

// Records the log while it lives (nothing reaches standard error), to see
// the line each failed assertion writes.
class AssertionLog {
 public:
  // The lines that begin "Assertion false in function "<function>"".
  int Count(const std::string& function) const;
  std::vector<std::string> Lines() const;

 private:
  platform::LogCapture m_log;
};

// Empties the session's process-wide state when it goes: the folders found
// (Init with none), the processor cache and the extension folder.
class EngineStateGuard {
 public:
  EngineStateGuard();
  ~EngineStateGuard();
};

// A session over the engine's languages that empties the process-wide state
// when it goes (EngineStateGuard). Declared before what a test opens with
// it, it is made first and goes last.
class EngineSession {
 public:
  EngineSession();
  Morphology::IEngine* operator->() const { return m_session.Get(); }
  Morphology::IEngine& operator*() const { return *m_session.Get(); }

 private:
  EngineStateGuard m_guard;
  Zent::CPtr<Morphology::IEngine> m_session;
};

// A page of the paradigm builders as bytes: they write every character above
// ASCII as a reference, so one left in fails the test.
std::string PageText(const Zent::CUnicodeString& page);

}  // namespace MorphTest

#endif
