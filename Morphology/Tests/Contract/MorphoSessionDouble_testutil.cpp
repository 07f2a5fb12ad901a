#include "MorphoSessionDouble.h"

#include <algorithm>

#include "Assert.h"
#include "LanguageProcessor.h"

namespace ZentTest {

CMorphoSessionDouble::CMorphoSessionDouble() : initCalls(0), deinitCalls(0), failNextInit(false) {
  LiveMorphoSessions().push_back(this);
}

CMorphoSessionDouble::~CMorphoSessionDouble() {
  std::vector<CMorphoSessionDouble*>& live = LiveMorphoSessions();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void CMorphoSessionDouble::Init(const Zent::CArray<Zent::CUnicodeString>& newFolders) {
  Deinit();  // a second Init starts afresh
  --deinitCalls;
  ++initCalls;
  if (failNextInit) {
    failNextInit = false;
    ZENT_ASSERT_FAIL_AT("Init", "Morphology/Tests/Contract/MorphoSessionDouble", 1);
  }
  folders = newFolders;
}

void CMorphoSessionDouble::Deinit() {
  ++deinitCalls;
  folders.SetSize(0);
}

Zent::CPtr<Morphology::ILanguageProcessor> CMorphoSessionDouble::CreateLanguageProcessor(LANGID) {
  return Zent::CPtr<Morphology::ILanguageProcessor>();
}

Zent::CPtr<Morphology::ILanguageProcessor> CMorphoSessionDouble::CreateLanguageProcessorForFiles(
    LANGID, const Zent::CUnicodeString&, const Zent::CUnicodeString&, const Zent::CUnicodeString&) {
  return Zent::CPtr<Morphology::ILanguageProcessor>();
}

std::vector<CMorphoSessionDouble*>& LiveMorphoSessions() {
  // Never destroyed: doubles held by static objects of the engine go at exit,
  // after this list would have.
  static std::vector<CMorphoSessionDouble*>* sessions = new std::vector<CMorphoSessionDouble*>;
  return *sessions;
}

}  // namespace ZentTest

// Weak: a test that links the morphology engine gets the real session.
__attribute__((weak)) Zent::CPtr<Morphology::IEngine> CreateMorphoSession() {
  return Zent::CPtr<Morphology::IEngine>(new ZentTest::CMorphoSessionDouble);
}
