// Natives of jnitest.Shims: small natives over the engine library's JNI
// frame, handle store and converters, so that the Java tests drive them on
// the real VM. Linked against libTavimoEngineDyn, so that they share its
// store, frames and class references.
#include <dlfcn.h>
#include <jni.h>
#include <pthread.h>

#include <new>
#include <stdexcept>

#include "ErrorBoundary.h"
#include "IDictionary.h"
#include "JniCPtrStorage.h"
#include "JniCppSupport.h"
#include "NamedDictionary.h"
#include "PagedBitSet.h"
#include "Rect.h"
#include "TavimoEngineTypeConverter.h"

using namespace JniCppSupport;

namespace {

// An engine exception with any text, as a check error with its parameters
// filled in would carry.
class CShimError : public Zent::CException {
 public:
  explicit CShimError(const Zent::CUnicodeString& text) : m_text(text) {}
  // Gives the text back as it was handed in, whatever characters it holds, so a test can compare
  // the message that reaches Java with the one it sent.
  Zent::CUnicodeString GetErrorText() const override { return m_text; }

 private:
  Zent::CUnicodeString m_text;
};

// Raised by the destructor of CCounted and by the dictionaries that fillDictionaryHandles makes.
// Nothing here sets it back to 0, so a test has to compare the count before and after a step, not
// rely on its absolute value.
int g_destroyed = 0;

// The base is virtual so that a class with two such interfaces still has a single IObject part.
// The price is that C++ allows no static_cast from IObject down to ICounted; such a step needs a
// dynamic_cast.
class ICounted : public virtual Zent::IObject {
 public:
  virtual int Value() const = 0;
};

// Has no members of its own: it is there to be asked for by otherInterfaceOf.
class IOther : public virtual Zent::IObject {};

// An object with two sibling interfaces. Its IOther and ICounted parts need not lie at the same
// address, so a pointer to one cannot simply be reinterpreted as a pointer to the other.
class CCounted : public IOther, public ICounted {
 public:
  explicit CCounted(int value) : m_value(value) {}
  ~CCounted() override { ++g_destroyed; }
  int Value() const override { return m_value; }

 private:
  int m_value;
};

CJavaClass g_runnable("java/lang/Runnable");
// Takes the class holder as an argument, so g_runnable has to stand above it: statics of one
// source file are initialized in the order of their definitions. The members of g_object below
// depend on the same order.
CJavaMethod<void> g_run(g_runnable, "run", "()V");

// Members the VM does not have.
CJavaClass g_object("java/lang/Object");
// java.lang.Object itself exists, so what fails is the lookup of the member and not that of the
// class.
CJavaMethod<void> g_missingMethod(g_object, "noSuchMethodHere", "()V");
CJavaField<int> g_missingField(g_object, "noSuchFieldHere", "I");
// The opposite case: here the class cannot be found, and no object is needed to bring that out.
CJavaClass g_missingClass("com/zorim/mobile/android/tavimo/engine/NoSuchClassHere");

// Follows the previous links from the innermost frame outwards and counts them. It starts from
// GetEnvOrNull, because GetEnv raises an error where there is no frame; here that case simply
// gives 0. A native called by Java code that another native runs sees 2.
int depth() {
  int n = 0;
  for (CJniEnv* frame = CJniEnv::GetEnvOrNull(); frame; frame = frame->previous) ++n;
  return n;
}

template <class R>
R throwWith(JNIEnv* env, jstring message) {
  // The body has no return statement, so without the written "-> R" its type would be deduced as
  // void. The message is converted inside the body as well, so that an error from the conversion
  // meets the same boundary. The exception is thrown as a pointer to a heap object.
  return NativeBody<R>(env, [&]() -> R { throw new CShimError(CTypeConverter(env).ToUnicodeString(message)); });
}

Zent::CPagedBitSet<65535, 128> bitSetOf(JNIEnv* env, jintArray members) {
  Zent::CPagedBitSet<65535, 128> set;
  jint* values = env->GetIntArrayElements(members, 0);
  for (jsize i = 0; i < env->GetArrayLength(members); ++i) set.Include(values[i]);
  // JNI_ABORT frees the buffer without copying it back, which is right here because the values
  // were only read. The other natives that read Java arrays release them the same way.
  env->ReleaseIntArrayElements(members, values, JNI_ABORT);
  return set;
}

// Runs on a thread that has entered no native call. The two findings are added as bits: 1 for a
// null from GetEnvOrNull, 2 for the error from GetEnv, so 3 means both happened and 0 means
// neither did.
void* freshThread(void* out) {
  CJniEnv* orNull = CJniEnv::GetEnvOrNull();
  const bool raised = !Zent::CatchErrors<Zent::CInternalError>([] { CJniEnv::GetEnv(); });
  *static_cast<int*>(out) = (orNull == 0 ? 1 : 0) + (raised ? 2 : 0);
  return 0;
}

// Reads a Java array of records into a native array with read.
template <class T, class Read>
Zent::CArray<T> readAll(JNIEnv* env, jobjectArray items, const Read& read) {
  Zent::CArray<T> out;
  jsize n = env->GetArrayLength(items);
  for (jsize i = 0; i < n; ++i) {
    // Each element is a new local reference. Deleting it within the loop keeps the number of live
    // references constant, where a long array could otherwise exhaust the VM's local reference
    // table.
    jobject element = env->GetObjectArrayElement(items, i);
    out.Add(read(element));
    env->DeleteLocalRef(element);
  }
  return out;
}

int cardsBits(const TavimoNamespace::CCardsParameters& p) {
  // One bit for each flag: lemmas and suggestions alone give 1 + 4 = 5, all four give 15.
  // minicardParameters adds its own flags from 16 upwards, so a new flag here must not take 16 or
  // 32.
  return (p.EnableLemmasAlways ? 1 : 0) | (p.EnablePrefixVariantsForLastWord ? 2 : 0) | (p.EnableSuggestions ? 4 : 0) |
         (p.DetectLanguageDirection ? 8 : 0);
}
}  // namespace

