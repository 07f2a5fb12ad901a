// JNI_OnLoad against a hand-made VM whose look-ups and registrations can
// fail: the paths a real JVM with the right classes never takes.
#include <gtest/gtest.h>
#include <jni.h>
#include <platform/log_capture.h>

#include <cstring>
#include <string>
#include <vector>

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

// Script and record for one run: the first three fields choose which step fails, the rest collect
// what JNI_OnLoad did.
struct FakeVm {
  bool getEnvFails = false;
  std::string missingClass;     // FindClass gives null for it
  std::string refusingClass;    // RegisterNatives fails for it
  jint askedVersion = 0;
  std::vector<std::string> registered;  // "Class name signature" per method
  int registerCalls = 0;
};
// The JNI callbacks are plain function pointers with no room for a context argument, so they reach
// the current FakeVm through this pointer. It is set only while runOnLoad is running.
FakeVm* g_vm = nullptr;

// Class handles are the interned names.
std::vector<std::string>& classNames() {
  static std::vector<std::string> names;
  return names;
}

jclass JNICALL findClass(JNIEnv*, const char* name) {
  if (g_vm->missingClass == name) return nullptr;
  classNames().push_back(name);
  // The handle is the position counted from 1, taken after the push, so the first class found gets
  // 1 and the second 2. Counting from 0 would make the first handle look like a failed look-up.
  return reinterpret_cast<jclass>(classNames().size());
}

jint JNICALL registerNatives(JNIEnv*, jclass clazz, const JNINativeMethod* methods, jint n) {
  const std::string& cls = classNames()[reinterpret_cast<size_t>(clazz) - 1];
  // Counted before the refusal check, so a refused class adds a call but no registered entries.
  ++g_vm->registerCalls;
  if (g_vm->refusingClass == cls) return -1;
  for (jint i = 0; i < n; ++i) {
    EXPECT_NE(methods[i].fnPtr, nullptr);
    g_vm->registered.push_back(cls + " " + methods[i].name + " " + methods[i].signature);
  }
  return 0;
}

// Handles are just numbers, so there is nothing to free, but the code under test calls this entry
// and it must not be null.
void JNICALL deleteLocalRef(JNIEnv*, jobject) {}

JNINativeInterface_ makeEnvFunctions() {
  JNINativeInterface_ f;
  // Entries not filled in below stay null, so a call to some other JNI function crashes the test
  // instead of passing unnoticed.
  std::memset(&f, 0, sizeof f);
  f.FindClass = findClass;
  f.RegisterNatives = registerNatives;
  f.DeleteLocalRef = deleteLocalRef;
  return f;
}

JNINativeInterface_ g_envFunctions = makeEnvFunctions();
JNIEnv g_env = {&g_envFunctions};

jint JNICALL getEnv(JavaVM*, void** env, jint version) {
  g_vm->askedVersion = version;
  if (g_vm->getEnvFails) return JNI_EVERSION;
  *env = &g_env;
  return JNI_OK;
}

// Runs JNI_OnLoad once against the fake and appends each log record as "priority tag: text". The
// VM lives on this stack frame, so it is valid only for the length of the call.
jint runOnLoad(FakeVm& fake, std::vector<std::string>* log) {
  g_vm = &fake;
  // Handles index this list, so each run starts again from 1.
  classNames().clear();
  JNIInvokeInterface_ invoke;
  std::memset(&invoke, 0, sizeof invoke);
  invoke.GetEnv = getEnv;
  JavaVM vm = {&invoke};
  platform::LogCapture capture;
  jint result = JNI_OnLoad(&vm, nullptr);
  for (const platform::LogRecord& r : capture.records())
    log->push_back(std::to_string(r.priority) + " " + r.tag + ": " + r.text);
  g_vm = nullptr;
  return result;
}

const char kEInk[] = "com/vexadevices/veridian/EInk";
const char kUtils[] = "com/vexadevices/veridian/Utils";

}  // namespace

// The order is that of registration, EInk before Utils, although the method table lists the Utils
// entries first. The two drawBitmap overloads differ only in signature, which is why the record
// includes it.
TEST(JniOnLoad, RegistersEightEInkNativesThenTwoUtilsNatives) {
  FakeVm fake;
  std::vector<std::string> log;
  EXPECT_EQ(runOnLoad(fake, &log), 0x10004);
  EXPECT_EQ(fake.askedVersion, JNI_VERSION_1_4);
  EXPECT_TRUE(log.empty());
  const std::string e = std::string(kEInk) + " ", u = std::string(kUtils) + " ";
  EXPECT_EQ(fake.registered, (std::vector<std::string>{
      e + "drawBitmap (IILandroid/graphics/Bitmap;I)I",
      e + "drawBitmap (IILandroid/graphics/Bitmap;II)I",
      e + "ditherBitmap (Landroid/graphics/Bitmap;I)V",
      e + "sharpenBitmap (Landroid/graphics/Bitmap;F)I",
      e + "drawPIP (IILandroid/graphics/Bitmap;I)I",
      e + "movePIP (III)I",
      e + "removePIP (I)I",
      e + "captureScreenshot ()Landroid/graphics/Bitmap;",
      u + "setActiveApplication (II)I",
      u + "enableGestures (I)I",
  }));
  EXPECT_EQ(fake.registerCalls, 2);
}

// The last column shows how far loading got: a failure at EInk leaves 0 natives registered, while
// one at Utils leaves the 8 EInk natives in place. A class failure logs two lines, first from the
// registration helper and then from JNI_OnLoad.
TEST(JniOnLoad, EachFailureIsLoggedAndGivesMinusOne) {
  const std::string eFail = "6 VeridianAPI: ERROR: EInk native registration failed\n";
  const std::string uFail = "6 VeridianAPI: ERROR: Utils native registration failed\n";
  struct Case {
    bool getEnvFails;
    std::string missing, refusing;
    std::vector<std::string> log;
    size_t registered;
  };
  const Case cases[] = {
      {true, "", "", {"6 VeridianAPI: ERROR: GetEnv failed\n"}, 0},
      {false, kEInk, "", {"6 VeridianAPI: Can't find class " + std::string(kEInk) + "\n", eFail}, 0},
      {false, "", kEInk, {"6 VeridianAPI: Failed registering methods for " + std::string(kEInk) + "\n", eFail}, 0},
      {false, kUtils, "", {"6 VeridianAPI: Can't find class " + std::string(kUtils) + "\n", uFail}, 8},
      {false, "", kUtils, {"6 VeridianAPI: Failed registering methods for " + std::string(kUtils) + "\n", uFail}, 8},
  };
  for (const Case& c : cases) {
    FakeVm fake;
    fake.getEnvFails = c.getEnvFails;
    fake.missingClass = c.missing;
    fake.refusingClass = c.refusing;
    std::vector<std::string> log;
    EXPECT_EQ(runOnLoad(fake, &log), -1) << c.log[0];
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(fake.registered.size(), c.registered) << c.log[0];
  }
}
