// Writes a word's pronunciation from a sound archive to a WAV file through
// the sound engine, as the application does:
//   soundwav FOLDER ARCHIVE WORD OUTPUT.wav
// ARCHIVE is the archive's name without ".tsa". Prints what it wrote;
// exits 1 with a message when the archive or the word is not there.
#include <cstdio>
#include <cstring>

#include "ErrorBoundary.h"
#include "Exception.h"
#include "SoundEngine.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

unsigned int le(const BYTE* p, int n) {
  unsigned int v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

int fail(const char* message, const char* detail) {
  fprintf(stderr, "soundwav: %s: %s\n", message, detail);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: soundwav FOLDER ARCHIVE WORD OUTPUT.wav\n");
    return 2;
  }
  Zent::CUnicodeString archive = Zent::Utf8ToUnicode(argv[2]);
  Zent::CUnicodeString word = Zent::Utf8ToUnicode(argv[3]);
  CSoundEngine& engine = GetSoundEngine();
  Zent::CArray<Zent::CUnicodeString> folders;
  folders.Add(Zent::Utf8ToUnicode(argv[1]));
  engine.SetSoundPathes(folders);
  return Zent::ResultOr(
      [&]() -> int {
        switch (engine.OpenSoundArchive(archive)) {
          case SE_Opened:
            break;
          case SE_NotFound:
            return fail("no such sound archive in the folder", argv[2]);
          default:
            return fail("not a valid sound archive", argv[2]);
        }
        if (!engine.HasSound(word, archive)) return fail("the archive has no sound for", argv[3]);
        engine.SaveWavFile(word, archive, Zent::Utf8ToUnicode(argv[4]));
        const CSoundEngine::CWavData& wav = engine.GetWavFile(word, archive);
        const BYTE* h = wav.GetData();
        unsigned int channels = le(h + 22, 2), rate = le(h + 24, 4), bits = le(h + 34, 2), data = le(h + 40, 4);
        unsigned int frames = data / (channels * bits / 8);
        printf("archive:  %s/%s.tsa\n", argv[1], argv[2]);
        printf("word:     %s\n", argv[3]);
        printf("wav:      %s\n", argv[4]);
        printf("format:   %u bytes, %u channel(s), %u Hz, %u-bit PCM, %u samples, %.2f s\n", wav.GetSize(), channels,
               rate, bits, frames, static_cast<double>(frames) / rate);
        return 0;
      },
      [&](Zent::CException& error) { return fail("failed", Zent::UnicodeToUtf8(error.GetErrorText()).GetText()); });
}
