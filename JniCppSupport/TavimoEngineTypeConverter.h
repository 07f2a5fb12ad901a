// The engine's value types across JNI. Elements written into Java arrays
// and lists drop their local references at once, so that long lists stay
// within the VM's local reference table.
#ifndef JNICPPSUPPORT_TAVIMOENGINETYPECONVERTER_H
#define JNICPPSUPPORT_TAVIMOENGINETYPECONVERTER_H

#include <jni.h>

#include "IDictionary.h"
#include "LanguagePair.h"
#include "Object.h"
#include "TypeConverter.h"

namespace JniCppSupport {

class CTavimoEngineTypeConverter : public CTypeConverter {
 public:
  explicit CTavimoEngineTypeConverter(JNIEnv* env) : CTypeConverter(env) {}

  // A Java CSimpleLangPair or CLanguagePair (a subclass of it).
  CLanguagePair ToNativeLangPair(jobject pair) const;
  jobject ToSimpleLangPair(const CLanguagePair& pair) const;
  jobject ToLanguagePair(const CLanguagePair& pair) const;
  void FillSimpleLangPairArray(const Zent::CArray<CLanguagePair>& pairs, jobjectArray out) const;
  void FillNativeLangPairArray(jobjectArray pairs, Zent::CArray<CLanguagePair>& out) const;

  // Stores every dictionary in the handle store (Java releases each handle)
  // and writes the handles; the lengths are checked before anything is stored.
  void FillJavaLongArray(const Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> >& dictionaries,
                         jlongArray out) const;
};

}  // namespace JniCppSupport

#endif
