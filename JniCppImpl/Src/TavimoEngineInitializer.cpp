#include "TavimoEngineInitializer.h"

#include "FileSystem.h"
#include "Library.h"
#include "MessageNames.h"
#include "Utils.h"

const wchar_t* const CTavimoEngineInitializer::RegistrySectionPath = L"Software/ZORIM/TavimoEngineTest";

bool CTavimoEngineInitializer::isTavimoEngineInitialized = false;
bool CTavimoEngineInitializer::initializationSucceeded = false;

bool CTavimoEngineInitializer::InitializeTavimoEngine(JNIEnv*, jobject, const Zent::CUnicodeString&,
                                                      const Zent::CUnicodeString& folder) {
  if (isTavimoEngineInitialized) return initializationSucceeded;
  // A folder that cannot hold the settings and the resources (none given,
  // missing, a file) is refused before anything is kept: the next call
  // with a good one starts afresh.
  if (folder.IsEmpty() || !Zent::DirectoryExists(folder)) return false;
  // Flagged before the work: an attempt that fails or throws half-way is
  // not started again over what it left.
  isTavimoEngineInitialized = true;
  initializationSucceeded = false;
  Zent::SetDocumentDir(folder);
  Zent::SetResourceDir(folder);
  if (!Zent::Initialize(RegistrySectionPath)) return false;
  InitLanguageNames();
  if (Zent::FindLanguageCode(0) != -1) Zent::SetCurrentLanguageCode(0);
  initializationSucceeded = Zent::GetCurrentLanguageCode() != -1;
  return initializationSucceeded;
}

void CTavimoEngineInitializer::DeinitializeTavimoEngine() {
  if (!isTavimoEngineInitialized) return;
  isTavimoEngineInitialized = false;
  initializationSucceeded = false;
  DeinitLanguageNames();
  Zent::Deinitialize();
}
