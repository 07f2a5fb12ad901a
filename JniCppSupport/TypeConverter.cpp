/*
 * Moves strings, lists and rectangles between the engine and Java through JNI. Arguments from Java
 * are checked before they are used, and a pending Java exception is raised as a C++ error right
 * after the direct JNI calls that may leave one. The string conversions carry the rest: the array
 * and list functions call them once per element and hold each element in a CLocalRef.
 */
#include "TypeConverter.h"

#include <cstdio>

#include "JniCppSupport.h"
#include "Refusal.h"

namespace JniCppSupport {

namespace {

// Within one source file these objects are initialised in the order they are declared, so each
// class stands before the methods and constructors that are given it.
CJavaClass g_list(JavaClassNames::JavaList);
CJavaMethod<void> g_listClear(g_list, JavaSignatures::ListClearMethod, JavaSignatures::ListClearSignature);
CJavaMethod<unsigned char> g_listAdd(g_list, JavaSignatures::ListAddMethod, JavaSignatures::ListAddSignature);

CJavaClass g_arrayList(JavaClassNames::JavaArrayList);
CJavaConstructor g_arrayListConstructor(g_arrayList, JavaSignatures::JavaArrayListConstructorSignature);

CJavaClass g_rect(JavaClassNames::JavaRect);
CJavaConstructor g_rectConstructor(g_rect, JavaSignatures::JavaRectConstructorSignature);

}  // namespace

jstring NewJavaString(JNIEnv* env, const Zent::CUnicodeString& text) {
  int length = JavaUnitCount(text.GetText(), text.GetLength());
  Zent::CArray<jchar> units;
  units.SetSize(length);
  ToJavaUnits(text.GetText(), text.GetLength(), units.GetData());
  // An empty text has no first unit to point at, so null goes with the length 0.
  return env->NewString(length > 0 ? units.GetData() : 0, length);
}

jstring CTypeConverter::ToJavaString(const Zent::CUnicodeString& text) const {
  jstring made = NewJavaString(m_env, text);
  // This comes before the assertion so that a failed NewString surfaces as the VM's own exception
  // and not as an assertion failure.
  raiseIfPending();
  ZENT_ASSERT(made != 0);
  return made;
}

Zent::CUnicodeString CTypeConverter::ToUnicodeString(jstring text) const {
  requireObject(text, "String");
  int length = m_env->GetStringLength(text);
  const jchar* units = m_env->GetStringChars(text, 0);
  raiseIfPending();
  ZENT_ASSERT(units != 0);
  Zent::CUnicodeString out;
  // The result has exactly as many engine units as the Java string has units. The copy must be
  // finished before ReleaseStringChars, after which units may no longer be read.
  if (length > 0) FromJavaUnits(units, length, out.GetBuffer(length));
  out.SetLength(length);
  m_env->ReleaseStringChars(text, units);
  return out;
}

void CTypeConverter::FillJavaStringArray(const Zent::CArray<Zent::CUnicodeString>& items, jobjectArray out) const {
  // A wrong length is refused before the first element is stored, so the Java array is then left
  // untouched.
  checkArray(out, items.GetSize());
  for (int i = 0; i < items.GetSize(); ++i) {
    // The local reference goes at the end of each round; otherwise a long array would pile up one
    // reference per string until the native call returns.
    CLocalRef element(m_env, ToJavaString(items[i]));
    m_env->SetObjectArrayElement(out, i, element.Get());
    raiseIfPending();
  }
}

void CTypeConverter::FillUnicodeStringArray(jobjectArray items, Zent::CArray<Zent::CUnicodeString>& out) const {
  // A null element is refused by ToUnicodeString; the strings read before it remain in out.
  readElements(items, out, [this](jobject element) { return ToUnicodeString(static_cast<jstring>(element)); });
}

void CTypeConverter::ClearJavaList(jobject list) const {
  requireObject(list, "list");
  g_listClear.Call(list);
}

void CTypeConverter::AddToJavaList(jobject list, jobject element) const {
  requireObject(list, "list");
  g_listAdd.Call(list, element);
}

jobject CTypeConverter::CreateJavaArrayList() const { return g_arrayListConstructor.New(Junk); }

void CTypeConverter::FillJavaStringList(const Zent::CArray<Zent::CUnicodeString>& items, jobject list) const {
  // The old content goes first, so an error part of the way leaves the list with only the strings
  // added so far.
  ClearJavaList(list);
  for (int i = 0; i < items.GetSize(); ++i) {
    CLocalRef element(m_env, ToJavaString(items[i]));
    AddToJavaList(list, element.Get());
  }
}

jobject CTypeConverter::ToJavaRect(const Zent::CRect& rect) const {
  return g_rectConstructor.New(Junk, jint(rect.left), jint(rect.top), jint(rect.right), jint(rect.bottom));
}

void CTypeConverter::requireArray(jarray array) const {
  if (!array) RefuseNull("array");
}

void CTypeConverter::checkArray(jarray array, int count) const {
  requireArray(array);
  const int length = m_env->GetArrayLength(array);
  if (length == count) return;
  // The fixed words take 39 characters and two ints at most 11 each, 61 in all, so the text fits
  // with its terminator.
  char text[96];
  std::snprintf(text, sizeof text, "an array of %d elements where %d are needed", length, count);
  Refuse(Zent::CUnicodeString(text, -1, 1252));
}

void CTypeConverter::requireObject(jobject object, const char* kind) {
  if (!object) RefuseNull(kind);
}

void CTypeConverter::raiseIfPending() const { RaiseIfJavaException(m_env); }

}  // namespace JniCppSupport
