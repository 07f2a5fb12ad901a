// The collection's callback forwarded to the Java IDictionariesCallback.
#ifndef JNICPPIMPL_DICTIONARIESCALLBACKJNIBRIDGE_H
#define JNICPPIMPL_DICTIONARIESCALLBACKJNIBRIDGE_H

#include "EngineCallbacks.h"
#include "JavaCallbackBridge.h"
#include "JniCPtrStorage.h"
#include "JniCppSupport.h"

// Groups and dictionaries reach Java as owned handles inside new Java
// wrappers: each needs one JavaObjectReleased.
class CDictionariesCallbackJniBridge : public TavimoNamespace::IDictionariesCallback, public CJavaCallbackBridge {
 public:
  static CDictionariesCallbackJniBridge& GetInstance();

  void OnCurrentLanguageChange() override;
  void OnDictionariesGroupChange(Zent::CPtr<TavimoNamespace::IDictionariesGroup> group) override;
  void ShowInstallationResults(const Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> >& dictionaries,
                               const Zent::CArray<Zent::CUnicodeString>& names) override;

 private:
  CDictionariesCallbackJniBridge() {}
};

namespace JavaIDictionariesCallback {
extern JniCppSupport::CJavaClass Class;
extern JniCppSupport::CJavaMethod<void> OnCurrentLanguageChangeMethod;
extern JniCppSupport::CJavaMethod<void> OnDictionariesGroupChangeMethod;
extern JniCppSupport::CJavaMethod<void> ShowInstallationResultsMethod;
}  // namespace JavaIDictionariesCallback

namespace JavaCDictionariesGroup {
extern JniCppSupport::CJavaClass Class;
extern JniCppSupport::CJavaConstructor Constructor;
}  // namespace JavaCDictionariesGroup

namespace JavaCDictionary {
extern JniCppSupport::CJavaClass Class;
extern JniCppSupport::CJavaConstructor Constructor;
}  // namespace JavaCDictionary

// A new Java wrapper (constructor "(J)V") around the owned handle of
// object. When the wrapper cannot be made the handle is released again, so
// that no entry is left that nobody can release.
template <class I>
jobject NewHandleWrapper(const JniCppSupport::CJavaConstructor& constructor, const Zent::CPtr<I>& object) {
  jlong handle = JniCppSupport::StoreHandle(object);
  try {
    return constructor.New(JniCppSupport::Junk, handle);
  } catch (...) {
    JniCppSupport::CJniCPtrStorage::GetInstance().Release(handle);
    throw;
  }
}

#endif
