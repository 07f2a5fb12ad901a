// Strings and numbers read from an archive over the input, as the readers of
// stored files do: a damaged count is a check error or the end of the data,
// never a read past the buffer or an allocation sized by the file.
#include <stdint.h>

#include "Archive.h"
#include "ErrorBoundary.h"
#include "FileException.h"
#include "FuzzSupport.h"
#include "MemoryFile.h"
#include "ZentString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Zent::CMemoryFile file;
  if (size) file.Write(data, static_cast<int>(size));
  file.Seek(0, 0);
  // A check error or the end of the data is the answer to damage.
  ZentFuzz::OnlyCheckErrors("archive", [&] {
    Zent::CatchErrors<Zent::CFileException>([&] {
      Zent::CArchive archive(&file, Zent::CArchive::load);
      // The first byte picks the order of the reads.
      unsigned plan = size ? data[0] : 0;
      for (int i = 0; i < 64; ++i) {
        switch ((plan >> (2 * (i % 4))) & 3) {
          case 0: {
            Zent::CString s;
            archive >> s;
            break;
          }
          case 1: {
            Zent::CUnicodeString s;
            archive >> s;
            break;
          }
          case 2: {
            DWORD d;
            archive >> d;
            break;
          }
          default: {
            WORD w;
            archive >> w;
            break;
          }
        }
      }
    });
  });
  return 0;
}
