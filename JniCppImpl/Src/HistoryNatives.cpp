// Natives of CHistory$IHistoryNative: the words the user looked up, moving
// back and forward through them, deleting by language, the latest entries
// of a pair. The history is a borrowed handle of the engine root; its
// changes reach Java through the history callback bridge.
#include "HistoryCallbackJniBridge.h"
#include "IHistory.h"
#include "NativeSupport.h"

using namespace JniCppSupport;
using TavimoNamespace::CHistoryEntry;
using TavimoNamespace::CHistoryEntryArray;
using TavimoNamespace::IHistory;

// Lets Java read, move through, trim and save the lookup history. Calls that return nothing go
// through CallOn and yes-or-no calls through AskBool, each given history() to resolve the borrowed
// handle. Small templates add the conversion of a pair or an entry, so most natives only name the
// engine method. The history keeps the current pair and position between calls, so the answers of
// the navigation natives depend on the calls made before them.
#define HISTORY_NATIVE(type, name) ENGINE_NATIVE(type, CHistory_00024IHistoryNative, name)

namespace {

// Passed as a function to AskBool and CallOn, which resolve the handle themselves. The lambdas
// below then receive a ready pointer.
IHistory* history(jlong handle) { return BorrowedFromHandle<IHistory>(handle); }

// An operation given one pair from Java.
template <class Ask>
jboolean withPair(JNIEnv* env, jlong handle, jobject pair, const Ask& ask) {
  // The pair is converted inside the lambda, so the handle is resolved first. The native pair is a
  // temporary, valid only until ask returns.
  return AskBool(env, handle, history,
                 [&](IHistory* h) { return ask(h, CTavimoEngineTypeConverter(env).ToNativeLangPair(pair)); });
}

// The same path for a history entry. The operations given to it may change the history, as Append
// does, so ask must run once only.
template <class Ask>
jboolean withEntry(JNIEnv* env, jlong handle, jobject entry, const Ask& ask) {
  return AskBool(env, handle, history,
                 [&](IHistory* h) { return ask(h, CTavimoEngineTypeConverter(env).ToNativeHistoryEntry(entry)); });
}

// The history is resolved, get fetches the entry and the converter makes the Java object, all
// within one NativeBody. The lambdas return entries by value, so the conversion works on a copy
// and not on the history's own storage.
template <class Get>
jobject entryOf(JNIEnv* env, jlong handle, const Get& get) {
  return NativeBody<jobject>(env, [&] { return CTavimoEngineTypeConverter(env).ToSimpleHistoryEntry(get(history(handle))); });
}

// The latest entries of a pair: the Java list always refilled, emptied
// when nothing was found.
template <class Fill>
jboolean lastEntries(JNIEnv* env, jlong handle, jobject pair, jobject list, const Fill& fill) {
  return AskBool(env, handle, history, [&](IHistory* h) {
    CTavimoEngineTypeConverter convert(env);
    CHistoryEntryArray entries;
    // Kept in a variable because the Java list still has to be filled before the answer is
    // returned. Returning here directly would leave the old contents in the list.
    bool found = fill(h, convert.ToNativeLangPair(pair), entries);
    convert.FillHistoryEntryList(entries, list);
    return found;
  });
}

}  // namespace

