// Frequency and confidence tables from the input: the first byte chooses
// which of the five files the rest becomes, the others hold sound tables, and
// a processor is constructed over them. A malformed frequency line is an
// assertion by design; every other failure is a finding.
#include <stdint.h>

#include <cwchar>
#include <string>

#include "FuzzSupport.h"
#include "LanguageData.h"
#include "MessageHandlers.h"
#include "ZentString.h"

namespace {

const char* const suffixes[] = {".confidence.txt", ".stem.confidence.txt", ".gclass.confidence.txt",
                                ".GParadigm.freq.txt", ".GClass.freq.txt"};
const char* const sound[] = {"99\n", "1 50\n2 30\n", "3 30 40\n", "ModelId=5\nN ( 3 10 4 30 ) ( 3 60 )\n",
                             "ModelId=5\n3 20 80\n"};

bool isDeclaredAssertion(Zent::CInternalError* error) {
  const wchar_t* source = error->GetSourceFile();
  return source && std::wcsstr(source, L"FrequencyTables.cpp");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  if (size == 0) return 0;
  const int chosen = data[0] % 5;
  std::string dictionary;
  for (int i = 0; i < 5; ++i) {
    std::string name = std::string("tables.zmd") + suffixes[i];
    if (i == chosen) {
      dictionary = ZentFuzz::WriteInputFile(data + 1, size - 1, name.c_str());
    } else {
      ZentFuzz::WriteInputFile(reinterpret_cast<const uint8_t*>(sound[i]), std::string(sound[i]).size(),
                               name.c_str());
    }
  }
  dictionary = dictionary.substr(0, dictionary.size() - std::string(suffixes[chosen]).size());
  // A check error is the answer to damage, and so is the declared assertion;
  // anything else is a finding.
  Zent::CatchErrorsWith(
      [&] {
        Zent::CatchErrorsIf<Zent::CInternalError>(
            [&] {
              Zent::CatchErrors<Zent::CCheckException>([&] {
                Zent::CPtr<Morphology::CLanguageData> processor(new Morphology::CLanguageData(
                    Zent::CUnicodeString(), Zent::Utf8ToUnicode(dictionary.c_str()), Zent::CUnicodeString(),
                    Morphology::AutomaticDictionaryType, false, 1033));
                Morphology::CDictionaryFormInfo form;
                form.paradigmName = Zent::CString("N");
                form.variant = 1;
                form.gClass = 3;
                form.column = 1;
                processor->GetRelativeFrequency(form);
                processor->GetExternalConfidence(1, 3, 0);
              });
            },
            [](Zent::CInternalError& error) { return isDeclaredAssertion(&error); }, [](Zent::CInternalError&) {});
      },
      [](Zent::CException& error) { ZentFuzz::Finding("tables", &error); });
  return 0;
}
