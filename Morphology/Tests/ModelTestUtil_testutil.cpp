#include "ModelTestUtil.h"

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

std::unique_ptr<LoadedModel> LoadModel(const std::string& bytes, LANGID language) {
  std::unique_ptr<LoadedModel> loaded(new LoadedModel);
  loaded->path = loaded->folder.File("English.zmm");
  loaded->folder.Write("English.zmm", bytes);
  loaded->file.Load(loaded->folder.Wide("English.zmm"), language);
  return loaded;
}

}  // namespace MorphTest
