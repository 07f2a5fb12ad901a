// The history's callback forwarded to the Java IHistoryCallback.
#ifndef JNICPPIMPL_HISTORYCALLBACKJNIBRIDGE_H
#define JNICPPIMPL_HISTORYCALLBACKJNIBRIDGE_H

#include "EngineCallbacks.h"
#include "JavaCallbackBridge.h"
#include "JniCppSupport.h"

// Passes the engine's history notification on to the Java object held by its base class, and drops
// it when none is set. One instance serves the whole process, so its Java receiver is shared too.
class CHistoryCallbackJniBridge : public TavimoNamespace::IHistoryCallback, public CJavaCallbackBridge {
 public:
  static CHistoryCallbackJniBridge& GetInstance();
  void OnHistoryChange() override;

 private:
  CHistoryCallbackJniBridge() {}
};

namespace JavaIHistoryCallback {
// Defined once in the source file. The method object is built from Class, so Class has to be
// defined before it there.
extern JniCppSupport::CJavaClass Class;
extern JniCppSupport::CJavaMethod<void> OnHistoryChangeMethod;
}  // namespace JavaIHistoryCallback

#endif
