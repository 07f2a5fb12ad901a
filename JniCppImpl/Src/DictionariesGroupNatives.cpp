// Natives of CDictionariesGroup$IDictionariesGroupNative (an owned group
// handle), CDictionaryState$IDictionaryStateNative (a state inside a group,
// checked against it at every use) and CGroupStatistics$IGroupStatisticsNative
// (the one statistics object of the process).
#include "IDictionariesGroup.h"
#include "NativeSupport.h"
#include "Refusal.h"
#include "ViewHandles.h"

using namespace JniCppSupport;
using TavimoNamespace::IDictionariesGroup;
using TavimoNamespace::IDictionaryState;
using TavimoNamespace::IGroupStatistics;

// Lets Java work on a dictionaries group, on the state of one dictionary in it and on the
// statistics, each named by a jlong handle. A native resolves its handle, converts the Java
// arguments, makes the engine call and converts the answer, with the work done inside NativeBody
// or AskBool. The group handle comes first: GetState and Statistics derive the other two kinds of
// handle from it. The three kinds have different lifetimes, so a handle must go back through the
// resolver of its own kind: group, state or statistics.
#define GROUP_NATIVE(type, name) ENGINE_NATIVE(type, CDictionariesGroup_00024IDictionariesGroupNative, name)
// In a JNI name _00024 spells the $ of a nested class, so this prefix means
// CDictionaryState$IDictionaryStateNative. The names here have to match the Java declarations
// letter for letter, or the call finds no native.
#define STATE_NATIVE(type, name) ENGINE_NATIVE(type, CDictionaryState_00024IDictionaryStateNative, name)
#define STATISTICS_NATIVE(type, name) ENGINE_NATIVE(type, CGroupStatistics_00024IGroupStatisticsNative, name)

namespace {

typedef Zent::CArray<Zent::CUnicodeString> CStrings;

// The handle owns the group on behalf of Java, so the pointer is good for the length of the call
// and is not kept afterwards.
IDictionariesGroup* group(jlong handle) { return OwnedFromHandle<IDictionariesGroup>(handle); }
// A state handle goes through the CViewHandles registry instead of being read as a pointer.
// GetState issues it from the same registry, so the two must change together.
IDictionaryState* state(jlong handle) { return CViewHandles::GetInstance().ResolveState(handle); }
// Counterpart of BorrowedHandle in the Statistics native: Java holds the address without owning
// the object.
IGroupStatistics* statistics(jlong handle) { return BorrowedFromHandle<IGroupStatistics>(handle); }

// Runs one yes-or-no operation that takes a name. The converted string is a temporary that lives
// until test returns, so test may use the reference but must not keep it.
template <class Test>
jboolean askByName(JNIEnv* env, jlong h, jstring name, const Test& test) {
  return NativeBody<jboolean>(env, [&] {
    IDictionariesGroup* g = group(h);
    return JavaBool(test(g, CTypeConverter(env).ToUnicodeString(name)));
  });
}

// The same as askByName for an array of names. The native list is local to the call, so test must
// not keep a reference to it either.
template <class Test>
jboolean askByNames(JNIEnv* env, jlong h, jobjectArray names, const Test& test) {
  return NativeBody<jboolean>(env, [&] {
    IDictionariesGroup* g = group(h);
    // Read whole before the group changes anything.
    CStrings list;
    CTypeConverter(env).FillUnicodeStringArray(names, list);
    return JavaBool(test(g, list));
  });
}

// The names into the Java list, which is cleared first; their number.
template <class Names>
jint names(JNIEnv* env, jlong h, jobject out, const Names& get) {
  return NativeBody<jint>(env, [&] {
    IDictionariesGroup* g = group(h);
    CStrings list;
    get(g, list);
    // The Java list is touched only after the engine has answered. The result is counted on the
    // native list: three names give 3, no names give 0.
    CTypeConverter(env).FillJavaStringList(list, out);
    return static_cast<jint>(list.GetSize());
  });
}

}  // namespace