extern "C" {

// Frames on this thread * 10, + 1 when the innermost frame is this call's.
JNIEXPORT jint JNICALL Java_jnitest_Shims_innerFrame(JNIEnv* env, jclass) {
  // The last digit also requires an outer frame. Called from Java with no other native under way,
  // the result is 10; called from Java code that nest runs, it is 21.
  return NativeBody<jint>(env, [&] { return depth() * 10 + (CJniEnv::GetEnv()->env == env && CJniEnv::GetEnv()->previous ? 1 : 0); });
}

// Runs inner from inside a native call: the frames before * 10, + 1 when
// this call's frame is innermost again afterwards.
JNIEXPORT jint JNICALL Java_jnitest_Shims_nest(JNIEnv* env, jclass, jobject inner) {
  return NativeBody<jint>(env, [&] {
    // The frame is remembered by address and the depth by number, as either alone could miss a
    // frame left behind or one removed too many. A nest called straight from Java gives 11 when
    // all is restored, and one inside another gives 21.
    CJniEnv* mine = CJniEnv::GetEnv();
    int before = depth();
    g_run.Call(inner);
    return before * 10 + (CJniEnv::GetEnv() == mine && depth() == before ? 1 : 0);
  });
}

// Without NativeBody this call opens no frame, so it sees only those that were there already: 0
// when Java calls it with no other native running.
JNIEXPORT jint JNICALL Java_jnitest_Shims_depthOutsideNatives(JNIEnv*, jclass) { return depth(); }

// 1: GetEnvOrNull gave null on a thread the VM does not know; 2: GetEnv
// raised an internal error there.
JNIEXPORT jint JNICALL Java_jnitest_Shims_onFreshThread(JNIEnv* env, jclass) {
  return NativeBody<jint>(env, [&] {
    // Stays -1 if the thread never writes its answer, while -2 means that the thread could not be
    // started. Otherwise it holds the bits from freshThread.
    int result = -1;
    pthread_t thread;
    if (pthread_create(&thread, 0, freshThread, &result) != 0) return -2;
    // The thread writes through the address of a local variable, so the join must come before the
    // return; it also makes the written value visible here.
    pthread_join(thread, 0);
    return result;
  });
}

// This and the next four differ only in return type. After catching the error NativeBody still has
// to return something of that type to the VM, so each kind goes through its own instantiation.
JNIEXPORT jlong JNICALL Java_jnitest_Shims_throwLong(JNIEnv* env, jclass, jstring m) { return throwWith<jlong>(env, m); }
JNIEXPORT jint JNICALL Java_jnitest_Shims_throwInt(JNIEnv* env, jclass, jstring m) { return throwWith<jint>(env, m); }
JNIEXPORT jboolean JNICALL Java_jnitest_Shims_throwBoolean(JNIEnv* env, jclass, jstring m) {
  return throwWith<jboolean>(env, m);
}
JNIEXPORT jobject JNICALL Java_jnitest_Shims_throwObject(JNIEnv* env, jclass, jstring m) {
  return throwWith<jobject>(env, m);
}
JNIEXPORT void JNICALL Java_jnitest_Shims_throwVoid(JNIEnv* env, jclass, jstring m) { throwWith<void>(env, m); }

JNIEXPORT jlong JNICALL Java_jnitest_Shims_passLong(JNIEnv* env, jclass, jlong value) {
  // The way without an error: the value must come through at its full 64 bits. 4294967296, for
  // instance, would turn into 0 if it passed through an int.
  return NativeBody<jlong>(env, [&] { return value; });
}

// Exceptions that are not the engine's: 0 std::runtime_error, 1 an int,
// 2 std::bad_alloc.
JNIEXPORT jboolean JNICALL Java_jnitest_Shims_throwForeign(JNIEnv* env, jclass, jint kind) {
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    // These are thrown by value, unlike the engine's own exceptions. Any kind other than 0 and 1
    // ends in bad_alloc, so 2 and 7 do the same.
    if (kind == 0) throw std::runtime_error("foreign");
    if (kind == 1) throw 42;
    throw std::bad_alloc();
  });
}

