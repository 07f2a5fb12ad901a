/*
 * Runs a callable and turns the check error or assertion it ends in into a value a test can
 * compare, and writes model bytes to a temporary folder to load them from there. Errors arrive as
 * pointers, so each handler copies the texts it needs before Delete.
 */
#include "ModelTestUtil.h"

#include "AssertionProbe.h"
#include "Exception.h"
#include "ZentString.h"

namespace MorphTest {

std::string Narrow(const Zent::CUnicodeString& text) { return Zent::UnicodeToUtf8(text).GetText(); }

const Zent::CMessageName* CheckErrorOf(const std::function<void()>& f, std::string* parameter) {
  try {
    f();
  } catch (Zent::CCheckException* error) {
    const Zent::CMessageName* message = &error->GetMessage();
    if (parameter) *parameter = error->GetParameterCount() > 0 ? Narrow(error->GetParameter(0)) : std::string();
    error->Delete();
    return message;
  }
  return 0;
}

std::string DamageAnswer(const std::function<void()>& f) {
  std::string answer;
  try {
    f();
  } catch (Zent::CCheckException* error) {
    answer = Narrow(error->GetMessage().GetName());
    error->Delete();
  } catch (Zent::CException* error) {
    answer = "escaped: " + Narrow(error->GetErrorText());
    error->Delete();
  }
  return answer;
}

std::string DamageOutcome(const std::function<void()>& body, FileNaming naming) {
  std::string answer;
  // The check error is caught inside the probed lambda, so it ends up in answer and not in the
  // probe; an assertion that fired wins over answer.
  std::string assertion = ZentTest::FailedAssertion([&] {
    try {
      body();
    } catch (Zent::CCheckException* error) {
      answer = Narrow(error->GetMessage().GetName());
      if (error->GetParameterCount() > 0) {
        std::string file = Narrow(error->GetParameter(0));
        // Without a slash rfind gives npos, and npos + 1 is 0, so the whole name stays.
        answer += " " + (naming == LastPart ? file.substr(file.rfind('/') + 1) : file);
      }
      error->Delete();
    }
  });
  return assertion.empty() ? answer : "assertion in " + assertion;
}

std::unique_ptr<LoadedModel> LoadModel(const std::string& bytes, LANGID language) {
  std::unique_ptr<LoadedModel> loaded(new LoadedModel);
  loaded->path = loaded->folder.File("English.zmm");
  loaded->folder.Write("English.zmm", bytes);
  loaded->file.Load(loaded->folder.Wide("English.zmm"), language);
  return loaded;
}

}  // namespace MorphTest
