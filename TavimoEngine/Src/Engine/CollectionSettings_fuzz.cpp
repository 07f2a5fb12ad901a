// The saved settings of the collection, its groups, the history and the
// recently used pairs from the input: bytes 0x1F split it into the values
// of a group key ("Count", "Dict0", "Dict1"), "BlackList",
// "DisabledLanguages", "CurrentLanguage", "History" and
// "MostRecentlyUsedLanguages", taken as Latin-1 text. Loading, saving and
// loading again must end without any error: damaged settings are skipped.
#include <dirent.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "Exception.h"
#include "FileSystem.h"
#include "FuzzSupport.h"
#include "Library.h"
#include "MessageHandlers.h"
#include "RegistryKey.h"
#include "Setup.h"
#include "StringsCompare.h"
#include "TavimoEngine.h"

using namespace TavimoNamespace;

namespace {

struct Value {
  const wchar_t* key;
  const wchar_t* name;
};

const Value values[] = {
    {L"Dictionaries/1033-1049", L"Count"}, {L"Dictionaries/1033-1049", L"Dict0"},
    {L"Dictionaries/1033-1049", L"Dict1"}, {L"Dictionaries/BlackList", L""},
    {L"Dictionaries", L"DisabledLanguages"}, {L"Dictionaries", L"CurrentLanguage"},
    {L"History", L""},                      {L"Dictionaries", L"MostRecentlyUsedLanguages"},
};

// The settings folder of this process, removed with what it holds at exit.
char folder[] = "/tmp/collection_fuzz_XXXXXX";

void removeFolder() {
  if (DIR* dir = opendir(folder)) {
    while (dirent* entry = readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        unlink((std::string(folder) + "/" + entry->d_name).c_str());
    closedir(dir);
  }
  rmdir(folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static bool done = false;
  if (done) return 0;
  done = true;
  if (!mkdtemp(folder)) abort();
  atexit(removeFolder);
  Zent::SetDocumentDir(Zent::Utf8ToUnicode(folder));
  Zent::SetResourceDir(Zent::Utf8ToUnicode(folder));
  Zent::Initialize();
  InitStringsCompare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  static bool started = LLVMFuzzerInitialize(0, 0) == 0;
  (void)started;
  Zent::CUnicodeString parts[sizeof values / sizeof values[0]];
  size_t part = 0;
  for (size_t i = 0; i < size && part < sizeof values / sizeof values[0]; ++i) {
    if (data[i] == 0x1F)
      ++part;
    else if (data[i] != 0)
      parts[part] += static_cast<wchar_t>(data[i]);
  }
  try {
    Zent::ResetRegistryDocument();
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
      Zent::CSetup<Zent::CUnicodeString>(values[i].key, values[i].name, Zent::CSetupBase::KindUserSection, L"")
          .Set(parts[i]);
    CTavimoEngine* engine = GetTavimoEngine();
    engine->Reset();
    engine->LoadConfiguration();
    engine->GetDictionaries()->SaveConfiguration();
    engine->GetHistory()->SaveConfiguration();
    engine->ShortLangsList()->SaveConfiguration();
    engine->Reset();
    engine->LoadConfiguration();
  } catch (Zent::CException* error) {
    ZentFuzz::Finding("settings", error);
  }
  return 0;
}