JNIEXPORT void JNICALL Java_jnitest_Shims_failAssertion(JNIEnv* env, jclass) {
  NativeBody<void>(env, [] { ZENT_ASSERT(1 + 1 == 3); });
}

JNIEXPORT void JNICALL Java_jnitest_Shims_callMissingMethod(JNIEnv* env, jclass, jobject o) {
  NativeBody<void>(env, [&] { g_missingMethod.Call(o); });
}
JNIEXPORT jint JNICALL Java_jnitest_Shims_readMissingField(JNIEnv* env, jclass, jobject o) {
  // The addition makes the native use the value: a Get that quietly returned 0 would show as 1.
  return NativeBody<jint>(env, [&] { return g_missingField.Get(o) + 1; });
}
JNIEXPORT void JNICALL Java_jnitest_Shims_useMissingClass(JNIEnv* env, jclass) {
  NativeBody<void>(env, [] { g_missingClass.GetClassId(); });
}

// The library's JNI_OnLoad found by name and run once more.
JNIEXPORT jint JNICALL Java_jnitest_Shims_onLoadAgain(JNIEnv* env, jclass) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process and never loads it,
  // so the JNI_OnLoad found belongs to the copy in use. When there is none the result is -1.
  void* library = dlopen("libTavimoEngineDyn.so", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return -1;
  typedef jint (*OnLoad)(JavaVM*, void*);
  OnLoad onLoad = reinterpret_cast<OnLoad>(dlsym(library, "JNI_OnLoad"));
  // Remains -2 when the symbol is not found or the VM cannot be had; otherwise it becomes whatever
  // JNI_OnLoad returns.
  jint result = -2;
  JavaVM* vm = 0;
  if (onLoad && env->GetJavaVM(&vm) == JNI_OK) result = onLoad(vm, 0);
  // Gives back only the reference taken by dlopen above. The library stays loaded, since this one
  // is linked against it.
  dlclose(library);
  return result;
}

JNIEXPORT jboolean JNICALL Java_jnitest_Shims_vmRecorded(JNIEnv* env, jclass) {
  // A JNIEnv belongs to one thread, so the environment the library finds by itself must be the
  // very pointer that the VM passed to this call.
  return NativeBody<jboolean>(env, [&] { return GetJniEnv() == env; });
}

