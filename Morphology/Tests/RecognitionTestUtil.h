// Recognition requests for the tests of the patterns and matchers: the
// languages, the spelling variants as texts of alternatives per position,
// and the request record over them.
#ifndef MORPHOLOGY_TESTS_RECOGNITIONTESTUTIL_H
#define MORPHOLOGY_TESTS_RECOGNITIONTESTUTIL_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LanguageDictionaries.h"
#include "LanguageProcessor.h"
#include "RecognitionServices.h"

namespace MorphTest {

// The alternatives of each position of one variant.
typedef std::vector<std::wstring> Positions;
// A word given as one alternative per position.
Positions Word(const wchar_t* text);

class FakeLanguage : public Morphology::IRecognitionLanguage {
 public:
  FakeLanguage(Morphology::ILanguageProcessor* processor, const wchar_t* leftOut)
      : m_processor(processor), m_leftOut(leftOut) {}
  Morphology::ILanguageProcessor* GetLanguageProcessor() override { return m_processor; }
  const Zent::CUnicodeSet* GetLeftOutSymbols() override { return &m_leftOut; }

 private:
  Morphology::ILanguageProcessor* m_processor;
  Zent::CUnicodeSet m_leftOut;
};

// Owns what the request points to; never copy it.
class Request {
 public:
  Request(const std::vector<Morphology::IRecognitionLanguage*>& languages, const std::vector<Positions>& variants,
          DWORD flags = 0, Morphology::ICacheDictionary* cache = 0);
  Morphology::CRecognitionRequest request;

 private:
  Request(const Request&);
  std::vector<Morphology::IRecognitionLanguage*> m_languages;
  std::vector<Positions> m_texts;
  std::vector<std::vector<const wchar_t*> > m_lists;
  std::vector<Morphology::CSpellingVariant> m_variants;
};

// A receiver that keeps a copy of every record it is handed, in order.
class RecordingResult : public Morphology::IRecognitionResult {
 public:
  void OnVariant(const Morphology::CRecognitionVariant* variant) override { records.push_back(*variant); }
  // The reported texts, in order.
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> texts;
    for (const Morphology::CRecognitionVariant& r : records) texts.push_back(r.text.GetText());
    return texts;
  }
  std::vector<Morphology::CRecognitionVariant> records;
};

// Spelling variants and request flags decoded from bytes, for the fuzz
// target and the damage test of the recognition: byte 0 the flags, then
// per variant a length byte (up to 100 positions) and per position a count
// byte (up to 3 alternatives) and one byte per alternative, a frequent
// character or, with the top bit set, any code below U+8000. At most 130
// variants, so that more than two blocks occur.
std::vector<Positions> VariantsFromBytes(const uint8_t* data, size_t size, DWORD& flags);

// A stem or, in an inflexion part, an inflexion with its id.
struct StemRow {
  std::u16string text;
  DWORD inflexionId;  // NoStemId0 for a stem
  DWORD caseType;
};
// One part of a kind written by the system's own builder.
std::string PartOf(const std::vector<StemRow>& stems, int kind);
// A processor without a model over a main dictionary of these parts, in a
// file of its own in the folder.
Zent::CPtr<Morphology::CLanguageDictionaries> ProcessorOver(const std::string& folder,
                                                             const std::map<int, std::string>& parts);

}  // namespace MorphTest

#endif
