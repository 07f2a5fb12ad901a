/*
 * Implements the fakes' queries from the tables a test fills in beforehand. Each processor query
 * first records what was asked, then raises the damaged file error if one is set, and only then
 * answers, so the records also show queries that failed. The session looks languages up in its own
 * maps and hands out the very processors the test holds, which lets a test read the records after
 * the translator has run.
 */
#include "FakeMorphology.h"

#include "Exception.h"

namespace EngineTest {

namespace {

Zent::CMessageName ERR_FAKE_NO_PROCESSOR(L"ERR_FAKE_NO_PROCESSOR", 0);

// Adds one new lexeme per table entry, in table order, without emptying the array first. A word
// missing from the table adds nothing.
void addLexemes(const WordTable& table, const wchar_t* word, Morphology::CLexemeArray& lexemes) {
  WordTable::const_iterator found = table.find(word);
  if (found == table.end()) return;
  for (size_t i = 0; i < found->second.size(); ++i)
    lexemes.Add(Zent::CPtr<Morphology::ILexeme>(new FakeLexeme(found->second[i])));
}

Zent::CMessageName ERR_FAKE_DAMAGED_FILE(L"ERR_FAKE_DAMAGED_FILE", 1);

// Thrown as a pointer, so a handler must catch a pointer to the exception.
void raiseIfDamaged(const std::wstring& file) {
  if (!file.empty()) throw new Zent::CCheckException(ERR_FAKE_DAMAGED_FILE, Zent::CUnicodeString(file.c_str()));
}

}  // namespace

void FakeProcessor::FindPhrases(const wchar_t* text, int, Morphology::CStringArray& out) {
  phraseQueries.push_back(text);
  raiseIfDamaged(damagedFile);
  for (size_t i = 0; i < phrases.size(); ++i) out.Add(phrases[i].c_str());
}

void FakeProcessor::Lemmatize(const wchar_t* word, DWORD, Morphology::CLexemeArray& lexemes) {
  lemmatized.push_back(word);
  raiseIfDamaged(damagedFile);
  lexemes.RemoveAll();
  addLexemes(lemmas, word, lexemes);
}

void FakeProcessor::GetWordLexemes(const wchar_t* word, DWORD flags, Morphology::CLexemeArray& lexemes) {
  lexemeQueries.push_back(std::wstring(word) + L"/" + std::to_wstring(flags));
  raiseIfDamaged(damagedFile);
  // The flags must equal the table's key exactly; they are not tested bit by bit. A query for
  // "cat" with flags 3 is recorded as "cat/3" and finds nothing in a table filed under 1.
  std::map<DWORD, WordTable>::const_iterator table = lexemesOfForms.find(flags);
  if (table != lexemesOfForms.end()) addLexemes(table->second, word, lexemes);
}

void FakeProcessor::Suggest(const wchar_t* word, DWORD, int maximum, Morphology::CStringArray& texts,
                            Zent::CArray<int>*) {
  suggestQueries.push_back(word);
  suggestMaximums.push_back(maximum);
  raiseIfDamaged(damagedFile);
  texts.RemoveAll();
  for (size_t i = 0; i < corrections.size(); ++i) {
    // With three corrections and a maximum of 2 the first two are given; a maximum of 0 gives
    // none.
    if (honourMaximum && static_cast<int>(i) >= maximum) break;
    texts.Add(corrections[i].c_str());
  }
}

DWORD FakeMorphology::GetSupportLevel(LANGID language) {
  std::map<LANGID, Support>::const_iterator found = levels.find(language);
  return found == levels.end() ? 0 : found->second.level;
}

void FakeMorphology::GetBestSupportLevel(LANGID language, Morphology::CLanguageSupport& support) {
  std::map<LANGID, Support>::const_iterator found = levels.find(language);
  support.Level = found == levels.end() ? 0 : found->second.level;
  support.Language = found == levels.end() ? 0 : (found->second.serving ? found->second.serving : language);
}

Zent::CUnicodeString FakeMorphology::GetDictionaryBaseName(LANGID language) {
  std::map<LANGID, std::wstring>::const_iterator found = baseNames.find(language);
  return found == baseNames.end() ? Zent::CUnicodeString() : Zent::CUnicodeString(found->second.c_str());
}

int FakeMorphology::HasStandardDictionary(LANGID language) {
  // The language asked about is the serving one: an entry for 2057 served by 1033 at level 3 makes
  // 1033 answer 1, not 2057.
  for (std::map<LANGID, Support>::const_iterator i = levels.begin(); i != levels.end(); ++i)
    if ((i->second.serving ? i->second.serving : i->first) == language && i->second.level >= 3) return 1;
  return 0;
}

Zent::CPtr<Morphology::ILanguageProcessor> FakeMorphology::CreateLanguageProcessor(LANGID language) {
  processorRequests.push_back(language);
  // The request is already recorded when this throws. While failProcessor keeps its initial 0,
  // only a request for language 0 raises.
  if (language == failProcessor) throw new Zent::CCheckException(ERR_FAKE_NO_PROCESSOR);
  std::map<LANGID, Zent::CPtr<FakeProcessor> >::const_iterator found = processors.find(language);
  if (found == processors.end()) return Zent::CPtr<Morphology::ILanguageProcessor>();
  return Zent::CPtr<Morphology::ILanguageProcessor>(found->second.Get());
}

FakeProcessor& FakeMorphology::Serve(LANGID language, DWORD level) {
  levels[language] = Support{level, language};
  // A reference into the map, so the assignment below fills the map's own slot. Calling again for
  // a language resets its level but keeps its processor and tables.
  Zent::CPtr<FakeProcessor>& processor = processors[language];
  if (!processor) processor = new FakeProcessor;
  return *processor;
}

}  // namespace EngineTest