// Handle store.
JNIEXPORT jlong JNICALL Java_jnitest_Shims_newCounted(JNIEnv* env, jclass, jint value) {
  // Stored as ICounted although the object is a CCounted. countedValue reads the handle back under
  // the same interface, and otherInterfaceOf asks the same handle for the sibling one.
  return NativeBody<jlong>(env, [&] { return StoreHandle(Zent::CPtr<ICounted>(new CCounted(value))); });
}
JNIEXPORT void JNICALL Java_jnitest_Shims_storeAgain(JNIEnv* env, jclass, jlong handle) {
  // Turns the handle back into its object and stores that object a second time. The handle
  // returned is dropped; the effect is seen through storeCount and destroyedCount.
  NativeBody<void>(env, [&] { StoreHandle(Zent::CPtr<ICounted>(OwnedFromHandle<ICounted>(handle))); });
}
JNIEXPORT void JNICALL Java_jnitest_Shims_storeSynthetic(JNIEnv* env, jclass, jlong handle) {
  // Uses a number chosen by the caller as the key, with 0 in place of an object, so entries can be
  // made without any object. Such a handle must not go to countedValue, which calls a method on
  // what it finds.
  NativeBody<void>(env, [&] { CJniCPtrStorage::GetInstance().Store(handle, 0); });
}
JNIEXPORT jint JNICALL Java_jnitest_Shims_countedValue(JNIEnv* env, jclass, jlong handle) {
  return NativeBody<jint>(env, [&] { return OwnedFromHandle<ICounted>(handle)->Value(); });
}
JNIEXPORT jint JNICALL Java_jnitest_Shims_otherInterfaceOf(JNIEnv* env, jclass, jlong handle) {
  return NativeBody<jint>(env, [&] { return OwnedFromHandle<IOther>(handle) ? 1 : 0; });
}
JNIEXPORT jint JNICALL Java_jnitest_Shims_destroyedCount(JNIEnv*, jclass) { return g_destroyed; }
JNIEXPORT jint JNICALL Java_jnitest_Shims_storeCount(JNIEnv* env, jclass) {
  return NativeBody<jint>(env, [] { return CJniCPtrStorage::GetInstance().GetCount(); });
}

// Strings and arrays.
JNIEXPORT jintArray JNICALL Java_jnitest_Shims_unicodeUnits(JNIEnv* env, jclass, jstring text) {
  // Shows the native string one character at a time, as numbers: the text "Aя" gives 65 and 1103.
  return NativeBody<jintArray>(env, [&] {
    Zent::CUnicodeString s = CTypeConverter(env).ToUnicodeString(text);
    jintArray out = env->NewIntArray(s.GetLength());
    // A failed allocation leaves a Java exception pending and out null, so this check has to come
    // before the array is used.
    RaiseIfJavaException(env);
    for (int i = 0; i < s.GetLength(); ++i) {
      jint unit = static_cast<jint>(s[i]);
      env->SetIntArrayRegion(out, i, 1, &unit);
    }
    return out;
  });
}

JNIEXPORT jstring JNICALL Java_jnitest_Shims_javaString(JNIEnv* env, jclass, jintArray units) {
  return NativeBody<jstring>(env, [&] {
    Zent::CUnicodeString s;
    jsize n = env->GetArrayLength(units);
    jint* values = env->GetIntArrayElements(units, 0);
    for (jsize i = 0; i < n; ++i) s.AppendChar(static_cast<wchar_t>(values[i]));
    // Released before the conversion below, which may raise an error and would then skip the
    // release.
    env->ReleaseIntArrayElements(units, values, JNI_ABORT);
    return CTypeConverter(env).ToJavaString(s);
  });
}

// FillUnicodeStringArray of items, then FillJavaStringArray into out.
JNIEXPORT void JNICALL Java_jnitest_Shims_fillStringArray(JNIEnv* env, jclass, jobjectArray items, jobjectArray out) {
  NativeBody<void>(env, [&] {
    CTypeConverter converter(env);
    Zent::CArray<Zent::CUnicodeString> native;
    converter.FillUnicodeStringArray(items, native);
    converter.FillJavaStringArray(native, out);
  });
}

JNIEXPORT void JNICALL Java_jnitest_Shims_fillStringList(JNIEnv* env, jclass, jobjectArray items, jobject list) {
  NativeBody<void>(env, [&] {
    CTypeConverter converter(env);
    Zent::CArray<Zent::CUnicodeString> native;
    converter.FillUnicodeStringArray(items, native);
    converter.FillJavaStringList(native, list);
  });
}

