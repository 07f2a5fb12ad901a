// Lazily resolved, cached references to Java classes, methods and fields,
// their holders, the names the library binds by, and the uniform body of a
// native method.
//
// Holders are statics that only record names when the library loads;
// nothing touches the VM before first use. A class holder must be defined
// before its members in the same source file (static initialisation order).
#ifndef JNICPPSUPPORT_JNICPPSUPPORT_H
#define JNICPPSUPPORT_JNICPPSUPPORT_H

#include <jni.h>
#if defined(__GLIBC__)
#include <cxxabi.h>
#endif

#include <cstdarg>

#include "ErrorBoundary.h"
#include "JniEnv.h"
#include "Object.h"
#include "Sync.h"
#include "ZentString.h"

namespace JniCppSupport {

class CJavaClassRef : public virtual Zent::IObject {
 public:
  explicit CJavaClassRef(const char* className);
  ~CJavaClassRef() override;
  // The global reference; a class the VM cannot find is an assertion
  // failure with its NoClassDefFoundError left pending.
  jclass GetClassId();

  const Zent::CString name;

 private:
  jclass classId;
  Zent::CCriticalSection lock;
};

// Shape of CJavaMethodRef and CJavaFieldRef.
template <class Id>
class CJavaMemberRef : public virtual Zent::IObject {
 public:
  CJavaMemberRef(const Zent::CPtr<CJavaClassRef>& owner, const char* memberName, const char* memberSignature,
                 bool staticMember)
      : classRef(owner), name(memberName), signature(memberSignature), isStatic(staticMember), id(0) {}

  const Zent::CPtr<CJavaClassRef> classRef;
  const Zent::CString name;
  const Zent::CString signature;
  const bool isStatic;

 protected:
  // A member the VM does not find is not cached: it is an assertion failure
  // with the VM's NoSuchMethodError or NoSuchFieldError left pending, so
  // that no caller goes on with id 0.
  template <class Lookup>
  Id resolve(const Lookup& lookup) {
    Id found = __atomic_load_n(&id, __ATOMIC_ACQUIRE);
    if (found) return found;
    Zent::CCriticalSectionLock held(lock);
    found = __atomic_load_n(&id, __ATOMIC_ACQUIRE);
    if (!found) {
      jclass owner = classRef->GetClassId();
      found = lookup(CJniEnv::GetEnv()->env, owner);
      ZENT_ASSERT(found != 0);
      __atomic_store_n(&id, found, __ATOMIC_RELEASE);
    }
    return found;
  }

 private:
  Id id;
  Zent::CCriticalSection lock;
};

class CJavaMethodRef : public CJavaMemberRef<jmethodID> {
 public:
  using CJavaMemberRef<jmethodID>::CJavaMemberRef;
  jmethodID GetMethodId();
};

class CJavaFieldRef : public CJavaMemberRef<jfieldID> {
 public:
  using CJavaMemberRef<jfieldID>::CJavaMemberRef;
  jfieldID GetFieldId();
};

class CJavaClass {
 public:
  explicit CJavaClass(const char* name) : m_ref(new CJavaClassRef(name)) {}
  const Zent::CPtr<CJavaClassRef>& GetRef() const { return m_ref; }
  jclass GetClassId() const { return m_ref->GetClassId(); }

 private:
  Zent::CPtr<CJavaClassRef> m_ref;
};

class CJavaFieldBase {
 public:
  CJavaFieldBase(const CJavaClass& owner, const char* name, const char* signature, bool isStatic = false)
      : m_ref(new CJavaFieldRef(owner.GetRef(), name, signature, isStatic)) {}
  jfieldID GetFieldId() const { return m_ref->GetFieldId(); }

 private:
  Zent::CPtr<CJavaFieldRef> m_ref;
};

// Instance fields of type T: unsigned char (Java boolean), int, jobject, jstring.
template <class T>
class CJavaField : public CJavaFieldBase {
 public:
  using CJavaFieldBase::CJavaFieldBase;
  T Get(jobject object) const;
  void Set(jobject object, T value) const;
};

class CJavaMethodBase {
 public:
  CJavaMethodBase(const CJavaClass& owner, const char* name, const char* signature, bool isStatic = false)
      : m_ref(new CJavaMethodRef(owner.GetRef(), name, signature, isStatic)) {}
  jmethodID GetMethodId() const { return m_ref->GetMethodId(); }

  // A new local reference; a failed construction raises CPendingJavaException.
  jobject NewObject(va_list arguments) const;
  // Java exceptions thrown by the method raise CPendingJavaException.
  template <class R>
  R CallMethod(jobject object, va_list arguments) const;

 protected:
  jclass getClassId() const { return m_ref->classRef->GetClassId(); }

