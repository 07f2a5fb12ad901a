// Natives of CCardDocument$ICardDocumentNative: a card document through the
// engine's shared handle (borrowed) or one of its own (owned).
#include "ICardDocument.h"
#include "NativeSupport.h"
#include "Refusal.h"
#include "ViewHandles.h"

using namespace JniCppSupport;
using TavimoNamespace::ICardDocument;

// _00024 is the JNI spelling of the $ between an outer and a nested class. The names must match
// the Java declarations exactly, or the virtual machine will not find the functions.
#define DOCUMENT_NATIVE(type, name) ENGINE_NATIVE(type, CCardDocument_00024ICardDocumentNative, name)

namespace {

typedef Zent::CArray<Zent::CUnicodeString> CStrings;

// Passed to AskBool and AskText as the way to turn a handle into a document, and called directly
// in the other natives. No native keeps the pointer after its call; the handle is looked up anew
// each time.
ICardDocument* document(jlong handle) { return CardDocumentOf(handle); }

}  // namespace

DOCUMENT_NATIVE(jboolean, IsEmpty)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, document, [](ICardDocument* d) { return d->IsEmpty(); });
}
DOCUMENT_NATIVE(jobject, GetParameters)(JNIEnv* env, jclass, jlong h) {
  // The lookup of the handle happens inside the body, so its failure is dealt with by NativeBody
  // like a failure of the engine call. A C++ exception must not leave a native function.
  return NativeBody<jobject>(env, [&] {
    return CTavimoEngineTypeConverter(env).NativeCardParamsToSimpleCardParams(*document(h)->GetParameters());
  });
}
DOCUMENT_NATIVE(jboolean, SetParameters)(JNIEnv* env, jclass, jlong h, jobject parameters) {
  return NativeBody<jboolean>(env, [&] {
    // The document is looked up before the Java object is converted, so a bad handle is met first.
    ICardDocument* d = document(h);
    return JavaBool(d->SetParameters(CTavimoEngineTypeConverter(env).ToNativeCardParams(parameters)));
  });
}
DOCUMENT_NATIVE(jstring, Name)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, document, [](ICardDocument* d) { return d->GetParameters()->Name; });
}
DOCUMENT_NATIVE(jobject, Direction)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] {
    // This is the direction set in the parameters, while Languages below asks the document itself;
    // the two are separate engine calls.
    return CTavimoEngineTypeConverter(env).ToSimpleLangPair(document(h)->GetParameters()->Direction);
  });
}
DOCUMENT_NATIVE(jobject, Languages)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] { return CTavimoEngineTypeConverter(env).ToSimpleLangPair(document(h)->Languages()); });
}
DOCUMENT_NATIVE(jstring, ActiveDictionaryName)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, document, [](ICardDocument* d) { return d->ActiveDictionaryName(); });
}
DOCUMENT_NATIVE(jboolean, IsFullView)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, document, [](ICardDocument* d) { return d->GetParameters()->IsFullView; });
}
DOCUMENT_NATIVE(jboolean, HasOptionalData)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, document, [](ICardDocument* d) { return d->HasOptionalData(); });
}
DOCUMENT_NATIVE(jint, MaxCardTextLength)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(document(h)->GetParameters()->MaxCardTextLength); });
}
DOCUMENT_NATIVE(jboolean, IsCardContentUsed)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, document, [](ICardDocument* d) { return d->IsCardContentUsed(); });
}
DOCUMENT_NATIVE(jboolean, SetIsCardContentUsed)(JNIEnv* env, jclass, jlong h, jboolean used) {
  // A jboolean is an 8-bit number, so it is compared with 0 to get a C++ bool.
  return AskBool(env, h, document, [&](ICardDocument* d) { return d->SetIsCardContentUsed(used != 0); });
}
DOCUMENT_NATIVE(jboolean, Update)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, document, [](ICardDocument* d) { return d->Update(); });
}
DOCUMENT_NATIVE(jlong, GetActiveDictionary)(JNIEnv* env, jclass, jlong h) {
  // Stored also when there is none: Java releases what it gets, 0 included.
  return NativeBody<jlong>(env, [&] { return StoreHandle(document(h)->GetActiveDictionary()); });
}
DOCUMENT_NATIVE(jint, DictionaryIndex)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(document(h)->DictionaryIndex()); });
}
DOCUMENT_NATIVE(jint, DictionaryCount)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(document(h)->DictionaryCount()); });
}
DOCUMENT_NATIVE(jboolean, SelectDictionary)(JNIEnv* env, jclass, jlong h, jint index) {
  return AskBool(env, h, document, [&](ICardDocument* d) {
    // The count is asked for at the time of the call, because a count that Java read earlier may
    // be out of date. The check comes before SelectDictionary, so the engine does not get an index
    // that was refused.
    RequireIndex(index, d->DictionaryCount(), "the document's dictionaries");
    return d->SelectDictionary(index);
  });
}
DOCUMENT_NATIVE(jlong, GetCardContent)(JNIEnv* env, jclass, jlong h) {
  // Passes the document's handle itself, not the document: CViewHandles issues the card's handle
  // from it, and the natives of the card later resolve that handle through the same object.
  return NativeBody<jlong>(env, [&] { return CViewHandles::GetInstance().HandCardData(h); });
}
DOCUMENT_NATIVE(jstring, GetDslHeader)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, document, [](ICardDocument* d) { return d->GetDslHeader(); });
}
DOCUMENT_NATIVE(jstring, GetDslArticle)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, document, [](ICardDocument* d) { return d->GetDslArticle(); });
}
DOCUMENT_NATIVE(jstring, GetArticleAsHtml)(JNIEnv* env, jclass, jlong h, jboolean first, jboolean second) {
  // Java chooses the first two arguments; the third is fixed at 0.
  return AskText(env, h, document, [&](ICardDocument* d) { return d->GetArticleAsHtml(first != 0, second != 0, 0); });
}
DOCUMENT_NATIVE(jboolean, GetDictionaryNames)(JNIEnv* env, jclass, jlong h, jobjectArray out) {
  return NativeBody<jboolean>(env, [&] {
    // The names are gathered in a native list first and then copied into the caller's array. That
    // array is filled even when the engine answers false, with whatever the list holds then.
    ICardDocument* d = document(h);
    CStrings names;
    bool found = d->GetDictionaryNames(names);
    CTypeConverter(env).FillJavaStringArray(names, out);
    return JavaBool(found);
  });
}
DOCUMENT_NATIVE(jint, DictionaryNamesCount)(JNIEnv* env, jclass, jlong h) {
  // Runs the same query as GetDictionaryNames and counts its result, so it gives the length for
  // the array passed there. The engine's true or false is dropped. Each call builds the full list,
  // and a change of dictionaries between the two calls can make the length differ.
  return ListCount<Zent::CUnicodeString>(env, [&](CStrings& names) { document(h)->GetDictionaryNames(names); });
}
DOCUMENT_NATIVE(jboolean, GetDictionaries)(JNIEnv* env, jclass, jlong h, jlongArray out) {
  return NativeBody<jboolean>(env, [&] {
    ICardDocument* d = document(h);
    Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> > dictionaries;
    bool found = d->GetDictionaries(dictionaries);
    // Java gets these dictionaries as numbers in a long array, not as wrapper objects. As with the
    // names, the array is filled whatever found says.
    CTavimoEngineTypeConverter(env).FillJavaLongArray(dictionaries, out);
    return JavaBool(found);
  });
}
