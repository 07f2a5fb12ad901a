// Start and stop of the engine's services for the Java application: the
// folder of its settings and resources, the foundation library, the
// language names and the interface language.
#ifndef JNICPPIMPL_TAVIMOENGINEINITIALIZER_H
#define JNICPPIMPL_TAVIMOENGINEINITIALIZER_H

#include <jni.h>

#include "UnicodeString.h"

class CTavimoEngineInitializer {
 public:
  // False, with nothing kept, when folder is no folder that can be read.
  // Otherwise the first attempt does the work; until
  // DeinitializeTavimoEngine every later call changes nothing and returns
  // the first attempt's outcome, so that a failed start is never reported
  // as success. The object and the first string are not used; folder is
  // both the documents and the resource folder.
  static bool InitializeTavimoEngine(JNIEnv* env, jobject object, const Zent::CUnicodeString& unused,
                                     const Zent::CUnicodeString& folder);
  // Undoes an attempt; without one it does nothing, so that the
  // foundation's start count stays balanced.
  static void DeinitializeTavimoEngine();
  static bool IsInitialized() { return isTavimoEngineInitialized; }

  // Path of the engine's section of the settings.
  static const wchar_t* const RegistrySectionPath;

 private:
  static bool isTavimoEngineInitialized;
  static bool initializationSucceeded;
};

#endif
