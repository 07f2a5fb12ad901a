/*
 * Passes the engine's dictionary events on to a Java object. Each event first checks that a Java
 * callback is set, then wraps the native groups or dictionaries in new Java objects around stored
 * handles, and last calls the Java method. The class, method and constructor descriptions at the
 * top are shared globals that the header also declares for other code.
 */
#include "DictionariesCallbackJniBridge.h"

#include "TavimoEngineTypeConverter.h"

using namespace JniCppSupport;

#define TAVIMO_ENGINE "com/zorim/mobile/android/tavimo/engine/"

namespace JavaIDictionariesCallback {
// Must stay above the methods built from it: globals of one source file are initialized from top
// to bottom.
CJavaClass Class(TAVIMO_ENGINE "IDictionariesCallback");
CJavaMethod<void> OnCurrentLanguageChangeMethod(Class, "OnCurrentLanguageChange", "()V");
CJavaMethod<void> OnDictionariesGroupChangeMethod(Class, "OnDictionariesGroupChange",
                                                  "(L" TAVIMO_ENGINE "IDictionariesGroup;)V");
CJavaMethod<void> ShowInstallationResultsMethod(Class, "ShowInstallationResults",
                                                "(Ljava/util/ArrayList;Ljava/util/ArrayList;)V");
}  // namespace JavaIDictionariesCallback

namespace JavaCDictionariesGroup {
CJavaClass Class(TAVIMO_ENGINE "internal/CDictionariesGroup");
// J is a Java long, which carries the native handle.
CJavaConstructor Constructor(Class, "(J)V");
}  // namespace JavaCDictionariesGroup

namespace JavaCDictionary {
CJavaClass Class(TAVIMO_ENGINE "internal/CDictionary");
CJavaConstructor Constructor(Class, "(J)V");
}  // namespace JavaCDictionary

CDictionariesCallbackJniBridge& CDictionariesCallbackJniBridge::GetInstance() {
  // Never destroyed: the engine may hold it until the process ends.
  static CDictionariesCallbackJniBridge* instance = new CDictionariesCallbackJniBridge;
  return *instance;
}

void CDictionariesCallbackJniBridge::OnCurrentLanguageChange() {
  // Without a Java callback the event is dropped. In the events below this test also comes before
  // any handle is stored, as nobody would be there to release it.
  if (!javaCallback) return;
  JavaIDictionariesCallback::OnCurrentLanguageChangeMethod.Call(javaCallback);
}

void CDictionariesCallbackJniBridge::OnDictionariesGroupChange(Zent::CPtr<TavimoNamespace::IDictionariesGroup> group) {
  if (!javaCallback) return;
  JNIEnv* env = CallbackEnv();
  CLocalRef wrapper(env, NewHandleWrapper(JavaCDictionariesGroup::Constructor, group));
  JavaIDictionariesCallback::OnDictionariesGroupChangeMethod.Call(javaCallback, wrapper.Get());
}

void CDictionariesCallbackJniBridge::ShowInstallationResults(
    const Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> >& dictionaries,
    const Zent::CArray<Zent::CUnicodeString>& names) {
  if (!javaCallback) return;
  JNIEnv* env = CallbackEnv();
  CTavimoEngineTypeConverter convert(env);
  CLocalRef installed(env, convert.CreateJavaArrayList());
  for (int i = 0; i < dictionaries.GetSize(); ++i) {
    // The local reference ends with each turn, so a long list does not fill the JNI table of local
    // references. The Java list keeps the wrapper alive.
    CLocalRef wrapper(env, NewHandleWrapper(JavaCDictionary::Constructor, dictionaries[i]));
    convert.AddToJavaList(installed.Get(), wrapper.Get());
  }
  CLocalRef failed(env, convert.CreateJavaArrayList());
  // The names are plain strings, so this list needs no handles and nothing in it has to be
  // released.
  convert.FillJavaStringList(names, failed.Get());
  JavaIDictionariesCallback::ShowInstallationResultsMethod.Call(javaCallback, installed.Get(), failed.Get());
}
