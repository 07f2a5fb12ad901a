/*
 * Turns names of Java classes, methods and fields into JNI ids on first use, then makes typed
 * field accesses, method calls and constructions through them. GetMethodId and GetFieldId go
 * through resolve, which asks GetClassId for the owning class; each result is cached and shared by
 * all threads. A Java exception after a call becomes a C++ one that unwinds to NativeBody, which
 * reports engine errors through ReportNativeException. The name and signature tables at the end
 * are the text these lookups hand to the VM.
 */
#include "JniCppSupport.h"

namespace JniCppSupport {

CJavaClassRef::CJavaClassRef(const char* className) : name(className), classId(0) {}

CJavaClassRef::~CJavaClassRef() {
  // At unload no native call is active: the global reference is left to the VM.
  CJniEnv* frame = CJniEnv::GetEnvOrNull();
  if (classId && frame) frame->env->DeleteGlobalRef(classId);
}

jclass CJavaClassRef::GetClassId() {
  // The acquire load pairs with the release store below, so a thread that sees the reference needs
  // no lock. The second load, under the lock, finds a class that another thread resolved while
  // this one waited.
  jclass found = __atomic_load_n(&classId, __ATOMIC_ACQUIRE);
  if (found) return found;
  Zent::CCriticalSectionLock held(lock);
  found = __atomic_load_n(&classId, __ATOMIC_ACQUIRE);
  if (!found) {
    JNIEnv* env = CJniEnv::GetEnv()->env;
    // FindClass searches with the class loader of the Java method that called in, so the first
    // lookup of an application class belongs on a thread that came from Java. When it fails,
    // classId stays 0 and a later call tries again.
    jclass local = env->FindClass(name);
    ZENT_ASSERT(local != 0);
    // FindClass gives a local reference, which dies when the native returns to Java; only a global
    // one may be cached across calls and threads.
    found = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    ZENT_ASSERT(found != 0);
    __atomic_store_n(&classId, found, __ATOMIC_RELEASE);
  }
  return found;
}

jmethodID CJavaMethodRef::GetMethodId() {
  // JNI looks up static and instance members by separate functions, and neither finds the other
  // kind, so a wrong isStatic fails just as a wrong name does.
  return resolve([this](JNIEnv* env, jclass owner) {
    return isStatic ? env->GetStaticMethodID(owner, name, signature) : env->GetMethodID(owner, name, signature);
  });
}

jfieldID CJavaFieldRef::GetFieldId() {
  return resolve([this](JNIEnv* env, jclass owner) {
    return isStatic ? env->GetStaticFieldID(owner, name, signature) : env->GetFieldID(owner, name, signature);
  });
}

namespace {

// A JNIEnv belongs to one thread, so it is fetched for each access and not kept beside the cached
// ids, which are valid on any thread.
JNIEnv* currentEnv() { return CJniEnv::GetEnv()->env; }

}  // namespace

// Only these four field types are defined; Get or Set with another T would not link. The accessors
// call instance functions, so the holder must not be static, and object must be a non-null
// instance of the owning class, since JNI does not check it.
template <>
unsigned char CJavaField<unsigned char>::Get(jobject object) const {
  return currentEnv()->GetBooleanField(object, GetFieldId());
}
template <>
void CJavaField<unsigned char>::Set(jobject object, unsigned char value) const {
  currentEnv()->SetBooleanField(object, GetFieldId(), value);
}
template <>
int CJavaField<int>::Get(jobject object) const {
  return currentEnv()->GetIntField(object, GetFieldId());
}
template <>
void CJavaField<int>::Set(jobject object, int value) const {
  currentEnv()->SetIntField(object, GetFieldId(), value);
}
template <>
jobject CJavaField<jobject>::Get(jobject object) const {
  return currentEnv()->GetObjectField(object, GetFieldId());
}
template <>
void CJavaField<jobject>::Set(jobject object, jobject value) const {
  currentEnv()->SetObjectField(object, GetFieldId(), value);
}
template <>
jstring CJavaField<jstring>::Get(jobject object) const {
  // JNI has no string getter, so the object is cast without a check: the holder's signature must
  // be that of a String field. The result is a new local reference, or null for a null field.
  return static_cast<jstring>(currentEnv()->GetObjectField(object, GetFieldId()));
}
template <>
void CJavaField<jstring>::Set(jobject object, jstring value) const {
  currentEnv()->SetObjectField(object, GetFieldId(), value);
}

jobject CJavaMethodBase::NewObject(va_list arguments) const {
  jclass owner = getClassId();
  jmethodID id = GetMethodId();
  JNIEnv* env = currentEnv();
  jobject made = env->NewObjectV(owner, id, arguments);
  // This check comes before the assertion so that an exception thrown by the Java constructor is
  // raised as such, not as an assertion failure.
  RaiseIfJavaException(env);
  ZENT_ASSERT(made != 0);
  return made;
}

template <>
void CJavaMethodBase::CallMethod<void>(jobject object, va_list arguments) const {
  jmethodID id = GetMethodId();
  JNIEnv* env = currentEnv();
  env->CallVoidMethodV(object, id, arguments);
  // Few JNI functions may be called while an exception is pending, so it is turned into a C++
  // exception before the caller can go on.
  RaiseIfJavaException(env);
}

template <>
unsigned char CJavaMethodBase::CallMethod<unsigned char>(jobject object, va_list arguments) const {
  jmethodID id = GetMethodId();
  JNIEnv* env = currentEnv();
  jboolean result = env->CallBooleanMethodV(object, id, arguments);
  // If the Java method threw, result has no meaning; raising here keeps it from being returned.
  RaiseIfJavaException(env);
  return result;
}

const CJunkArgument Junk = {};

// Constant-initialised, so it is set before any static CJavaConstructor in another source file is
// built and passes it to its base.
const char* const CJavaConstructor::constructorMethodName = "<init>";

// The arguments must match the constructor's signature in number, order and type, because the VM
// reads them by that signature and the compiler cannot check them. For "(II)V" the call is
// New(Junk, a, b) with two ints.
jobject CJavaConstructor::New(CJunkArgument first, ...) const {
  va_list arguments;
  va_start(arguments, first);
  // A destructor ends the argument list, because NewObject may leave by an exception and a plain
  // va_end after it would then be skipped.
  struct CEnd {
    va_list& a;
    ~CEnd() { va_end(a); }
  } end = {arguments};
  return NewObject(arguments);
}

Zent::CCriticalSection& GetEngineLock() {
  // Never destroyed: a native may still run while the library's statics go.
  static Zent::CCriticalSection* lock = new Zent::CCriticalSection;
  return *lock;
}

void ReportNativeException(CJniEnv& frame, Zent::CException& exception) {
  // NativeBody calls this from inside a catch block, where a new error would escape into the VM,
  // so failures here are caught as well. If GetErrorText itself fails, the fixed text is reported
  // instead.
  Zent::CatchErrors([&] {
    Zent::CUnicodeString text =
        Zent::ResultOf([&] { return exception.GetErrorText(); }, Zent::CUnicodeString(UnexpectedNativeErrorText));
    frame.throwNewException(text);
  });
}

// Adjacent literals join at compile time, so these prefixes cost nothing at run time. FindClass
// takes the plain slashed name, while a signature wraps it between "L" and ";", as the _TYPE
// macros do.
#define TAVIMO_ENGINE "com/zorim/mobile/android/tavimo/engine/"
#define TAVIMO_INTERNAL TAVIMO_ENGINE "internal/"
#define LANGUAGE_PAIR_TYPE "L" TAVIMO_ENGINE "CLanguagePair;"
#define CARD_ENTRY_TYPE "L" TAVIMO_ENGINE "CCardEntry;"
#define SHORT_CARD_TYPE "L" TAVIMO_ENGINE "CShortCard;"
#define STRING_TYPE "Ljava/lang/String;"

namespace JavaClassNames {
// Both these pointers and the signatures below are constant-initialised, so static holders in
// other source files can use them whatever order the files are initialised in.
const char* const NativeExceptionJavaClassName = TAVIMO_INTERNAL "CNativeErrorException";
const char* const CSimpleLangPairName = TAVIMO_INTERNAL "CSimpleLangPair";
const char* const CLanguagePairName = TAVIMO_ENGINE "CLanguagePair";
const char* const CHistoryEntryName = TAVIMO_ENGINE "CHistoryEntry";
const char* const CSimpleHistoryEntryName = TAVIMO_INTERNAL "CSimpleHistoryEntry";
const char* const CSimpleCardEntryName = TAVIMO_INTERNAL "CSimpleCardEntry";
const char* const CCardEntryName = TAVIMO_ENGINE "CCardEntry";
const char* const CSimpleLanguageWordName = TAVIMO_INTERNAL "CSimpleLanguageWord";
const char* const CSimpleCardParametersName = TAVIMO_INTERNAL "CSimpleCardParameters";
const char* const CShortCardName = TAVIMO_ENGINE "CShortCard";
const char* const CMinicardName = TAVIMO_ENGINE "CMinicard";
const char* const CCardsParametersName = TAVIMO_ENGINE "CCardsParameters";
const char* const CMinicardParametersName = TAVIMO_ENGINE "CMinicardParameters";
const char* const JavaList = "java/util/List";
const char* const JavaArrayList = "java/util/ArrayList";
const char* const JavaRect = TAVIMO_ENGINE "CRect";
}  // namespace JavaClassNames

namespace JavaSignatures {
const char* const BooleanTypeSignature = "Z";
const char* const IntegerTypeSignature = "I";
const char* const StringTypeSignature = STRING_TYPE;
const char* const CLanguagePairTypeSignature = LANGUAGE_PAIR_TYPE;
const char* const SimpleLangPairTypeSignature = "L" TAVIMO_INTERNAL "CSimpleLangPair;";
const char* const CardsParametersTypeSignature = "L" TAVIMO_ENGINE "CCardsParameters;";

// Field names must match the Java declarations exactly, case included: "Heading" and "name" are
// both in use. A mismatch shows at the first access to the field, not when the library loads.
const char* const SimpleLangPairHeadingsFieldName = "HeadingsId";
const char* const SimpleLangPairContentsFieldName = "ContentsId";
const char* const SimpleHistoryHeadingField = "Heading";
const char* const SimpleHistoryDictNameField = "DictName";
const char* const SimpleHistoryLanguageField = "Language";
const char* const SimpleCardEntryHeadingsField = "Heading";
const char* const SimpleCardEntryLanguageField = "Language";
const char* const SimpleLanguageWordTextField = "Text";
const char* const SimpleLanguageWordLangIdField = "LangId";
const char* const CSimpleCardParametersNameField = "name";
const char* const CSimpleCardParametersFromLangField = "fromLangId";
const char* const CSimpleCardParametersToLangField = "toLangId";
const char* const CSimpleCardParametersDicNameField = "dictionaryName";
const char* const CSimpleCardParametersIsFullField = "isFullView";
const char* const CSimpleCardParametersMaxLengthField = "maxCardTextLength";
const char* const ShortCardNameField = "Name";
const char* const ShortCardLanguagesField = "Languages";
const char* const ShortCardDictionaryNameField = "DictionaryName";
const char* const ShortCardTranslationField = "Translation";
const char* const ShortCardSoundArchiveField = "SoundArchive";
const char* const ShortCardSoundNameField = "SoundName";
const char* const ShortCardDslHeadingField = "DslHeading";
const char* const CardsParametersEnableLemmasAlwaysField = "EnableLemmasAlways";
const char* const CardsParametersEnablePrefixVariantsForLastWordField = "EnablePrefixVariantsForLastWord";
const char* const CardsParametersEnableSuggestionsField = "EnableSuggestions";
const char* const CardsParametersDetectLanguageDirectionField = "DetectLanguageDirection";
const char* const MinicardParametersCardsParametersField = "CardsParameters";
const char* const MinicardParametersTranslateVariantsField = "TranslateVariants";
const char* const MinicardParametersTranslateSuggestionsField = "TranslateSuggestions";
const char* const ListClearMethod = "clear";
const char* const ListAddMethod = "add";
const char* const ConstructorName = "<init>";

const char* const ListClearSignature = "()V";
// The lookup needs the erased parameter type, Object, whatever the list holds. The "Z" result
// calls for CJavaMethod<unsigned char>, even where the caller ignores it.
const char* const ListAddSignature = "(Ljava/lang/Object;)Z";
const char* const JavaArrayListConstructorSignature = "()V";
const char* const JavaRectConstructorSignature = "(IIII)V";
const char* const SimpleLanguagePairConstructorSignature = "(II)V";
const char* const LanguagePairConstructorSignature = "(II)V";
const char* const HistoryEntryConstructorSignature = "(" STRING_TYPE LANGUAGE_PAIR_TYPE STRING_TYPE ")V";
// Expands to two Strings and two ints, where the history entry above takes a String, a language
// pair object and a String; the two are not interchangeable.
const char* const SimpleHistoryEntryConstructorSignature = "(" STRING_TYPE STRING_TYPE "II)V";
const char* const CardEntryConstructorSignature = "(" STRING_TYPE LANGUAGE_PAIR_TYPE ")V";
const char* const SimpleLanguageWordConstructorSignature = "(" STRING_TYPE "I)V";
// Six arguments: String, int, int, String, boolean, int, the types of the CSimpleCardParameters
// fields above in the same order.
const char* const SimpleCardParametersConstructorSignature = "(" STRING_TYPE "II" STRING_TYPE "ZI)V";
// Seven arguments: a String, the language pair, then five Strings. The VM cannot tell if two of
// those five are swapped, so their order needs care at each call.
const char* const ShortCardConstructorSignature =
    "(" STRING_TYPE LANGUAGE_PAIR_TYPE STRING_TYPE STRING_TYPE STRING_TYPE STRING_TYPE STRING_TYPE ")V";
// "[" marks an array: the arguments are one card entry, an array of short cards, an array of card
// entries and a boolean.
const char* const MinicardConstructorSignature = "(" CARD_ENTRY_TYPE "[" SHORT_CARD_TYPE "[" CARD_ENTRY_TYPE "Z)V";
}  // namespace JavaSignatures

}  // namespace JniCppSupport
