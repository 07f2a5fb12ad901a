// Natives of CDictionary$IDictionaryNative: one dictionary through its
// owned handle, alive while Java holds it.
#include "IDictionary.h"
#include "NativeSupport.h"

using namespace JniCppSupport;
using TavimoNamespace::IDictionary;

#define DICTIONARY_NATIVE(type, name) \
  extern "C" JNIEXPORT type JNICALL   \
      Java_com_zorim_mobile_android_tavimo_engine_internal_CDictionary_00024IDictionaryNative_##name

namespace {

IDictionary* dictionary(jlong handle) { return OwnedFromHandle<IDictionary>(handle); }

template <class Test>
jboolean ask(JNIEnv* env, jlong h, const Test& test) {
  return AskBool(env, h, dictionary, test);
}

template <class Get>
jstring text(JNIEnv* env, jlong h, const Get& get) {
  return AskText(env, h, dictionary, get);
}

}  // namespace

DICTIONARY_NATIVE(jboolean, IsEmpty)(JNIEnv* env, jclass, jlong h) {
  return ask(env, h, [](IDictionary* d) { return d->IsEmpty(); });
}
DICTIONARY_NATIVE(jint, GetWordsCount)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(dictionary(h)->GetWordsCount()); });
}
DICTIONARY_NATIVE(jboolean, IsEnabled)(JNIEnv* env, jclass, jlong h) {
  return ask(env, h, [](IDictionary* d) { return d->IsEnabled(); });
}
DICTIONARY_NATIVE(jstring, Name)(JNIEnv* env, jclass, jlong h) {
  return text(env, h, [](IDictionary* d) { return d->Name(); });
}
DICTIONARY_NATIVE(jobject, LanguagePair)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] { return CTavimoEngineTypeConverter(env).ToSimpleLangPair(dictionary(h)->LanguagePair()); });
}
DICTIONARY_NATIVE(jstring, Path)(JNIEnv* env, jclass, jlong h) {
  return text(env, h, [](IDictionary* d) { return d->Path(); });
}
DICTIONARY_NATIVE(jboolean, IsZorimDictionary)(JNIEnv* env, jclass, jlong h) {
  return ask(env, h, [](IDictionary* d) { return d->IsZorimDictionary(); });
}
DICTIONARY_NATIVE(jboolean, IsStaffDictionary)(JNIEnv* env, jclass, jlong h) {
  return ask(env, h, [](IDictionary* d) { return d->IsStaffDictionary(); });
}
DICTIONARY_NATIVE(jint, GetIconIndex)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(dictionary(h)->GetIconIndex()); });
}
DICTIONARY_NATIVE(jstring, IconPath)(JNIEnv* env, jclass, jlong h) {
  return text(env, h, [](IDictionary* d) { return d->IconPath(); });
}
DICTIONARY_NATIVE(jstring, IconCommonName)(JNIEnv* env, jclass, jlong h) {
  return text(env, h, [](IDictionary* d) { return d->IconCommonName(); });
}
DICTIONARY_NATIVE(jstring, SoundArchiveName)(JNIEnv* env, jclass, jlong h) {
  return text(env, h, [](IDictionary* d) { return d->SoundArchiveName(); });
}
DICTIONARY_NATIVE(jstring, GetMorphologyDictionaryFileName)(JNIEnv* env, jclass, jlong h) {
  return text(env, h, [](IDictionary* d) { return d->GetMorphologyDictionaryFileName(); });
}
DICTIONARY_NATIVE(jstring, GetAnnotation)(JNIEnv* env, jclass, jlong h, jint language) {
  return text(env, h, [&](IDictionary* d) { return d->GetAnnotation(static_cast<LANGID>(language & 0xFFFF)); });
}
