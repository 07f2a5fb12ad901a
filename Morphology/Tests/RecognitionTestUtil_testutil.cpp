/*
 * Builds the inputs of the recognition tests. Texts become lists of alternatives per position, and
 * a request copies them before it points into the copies, so the pointers hold as long as the
 * request does. Stem rows become the bytes of a dictionary part, which go by kind into a file that
 * a new processor loads. The byte decoder turns any byte sequence into flags and variants that fit
 * such a request.
 */
#include "RecognitionTestUtil.h"

#include <cstdio>

#include "DictionaryWriter.h"
#include "LexiconFixture.h"
#include "ZentString.h"

namespace MorphTest {

Positions Word(const wchar_t* text) {
  Positions p;
  for (const wchar_t* c = text; *c; ++c) p.push_back(std::wstring(1, *c));
  return p;
}

Request::Request(const std::vector<Morphology::IRecognitionLanguage*>& languages,
                 const std::vector<Positions>& variants, DWORD flags, Morphology::ICacheDictionary* cache)
    : m_languages(languages), m_texts(variants) {
  m_lists.resize(m_texts.size());
  // The pointers go into the request's own copy of the texts, since the caller's variants are
  // often temporaries. The array address of a list is taken in the next loop, when the list no
  // longer grows and cannot move.
  for (size_t v = 0; v < m_texts.size(); ++v)
    for (const std::wstring& alternatives : m_texts[v]) m_lists[v].push_back(alternatives.c_str());
  for (size_t v = 0; v < m_texts.size(); ++v) {
    Morphology::CSpellingVariant variant = {static_cast<int>(m_lists[v].size()), m_lists[v].data()};
    m_variants.push_back(variant);
  }
  request.languageCount = static_cast<int>(m_languages.size());
  request.languages = m_languages.data();
  request.reserved = 0;
  request.cacheDictionary = cache;
  request.flags = flags;
  request.variantCount = static_cast<int>(m_variants.size());
  request.variants = m_variants.data();
}

std::string PartOf(const std::vector<StemRow>& stems, int kind) {
  std::vector<Morphology::CStem> made;
  for (const StemRow& s : stems) {
    // A row sets the inflexion id and the case type; the G-class is 5 for every stem, so rows do
    // not differ in it.
    Morphology::CStemAttributes a;
    a.id0 = s.inflexionId;
    a.gClass = 5;
    a.recordForm = s.caseType;
    made.push_back(Morphology::CStem(
        Morphology::CGString(reinterpret_cast<const WORD*>(s.text.data()), static_cast<int>(s.text.size())), a));
  }
  return BuildLexiconPart(made, kind, 1033);
}

Zent::CPtr<Morphology::CLanguageDictionaries> ProcessorOver(const std::string& folder,
                                                             const std::map<int, std::string>& parts) {
  DictionaryFileLayout layout;
  layout.modelId = 0;
  layout.language = 1033;
  layout.parts = parts;
  // A new file each time: an earlier processor may still map its own.
  static int made = 0;
  const std::string path = folder + "/English" + std::to_string(++made) + ".zmd";
  FILE* out = fopen(path.c_str(), "wb");
  const std::string bytes = DictionaryFile(layout);
  fwrite(bytes.data(), 1, bytes.size(), out);
  // Closing writes out what is still buffered; the load below needs the complete file.
  fclose(out);
  Zent::CPtr<Morphology::CLanguageDictionaries> processor(new Morphology::CLanguageDictionaries(
      Zent::CUnicodeString(), Zent::Utf8ToUnicode(path.c_str()), Zent::CUnicodeString(),
      Morphology::AutomaticDictionaryType, false, 1033));
  processor->load();
  return processor;
}

std::vector<Positions> VariantsFromBytes(const uint8_t* data, size_t size, DWORD& flags) {
  static const wchar_t frequent[] = L"catdogswalkedparis-'/ 0123MDCLXVI\xFFFD";
  // Leaves out the terminating zero of the literal.
  const size_t frequentCount = sizeof(frequent) / sizeof(wchar_t) - 1;
  std::vector<Positions> variants;
  size_t at = 0;
  flags = size > 0 ? data[at++] : 0;
  while (at < size && variants.size() < 130) {
    Positions variant;
    // Gives 0 to 100 positions, so variants beyond the 80-symbol limit occur too.
    int length = data[at++] % 101;
    for (int p = 0; p < length && at < size; ++p) {
      int count = data[at++] % 4;
      std::wstring alternatives;
      for (int a = 0; a < count && at < size; ++a) {
        uint8_t b = data[at++];
        // A byte with the top bit set takes the next byte as its low half: 81 02 gives U+0102. As
        // the last byte of the data it falls back to the table.
        wchar_t c = (b & 0x80) && at < size ? static_cast<wchar_t>((b & 0x7F) << 8 | data[at++])
                                            : frequent[b % frequentCount];
        // The pair 80 00 gives zero, which would end the alternatives early.
        if (c != 0) alternatives.push_back(c);
      }
      variant.push_back(alternatives);
    }
    variants.push_back(variant);
  }
  return variants;
}

}  // namespace MorphTest
