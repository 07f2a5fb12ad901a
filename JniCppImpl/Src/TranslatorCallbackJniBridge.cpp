/*
 * Forwards the translator's user-interface callbacks to a Java object. Each method first tests
 * javaCallback: with none set, void methods do nothing and the bool ones answer false. Otherwise
 * the arguments are converted to Java objects through CTavimoEngineTypeConverter, held in local
 * references for the length of the call, and passed to the matching method holder. The holders, in
 * turn, are built from the name and signature constants at the top, so a change to a Java method
 * must be made in its constant, its holder's result type and the call together.
 */
#include "TranslatorCallbackJniBridge.h"

#include "TavimoEngineTypeConverter.h"

using namespace JniCppSupport;

// Macros rather than constants, because the compiler joins adjacent string literals only when they
// are literals. JNI writes class names with slashes, and wraps them in L and ; inside a signature.
#define TAVIMO_ENGINE "com/zorim/mobile/android/tavimo/engine/"
#define LANGUAGE_PAIR_TYPE "L" TAVIMO_ENGINE "CLanguagePair;"
#define STRING_TYPE "Ljava/lang/String;"

// The header declares these names extern. Without that declaration, a const at namespace scope
// would be local to this file.
const char* const ITranslationCallbackName = TAVIMO_ENGINE "ITranslationCallback";
const char* const CardEntryClassName = TAVIMO_ENGINE "CCardEntry";
const char* const StringClassName = "java/lang/String";
const char* const CreateCardMethodName = "CreateCard";
// Reads as (String, CLanguagePair, String, boolean) returning boolean: Z is the JNI code for
// boolean, and the part after the bracket is the result.
const char* const CreateCardMethodSignature = "(" STRING_TYPE LANGUAGE_PAIR_TYPE STRING_TYPE "Z)Z";
const char* const CloseCardMethodName = "CloseCard";
const char* const CloseCardMethodSignature = "(Z)V";
const char* const IsCardOpenMethodName = "IsCardOpen";
const char* const IsCardOpenMethodSignature = "()Z";
const char* const SelectEditTextMethodName = "SelectEditText";
const char* const SelectEditTextMethodSignature = "(Z)V";
const char* const ShowTranslationResultsMethodName = "ShowTranslationResults";
// The leading [ marks an array, so the first argument is CCardEntry[], followed by the pair, a
// string and a boolean; V means no result.
const char* const ShowTranslationResultsMethodSignature =
    "([L" TAVIMO_ENGINE "CCardEntry;" LANGUAGE_PAIR_TYPE STRING_TYPE "Z)V";
const char* const ShowSuggestResultsMethodName = "ShowSuggestResults";
const char* const ShowSuggestResultsMethodSignature = "([" STRING_TYPE LANGUAGE_PAIR_TYPE STRING_TYPE ")V";
const char* const CloseResultDialogsMethodName = "CloseResultDialogs";
const char* const CloseResultDialogsMethodSignature = "()V";
const char* const HasResultDialogsMethodName = "HasResultDialogs";
const char* const HasResultDialogsMethodSignature = "()Z";

// The holders are built from the constants above, which are constant
// initialised and so ready before any dynamic initialiser of this file.
namespace JavaITranslationCallback {
// Defined ahead of the method holders that take it, as they are initialised in the order written.
CJavaClass Class(ITranslationCallbackName);
// The template argument has to agree with the end of the signature: unsigned char for Z, void for
// V.
CJavaMethod<unsigned char> CreateCardMethod(Class, CreateCardMethodName, CreateCardMethodSignature);
CJavaMethod<void> CloseCardMethod(Class, CloseCardMethodName, CloseCardMethodSignature);
CJavaMethod<unsigned char> IsCardOpenMethod(Class, IsCardOpenMethodName, IsCardOpenMethodSignature);
CJavaMethod<void> SelectEditTextMethod(Class, SelectEditTextMethodName, SelectEditTextMethodSignature);
CJavaMethod<void> ShowTranslationResultsMethod(Class, ShowTranslationResultsMethodName,
                                               ShowTranslationResultsMethodSignature);
CJavaMethod<void> ShowSuggestResultsMethod(Class, ShowSuggestResultsMethodName, ShowSuggestResultsMethodSignature);
CJavaMethod<void> CloseResultDialogsMethod(Class, CloseResultDialogsMethodName, CloseResultDialogsMethodSignature);
CJavaMethod<unsigned char> HasResultDialogsMethod(Class, HasResultDialogsMethodName, HasResultDialogsMethodSignature);
}  // namespace JavaITranslationCallback

namespace JavaCCardEntry {
// Supplies the element class for the array built in ShowTranslationResults.
CJavaClass Class(CardEntryClassName);
}  // namespace JavaCCardEntry

namespace JavaString {
CJavaClass Class(StringClassName);
}  // namespace JavaString

