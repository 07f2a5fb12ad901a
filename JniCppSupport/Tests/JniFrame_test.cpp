// The frame and the reference resolution over a recording stand-in of the
// VM's function table, so that they also run on ARM: what reaches Java when
// a native fails, and how often the VM is asked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AssertionProbe.h"
#include "JniCppSupport.h"

using namespace JniCppSupport;

namespace {

// One VM for the whole program: counts every call the frame makes.
struct CFakeVm {
  // What a call through env reaches: the functions below, installed by fakeEnv.
  JNINativeInterface_ table;
  JNIEnv_ env;
  std::atomic<int> findClass{0}, globalRefs{0}, deletedLocal{0}, deletedGlobal{0}, methodLookups{0}, fieldLookups{0},
      throws{0};
  // Plays the VM's pending exception: failed lookups and Throw set it, ExceptionCheck reports it.
  std::atomic<bool> pending{false};
  std::atomic<bool> exceptionClassMissing{false};
  std::atomic<int> lookupDelayMs{0};
  std::mutex lock;
  std::vector<std::string> classesFound;
  std::u16string lastString;
  std::u16string thrownMessage;
  // The addresses are compared, not read through. Slots 0 to 31 serve as local class references,
  // the same slot plus 32 as the global reference, 40 as any member id, 50 as a string and 51 as
  // an object.
  char classes[64];  // addresses used as class and object references
};

CFakeVm g_vm;

jclass JNICALL findClass(JNIEnv*, const char* name) {
  ++g_vm.findClass;
  // Zero except in the thread test, where the delay keeps a lookup open long enough for other
  // threads to run into it.
  std::this_thread::sleep_for(std::chrono::milliseconds(g_vm.lookupDelayMs));
  std::string n(name);
  // A failed lookup does both things a VM does: it returns null and leaves an exception pending.
  if (n.find("Missing") != std::string::npos ||
      (g_vm.exceptionClassMissing && n == JavaClassNames::NativeExceptionJavaClassName)) {
    g_vm.pending = true;
    return 0;
  }
  std::lock_guard<std::mutex> held(g_vm.lock);
  g_vm.classesFound.push_back(n);
  // The slot comes from the length of the name: "a/Pair" has 6 characters and gets slot 6. Names
  // of equal length share a slot, so tests that tell classes apart need more than the address.
  return reinterpret_cast<jclass>(&g_vm.classes[n.size() % 32]);
}
jobject JNICALL newGlobalRef(JNIEnv*, jobject o) {
  ++g_vm.globalRefs;
  return reinterpret_cast<jobject>(reinterpret_cast<char*>(o) + 32);
}
void JNICALL deleteLocalRef(JNIEnv*, jobject) { ++g_vm.deletedLocal; }
void JNICALL deleteGlobalRef(JNIEnv*, jobject) { ++g_vm.deletedGlobal; }
// Shared by method and field lookups, each with its own counter. Names starting with "missing"
// fail, with an exception pending; the others get the same id.
template <class Id>
Id lookup(std::atomic<int>& counter, const char* name) {
  ++counter;
  std::this_thread::sleep_for(std::chrono::milliseconds(g_vm.lookupDelayMs));
  if (std::strncmp(name, "missing", 7) == 0) {
    g_vm.pending = true;
    return 0;
  }
  return reinterpret_cast<Id>(&g_vm.classes[40]);
}
jmethodID JNICALL getMethodID(JNIEnv*, jclass, const char* name, const char*) {
  return lookup<jmethodID>(g_vm.methodLookups, name);
}
jfieldID JNICALL getFieldID(JNIEnv*, jclass, const char* name, const char*) {
  return lookup<jfieldID>(g_vm.fieldLookups, name);
}
jboolean JNICALL exceptionCheck(JNIEnv*) { return g_vm.pending ? JNI_TRUE : JNI_FALSE; }
jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
  // Length counts UTF-16 units, so a supplementary character adds two.
  g_vm.lastString.assign(reinterpret_cast<const char16_t*>(units), length);
  return reinterpret_cast<jstring>(&g_vm.classes[50]);
}
jobject JNICALL newObject(JNIEnv*, jclass, jmethodID, va_list) { return reinterpret_cast<jobject>(&g_vm.classes[51]); }
jint JNICALL throwObject(JNIEnv*, jthrowable) {
  ++g_vm.throws;
  // newObject ignores its arguments, so the message is taken from the string made last. This holds
  // as long as the frame makes no other string between the message and the throw.
  g_vm.thrownMessage = g_vm.lastString;
  g_vm.pending = true;
  return 0;
}

