// Natives of CLanguagePairNativeSupport and LANGID: the text forms, checks,
// numbering, hash key and default pairs of language pairs.
#include <jni.h>

#include "JniCppSupport.h"
#include "LanguagePair.h"
#include "TavimoEngineTypeConverter.h"

using namespace JniCppSupport;

namespace {

// Pairs come back to Java as new CSimpleLangPair objects.
jobject toJava(JNIEnv* env, const CLanguagePair& pair) { return CTavimoEngineTypeConverter(env).ToSimpleLangPair(pair); }

CLanguagePair toNative(JNIEnv* env, jobject pair) { return CTavimoEngineTypeConverter(env).ToNativeLangPair(pair); }

// The pair parsed from text by parse, or null when it does not parse.
template <class Parse>
jobject parsed(JNIEnv* env, jstring text, const Parse& parse) {
  return NativeBody<jobject>(env, [&]() -> jobject {
    CLanguagePair pair;
    if (!parse(CTypeConverter(env).ToUnicodeString(text), pair)) return 0;
    return toJava(env, pair);
  });
}

template <class Text>
jstring textOf(JNIEnv* env, jobject pair, const Text& text) {
  return NativeBody<jstring>(env, [&] { return CTypeConverter(env).ToJavaString(text(toNative(env, pair))); });
}

template <class Test>
jboolean testOf(JNIEnv* env, jobject pair, const Test& test) {
  return NativeBody<jboolean>(env, [&] { return test(toNative(env, pair)) ? JNI_TRUE : JNI_FALSE; });
}

template <class Convert>
jobject convertedOf(JNIEnv* env, jobject pair, const Convert& convert) {
  return NativeBody<jobject>(env, [&] {
    CLanguagePair value = toNative(env, pair);
    convert(value);
    return toJava(env, value);
  });
}

}  // namespace

extern "C" {

JNIEXPORT jobject JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_createLanguagePair(
    JNIEnv* env, jclass, jint first, jint second) {
  return NativeBody<jobject>(env, [&] { return toJava(env, CreateLanguagePair(first, second)); });
}

JNIEXPORT jstring JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_str(
    JNIEnv* env, jclass, jobject pair) {
  return textOf(env, pair, LanguagePairToString);
}

JNIEXPORT jobject JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_value(
    JNIEnv* env, jclass, jstring text) {
  return parsed(env, text, LanguagePairFromString);
}

JNIEXPORT jstring JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_name(
    JNIEnv* env, jclass, jobject pair) {
  return textOf(env, pair, GetLanguagePairName);
}

JNIEXPORT jobject JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_valueFromName(
    JNIEnv* env, jclass, jstring text) {
  return parsed(env, text, LanguagePairFromName);
}

JNIEXPORT jstring JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_shortName(
    JNIEnv* env, jclass, jobject pair) {
  return textOf(env, pair, GetLanguagePairShortName);
}

JNIEXPORT jobject JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_valueFromShortName(
    JNIEnv* env, jclass, jstring text) {
  return parsed(env, text, LanguagePairFromShortName);
}

JNIEXPORT jboolean JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_isSupported(
    JNIEnv* env, jclass, jobject pair) {
  return testOf(env, pair, IsSupportedLanguagePair);
}

JNIEXPORT jobject JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_defaultLanguagePair(
    JNIEnv* env, jclass, jobject pair, jboolean flag) {
  return NativeBody<jobject>(env, [&] { return toJava(env, GetDefaultLanguagePair(toNative(env, pair), flag != 0)); });
}

JNIEXPORT jboolean JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_isOld(
    JNIEnv* env, jclass, jobject pair) {
  return testOf(env, pair, IsOldLanguagePair);
}

JNIEXPORT jboolean JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_isNew(
    JNIEnv* env, jclass, jobject pair) {
  return testOf(env, pair, IsNewLanguagePair);
}

JNIEXPORT jobject JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_convertToOld(
    JNIEnv* env, jclass, jobject pair) {
  return convertedOf(env, pair, ConvertLanguagePairToOld);
}

JNIEXPORT jobject JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_convertToNew(
    JNIEnv* env, jclass, jobject pair) {
  return convertedOf(env, pair, ConvertLanguagePairToNew);
}

JNIEXPORT jint JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_hashKey(
    JNIEnv* env, jclass, jobject pair) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(GetLanguagePairHashKey(toNative(env, pair))); });
}

JNIEXPORT jboolean JNICALL
Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_getDefaultLanguagePairVariants(
    JNIEnv* env, jclass, jobjectArray out, jobject pair, jboolean flag) {
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    CLanguagePairArray variants;
    bool found = GetDefaultLanguagePairVariants(variants, toNative(env, pair), flag != 0);
    // The caller sized the array with the count native; another length is refused.
    CTavimoEngineTypeConverter(env).FillSimpleLangPairArray(variants, out);
    return found ? JNI_TRUE : JNI_FALSE;
  });
}

JNIEXPORT jint JNICALL
Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_getDefaultLanguagePairVariantsCount(
    JNIEnv* env, jclass, jobject pair, jboolean flag) {
  return NativeBody<jint>(env, [&] {
    CLanguagePairArray variants;
    GetDefaultLanguagePairVariants(variants, toNative(env, pair), flag != 0);
    return static_cast<jint>(variants.GetSize());
  });
}

JNIEXPORT jstring JNICALL Java_com_zorim_mobile_android_tavimo_engine_LANGID_nativeGetShortName(JNIEnv* env, jclass,
                                                                                               jint language) {
  return NativeBody<jstring>(env, [&] {
    return CTypeConverter(env).ToJavaString(GetLanguageShortNameWithVariant(static_cast<LANGID>(language & 0xFFFF)));
  });
}

}  // extern "C"
