// userwords FOLDER WORDLIST: compiles the user's word list (one word and a
// confidence per line after a DICTIONARY_PROPERTIES=USE_CONFIDENCE header,
// or plain words; in the encoding its byte-order mark names, else UTF-8 or
// cp1252) into FOLDER/English.zme as the engine's session does, naming each
// word and line it would leave out; lists the dictionary's words, adds,
// previews and deletes a word, and exports the words to FOLDER/words.txt.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "DictionaryTextFile.h"
#include "EnumWordForms.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "LanguageProcessor.h"
#include "MorphologyServices.h"
#include "ZentString.h"

namespace {

const LANGID English = 1033;

std::string utf8(const Zent::CUnicodeString& text) { return Zent::UnicodeToUtf8(text).GetText(); }

// Prints a line for each word the compiler offers back and answers false to every one. Reason 0 is
// reported as the length limit and every other value as the code page, so a new reason code would
// be printed under the second text until it gets its own case.
class Reporter : public Morphology::IRejectedWordCallback {
 public:
  bool KeepWord(const Morphology::CWordFormRecord& word, int reason) override {
    std::printf("left out: %s (%s)\n", utf8(word.text).c_str(),
                reason == 0 ? "longer than 40 units" : "not in the language's code page");
    return false;
  }
};

// Words given here, each with confidence 100.
class GivenWords : public Morphology::IEnumWordForms {
 public:
  // Only the pointers are copied into the vector, not the characters, so the strings must outlive
  // this object; the literals passed in main do.
  GivenWords(std::initializer_list<const wchar_t*> words) : m_words(words), m_next(0) {}
  void Reset() override { m_next = 0; }
  // At the end it returns false and leaves form untouched, and keeps doing so until Reset moves
  // m_next back to 0.
  bool GetNextWordForm(Morphology::CWordFormRecord& form) override {
    if (m_next >= m_words.size()) return false;
    form = Morphology::CWordFormRecord(m_words[m_next++], 100);
    return true;
  }

 private:
  std::vector<const wchar_t*> m_words;
  size_t m_next;
};

// Reads from wherever the enumerator stands and runs it to its end without calling Reset, so main
// asks for a new enumerator for every listing.
void list(const char* title, Morphology::IEnumWordForms& forms) {
  std::printf("%s:", title);
  Morphology::CWordFormRecord form;
  while (forms.GetNextWordForm(form)) std::printf(" %s(%d)", utf8(form.text).c_str(), form.confidence);
  std::printf("\n");
}

}  // namespace

// Returns 2 for a wrong argument count and 1 when a CException ends the run. Left-out words change
// only the printed summary: the status is still 0.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: userwords FOLDER WORDLIST\n");
    return 2;
  }
  const Zent::CUnicodeString folder = Zent::Utf8ToUnicode(argv[1]);
  const Zent::CUnicodeString dictionary = folder + L"/English.zme";
  return Zent::ResultOr(
      [&]() -> int {
        Zent::CPtr<Morphology::IEngine> session = CreateMorphoSession();
        session->Init(Zent::CArray<Zent::CUnicodeString>());
        Zent::CPtr<Morphology::CUserDictionaryTextFile> words(
            new Morphology::CUserDictionaryTextFile(Zent::Utf8ToUnicode(argv[2]), Morphology::TFM_ByContent, 1252));
        words->Reset();
        Reporter reporter;
        int result = session->CompileDictionary(English, words.Get(), 1, dictionary, &reporter, 1);
        words->Close();
        const Zent::CArray<Morphology::CRejectedLine>& rejected = words->GetRejectedLines();
        for (int i = 0; i < rejected.GetSize(); ++i)
          std::printf("left out line %d: %s (the confidence is not a number)\n", rejected[i].number,
                      utf8(rejected[i].text).c_str());
        // Lines with a bad confidence are collected by the word list and do not pass through the
        // reporter here, so they are merged into the result by hand. With one such line a result
        // of 2 becomes 1, and the summary reads "words left out" instead of "every word kept".
        if (rejected.GetSize() > 0) result = 1;
        std::printf("compiled: %s (%s)\n", utf8(dictionary).c_str(),
                    result == 2 ? "every word kept" : "words left out");

        // Opens the file compiled above, so this has to follow CompileDictionary.
        Zent::CPtr<Morphology::ILanguageProcessor> processor = session->CreateLanguageProcessorForFiles(
            English, Zent::CUnicodeString(), Zent::CUnicodeString(), dictionary);
        list("words", *processor->EnumWordForms());
        Zent::CPtr<GivenWords> added(new GivenWords({L"eTavimo"}));
        list("preview of eTavimo, both cases",
             *processor->PreviewWordForms(Morphology::CWordFormRecord(L"eTavimo", 100), 2));
        processor->AddWords(added.Get(), 2);
        list("after adding eTavimo", *processor->EnumWordForms());
        // Names both spellings because the word was added with the same both-cases value, 2, as
        // the preview.
        Zent::CPtr<GivenWords> deleted(new GivenWords({L"eTavimo", L"etavimo"}));
        processor->DeleteLexemes(deleted.Get());
        list("after deleting both", *processor->EnumWordForms());
        processor->ExportDictionary(folder + L"/words.txt", 1);
        std::printf("exported: %s/words.txt\n", argv[1]);
        return 0;
      },
      [&](Zent::CException& error) {
        std::fprintf(stderr, "userwords: %s\n", utf8(error.GetErrorText()).c_str());
        return 1;
      });
}
