// A sound archive from the input: opened, then words of its index and a
// few others rendered, by the archive and through the sound engine as the
// application asks for them. Damage gives result 2, a word that fails or
// the engine's check error; an internal error, another exception, a crash
// or a rendering that disagrees with its size is a finding.
#include <stdint.h>
#include <stdlib.h>

#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "SoundEngine.h"
#include "SoundOggArchive.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

// Bounds the work per input: damaged counts can ask for hours of samples.
const LONGLONG kMaxRendering = 1 << 20;

unsigned int le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned int>(p[3]) << 24); }

void render(CSoundOggArchive& archive, const Zent::CUnicodeString& word, LONGLONG& budget) {
  LONGLONG size = archive.GetWavSize(word);
  if (archive.HasSound(word) != (size != -1)) ZentFuzz::Finding("HasSound disagrees with GetWavSize", 0);
  if (size < 0 || size > budget) return;
  budget -= size;
  std::vector<BYTE> buffer(static_cast<size_t>(size) + 1, 0xAA);
  const int n = static_cast<int>(size);
  if (!archive.GetWav(word, buffer.data(), n)) return;
  if (buffer[static_cast<size_t>(size)] != 0xAA) ZentFuzz::Finding("written past the rendering", 0);
  if (std::memcmp(buffer.data(), "RIFF", 4) != 0 || le32(buffer.data() + 40) != size - 44 ||
      le32(buffer.data() + 4) != size - 8) {
    ZentFuzz::Finding("header disagrees with the size", 0);
  }
}

// The engine over the input's folder: each word of the index the archive
// can size within the budget, as a WAV file.
void renderThroughEngine(const std::string& path, CSoundOggArchive& archive, LONGLONG budget) {
  const std::string folder = path.substr(0, path.rfind('/'));
  CSoundEngine engine;
  Zent::CArray<Zent::CUnicodeString> folders;
  folders.Add(Zent::Utf8ToUnicode(folder.c_str()));
  engine.SetSoundPathes(folders);
  const Zent::CUnicodeString name(L"input");
  if (engine.OpenSoundArchive(name) != SE_Opened) ZentFuzz::Finding("engine refused what the archive opened", 0);
  const CSoundArchiveIndex& index = archive.GetIndex();
  for (int i = 0; i < index.GetCount() && i < 6; ++i) {
    const Zent::CUnicodeString& word = index.GetEntry(i).name;
    LONGLONG size = archive.GetWavSize(word);
    // Sizes past 32 bits are refused before anything is allocated.
    if (size > budget && size <= 0x7FFFFFFF) continue;
    if (size > 0 && size <= budget) budget -= size;
    ZentFuzz::OnlyCheckErrors("engine", [&] {
      const CSoundEngine::CWavData& wav = engine.GetWavFile(word, name);
      if (static_cast<LONGLONG>(wav.GetSize()) != size) ZentFuzz::Finding("engine's WAV disagrees with the size", 0);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  const std::string path = ZentFuzz::WriteInputFile(data, size, "input.tsa");
  CSoundOggArchive archive;
  int result = -1;
  ZentFuzz::OnlyCheckErrors("open", [&] { result = archive.Open(Zent::Utf8ToUnicode(path.c_str())); });
  if (result != SA_Opened && result != SA_InvalidArchive) ZentFuzz::Finding("open result", 0);
  if (result != SA_Opened) return 0;
  LONGLONG budget = kMaxRendering;
  ZentFuzz::OnlyCheckErrors("words", [&] {
    const CSoundArchiveIndex& index = archive.GetIndex();
    for (int i = index.GetCount() - 1; i >= 0 && i >= index.GetCount() - 6; --i) render(archive, index.GetEntry(i).name, budget);
    for (const char* word : {"", "hello", "Left", "zzz"}) render(archive, Zent::Utf8ToUnicode(word), budget);
  });
  renderThroughEngine(path, archive, kMaxRendering);
  return 0;
}
