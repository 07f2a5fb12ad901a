/*
 * Builds the files and the clean engine state that the morphology tests start from. The two layout
 * functions describe dictionaries around one example part, and MorphoFolder writes them beside a
 * model whose language and identifier they share. EngineStateGuard works in its destructor,
 * through a new session that is given empty folders. EngineSession holds such a guard ahead of its
 * own session, so the session is released first and the state is emptied after it.
 */
#include "FixtureKit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "DictionaryBuilder.h"
#include "LexiconFixture.h"
#include "MorphoLanguages.h"
#include "MorphoSession.h"
#include "ZentString.h"

namespace MorphTest {

DictionaryFileLayout MainDictionary(uint16_t language, uint16_t modelId) {
  DictionaryFileLayout d;
  d.language = language;
  d.modelId = modelId;
  d.symbols = {'a', 'b', 'c'};
  d.parts[3] = ExamplePart();
  return d;
}

DictionaryFileLayout ExtensionDictionary(uint16_t language, uint16_t modelId) {
  DictionaryFileLayout d;
  d.language = language;
  d.modelId = modelId;
  d.symbols = {'x', 'y'};
  d.parts[kExtensionKind] = ExamplePart();
  return d;
}

std::string BuiltPart(const std::vector<std::pair<std::u16string, uint32_t>>& stems, int kind) {
  std::vector<Morphology::CStem> made;
  for (const auto& s : stems) {
    Morphology::CStemAttributes attributes;
    attributes.gClass = s.second;
    // The cast relies on WORD and char16_t both being 16 bits wide. The length is passed along, so
    // no terminator is needed.
    made.push_back(Morphology::CStem(
        Morphology::CGString(reinterpret_cast<const WORD*>(s.first.data()), static_cast<int>(s.first.size())),
        attributes));
  }
  return BuildLexiconPart(made, kind, 1033);
}

std::string PageText(const Zent::CUnicodeString& page) {
  std::string out;
  for (int i = 0; i < page.GetLength(); ++i) {
    // An EXPECT, since a fatal assertion can't be used in a function that returns a value; the
    // loop goes on with the character cut to a char.
    EXPECT_LT(static_cast<unsigned>(page[i]), 128u) << "a character above ASCII in the page";
    out += static_cast<char>(page[i]);
  }
  return out;
}

Zent::CUnicodeString MorphoFolder::WideFolder() const { return Zent::Utf8ToUnicode(m_folder.Path().c_str()); }

void MorphoFolder::Remove(const std::string& extension) const { unlink(Path(extension).c_str()); }

void MorphoFolder::WriteStandard(uint16_t language) const {
  ModelWriter model = ToyModel();
  model.language = language;
  Write(".zmm", model.Build());
  Write(".zmd", DictionaryFile(MainDictionary(language, model.modelId)));
}

int AssertionLog::Count(const std::string& function) const {
  const std::string start = "Assertion false in function \"" + function + "\"";
  int n = 0;
  // Adds 1 for a record that begins with the whole start, closing quote included, so a longer
  // function name that begins alike isn't counted.
  for (const platform::LogRecord& r : m_log.records()) n += r.text.compare(0, start.size(), start) == 0;
  return n;
}

std::vector<std::string> AssertionLog::Lines() const {
  std::vector<std::string> lines;
  for (const platform::LogRecord& r : m_log.records()) lines.push_back(r.text);
  return lines;
}

int RecordingMessageHandler::ShowMessage(HWND, const wchar_t* text, const wchar_t*, UINT) {
  // A wstring can't be made from a null pointer, so a null text is recorded as an empty message.
  messages.push_back(text ? text : L"");
  return 1;  // OK
}

EngineStateGuard::EngineStateGuard() {}

EngineStateGuard::~EngineStateGuard() {
  Zent::CPtr<Morphology::IEngine> session(new Morphology::CMorphoSession);
  session->Init(Zent::CArray<Zent::CUnicodeString>());
  session->SetExtensionFolder(Zent::CUnicodeString());
}

EngineSession::EngineSession() : m_session(new Morphology::CMorphoSession) { Morphology::InitMorphoLanguages(); }

}  // namespace MorphTest
