#include "FixtureKit.h"

#include <unistd.h>

#include <algorithm>

#include "DictionaryBuilder.h"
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
  std::vector<Morphology::CStem> sorted;
  for (const auto& s : stems) {
    Morphology::CStemAttributes attributes;
    attributes.gClass = s.second;
    sorted.push_back(Morphology::CStem(
        Morphology::CGString(reinterpret_cast<const WORD*>(s.first.data()), static_cast<int>(s.first.size())),
        attributes));
  }
  std::sort(sorted.begin(), sorted.end(), [](const Morphology::CStem& a, const Morphology::CStem& b) {
    return Morphology::CDictionaryBuilder::Compare(a, b) < 0;
  });
  ZentTest::TempFolder folder;
  Morphology::CDictionaryBuilder builder;
  for (const Morphology::CStem& s : sorted) builder.AddStem(s);
  Zent::CPagedBitSet<> symbols;
  builder.WriteToFile(folder.Wide("part.zmd"), kind, 7, 0, 1033, symbols, 1);
  const std::string file = folder.Read("part.zmd");
  auto u32 = [&file](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(file[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(file[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(file[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(file[at + 3])) << 24;
  };
  const uint32_t offset = u32(8212 + 8 * kind), size = u32(8212 + 8 * kind + 4);
  return file.substr(offset, size);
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
  for (const platform::LogRecord& r : m_log.records()) n += r.text.compare(0, start.size(), start) == 0;
  return n;
}

std::vector<std::string> AssertionLog::Lines() const {
  std::vector<std::string> lines;
  for (const platform::LogRecord& r : m_log.records()) lines.push_back(r.text);
  return lines;
}

int RecordingMessageHandler::ShowMessage(HWND, const wchar_t* text, const wchar_t*, UINT) {
  messages.push_back(text ? text : L"");
  return 1;  // OK
}

EngineStateGuard::EngineStateGuard() {}

EngineStateGuard::~EngineStateGuard() {
  Zent::CPtr<Morphology::IEngine> session(new Morphology::CMorphoSession);
  session->Init(Zent::CArray<Zent::CUnicodeString>());
  session->SetExtensionFolder(Zent::CUnicodeString());
}

}  // namespace MorphTest