JNIEXPORT jobject JNICALL Java_jnitest_Shims_newArrayList(JNIEnv* env, jclass, jobject element) {
  return NativeBody<jobject>(env, [&] {
    CTypeConverter converter(env);
    jobject list = converter.CreateJavaArrayList();
    converter.AddToJavaList(list, element);
    return list;
  });
}

JNIEXPORT jbooleanArray JNICALL Java_jnitest_Shims_createBoolArray(JNIEnv* env, jclass, jintArray members, jint size) {
  // The length of the result comes from size here, whereas fillBoolArray has to work with an array
  // whose length Java has already fixed.
  return NativeBody<jbooleanArray>(env, [&] { return CTypeConverter(env).CreateJavaBoolArray(bitSetOf(env, members), size); });
}

JNIEXPORT void JNICALL Java_jnitest_Shims_fillBoolArray(JNIEnv* env, jclass, jintArray members, jbooleanArray out) {
  NativeBody<void>(env, [&] { CTypeConverter(env).FillJavaBoolArrayFromBitSet(bitSetOf(env, members), out); });
}

JNIEXPORT void JNICALL Java_jnitest_Shims_fillByteArray(JNIEnv* env, jclass, jbyteArray bytes, jbyteArray out) {
  NativeBody<void>(env, [&] {
    Zent::CFastArray<unsigned char, 1> native;
    jsize n = env->GetArrayLength(bytes);
    jbyte* values = env->GetByteArrayElements(bytes, 0);
    // Java bytes are signed and the native ones are not: -1 becomes 255, with the same bits.
    for (jsize i = 0; i < n; ++i) native.Add(static_cast<unsigned char>(values[i]));
    env->ReleaseByteArrayElements(bytes, values, JNI_ABORT);
    CTypeConverter(env).FillJavaByteArray(native, out);
  });
}

// values are taken as 16-bit language ids.
JNIEXPORT void JNICALL Java_jnitest_Shims_fillIntArray(JNIEnv* env, jclass, jintArray values, jintArray out, jint count) {
  NativeBody<void>(env, [&] {
    Zent::CArray<unsigned short> native;
    jsize n = env->GetArrayLength(values);
    jint* v = env->GetIntArrayElements(values, 0);
    // Keeps the low 16 bits: 1033 stays 1033, 66569 also becomes 1033, and -1 becomes 65535.
    for (jsize i = 0; i < n; ++i) native.Add(static_cast<unsigned short>(v[i]));
    env->ReleaseIntArrayElements(values, v, JNI_ABORT);
    // count is passed on separately from the size of native, so a test can make the two differ.
    CTypeConverter(env).FillJavaIntArray(native, out, count);
  });
}

JNIEXPORT jobject JNICALL Java_jnitest_Shims_rect(JNIEnv* env, jclass, jint left, jint top, jint right, jint bottom) {
  return NativeBody<jobject>(env, [&] {
    Zent::CRect rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    return CTypeConverter(env).ToJavaRect(rect);
  });
}

