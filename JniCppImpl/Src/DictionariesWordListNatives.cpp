// Natives of CDictionariesWordList$IDictionariesWordListNative: the main
// window's word list, a borrowed handle of the engine root.
#include "IDictionariesWordList.h"
#include "NativeSupport.h"

using namespace JniCppSupport;
using TavimoNamespace::IDictionariesWordList;

// Gives Java the word list of the main window: its direction, its items, the search string, the
// selection and the buffer size. A native resolves the borrowed handle with list() and asks the
// engine anew, so nothing is remembered between calls. Search text and indexes pass straight
// through, and the engine's bool tells Java whether a change was accepted. IsEmpty and
// GetSelectedWord have no single engine call behind them and are put together here from other
// queries.
#define WORD_LIST_NATIVE(type, name) ENGINE_NATIVE(type, CDictionariesWordList_00024IDictionariesWordListNative, name)

namespace {

// Buffered items of a list that is not told otherwise.
const int defaultBufferedItems = 30;

// The list belongs to the engine root. The pointer is fetched again for each call and must not be
// stored.
IDictionariesWordList* list(jlong handle) { return BorrowedFromHandle<IDictionariesWordList>(handle); }

}  // namespace

// The engine's Language() is a whole pair. This native returns all of it, while the Language
// native returns only the headings side as a number.
WORD_LIST_NATIVE(jobject, Direction)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] { return CTavimoEngineTypeConverter(env).ToSimpleLangPair(list(h)->Language()); });
}
WORD_LIST_NATIVE(jint, Language)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(list(h)->Language().HeadingsLanguage); });
}
WORD_LIST_NATIVE(jint, Count)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(list(h)->Count()); });
}
WORD_LIST_NATIVE(jboolean, IsCountKnown)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(list(h)->IsCountKnown()); });
}
// Worked out from Count(), so it gives the same answer as the Count native: 0 items is true, 1
// item is false.
WORD_LIST_NATIVE(jboolean, IsEmpty)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(list(h)->Count() == 0); });
}
WORD_LIST_NATIVE(jstring, Item)(JNIEnv* env, jclass, jlong h, jint index) {
  return NativeBody<jstring>(env, [&] { return CTypeConverter(env).ToJavaString(list(h)->Item(index)); });
}
WORD_LIST_NATIVE(jstring, SearchString)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jstring>(env, [&] { return CTypeConverter(env).ToJavaString(list(h)->SearchString()); });
}
WORD_LIST_NATIVE(jboolean, SetSearchString)(JNIEnv* env, jclass, jlong h, jstring text) {
  return NativeBody<jboolean>(env, [&] {
    IDictionariesWordList* l = list(h);
    return JavaBool(l->SetSearchString(CTypeConverter(env).ToUnicodeString(text)));
  });
}
WORD_LIST_NATIVE(jboolean, SelectItem)(JNIEnv* env, jclass, jlong h, jint index) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(list(h)->SelectItem(index)); });
}
WORD_LIST_NATIVE(jint, GetSelectedIndex)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(list(h)->GetSelectedIndex()); });
}
WORD_LIST_NATIVE(jstring, GetSelectedWord)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jstring>(env, [&] {
    IDictionariesWordList* l = list(h);
    // Read once, so the test for -1 and the lookup use the same index.
    int selected = l->GetSelectedIndex();
    // An index of -1 means nothing is selected. It then passes on an empty string and never asks
    // Item for position -1.
    return CTypeConverter(env).ToJavaString(selected == -1 ? Zent::CUnicodeString() : l->Item(selected));
  });
}
WORD_LIST_NATIVE(jint, BufferedItemCount)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(list(h)->BufferedItemCount()); });
}
// The overload without a number, marked by the lone J in its name. It sets the buffer to 30 items,
// as if Java had passed 30 to the other overload.
WORD_LIST_NATIVE(jboolean, SetBufferedItemCount__J)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(list(h)->SetBufferedItemCount(defaultBufferedItems)); });
}
WORD_LIST_NATIVE(jboolean, SetBufferedItemCount__JI)(JNIEnv* env, jclass, jlong h, jint count) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(list(h)->SetBufferedItemCount(count)); });
}