// Fills the table at the first call and clears the exception state at each call. The lookup and
// reference counters run on, because resolved classes stay cached across tests; tests therefore
// compare them with a value read beforehand.
JNIEnv* fakeEnv() {
  static bool made = [] {
    // Entries not set below stay null, so a JNI function that the fake lacks stops the test
    // program at the call.
    std::memset(&g_vm.table, 0, sizeof g_vm.table);
    g_vm.table.FindClass = findClass;
    g_vm.table.NewGlobalRef = newGlobalRef;
    g_vm.table.DeleteLocalRef = deleteLocalRef;
    g_vm.table.DeleteGlobalRef = deleteGlobalRef;
    g_vm.table.GetMethodID = getMethodID;
    g_vm.table.GetFieldID = getFieldID;
    g_vm.table.ExceptionCheck = exceptionCheck;
    g_vm.table.NewString = newString;
    // The C++ wrapper NewObject packs its arguments and calls NewObjectV, so this is the entry to
    // replace.
    g_vm.table.NewObjectV = newObject;
    g_vm.table.Throw = throwObject;
    g_vm.env.functions = &g_vm.table;
    return true;
  }();
  (void)made;
  g_vm.pending = false;
  g_vm.exceptionClassMissing = false;
  g_vm.throws = 0;
  g_vm.thrownMessage.clear();
  return &g_vm.env;
}

// Stands for an engine exception with a text of the test's choosing; it is thrown by pointer, as
// the engine's exceptions are.
class CShimError : public Zent::CException {
 public:
  explicit CShimError(const wchar_t* text) : m_text(text) {}
  Zent::CUnicodeString GetErrorText() const override { return m_text; }

 private:
  Zent::CUnicodeString m_text;
};

// Every return type gives its zero value and Java gets the engine's text,
// supplementary characters as surrogate pairs.
TEST(NativeBody, EngineExceptionsBecomeTheJavaExceptionAndTheZeroValue) {
  const wchar_t* text = L"caf\u00e9 \u0416 \U0001F600";
  const std::u16string expected = u"caf\u00e9 \u0416 \U0001F600";
  auto fail = [&] { throw new CShimError(text); };
  JNIEnv* env = fakeEnv();
  // The 5 after fail() is not reached; it is there for the return type and differs from the
  // expected zero value.
  EXPECT_EQ(0, NativeBody<jlong>(env, [&]() -> jlong { fail(); return 5; }));
  EXPECT_EQ(expected, g_vm.thrownMessage);
  env = fakeEnv();
  EXPECT_EQ(0, NativeBody<jint>(env, [&]() -> jint { fail(); return 5; }));
  env = fakeEnv();
  EXPECT_EQ(JNI_FALSE, NativeBody<jboolean>(env, [&]() -> jboolean { fail(); return JNI_TRUE; }));
  env = fakeEnv();
  EXPECT_EQ(nullptr, NativeBody<jobject>(env, [&]() -> jobject { fail(); return reinterpret_cast<jobject>(&g_vm); }));
  env = fakeEnv();
  NativeBody<void>(env, fail);
  EXPECT_EQ(expected, g_vm.thrownMessage);
  // fakeEnv set the count to zero just before the call, so this is one throw for one failed body.
  EXPECT_EQ(1, g_vm.throws);
  env = fakeEnv();
  EXPECT_EQ(7, NativeBody<jlong>(env, [] { return jlong(7); }));
  EXPECT_EQ(0, g_vm.throws);
  // The frames were popped although most of the bodies left by an exception.
  EXPECT_EQ(nullptr, CJniEnv::GetEnvOrNull()) << "a frame left behind";
}

// The texts and values thrown here, such as "x" or 3, do not reach Java: it gets
// UnexpectedNativeErrorText in their place.
TEST(NativeBody, OtherExceptionsGetAFixedText) {
  struct Case {
    const char* what;
    std::function<void()> body;
  } cases[] = {
      {"standard", [] { throw std::runtime_error("x"); }},
      {"int", [] { throw 3; }},
      {"bad_alloc", [] { throw std::bad_alloc(); }},
  };
  const Zent::CUnicodeString fixed(UnexpectedNativeErrorText);
  const std::u16string expected(fixed.GetText(), fixed.GetText() + fixed.GetLength());
  for (const Case& c : cases) {
    JNIEnv* env = fakeEnv();
    EXPECT_EQ(JNI_FALSE, NativeBody<jboolean>(env, [&]() -> jboolean { c.body(); return JNI_TRUE; })) << c.what;
    EXPECT_EQ(expected, g_vm.thrownMessage) << c.what;
  }
}