// A jboolean is an 8-bit number, so comparing it with 0 makes a real bool in which 1 or any other
// non-zero value means true. The other setters do the same.
GROUP_NATIVE(jboolean, Enable)(JNIEnv* env, jclass, jlong h, jboolean enable) {
  return AskBool(env, h, group, [&](IDictionariesGroup* g) { return g->Enable(enable != 0); });
}
GROUP_NATIVE(jboolean, IsEnabled)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, group, [](IDictionariesGroup* g) { return g->IsEnabled(); });
}
GROUP_NATIVE(jobject, LanguagePair)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] { return CTavimoEngineTypeConverter(env).ToSimpleLangPair(group(h)->LanguagePair()); });
}
GROUP_NATIVE(jboolean, IsEmpty)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, group, [](IDictionariesGroup* g) { return g->IsEmpty(); });
}
GROUP_NATIVE(jboolean, HasDictionaries)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, group, [](IDictionariesGroup* g) { return g->HasDictionaries(); });
}
GROUP_NATIVE(jboolean, HasEnabledDictionaries)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, group, [](IDictionariesGroup* g) { return g->HasEnabledDictionaries(); });
}
GROUP_NATIVE(jboolean, HasActiveAndEnabledDictionaries)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, group, [](IDictionariesGroup* g) { return g->HasActiveAndEnabledDictionaries(); });
}
GROUP_NATIVE(jboolean, HasDictionary)(JNIEnv* env, jclass, jlong h, jstring name) {
  return askByName(env, h, name, [](IDictionariesGroup* g, const Zent::CUnicodeString& n) { return g->HasDictionary(n); });
}
GROUP_NATIVE(jint, Count)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(group(h)->Count()); });
}
// The registry gets the raw group handle and the index, not a resolved pointer, because a state
// handle is tied to the group it came from. The result must be read with state(), not as an owned
// handle.
GROUP_NATIVE(jlong, GetState)(JNIEnv* env, jclass, jlong h, jint index) {
  return NativeBody<jlong>(env, [&] {
    return CViewHandles::GetInstance().HandState(h, index);
  });
}
// Hands out a borrowed handle, so Java has no ownership to give up when it is done with the
// statistics.
GROUP_NATIVE(jlong, Statistics)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(group(h)->Statistics()); });
}
GROUP_NATIVE(jboolean, IsDictionaryActive)(JNIEnv* env, jclass, jlong h, jstring name) {
  return askByName(env, h, name,
                   [](IDictionariesGroup* g, const Zent::CUnicodeString& n) { return g->IsDictionaryActive(n); });
}
GROUP_NATIVE(jboolean, IsDictionaryEnable)(JNIEnv* env, jclass, jlong h, jstring name) {
  return askByName(env, h, name,
                   [](IDictionariesGroup* g, const Zent::CUnicodeString& n) { return g->IsDictionaryEnable(n); });
}
// The Java method is overloaded, so its JNI name carries the argument types: J is the handle,
// Ljava_lang_String_2 the name (_2 spells the semicolon) and Z the flag. Changing the Java
// parameters changes this name.
GROUP_NATIVE(jboolean, SetDictionaryActive__JLjava_lang_String_2Z)(JNIEnv* env, jclass, jlong h, jstring name,
                                                                 jboolean active) {
  return askByName(env, h, name, [&](IDictionariesGroup* g, const Zent::CUnicodeString& n) {
    return g->SetDictionaryActive(n, active != 0);
  });
}
GROUP_NATIVE(jboolean, SetDictionariesActive)(JNIEnv* env, jclass, jlong h, jobjectArray names, jboolean active) {
  return askByNames(env, h, names, [&](IDictionariesGroup* g, const CStrings& n) {
    return g->SetDictionariesActive(n, active != 0);
  });
}
GROUP_NATIVE(jboolean, SetTheOnlyDictionaryActive)(JNIEnv* env, jclass, jlong h, jstring name) {
  return askByName(env, h, name,
                   [](IDictionariesGroup* g, const Zent::CUnicodeString& n) { return g->SetTheOnlyDictionaryActive(n); });
}
GROUP_NATIVE(jboolean, SetAllDictionariesActive)(JNIEnv* env, jclass, jlong h, jboolean active) {
  return AskBool(env, h, group, [&](IDictionariesGroup* g) { return g->SetAllDictionariesActive(active != 0); });
}
GROUP_NATIVE(void, MoveDictionary__JLjava_lang_String_2Ljava_lang_String_2)(JNIEnv* env, jclass, jlong h, jstring name,
                                                                          jstring after) {
  NativeBody<void>(env, [&] {
    IDictionariesGroup* g = group(h);
    CTypeConverter convert(env);
    // The first name is converted in its own statement. Written as two arguments of one call, the
    // conversions would run in an unspecified order.
    Zent::CUnicodeString moved = convert.ToUnicodeString(name);
    g->MoveDictionary(moved, convert.ToUnicodeString(after));
  });
}
GROUP_NATIVE(void, MoveDictionary__JII)(JNIEnv* env, jclass, jlong h, jint from, jint to) {
  NativeBody<void>(env, [&] {
    IDictionariesGroup* g = group(h);
    // Both positions are checked against the current count before the move, so a bad second index
    // is found while the order is still untouched.
    RequireIndex(from, g->Count(), "the group's dictionaries");
    RequireIndex(to, g->Count(), "the group's dictionaries");
    g->MoveDictionary(from, to);
  });
}
GROUP_NATIVE(void, SortByPriority)(JNIEnv* env, jclass, jlong h, jboolean all) {
  NativeBody<void>(env, [&] { group(h)->SortByPriority(all != 0); });
}
GROUP_NATIVE(jboolean, RemoveDictionary)(JNIEnv* env, jclass, jlong h, jstring name) {
  return askByName(env, h, name,
                   [](IDictionariesGroup* g, const Zent::CUnicodeString& n) { return g->RemoveDictionary(n); });
}
GROUP_NATIVE(jboolean, RemoveDictionaries)(JNIEnv* env, jclass, jlong h, jobjectArray names) {
  return askByNames(env, h, names, [](IDictionariesGroup* g, const CStrings& n) { return g->RemoveDictionaries(n); });
}
GROUP_NATIVE(jboolean, RemoveAllDictionaries)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, group, [](IDictionariesGroup* g) { return g->RemoveAllDictionaries(); });
}
GROUP_NATIVE(jint, GetAllDictionaryNames)(JNIEnv* env, jclass, jlong h, jobject list) {
  return names(env, h, list, [](IDictionariesGroup* g, CStrings& n) { g->GetAllDictionaryNames(n); });
}
GROUP_NATIVE(jint, GetEnabledDictionaryNames)(JNIEnv* env, jclass, jlong h, jobject list) {
  return names(env, h, list, [](IDictionariesGroup* g, CStrings& n) { g->GetEnabledDictionaryNames(n); });
}

