/*
 * Converts language pairs between the engine's CLanguagePair and the Java pair classes, singly or
 * by array, and hands dictionaries to Java as long handles. The references at namespace scope name
 * the Java classes and members; the array methods loop over the single conversions. A Java
 * exception left by an array call is raised at once, which ends the loop.
 */
#include "TavimoEngineTypeConverter.h"

#include "JniCPtrStorage.h"
#include "JniCppSupport.h"

namespace JniCppSupport {

namespace {

using namespace JavaClassNames;
using namespace JavaSignatures;

CJavaClass g_simpleLangPair(CSimpleLangPairName);
CJavaField<int> g_pairHeadings(g_simpleLangPair, SimpleLangPairHeadingsFieldName, IntegerTypeSignature);
CJavaField<int> g_pairContents(g_simpleLangPair, SimpleLangPairContentsFieldName, IntegerTypeSignature);
CJavaConstructor g_simpleLangPairConstructor(g_simpleLangPair, SimpleLanguagePairConstructorSignature);

CJavaClass g_languagePair(CLanguagePairName);
CJavaConstructor g_languagePairConstructor(g_languagePair, LanguagePairConstructorSignature);

}  // namespace

CLanguagePair CTavimoEngineTypeConverter::ToNativeLangPair(jobject pair) const {
  requireObject(pair);
  unsigned int headings = static_cast<unsigned int>(g_pairHeadings.Get(pair));
  unsigned int contents = static_cast<unsigned int>(g_pairContents.Get(pair));
  // Contents take the high 16 bits and headings the low ones: headings 0x0409 and contents 0x0419
  // give 0x04190409. The mask keeps the upper bits of a larger or negative headings value out of
  // the contents half.
  return CLanguagePair::FromValue((contents << 16) | (headings & 0xFFFF));
}

jobject CTavimoEngineTypeConverter::ToSimpleLangPair(const CLanguagePair& pair) const {
  return g_simpleLangPairConstructor.New(Junk, jint(pair.HeadingsLanguage), jint(pair.ContentsLanguage));
}

jobject CTavimoEngineTypeConverter::ToLanguagePair(const CLanguagePair& pair) const {
  return g_languagePairConstructor.New(Junk, jint(pair.HeadingsLanguage), jint(pair.ContentsLanguage));
}

void CTavimoEngineTypeConverter::FillSimpleLangPairArray(const Zent::CArray<CLanguagePair>& pairs,
                                                         jobjectArray out) const {
  checkArray(out, pairs.GetSize());
  for (int i = 0; i < pairs.GetSize(); ++i) {
    CLocalRef element(m_env, ToSimpleLangPair(pairs[i]));
    m_env->SetObjectArrayElement(out, i, element.Get());
    raiseIfPending();
  }
}

void CTavimoEngineTypeConverter::FillNativeLangPairArray(jobjectArray pairs, Zent::CArray<CLanguagePair>& out) const {
  // Cleared before the array is checked, so a refused array leaves out empty and not with its old
  // pairs.
  out.RemoveAll();
  requireArray(pairs);
  int length = m_env->GetArrayLength(pairs);
  for (int i = 0; i < length; ++i) {
    CLocalRef element(m_env, m_env->GetObjectArrayElement(pairs, i));
    raiseIfPending();
    out.Add(ToNativeLangPair(element.Get()));
  }
}

void CTavimoEngineTypeConverter::FillJavaLongArray(
    const Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> >& dictionaries, jlongArray out) const {
  checkArray(out, dictionaries.GetSize());
  if (dictionaries.IsEmpty()) return;
  Zent::CArray<jlong> handles;
  handles.SetSize(dictionaries.GetSize());
  // Storing adds an entry even for an object already held, so a dictionary listed twice yields the
  // same handle twice and needs two releases.
  for (int i = 0; i < dictionaries.GetSize(); ++i) handles[i] = StoreHandle(dictionaries[i]);
  m_env->SetLongArrayRegion(out, 0, handles.GetSize(), handles.GetData());
  raiseIfPending();
}

}  // namespace JniCppSupport
