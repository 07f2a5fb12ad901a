// Natives of CDictionary$IDictionaryNative: one dictionary through its
// owned handle, alive while Java holds it.
#include "IDictionary.h"
#include "NativeSupport.h"

using namespace JniCppSupport;
using TavimoNamespace::IDictionary;

// Answers Java's questions about a single dictionary: its name, languages, size, files, icon and
// annotation. These natives only read. Yes-or-no questions go through AskBool and texts through
// AskText, both given dictionary() to resolve the handle, while numbers and the language pair are
// converted directly in NativeBody. The handles come from the Dictionary natives of the collection
// and of a group state, which store them as owned.
#define DICTIONARY_NATIVE(type, name) ENGINE_NATIVE(type, CDictionary_00024IDictionaryNative, name)

namespace {

// Must match the way the handle was stored. A borrowed handle, such as the one for the statistics,
// is a different kind and does not belong here.
IDictionary* dictionary(jlong handle) { return OwnedFromHandle<IDictionary>(handle); }

}  // namespace

DICTIONARY_NATIVE(jboolean, IsEmpty)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, dictionary, [](IDictionary* d) { return d->IsEmpty(); });
}
DICTIONARY_NATIVE(jint, GetWordsCount)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(dictionary(h)->GetWordsCount()); });
}
DICTIONARY_NATIVE(jboolean, IsEnabled)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, dictionary, [](IDictionary* d) { return d->IsEnabled(); });
}
// The lambda has no declared return type, so it returns the string by value. The text handed to
// AskText is therefore a copy of its own, even if the engine method returns a reference.
DICTIONARY_NATIVE(jstring, Name)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, dictionary, [](IDictionary* d) { return d->Name(); });
}
// The result is a Java object, which neither AskBool nor AskText produces, so the handle is
// resolved and the pair converted by hand.
DICTIONARY_NATIVE(jobject, LanguagePair)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] { return CTavimoEngineTypeConverter(env).ToSimpleLangPair(dictionary(h)->LanguagePair()); });
}
DICTIONARY_NATIVE(jstring, Path)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, dictionary, [](IDictionary* d) { return d->Path(); });
}
DICTIONARY_NATIVE(jboolean, IsZorimDictionary)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, dictionary, [](IDictionary* d) { return d->IsZorimDictionary(); });
}
DICTIONARY_NATIVE(jboolean, IsStaffDictionary)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, dictionary, [](IDictionary* d) { return d->IsStaffDictionary(); });
}
DICTIONARY_NATIVE(jint, GetIconIndex)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(dictionary(h)->GetIconIndex()); });
}
DICTIONARY_NATIVE(jstring, IconPath)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, dictionary, [](IDictionary* d) { return d->IconPath(); });
}
DICTIONARY_NATIVE(jstring, IconCommonName)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, dictionary, [](IDictionary* d) { return d->IconCommonName(); });
}
DICTIONARY_NATIVE(jstring, SoundArchiveName)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, dictionary, [](IDictionary* d) { return d->SoundArchiveName(); });
}
DICTIONARY_NATIVE(jstring, GetMorphologyDictionaryFileName)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, dictionary, [](IDictionary* d) { return d->GetMorphologyDictionaryFileName(); });
}
DICTIONARY_NATIVE(jstring, GetAnnotation)(JNIEnv* env, jclass, jlong h, jint language) {
  // Keeps the low 16 bits of the Java int, the same cut that languageOf makes for the collection:
  // 0x10409 is asked for as 0x0409.
  return AskText(env, h, dictionary,
                 [&](IDictionary* d) { return d->GetAnnotation(static_cast<LANGID>(language & 0xFFFF)); });
}