// An exception already pending, or no exception class, leaves the VM's own
// error: nothing is thrown over it and no further lookup is made.
TEST(NativeBody, APendingExceptionIsLeftAsItIs) {
  JNIEnv* env = fakeEnv();
  int lookups = g_vm.findClass;
  NativeBody<void>(env, [] {
    // Set inside the body, as by a JNI call that failed there. throwNewException then returns at
    // its first check, before FindClass, which is why the lookup count stays the same.
    g_vm.pending = true;
    throw new CShimError(L"engine");
  });
  EXPECT_EQ(0, g_vm.throws);
  EXPECT_EQ(lookups, g_vm.findClass);

  env = fakeEnv();
  // Has to follow fakeEnv, which resets the flag.
  g_vm.exceptionClassMissing = true;
  NativeBody<void>(env, [] { throw new CShimError(L"engine"); });
  EXPECT_EQ(0, g_vm.throws);
  EXPECT_EQ(lookups + 1, g_vm.findClass) << "looked up at every throw";
  env = fakeEnv();
  NativeBody<void>(env, [] { throw new CShimError(L"engine"); });
  // The call before left its exception pending; without clearing it here this throw would be
  // skipped and not look the class up. One lookup with the class missing and these two make the
  // three.
  NativeBody<void>(env, [] { g_vm.pending = false; throw new CShimError(L"again"); });
  EXPECT_EQ(lookups + 3, g_vm.findClass) << "the exception class is not cached";
}

// These references keep what they resolve for the rest of the program. ResolvedOnceAndCached
// expects g_pair still unresolved, so it has to run before the test of the missing members, whose
// lookups need the same class.
CJavaClass g_pair("a/Pair");
CJavaMethod<void> g_pairMethod(g_pair, "clear", "()V");
CJavaField<int> g_pairField(g_pair, "HeadingsId", "I");
CJavaMethod<void> g_pairMissing(g_pair, "missingMethod", "()V");
CJavaField<int> g_pairMissingField(g_pair, "missingField", "I");
CJavaClass g_missingClass("a/MissingClass");

TEST(References, ResolvedOnceAndCached) {
  JNIEnv* env = fakeEnv();
  CJniEnv frame(env);
  int classes = g_vm.findClass, methods = g_vm.methodLookups, fields = g_vm.fieldLookups, locals = g_vm.deletedLocal;
  jmethodID method = g_pairMethod.GetMethodId();
  EXPECT_NE(nullptr, method);
  EXPECT_EQ(method, g_pairMethod.GetMethodId());
  EXPECT_NE(nullptr, g_pairField.GetFieldId());
  EXPECT_NE(nullptr, g_pairField.GetFieldId());
  // The method and the field share g_pair, so four requests cost one class lookup.
  EXPECT_EQ(classes + 1, g_vm.findClass);
  EXPECT_EQ(methods + 1, g_vm.methodLookups);
  EXPECT_EQ(fields + 1, g_vm.fieldLookups);
  EXPECT_EQ(locals + 1, g_vm.deletedLocal) << "the class's local reference";
  // "a/Pair" gives local slot 6, and newGlobalRef adds 32: the cached class is slot 38, not the
  // local reference that was deleted.
  EXPECT_EQ(g_pair.GetClassId(), reinterpret_cast<jclass>(&g_vm.classes[std::strlen("a/Pair") % 32 + 32]))
      << "the global reference is kept";
}

