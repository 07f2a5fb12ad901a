// Strings, string arrays, Java lists and primitive arrays across JNI.
//
// Everything from Java is outside input: a null where a value is needed, an
// array of another length than the native one, or a count beyond either
// array is an assertion failure (CNativeErrorException for Java), never a
// read or write past an array. A JNI call that fails leaves its Java
// exception pending and raises CPendingJavaException.
#ifndef JNICPPSUPPORT_TYPECONVERTER_H
#define JNICPPSUPPORT_TYPECONVERTER_H

#include <jni.h>

#include "Array.h"
#include "Assert.h"
#include "FastArray.h"
#include "PagedBitSet.h"
#include "Rect.h"
#include "TextUnits.h"
#include "UnicodeString.h"

namespace JniCppSupport {

// A new Java string of the text, null with the VM's exception pending when
// it cannot be made. Makes no JNI call but NewString.
jstring NewJavaString(JNIEnv* env, const Zent::CUnicodeString& text);

// Deletes a local reference when it goes out of scope, also when an error
// passes.
class CLocalRef {
 public:
  CLocalRef(JNIEnv* env, jobject ref) : m_env(env), m_ref(ref) {}
  ~CLocalRef() {
    if (m_ref) m_env->DeleteLocalRef(m_ref);
  }
  jobject Get() const { return m_ref; }

 private:
  CLocalRef(const CLocalRef&);
  CLocalRef& operator=(const CLocalRef&);
  JNIEnv* m_env;
  jobject m_ref;
};

class CTypeConverter {
 public:
  explicit CTypeConverter(JNIEnv* env) : m_env(env) {}

  JNIEnv* GetEnv() const { return m_env; }

  jstring ToJavaString(const Zent::CUnicodeString& text) const;
  Zent::CUnicodeString ToUnicodeString(jstring text) const;

  void FillJavaStringArray(const Zent::CArray<Zent::CUnicodeString>& items, jobjectArray out) const;
  void FillUnicodeStringArray(jobjectArray items, Zent::CArray<Zent::CUnicodeString>& out) const;

  void ClearJavaList(jobject list) const;
  void AddToJavaList(jobject list, jobject element) const;
  jobject CreateJavaArrayList() const;
  void FillJavaStringList(const Zent::CArray<Zent::CUnicodeString>& items, jobject list) const;

  // A new Java CRect with the four coordinates in the rectangle's order.
  jobject ToJavaRect(const Zent::CRect& rect) const;

  template <int N, class A>
  void FillJavaByteArray(const Zent::CFastArray<unsigned char, N, A>& bytes, jbyteArray out) const {
    checkArray(out, bytes.GetSize());
    if (bytes.GetSize() > 0)
      m_env->SetByteArrayRegion(out, 0, bytes.GetSize(), reinterpret_cast<const jbyte*>(bytes.GetData()));
    raiseIfPending();
  }

  // count 0 means the Java array's length; either way count must not
  // exceed the native array or the Java one.
  template <class T>
  void FillJavaIntArray(const T& items, jintArray out, int count) const {
    requireArray(out);
    int javaLength = m_env->GetArrayLength(out);
    if (count == 0) count = javaLength;
    ZENT_ASSERT(count >= 0 && count <= items.GetSize() && count <= javaLength);
    if (count == 0) return;
    Zent::CArray<jint> values;
    values.SetSize(count);
    for (int i = 0; i < count; ++i) values[i] = static_cast<jint>(items[i]);
    m_env->SetIntArrayRegion(out, 0, count, values.GetData());
    raiseIfPending();
  }

  // Element i of the whole Java array is whether i is in the set.
  template <class T>
  void FillJavaBoolArrayFromBitSet(const T& set, jbooleanArray out) const {
    requireArray(out);
    int length = m_env->GetArrayLength(out);
    if (length == 0) return;
    Zent::CArray<jboolean> values;
    values.SetSize(length);
    for (int i = 0; i < length; ++i) values[i] = set.Has(i) ? JNI_TRUE : JNI_FALSE;
    m_env->SetBooleanArrayRegion(out, 0, length, values.GetData());
    raiseIfPending();
  }

  // size 0 means the highest member + 1.
  template <class T>
  jbooleanArray CreateJavaBoolArray(const T& set, int size) const {
    ZENT_ASSERT(size >= 0);
    if (size == 0) size = BitSetLength(set);
    jbooleanArray made = m_env->NewBooleanArray(size);
    raiseIfPending();
    FillJavaBoolArrayFromBitSet(set, made);
    return made;
  }

 protected:
  // A null array is refused; so is one whose length is not count.
  void requireArray(jarray array) const;
  void checkArray(jarray array, int count) const;
  // A null object where a value is needed is refused, naming its kind.
  static void requireObject(jobject object, const char* kind = "object");
  void raiseIfPending() const;
  // Reads every element of a Java array with read (element) -> T.
  template <class T, class Read>
  void readElements(jobjectArray items, Zent::CArray<T>& out, const Read& read) const {
    out.RemoveAll();
    requireArray(items);
    int length = m_env->GetArrayLength(items);
    for (int i = 0; i < length; ++i) {
      CLocalRef element(m_env, m_env->GetObjectArrayElement(items, i));
      raiseIfPending();
      out.Add(read(element.Get()));
    }
  }

  JNIEnv* m_env;
};

}  // namespace JniCppSupport

#endif
