#include "FixtureKit.h"

#include <unistd.h>

#include "MorphoSession.h"
#include "ZentString.h"

namespace MorphTest {

std::string DictionaryFile::Build() const {
  Bytes header;
  header.u32(signature).u32(version).u16(modelId).u16(language).u32(headerWord);
  std::string bits(8192, '\0');
  for (uint16_t s : symbols) bits[s / 8] = static_cast<char>(bits[s / 8] | (1 << (s % 8)));
  header.raw(bits).u32(generation);
  std::string body;
  std::vector<std::pair<uint32_t, uint32_t>> entries(8, {0, 0});
  for (const auto& part : parts) {
    while ((kDictionaryHeaderSize + body.size()) % 4) body += '\0';
    entries[part.first] = {static_cast<uint32_t>(kDictionaryHeaderSize + body.size()),
                           static_cast<uint32_t>(part.second.size())};
    body += part.second;
  }
  for (const auto& patch : entryPatches) entries[patch.first] = patch.second;
  for (const auto& e : entries) header.u32(e.first).u32(e.second);
  header.zeros(kDictionaryHeaderSize - header.size());  // the unused end of the header
  return header.str() + body;
}

DictionaryFile MainDictionary(uint16_t language, uint16_t modelId) {
  DictionaryFile d;
  d.language = language;
  d.modelId = modelId;
  d.symbols = {'a', 'b', 'c'};
  d.parts[0] = std::string(16, '\0');
  d.parts[3] = std::string(24, '\x11');
  return d;
}

DictionaryFile ExtensionDictionary(uint16_t language, uint16_t modelId) {
  DictionaryFile d;
  d.language = language;
  d.modelId = modelId;
  d.symbols = {'x', 'y'};
  d.parts[kExtensionKind] = std::string(20, '\x22');
  return d;
}

Zent::CUnicodeString MorphoFolder::WideFolder() const { return Zent::Utf8ToUnicode(m_folder.Path().c_str()); }

void MorphoFolder::Remove(const std::string& extension) const { unlink(Path(extension).c_str()); }

void MorphoFolder::WriteStandard(uint16_t language) const {
  ModelWriter model = ToyModel();
  model.language = language;
  Write(".zmm", model.Build());
  Write(".zmd", MainDictionary(language, model.modelId).Build());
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