// Language pairs.
JNIEXPORT jint JNICALL Java_jnitest_Shims_toNativeLangPair(JNIEnv* env, jclass, jobject pair) {
  // The pair travels as one 32-bit number, which Java sees as signed. A value with the top bit set
  // arrives negative there, and the natives that take a value turn the same bits back into a pair
  // with FromValue.
  return NativeBody<jint>(env, [&] { return static_cast<jint>(CTavimoEngineTypeConverter(env).ToNativeLangPair(pair).GetValue()); });
}
JNIEXPORT jobject JNICALL Java_jnitest_Shims_toSimpleLangPair(JNIEnv* env, jclass, jint value) {
  return NativeBody<jobject>(env, [&] { return CTavimoEngineTypeConverter(env).ToSimpleLangPair(CLanguagePair::FromValue(value)); });
}
JNIEXPORT jobject JNICALL Java_jnitest_Shims_toLanguagePair(JNIEnv* env, jclass, jint value) {
  return NativeBody<jobject>(env, [&] { return CTavimoEngineTypeConverter(env).ToLanguagePair(CLanguagePair::FromValue(value)); });
}
JNIEXPORT jintArray JNICALL Java_jnitest_Shims_nativeLangPairs(JNIEnv* env, jclass, jobjectArray pairs) {
  return NativeBody<jintArray>(env, [&] {
    Zent::CArray<CLanguagePair> native;
    CTavimoEngineTypeConverter(env).FillNativeLangPairArray(pairs, native);
    jintArray out = env->NewIntArray(native.GetSize());
    RaiseIfJavaException(env);
    // Each pair gives one number at its own index, so the order of the input can be checked as
    // well.
    for (int i = 0; i < native.GetSize(); ++i) {
      jint value = static_cast<jint>(native[i].GetValue());
      env->SetIntArrayRegion(out, i, 1, &value);
    }
    return out;
  });
}
JNIEXPORT void JNICALL Java_jnitest_Shims_fillSimpleLangPairs(JNIEnv* env, jclass, jintArray values, jobjectArray out) {
  NativeBody<void>(env, [&] {
    Zent::CArray<CLanguagePair> native;
    jsize n = env->GetArrayLength(values);
    jint* v = env->GetIntArrayElements(values, 0);
    for (jsize i = 0; i < n; ++i) native.Add(CLanguagePair::FromValue(static_cast<unsigned int>(v[i])));
    env->ReleaseIntArrayElements(values, v, JNI_ABORT);
    CTavimoEngineTypeConverter(env).FillSimpleLangPairArray(native, out);
  });
}

// Dictionaries named by names (the same object twice for a repeated name)
// handed out into out.
JNIEXPORT void JNICALL Java_jnitest_Shims_fillDictionaryHandles(JNIEnv* env, jclass, jobjectArray names, jlongArray out) {
  NativeBody<void>(env, [&] {
    CTavimoEngineTypeConverter converter(env);
    Zent::CArray<Zent::CUnicodeString> native;
    converter.FillUnicodeStringArray(names, native);
    Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> > dictionaries;
    for (int i = 0; i < native.GetSize(); ++i) {
      // Looks for the first earlier name equal to this one, and ends with same equal to i if there
      // is none. For a, b, a the third round stops at 0 and adds dictionaries[0] again, making
      // three entries but two objects.
      int same = 0;
      while (same < i && native[same] != native[i]) ++same;
      dictionaries.Add(same < i ? dictionaries[same] : Zent::CPtr<TavimoNamespace::IDictionary>(new CNamedDictionary(native[i], &g_destroyed)));
    }
    // The local array drops its references when the call ends, so from then on the dictionaries
    // live only as long as something else holds them. destroyedCount tells when the last holder
    // has gone.
    converter.FillJavaLongArray(dictionaries, out);
  });
}

JNIEXPORT jstring JNICALL Java_jnitest_Shims_dictionaryName(JNIEnv* env, jclass, jlong handle) {
  return NativeBody<jstring>(env, [&] {
    return CTypeConverter(env).ToJavaString(OwnedFromHandle<TavimoNamespace::IDictionary>(handle)->Name());
  });
}

// Records.
JNIEXPORT jobject JNICALL Java_jnitest_Shims_historyEntry(JNIEnv* env, jclass, jobject entry) {
  return NativeBody<jobject>(env, [&] {
    CTavimoEngineTypeConverter c(env);
    // Goes from Java to native and back, so a field lost in either direction shows as a difference
    // between the two records.
    return c.ToHistoryEntry(c.ToNativeHistoryEntry(entry));
  });
}
JNIEXPORT jobject JNICALL Java_jnitest_Shims_simpleHistoryEntry(JNIEnv* env, jclass, jobject entry) {
  return NativeBody<jobject>(env, [&] {
    CTavimoEngineTypeConverter c(env);
    return c.ToSimpleHistoryEntry(c.ToNativeHistoryEntry(entry));
  });
}