namespace {

// A new Java array of count elements of the class, all null.
jobjectArray newArray(JNIEnv* env, const CJavaClass& elementClass, int count) {
  jobjectArray made = env->NewObjectArray(count, elementClass.GetClassId(), 0);
  // Runs before the assertion so that a failed allocation surfaces as the Java exception it left
  // pending.
  RaiseIfJavaException(env);
  ZENT_ASSERT(made != 0);
  return made;
}

}  // namespace

// The local static is initialised on the first call, and the language guarantees that this happens
// once even when threads race to it.
CTranslatorCallbackJniBridge& CTranslatorCallbackJniBridge::GetInstance() {
  // Never destroyed: the engine may hold it until the process ends.
  static CTranslatorCallbackJniBridge* instance = new CTranslatorCallbackJniBridge;
  return *instance;
}

bool CTranslatorCallbackJniBridge::CreateCard(const Zent::CUnicodeString& word, const CLanguagePair& pair,
                                              const Zent::CUnicodeString& dictionaryName, bool flag) {
  if (!javaCallback) return false;
  JNIEnv* env = CallbackEnv();
  CTavimoEngineTypeConverter convert(env);
  // These owners free the references on return. A native thread that does not return to Java would
  // otherwise keep them until it detaches.
  CLocalRef javaWord(env, convert.ToJavaString(word));
  CLocalRef javaPair(env, convert.ToLanguagePair(pair));
  CLocalRef javaName(env, convert.ToJavaString(dictionaryName));
  return JavaITranslationCallback::CreateCardMethod.Call(javaCallback, javaWord.Get(), javaPair.Get(), javaName.Get(),
                                                         jboolean(flag ? JNI_TRUE : JNI_FALSE)) != 0;
}

// A boolean needs no Java object, so neither an environment nor a converter is set up here.
void CTranslatorCallbackJniBridge::CloseCard(bool flag) {
  if (!javaCallback) return;
  JavaITranslationCallback::CloseCardMethod.Call(javaCallback, jboolean(flag ? JNI_TRUE : JNI_FALSE));
}

bool CTranslatorCallbackJniBridge::IsCardOpen() {
  if (!javaCallback) return false;
  return JavaITranslationCallback::IsCardOpenMethod.Call(javaCallback) != 0;
}

void CTranslatorCallbackJniBridge::SelectEditText(bool flag) {
  if (!javaCallback) return;
  JavaITranslationCallback::SelectEditTextMethod.Call(javaCallback, jboolean(flag ? JNI_TRUE : JNI_FALSE));
}

void CTranslatorCallbackJniBridge::ShowTranslationResults(const Zent::CArray<TavimoNamespace::CCardEntry>& entries,
                                                          const CLanguagePair& pair, const Zent::CUnicodeString& text,
                                                          bool flag) {
  if (!javaCallback) return;
  JNIEnv* env = CallbackEnv();
  CTavimoEngineTypeConverter convert(env);
  // Sized from entries, which satisfies the length check in FillJavaCardEntryArray. With no
  // entries, Java is still called and gets an array of length 0.
  CLocalRef array(env, newArray(env, JavaCCardEntry::Class, entries.GetSize()));
  convert.FillJavaCardEntryArray(entries, static_cast<jobjectArray>(array.Get()));
  CLocalRef javaPair(env, convert.ToLanguagePair(pair));
  CLocalRef javaText(env, convert.ToJavaString(text));
  JavaITranslationCallback::ShowTranslationResultsMethod.Call(javaCallback, array.Get(), javaPair.Get(), javaText.Get(),
                                                              jboolean(flag ? JNI_TRUE : JNI_FALSE));
}

// Same course as ShowTranslationResults, but the elements are plain strings and there is no flag.
void CTranslatorCallbackJniBridge::ShowSuggestResults(const Zent::CArray<Zent::CUnicodeString>& words,
                                                      const CLanguagePair& pair, const Zent::CUnicodeString& text) {
  if (!javaCallback) return;
  JNIEnv* env = CallbackEnv();
  CTavimoEngineTypeConverter convert(env);
  CLocalRef array(env, newArray(env, JavaString::Class, words.GetSize()));
  // Comes from the converter's base class, as strings are not an engine type.
  convert.FillJavaStringArray(words, static_cast<jobjectArray>(array.Get()));
  CLocalRef javaPair(env, convert.ToLanguagePair(pair));
  CLocalRef javaText(env, convert.ToJavaString(text));
  JavaITranslationCallback::ShowSuggestResultsMethod.Call(javaCallback, array.Get(), javaPair.Get(), javaText.Get());
}

void CTranslatorCallbackJniBridge::CloseResultDialogs() {
  if (!javaCallback) return;
  JavaITranslationCallback::CloseResultDialogsMethod.Call(javaCallback);
}

// False can mean either that Java reported no dialogs or that no callback is set; the caller
// cannot tell the two apart.
bool CTranslatorCallbackJniBridge::HasResultDialogs() {
  if (!javaCallback) return false;
  return JavaITranslationCallback::HasResultDialogsMethod.Call(javaCallback) != 0;
}
