// Natives of CLanguagePairNativeSupport and LANGID: the text forms, checks,
// numbering, hash key and default pairs of language pairs.
#include <jni.h>

#include "JniCppSupport.h"
#include "LanguagePair.h"
#include "NativeSupport.h"
#include "TavimoEngineTypeConverter.h"

using namespace JniCppSupport;

// The class name is fixed here, so a native only gives its method: hashKey becomes
// Java_com_zorim_mobile_android_tavimo_engine_internal_CLanguagePairNativeSupport_hashKey. The VM
// finds natives by that name, so a rename must be made on the Java side as well.
#define LANGUAGE_PAIR_NATIVE(type, name) ENGINE_NATIVE(type, CLanguagePairNativeSupport, name)

namespace {

// Pairs come back to Java as new CSimpleLangPair objects.
jobject toJava(JNIEnv* env, const CLanguagePair& pair) { return CTavimoEngineTypeConverter(env).ToSimpleLangPair(pair); }

CLanguagePair toNative(JNIEnv* env, jobject pair) { return CTavimoEngineTypeConverter(env).ToNativeLangPair(pair); }

// The pair parsed from text by parse, or null when it does not parse.
template <class Parse>
jobject parsed(JNIEnv* env, jstring text, const Parse& parse) {
  // The return type is spelled out because the two returns differ: a plain 0 would be deduced as
  // int, the other as jobject, and the lambda would not compile.
  return NativeBody<jobject>(env, [&]() -> jobject {
    CLanguagePair pair;
    // The pair is handed to Java only after parse reports success; on false, whatever parse left
    // in it is dropped.
    if (!parse(CTypeConverter(env).ToUnicodeString(text), pair)) return 0;
    return toJava(env, pair);
  });
}

// Works for any function that takes a native pair and gives a string, so str, name and shortName
// differ only in the function they pass.
template <class Text>
jstring textOf(JNIEnv* env, jobject pair, const Text& text) {
  return NativeBody<jstring>(env, [&] { return CTypeConverter(env).ToJavaString(text(toNative(env, pair))); });
}

template <class Test>
jboolean testOf(JNIEnv* env, jobject pair, const Test& test) {
  return NativeBody<jboolean>(env, [&] { return test(toNative(env, pair)) ? JNI_TRUE : JNI_FALSE; });
}

// The convert functions change their argument in place. They get a local native pair, and the
// result goes back as a new Java object, so callers must use the returned pair and not expect
// their own to change.
template <class Convert>
jobject convertedOf(JNIEnv* env, jobject pair, const Convert& convert) {
  return NativeBody<jobject>(env, [&] {
    CLanguagePair value = toNative(env, pair);
    convert(value);
    return toJava(env, value);
  });
}

}  // namespace

LANGUAGE_PAIR_NATIVE(jobject, createLanguagePair)(JNIEnv* env, jclass, jint first, jint second) {
  return NativeBody<jobject>(env, [&] { return toJava(env, CreateLanguagePair(first, second)); });
}

LANGUAGE_PAIR_NATIVE(jstring, str)(JNIEnv* env, jclass, jobject pair) {
  return textOf(env, pair, LanguagePairToString);
}

LANGUAGE_PAIR_NATIVE(jobject, value)(JNIEnv* env, jclass, jstring text) {
  return parsed(env, text, LanguagePairFromString);
}

LANGUAGE_PAIR_NATIVE(jstring, name)(JNIEnv* env, jclass, jobject pair) {
  return textOf(env, pair, GetLanguagePairName);
}

LANGUAGE_PAIR_NATIVE(jobject, valueFromName)(JNIEnv* env, jclass, jstring text) {
  return parsed(env, text, LanguagePairFromName);
}

LANGUAGE_PAIR_NATIVE(jstring, shortName)(JNIEnv* env, jclass, jobject pair) {
  return textOf(env, pair, GetLanguagePairShortName);
}

LANGUAGE_PAIR_NATIVE(jobject, valueFromShortName)(JNIEnv* env, jclass, jstring text) {
  return parsed(env, text, LanguagePairFromShortName);
}

LANGUAGE_PAIR_NATIVE(jboolean, isSupported)(JNIEnv* env, jclass, jobject pair) {
  return testOf(env, pair, IsSupportedLanguagePair);
}

LANGUAGE_PAIR_NATIVE(jobject, defaultLanguagePair)(JNIEnv* env, jclass, jobject pair, jboolean flag) {
  return NativeBody<jobject>(env, [&] { return toJava(env, GetDefaultLanguagePair(toNative(env, pair), flag != 0)); });
}

LANGUAGE_PAIR_NATIVE(jboolean, isOld)(JNIEnv* env, jclass, jobject pair) {
  return testOf(env, pair, IsOldLanguagePair);
}

LANGUAGE_PAIR_NATIVE(jboolean, isNew)(JNIEnv* env, jclass, jobject pair) {
  return testOf(env, pair, IsNewLanguagePair);
}

LANGUAGE_PAIR_NATIVE(jobject, convertToOld)(JNIEnv* env, jclass, jobject pair) {
  return convertedOf(env, pair, ConvertLanguagePairToOld);
}

LANGUAGE_PAIR_NATIVE(jobject, convertToNew)(JNIEnv* env, jclass, jobject pair) {
  return convertedOf(env, pair, ConvertLanguagePairToNew);
}

LANGUAGE_PAIR_NATIVE(jint, hashKey)(JNIEnv* env, jclass, jobject pair) {
  // The cast keeps 32 bits: a key with the top bit set, such as 0x80000000, reaches Java as a
  // negative number. Java code that derives an index from it must allow for that.
  return NativeBody<jint>(env, [&] { return static_cast<jint>(GetLanguagePairHashKey(toNative(env, pair))); });
}

LANGUAGE_PAIR_NATIVE(jboolean, getDefaultLanguagePairVariants)
(JNIEnv* env, jclass, jobjectArray out, jobject pair, jboolean flag) {
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    CLanguagePairArray variants;
    // The result is held back until the array is filled, because the fill runs for false as well:
    // out must have the matching length whatever the answer is.
    bool found = GetDefaultLanguagePairVariants(variants, toNative(env, pair), flag != 0);
    // The caller sized the array with the count native; another length is refused.
    CTavimoEngineTypeConverter(env).FillSimpleLangPairArray(variants, out);
    return found ? JNI_TRUE : JNI_FALSE;
  });
}

LANGUAGE_PAIR_NATIVE(jint, getDefaultLanguagePairVariantsCount)(JNIEnv* env, jclass, jobject pair, jboolean flag) {
  return NativeBody<jint>(env, [&] {
    CLanguagePairArray variants;
    // The operation's boolean is ignored here, as only the length matters. The count fits the fill
    // native only when both are called with the same pair and the same flag.
    GetDefaultLanguagePairVariants(variants, toNative(env, pair), flag != 0);
    return static_cast<jint>(variants.GetSize());
  });
}

// Uses JAVA_NATIVE directly because LANGID is a class of the engine's package itself;
// ENGINE_NATIVE would put internal_ into the exported name and the VM would not find it.
JAVA_NATIVE(jstring, LANGID_nativeGetShortName)(JNIEnv* env, jclass, jint language) {
  return NativeBody<jstring>(env, [&] {
    // Java's int is wider than a language identifier, so just the low 16 bits are kept: 0x10409 is
    // looked up as 0x0409.
    return CTypeConverter(env).ToJavaString(GetLanguageShortNameWithVariant(static_cast<LANGID>(language & 0xFFFF)));
  });
}
