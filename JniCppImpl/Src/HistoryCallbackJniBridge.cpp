#include "HistoryCallbackJniBridge.h"

using namespace JniCppSupport;

namespace JavaIHistoryCallback {
CJavaClass Class("com/zorim/mobile/android/tavimo/engine/IHistoryCallback");
CJavaMethod<void> OnHistoryChangeMethod(Class, "OnHistoryChange", "()V");
}  // namespace JavaIHistoryCallback

CHistoryCallbackJniBridge& CHistoryCallbackJniBridge::GetInstance() {
  // Never destroyed: the engine may hold it until the process ends.
  static CHistoryCallbackJniBridge* instance = new CHistoryCallbackJniBridge;
  return *instance;
}

void CHistoryCallbackJniBridge::OnHistoryChange() {
  if (!javaCallback) return;
  JavaIHistoryCallback::OnHistoryChangeMethod.Call(javaCallback);
}