// A lookup the VM fails is not cached: each use asks again and fails again,
// never handing id 0 to a caller.
TEST(References, FailedLookupsAreAssertionFailuresEveryTime) {
  struct Case {
    const char* what;
    std::function<void()> use;
    // The VM counter that the use should raise, so that a cached failure would be noticed.
    std::atomic<int>* counter;
  } cases[] = {
      {"method", [] { g_pairMissing.GetMethodId(); }, &g_vm.methodLookups},
      {"field", [] { g_pairMissingField.GetFieldId(); }, &g_vm.fieldLookups},
      {"class", [] { g_missingClass.GetClassId(); }, &g_vm.findClass},
  };
  for (const Case& c : cases) {
    JNIEnv* env = fakeEnv();
    CJniEnv frame(env);
    int before = *c.counter;
    for (int i = 0; i < 2; ++i) {
      // Cleared before each use, so that the flag checked afterwards comes from this lookup and
      // not from the one before.
      g_vm.pending = false;
      EXPECT_FALSE(ZentTest::FailedAssertion(c.use).empty()) << c.what << " " << i;
      EXPECT_TRUE(g_vm.pending) << c.what << ": the VM's error stays pending";
    }
    EXPECT_EQ(before + 2, *c.counter) << c.what;
  }
}

// A class of its own, so that no other test has resolved it before the threads race for it.
CJavaClass g_raced("a/Raced");
CJavaMethod<void> g_racedMethod(g_raced, "run", "()V");

TEST(References, ThreadsResolvingAtOnceAskTheVmOnce) {
  JNIEnv* env = fakeEnv();
  int classes = g_vm.findClass, methods = g_vm.methodLookups;
  // The first lookup sleeps 20 ms inside the fake, time for the other threads to arrive while
  // nothing is cached yet.
  g_vm.lookupDelayMs = 20;
  std::atomic<int> ready{0};
  std::vector<jmethodID> ids(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // Frames are kept per thread, so each thread opens its own; the fake environment can be
      // shared, unlike a real JNIEnv.
      CJniEnv frame(env);
      // A starting gate: the threads spin until all eight have counted themselves in, then resolve
      // together.
      ++ready;
      while (ready < 8) std::this_thread::yield();
      // Each thread writes its own element, so the vector needs no lock; it is read after the
      // joins.
      ids[t] = g_racedMethod.GetMethodId();
    });
  for (std::thread& t : threads) t.join();
  // Put back by hand, because fakeEnv does not reset the delay.
  g_vm.lookupDelayMs = 0;
  EXPECT_EQ(classes + 1, g_vm.findClass);
  EXPECT_EQ(methods + 1, g_vm.methodLookups);
  for (jmethodID id : ids) EXPECT_EQ(ids[0], id);
}

TEST(References, AClassDropsItsGlobalReferenceOnlyInsideANativeCall) {
  JNIEnv* env = fakeEnv();
  int deleted = g_vm.deletedGlobal;
  {
    CJniEnv frame(env);
    // Declared after the frame and so destroyed before it: the reference goes while the native
    // call is still active.
    Zent::CPtr<CJavaClassRef> inside(new CJavaClassRef("a/Inside"));
    // Resolves the class; without this there would be no global reference to drop.
    inside->GetClassId();
  }
  EXPECT_EQ(deleted + 1, g_vm.deletedGlobal);
  // Declared outside the block, so that it outlives the frame in which its class is resolved.
  Zent::CPtr<CJavaClassRef> outside;
  {
    CJniEnv frame(env);
    outside = new CJavaClassRef("a/Outside");
    outside->GetClassId();
  }
  // No frame is active here, so the destructor must not call DeleteGlobalRef: the count stays at
  // the one from the first block.
  outside.Release();
  EXPECT_EQ(deleted + 1, g_vm.deletedGlobal) << "at unload the reference is left to the VM";
}

TEST(Frames, NestPerThread) {
  JNIEnv* env = fakeEnv();
  EXPECT_EQ(nullptr, CJniEnv::GetEnvOrNull());
  // Without a frame GetEnvOrNull gives null while GetEnv asserts.
  EXPECT_FALSE(ZentTest::FailedAssertion([] { CJniEnv::GetEnv(); }).empty());
  CJniEnv outer(env);
  {
    CJniEnv inner(env);
    EXPECT_EQ(&inner, CJniEnv::GetEnv());
    EXPECT_EQ(&outer, inner.previous);
    // The new thread has its own record, which starts at null even though two frames are open on
    // this one.
    std::thread([] { EXPECT_EQ(nullptr, CJniEnv::GetEnvOrNull()) << "another thread"; }).join();
  }
  // The destructor of inner has put its previous frame back as the current one.
  EXPECT_EQ(&outer, CJniEnv::GetEnv());
  EXPECT_EQ(nullptr, outer.previous);
}

}  // namespace
