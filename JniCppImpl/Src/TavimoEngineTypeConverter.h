// The engine's value types across JNI. Elements written into Java arrays
// and lists, and the strings and pairs inside them, drop their local
// references at once, so that long lists stay within the VM's local
// reference table. A null record, or a null string or pair inside one, is an
// assertion failure.
#ifndef JNICPPIMPL_TAVIMOENGINETYPECONVERTER_H
#define JNICPPIMPL_TAVIMOENGINETYPECONVERTER_H

#include <jni.h>

#include "EngineTypes.h"
#include "IDictionary.h"
#include "JniCppSupport.h"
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

  jobject ToHistoryEntry(const TavimoNamespace::CHistoryEntry& entry) const;
  void FillHistoryEntryList(const Zent::CArray<TavimoNamespace::CHistoryEntry>& entries, jobject list) const;
  TavimoNamespace::CHistoryEntry ToNativeHistoryEntry(jobject entry) const;
  jobject ToSimpleHistoryEntry(const TavimoNamespace::CHistoryEntry& entry) const;
  void FillSimpleHistoryEntryArray(const Zent::CArray<TavimoNamespace::CHistoryEntry>& entries, jobjectArray out) const;

  TavimoNamespace::CCardEntry ToNativeCardEntry(jobject entry) const;
  jobject ToCardEntry(const TavimoNamespace::CCardEntry& entry) const;
  void FillJavaCardEntryArray(const Zent::CArray<TavimoNamespace::CCardEntry>& entries, jobjectArray out) const;
  void FillNativeCardEntryArray(jobjectArray entries, Zent::CArray<TavimoNamespace::CCardEntry>& out) const;

  TavimoNamespace::CLanguageWord ToNativeLanguageWord(jobject word) const;
  jobject ToSimpleLanguageWord(const TavimoNamespace::CLanguageWord& word) const;

  // The pair: "fromLangId" is the headings language, "toLangId" the contents one.
  TavimoNamespace::CCardParameters ToNativeCardParams(jobject parameters) const;
  jobject NativeCardParamsToSimpleCardParams(const TavimoNamespace::CCardParameters& parameters) const;

  jobject ToJavaShortCard(const TavimoNamespace::CShortCard& card) const;
  void FillNativeShortCard(jobject card, TavimoNamespace::CShortCard& out) const;
  void FillJavaShortCard(const TavimoNamespace::CShortCard& card, jobject out) const;
  void FillJavaShortCardArray(const Zent::CArray<TavimoNamespace::CShortCard>& cards, jobjectArray out) const;
  void FillNativeShortCardArray(jobjectArray cards, Zent::CArray<TavimoNamespace::CShortCard>& out) const;

  // Java sees the suggestion flag only when there is a variant to go with it.
  jobject ToJavaMinicard(const TavimoNamespace::CMinicard& minicard) const;

  TavimoNamespace::CCardsParameters ToNativeCardsParameters(jobject parameters) const;
  TavimoNamespace::CMinicardParameters ToNativeMinicardParameters(jobject parameters) const;

  // Stores every dictionary in the handle store (Java releases each handle)
  // and writes the handles; the lengths are checked before anything is stored.
  void FillJavaLongArray(const Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> >& dictionaries,
                         jlongArray out) const;

 private:
  Zent::CUnicodeString stringField(jobject object, const CJavaField<jstring>& field) const;
  void setStringField(jobject object, const CJavaField<jstring>& field, const Zent::CUnicodeString& text) const;
  CLanguagePair pairField(jobject object, const CJavaField<jobject>& field) const;
  // Stores a new local reference as element index and deletes it.
  void setElement(jobjectArray array, int index, jobject element) const;
};

}  // namespace JniCppSupport

#endif