HISTORY_NATIVE(void, SetCallback)(JNIEnv* env, jclass, jlong h, jobject callback) {
  NativeBody<void>(env, [&] {
    // A bad handle changes nothing: the bridge is process-wide.
    IHistory* target = history(h);
    CHistoryCallbackJniBridge& bridge = CHistoryCallbackJniBridge::GetInstance();
    // Set before the history receives the bridge, so a change reported during SetCallback goes to
    // the new Java object. A null callback leaves the bridge in place, and it then ignores
    // notifications.
    bridge.SetJavaCallback(callback);
    target->SetCallback(&bridge);
  });
}
HISTORY_NATIVE(jobject, LanguagePair)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] { return CTavimoEngineTypeConverter(env).ToSimpleLangPair(history(h)->LanguagePair()); });
}
// Sets the pair that HasGroupLanguages without an argument uses later.
HISTORY_NATIVE(void, SetLanguagePair)(JNIEnv* env, jclass, jlong h, jobject pair) {
  CallOn(env, h, history,
         [&](IHistory* target) { target->SetLanguagePair(CTavimoEngineTypeConverter(env).ToNativeLangPair(pair)); });
}
HISTORY_NATIVE(void, DeleteAll)(JNIEnv* env, jclass, jlong h) {
  CallOn(env, h, history, [](IHistory* target) { target->DeleteAll(); });
}
// The three deletions by pair differ only in the engine method, and how much of the history a pair
// covers is decided there. The bool is the history's own answer.
HISTORY_NATIVE(jboolean, DeleteLanguage)(JNIEnv* env, jclass, jlong h, jobject pair) {
  return withPair(env, h, pair, [](IHistory* t, const CLanguagePair& p) { return t->DeleteLanguage(p); });
}
HISTORY_NATIVE(jboolean, DeleteDirection)(JNIEnv* env, jclass, jlong h, jobject pair) {
  return withPair(env, h, pair, [](IHistory* t, const CLanguagePair& p) { return t->DeleteDirection(p); });
}
HISTORY_NATIVE(jboolean, DeleteGroup)(JNIEnv* env, jclass, jlong h, jobject pair) {
  return withPair(env, h, pair, [](IHistory* t, const CLanguagePair& p) { return t->DeleteGroup(p); });
}
// The entry is built from the Java object for this call only, and the history's bool tells Java
// how the operation went.
HISTORY_NATIVE(jboolean, Append)(JNIEnv* env, jclass, jlong h, jobject entry) {
  return withEntry(env, h, entry, [](IHistory* t, const CHistoryEntry& e) { return t->Append(e); });
}
HISTORY_NATIVE(jboolean, SetCurrentWord)(JNIEnv* env, jclass, jlong h, jobject entry) {
  return withEntry(env, h, entry, [](IHistory* t, const CHistoryEntry& e) { return t->SetCurrentWord(e); });
}
HISTORY_NATIVE(jint, GetIndex)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(history(h)->GetIndex()); });
}
HISTORY_NATIVE(void, SetIndex__JI)(JNIEnv* env, jclass, jlong h, jint index) {
  // The history refuses an index outside its entries.
  CallOn(env, h, history, [&](IHistory* target) { target->SetIndex(static_cast<int>(index)); });
}
// Selects by entry instead of by number. This overload returns a bool, while the one taking an
// index returns nothing, so Java has to treat failure differently in the two.
HISTORY_NATIVE(jboolean, SetIndex__JLcom_zorim_mobile_android_tavimo_engine_internal_CSimpleHistoryEntry_2)(
    JNIEnv* env, jclass, jlong h, jobject entry) {
  return withEntry(env, h, entry, [](IHistory* t, const CHistoryEntry& e) { return t->SetIndex(e); });
}
// GoBack returns nothing, so this is the native that tells Java whether there is a step back.
// CanForward does the same for GoForward.
HISTORY_NATIVE(jboolean, CanBack)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, history, [](IHistory* t) { return t->CanBack(); });
}
HISTORY_NATIVE(void, GoBack)(JNIEnv* env, jclass, jlong h) {
  CallOn(env, h, history, [](IHistory* t) { t->GoBack(); });
}
HISTORY_NATIVE(jboolean, CanForward)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, history, [](IHistory* t) { return t->CanForward(); });
}
HISTORY_NATIVE(void, GoForward)(JNIEnv* env, jclass, jlong h) {
  CallOn(env, h, history, [](IHistory* t) { t->GoForward(); });
}
HISTORY_NATIVE(void, GotoWordlist)(JNIEnv* env, jclass, jlong h) {
  CallOn(env, h, history, [](IHistory* t) { t->GotoWordlist(); });
}
HISTORY_NATIVE(jboolean, CanGotoPrevCard)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, history, [](IHistory* t) { return t->CanGotoPrevCard(); });
}
HISTORY_NATIVE(jboolean, CanGotoCurrentCard)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, history, [](IHistory* t) { return t->CanGotoCurrentCard(); });
}
// Without such an entry the history gives an empty one.
HISTORY_NATIVE(jobject, GetPreviousWord)(JNIEnv* env, jclass, jlong h) {
  return entryOf(env, h, [](IHistory* t) { return t->GetPreviousWord(); });
}
// Converts whatever entry the history gives, so the rule about an empty entry holds here and in
// GetNextWord too.
HISTORY_NATIVE(jobject, GetCurrentWord)(JNIEnv* env, jclass, jlong h) {
  return entryOf(env, h, [](IHistory* t) { return t->GetCurrentWord(); });
}
HISTORY_NATIVE(jobject, GetNextWord)(JNIEnv* env, jclass, jlong h) {
  return entryOf(env, h, [](IHistory* t) { return t->GetNextWord(); });
}
HISTORY_NATIVE(jboolean, HasLanguage)(JNIEnv* env, jclass, jlong h, jobject pair) {
  return withPair(env, h, pair, [](IHistory* t, const CLanguagePair& p) { return t->HasLanguage(p); });
}
// The long suffix names the Java pair class and tells this overload from the one taking only a
// handle.
HISTORY_NATIVE(jboolean, HasGroupLanguages__JLcom_zorim_mobile_android_tavimo_engine_internal_CSimpleLangPair_2)(
    JNIEnv* env, jclass, jlong h, jobject pair) {
  return withPair(env, h, pair, [](IHistory* t, const CLanguagePair& p) { return t->HasGroupLanguages(p); });
}
HISTORY_NATIVE(jboolean, HasGroupLanguages__J)(JNIEnv* env, jclass, jlong h) {
  // The pair comes from the same history object that answers the question, so the result follows
  // the pair in force at the time of the call. Java could get the same by passing the result of
  // LanguagePair to the other overload.
  return AskBool(env, h, history, [](IHistory* t) { return t->HasGroupLanguages(t->LanguagePair()); });
}
HISTORY_NATIVE(jint, GetMaxEntryCountInLangsGroup)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(history(h)->GetMaxEntryCountInLangsGroup()); });
}
// The number goes to the history as given, and no limit is applied on this side.
HISTORY_NATIVE(void, SetMaxEntryCountInLangsGroup)(JNIEnv* env, jclass, jlong h, jint count) {
  CallOn(env, h, history, [&](IHistory* t) { t->SetMaxEntryCountInLangsGroup(static_cast<int>(count)); });
}
HISTORY_NATIVE(void, LoadConfiguration)(JNIEnv* env, jclass, jlong h) {
  CallOn(env, h, history, [](IHistory* t) { t->LoadConfiguration(); });
}
HISTORY_NATIVE(void, SaveConfiguration)(JNIEnv* env, jclass, jlong h) {
  CallOn(env, h, history, [](IHistory* t) { t->SaveConfiguration(); });
}
// Java gets two results: the bool, and the list refilled with the entries. On false the list no
// longer holds what it held before the call.
HISTORY_NATIVE(jboolean, GetLastEntriesForLanguage)(JNIEnv* env, jclass, jlong h, jobject pair, jobject list) {
  return lastEntries(env, h, pair, list, [](IHistory* t, const CLanguagePair& p, CHistoryEntryArray& out) {
    return t->GetLastEntriesForLanguage(p, out);
  });
}
HISTORY_NATIVE(jboolean, GetLastEntriesForDirection)(JNIEnv* env, jclass, jlong h, jobject pair, jobject list) {
  return lastEntries(env, h, pair, list, [](IHistory* t, const CLanguagePair& p, CHistoryEntryArray& out) {
    return t->GetLastEntriesForDirection(p, out);
  });
}
// The three natives for latest entries share lastEntries and differ in the engine method alone. A
// new variant should go the same way to keep the rule that the list is refilled.
HISTORY_NATIVE(jboolean, GetLastEntriesForGroupLanguages)(JNIEnv* env, jclass, jlong h, jobject pair, jobject list) {
  return lastEntries(env, h, pair, list, [](IHistory* t, const CLanguagePair& p, CHistoryEntryArray& out) {
    return t->GetLastEntriesForGroupLanguages(p, out);
  });
}