// The state gives a plain pointer. Wrapping it in a CPtr before storing makes the new handle hold
// a reference of its own, which is what the CDictionary natives expect when they read it as owned.
STATE_NATIVE(jlong, Dictionary)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jlong>(env, [&] { return StoreHandle(Zent::CPtr<TavimoNamespace::IDictionary>(state(h)->Dictionary())); });
}
STATE_NATIVE(jboolean, IsActive)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(state(h)->IsActive()); });
}
STATE_NATIVE(void, SetActive)(JNIEnv* env, jclass, jlong h, jboolean active) {
  NativeBody<void>(env, [&] { state(h)->SetActive(active != 0); });
}
STATE_NATIVE(jint, Priority)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(state(h)->Priority()); });
}
// The number reaches the state unchanged, with no range applied on this side.
STATE_NATIVE(void, SetPriority)(JNIEnv* env, jclass, jlong h, jint priority) {
  NativeBody<void>(env, [&] { state(h)->SetPriority(priority); });
}
// Being enabled belongs to the dictionary and not to its state, so the question goes one object
// further than IsActive and Priority do.
STATE_NATIVE(jboolean, IsEnabled)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jboolean>(env, [&] {
    TavimoNamespace::IDictionary* d = state(h)->Dictionary();
    // States the rule this native and Name depend on: a resolved state has a dictionary behind it.
    ZENT_ASSERT(d != 0);
    return JavaBool(d->IsEnabled());
  });
}
STATE_NATIVE(jstring, Name)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jstring>(env, [&] {
    // Used only within this call, so the plain pointer is enough and no handle is stored, unlike
    // in the Dictionary native.
    TavimoNamespace::IDictionary* d = state(h)->Dictionary();
    ZENT_ASSERT(d != 0);
    return CTypeConverter(env).ToJavaString(d->Name());
  });
}

// The three counts are read from the live object by separate calls. If the group changes between
// them, the numbers Java collects need not belong to the same moment.
STATISTICS_NATIVE(jint, TotalCount)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(statistics(h)->TotalCount()); });
}
STATISTICS_NATIVE(jint, EnabledCount)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(statistics(h)->EnabledCount()); });
}
STATISTICS_NATIVE(jint, ActiveCount)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(statistics(h)->ActiveCount()); });
}
