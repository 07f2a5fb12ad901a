// The translator's user-interface callback forwarded to the Java
// ITranslationCallback.
#ifndef JNICPPIMPL_TRANSLATORCALLBACKJNIBRIDGE_H
#define JNICPPIMPL_TRANSLATORCALLBACKJNIBRIDGE_H

#include "EngineCallbacks.h"
#include "JavaCallbackBridge.h"
#include "JniCppSupport.h"

// One bridge for every translator: the last Java callback set wins.
class CTranslatorCallbackJniBridge : public TavimoNamespace::ITranslationCallback, public CJavaCallbackBridge {
 public:
  // The way to reach the bridge, as the constructor is private. The object lives until the process
  // ends, so callers must not delete it.
  static CTranslatorCallbackJniBridge& GetInstance();

  // The result is the Java method's answer, or false when no Java callback is set.
  bool CreateCard(const Zent::CUnicodeString& word, const CLanguagePair& pair,
                  const Zent::CUnicodeString& dictionaryName, bool flag) override;
  void CloseCard(bool flag) override;
  bool IsCardOpen() override;
  void SelectEditText(bool flag) override;
  // An empty entries array is forwarded too, so the Java side has to cope with an array of length
  // 0.
  void ShowTranslationResults(const Zent::CArray<TavimoNamespace::CCardEntry>& entries, const CLanguagePair& pair,
                              const Zent::CUnicodeString& text, bool flag) override;
  void ShowSuggestResults(const Zent::CArray<Zent::CUnicodeString>& words, const CLanguagePair& pair,
                          const Zent::CUnicodeString& text) override;
  void CloseResultDialogs() override;
  bool HasResultDialogs() override;

 private:
  // Private so that GetInstance stays the one place that creates a bridge.
  CTranslatorCallbackJniBridge() {}
};

namespace JavaITranslationCallback {
// Defined in the source file and initialised at run time. Static initialisers in other source
// files should not use these holders, since the order between files is not fixed.
extern JniCppSupport::CJavaClass Class;
extern JniCppSupport::CJavaMethod<unsigned char> CreateCardMethod;
extern JniCppSupport::CJavaMethod<void> CloseCardMethod;
extern JniCppSupport::CJavaMethod<unsigned char> IsCardOpenMethod;
extern JniCppSupport::CJavaMethod<void> SelectEditTextMethod;
extern JniCppSupport::CJavaMethod<void> ShowTranslationResultsMethod;
extern JniCppSupport::CJavaMethod<void> ShowSuggestResultsMethod;
extern JniCppSupport::CJavaMethod<void> CloseResultDialogsMethod;
extern JniCppSupport::CJavaMethod<unsigned char> HasResultDialogsMethod;
}  // namespace JavaITranslationCallback

// Element classes of the arrays the callback gets.
namespace JavaCCardEntry {
// Shares the name Class with the holders for the callback and for strings; the namespaces keep the
// three apart.
extern JniCppSupport::CJavaClass Class;
}  // namespace JavaCCardEntry

namespace JavaString {
extern JniCppSupport::CJavaClass Class;
}  // namespace JavaString

// Unlike the holders above, these pointers are constant initialised, so they can be read at any
// time, even from another file's static initialisers. Each method has a name and a signature, and
// the two must be used together, because JNI looks a method up by both.
extern const char* const ITranslationCallbackName;
extern const char* const CardEntryClassName;
extern const char* const StringClassName;
extern const char* const CreateCardMethodName;
extern const char* const CreateCardMethodSignature;
extern const char* const CloseCardMethodName;
extern const char* const CloseCardMethodSignature;
extern const char* const IsCardOpenMethodName;
extern const char* const IsCardOpenMethodSignature;
extern const char* const SelectEditTextMethodName;
extern const char* const SelectEditTextMethodSignature;
extern const char* const ShowTranslationResultsMethodName;
extern const char* const ShowTranslationResultsMethodSignature;
extern const char* const ShowSuggestResultsMethodName;
extern const char* const ShowSuggestResultsMethodSignature;
extern const char* const CloseResultDialogsMethodName;
extern const char* const CloseResultDialogsMethodSignature;
extern const char* const HasResultDialogsMethodName;
extern const char* const HasResultDialogsMethodSignature;

#endif