JNIEXPORT void JNICALL Java_jnitest_Shims_fillHistoryList(JNIEnv* env, jclass, jobjectArray entries, jobject list) {
  NativeBody<void>(env, [&] {
    CTavimoEngineTypeConverter c(env);
    // All entries are converted before the list is touched, because the array is an argument of
    // the call. An error in one of them therefore leaves the list as it was.
    c.FillHistoryEntryList(readAll<TavimoNamespace::CHistoryEntry>(env, entries, [&](jobject e) { return c.ToNativeHistoryEntry(e); }), list);
  });
}
JNIEXPORT void JNICALL Java_jnitest_Shims_fillSimpleHistoryArray(JNIEnv* env, jclass, jobjectArray entries, jobjectArray out) {
  NativeBody<void>(env, [&] {
    CTavimoEngineTypeConverter c(env);
    c.FillSimpleHistoryEntryArray(readAll<TavimoNamespace::CHistoryEntry>(env, entries, [&](jobject e) { return c.ToNativeHistoryEntry(e); }), out);
  });
}
JNIEXPORT void JNICALL Java_jnitest_Shims_cardEntries(JNIEnv* env, jclass, jobjectArray entries, jobjectArray out) {
  NativeBody<void>(env, [&] {
    CTavimoEngineTypeConverter c(env);
    Zent::CArray<TavimoNamespace::CCardEntry> native;
    c.FillNativeCardEntryArray(entries, native);
    c.FillJavaCardEntryArray(native, out);
  });
}
JNIEXPORT jobject JNICALL Java_jnitest_Shims_languageWord(JNIEnv* env, jclass, jobject word) {
  return NativeBody<jobject>(env, [&] {
    CTavimoEngineTypeConverter c(env);
    return c.ToSimpleLanguageWord(c.ToNativeLanguageWord(word));
  });
}
JNIEXPORT void JNICALL Java_jnitest_Shims_shortCards(JNIEnv* env, jclass, jobjectArray cards, jobjectArray out) {
  NativeBody<void>(env, [&] {
    CTavimoEngineTypeConverter c(env);
    Zent::CArray<TavimoNamespace::CShortCard> native;
    c.FillNativeShortCardArray(cards, native);
    c.FillJavaShortCardArray(native, out);
  });
}
JNIEXPORT void JNICALL Java_jnitest_Shims_fillShortCard(JNIEnv* env, jclass, jobject card, jobject out) {
  NativeBody<void>(env, [&] {
    CTavimoEngineTypeConverter c(env);
    TavimoNamespace::CShortCard native;
    c.FillNativeShortCard(card, native);
    // Writes into the object the caller supplies instead of creating one, so a test can see what
    // happens to values that out held before.
    c.FillJavaShortCard(native, out);
  });
}
JNIEXPORT jint JNICALL Java_jnitest_Shims_cardsParameters(JNIEnv* env, jclass, jobject parameters) {
  return NativeBody<jint>(env, [&] { return cardsBits(CTavimoEngineTypeConverter(env).ToNativeCardsParameters(parameters)); });
}
JNIEXPORT jint JNICALL Java_jnitest_Shims_minicardParameters(JNIEnv* env, jclass, jobject parameters) {
  return NativeBody<jint>(env, [&] {
    TavimoNamespace::CMinicardParameters p = CTavimoEngineTypeConverter(env).ToNativeMinicardParameters(parameters);
    // The two flags continue the bits of cardsBits: suggestions enabled and variants translated
    // give 4 + 16 = 20, and everything on gives 63.
    return cardsBits(p.CardsParameters) | (p.TranslateVariants ? 16 : 0) | (p.TranslateSuggestions ? 32 : 0);
  });
}

// A mini-card of an entry, count short cards and count variants.
JNIEXPORT jobject JNICALL Java_jnitest_Shims_minicard(JNIEnv* env, jclass, jobject entry, jobjectArray cards,
                                                    jobjectArray variants, jboolean suggestions) {
  return NativeBody<jobject>(env, [&] {
    CTavimoEngineTypeConverter c(env);
    TavimoNamespace::CMinicard minicard;
    minicard.Entry = c.ToNativeCardEntry(entry);
    c.FillNativeShortCardArray(cards, minicard.ShortCards);
    c.FillNativeCardEntryArray(variants, minicard.Variants);
    // The flag is independent of the array above: it is set as given even when there are no
    // variants.
    minicard.VariantsAreSuggestions = suggestions != 0;
    return c.ToJavaMinicard(minicard);
  });
}

}  // extern "C"