 private:
  Zent::CPtr<CJavaMethodRef> m_ref;
};

template <>
void CJavaMethodBase::CallMethod<void>(jobject object, va_list arguments) const;
template <>
unsigned char CJavaMethodBase::CallMethod<unsigned char>(jobject object, va_list arguments) const;

// Instance methods returning void or unsigned char (Java boolean).
template <class R>
class CJavaMethod : public CJavaMethodBase {
 public:
  using CJavaMethodBase::CJavaMethodBase;
  R Call(jobject object, ...) const {
    va_list arguments;
    va_start(arguments, object);
    struct CEnd {
      va_list& a;
      ~CEnd() { va_end(a); }
    } end = {arguments};
    return CallMethod<R>(object, arguments);
  }
};

// Named first argument of CJavaConstructor::New, so that every Java
// constructor argument can follow it.
struct CJunkArgument {};
extern const CJunkArgument Junk;

class CJavaConstructor : public CJavaMethodBase {
 public:
  static const char* const constructorMethodName;
  CJavaConstructor(const CJavaClass& owner, const char* signature)
      : CJavaMethodBase(owner, constructorMethodName, signature, false) {}
  jobject New(CJunkArgument, ...) const;
};

// Reports an engine exception to Java; its owner deletes it.
void ReportNativeException(CJniEnv& frame, Zent::CException& exception);

// The one lock of the engine's Java face. The engine's shared state (the
// collection, the open dictionaries, the allocators it switches) has no
// locks of its own, so every native runs alone. Recursive: a Java callback
// may call back in on the thread that holds it.
Zent::CCriticalSection& GetEngineLock();

// The body every native method runs: the frame, the engine's exceptions
// made into CNativeErrorException, and the zero value of R on failure.
// Exceptions of other kinds get a fixed text rather than ending the VM.
template <class R, class Body>
R NativeBody(JNIEnv* env, const Body& body) {
  Zent::CCriticalSectionLock engine(GetEngineLock());
  CJniEnv frame(env);
  try {
    return body();
  } catch (Zent::CException* exception) {
    Zent::CCaughtError held(exception);
    ReportNativeException(frame, *exception);
  }
#if defined(__GLIBC__)
  // A cancelled thread's unwinding must go on.
  catch (abi::__forced_unwind&) {
    throw;
  }
#endif
  catch (...) {
    try {
      frame.throwNewException(UnexpectedNativeErrorText);
    } catch (...) {
    }
  }
  return R();
}

namespace JavaClassNames {
extern const char* const NativeExceptionJavaClassName;
extern const char* const CSimpleLangPairName;
extern const char* const CLanguagePairName;
extern const char* const CHistoryEntryName;
extern const char* const CSimpleHistoryEntryName;
extern const char* const CSimpleCardEntryName;
extern const char* const CCardEntryName;
extern const char* const CSimpleLanguageWordName;
extern const char* const CSimpleCardParametersName;
extern const char* const CShortCardName;
extern const char* const CMinicardName;
extern const char* const CCardsParametersName;
extern const char* const CMinicardParametersName;
extern const char* const JavaList;
extern const char* const JavaArrayList;
extern const char* const JavaRect;
}  // namespace JavaClassNames

namespace JavaSignatures {
extern const char* const BooleanTypeSignature;
extern const char* const IntegerTypeSignature;
extern const char* const StringTypeSignature;
extern const char* const CLanguagePairTypeSignature;
extern const char* const SimpleLangPairTypeSignature;
extern const char* const CardsParametersTypeSignature;

extern const char* const SimpleLangPairHeadingsFieldName;
extern const char* const SimpleLangPairContentsFieldName;
extern const char* const SimpleHistoryHeadingField;
extern const char* const SimpleHistoryDictNameField;
extern const char* const SimpleHistoryLanguageField;
extern const char* const SimpleCardEntryHeadingsField;
extern const char* const SimpleCardEntryLanguageField;
extern const char* const SimpleLanguageWordTextField;
extern const char* const SimpleLanguageWordLangIdField;
extern const char* const CSimpleCardParametersNameField;
extern const char* const CSimpleCardParametersFromLangField;
extern const char* const CSimpleCardParametersToLangField;
extern const char* const CSimpleCardParametersDicNameField;
extern const char* const CSimpleCardParametersIsFullField;
extern const char* const CSimpleCardParametersMaxLengthField;
extern const char* const ShortCardNameField;
extern const char* const ShortCardLanguagesField;
extern const char* const ShortCardDictionaryNameField;
extern const char* const ShortCardTranslationField;
extern const char* const ShortCardSoundArchiveField;
extern const char* const ShortCardSoundNameField;
extern const char* const ShortCardDslHeadingField;
extern const char* const CardsParametersEnableLemmasAlwaysField;
extern const char* const CardsParametersEnablePrefixVariantsForLastWordField;
extern const char* const CardsParametersEnableSuggestionsField;
extern const char* const CardsParametersDetectLanguageDirectionField;
extern const char* const MinicardParametersCardsParametersField;
extern const char* const MinicardParametersTranslateVariantsField;
extern const char* const MinicardParametersTranslateSuggestionsField;
extern const char* const ListClearMethod;
extern const char* const ListAddMethod;
extern const char* const ConstructorName;

extern const char* const ListClearSignature;
extern const char* const ListAddSignature;
extern const char* const JavaArrayListConstructorSignature;
extern const char* const JavaRectConstructorSignature;
extern const char* const SimpleLanguagePairConstructorSignature;
extern const char* const LanguagePairConstructorSignature;
extern const char* const HistoryEntryConstructorSignature;
extern const char* const SimpleHistoryEntryConstructorSignature;
extern const char* const CardEntryConstructorSignature;
extern const char* const SimpleLanguageWordConstructorSignature;
extern const char* const SimpleCardParametersConstructorSignature;
extern const char* const ShortCardConstructorSignature;
extern const char* const MinicardConstructorSignature;
}  // namespace JavaSignatures

}  // namespace JniCppSupport

#endif
