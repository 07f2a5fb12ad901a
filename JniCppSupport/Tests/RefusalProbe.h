// What the engine's Java face refused, for tests of the JNI-free parts.
#ifndef JNICPPSUPPORT_TESTS_REFUSALPROBE_H
#define JNICPPSUPPORT_TESTS_REFUSALPROBE_H

#include <functional>
#include <string>

#include "Refusal.h"

namespace JniTest {

// The text of the refusal that body raised; empty when it raised none.
inline std::wstring Refusal(const std::function<void()>& body) {
  try {
    body();
  } catch (JniCppSupport::CRefusedCall* refused) {
    std::wstring text = refused->GetErrorText().GetText();
    refused->Delete();
    return text;
  }
  return std::wstring();
}

}  // namespace JniTest

#endif
