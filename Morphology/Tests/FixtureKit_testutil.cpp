#include "FixtureKit.h"

#include <unistd.h>

#include "MorphoSession.h"
#include "ZentString.h"

namespace MorphTest {

DictionaryFileSpec MainDictionary(uint16_t language, uint16_t modelId) {
  DictionaryFileSpec d;
  d.language = language;
  d.modelId = modelId;
  d.symbols = {'a', 'b', 'c'};
  d.parts[3] = ExamplePart();
  return d;
}

DictionaryFileSpec ExtensionDictionary(uint16_t language, uint16_t modelId) {
  DictionaryFileSpec d;
  d.language = language;
  d.modelId = modelId;
  d.symbols = {'x', 'y'};
  d.parts[kExtensionKind] = ExamplePart();
  return d;
}

Zent::CUnicodeString MorphoFolder::WideFolder() const { return Zent::Utf8ToUnicode(m_folder.Path().c_str()); }

void MorphoFolder::Remove(const std::string& extension) const { unlink(Path(extension).c_str()); }

void MorphoFolder::WriteStandard(uint16_t language) const {
  ModelWriter model = ToyModel();
  model.language = language;
  Write(".zmm", model.Build());
  Write(".zmd", DictionaryFile(MainDictionary(language, model.modelId)));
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
