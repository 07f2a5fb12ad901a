/*
 * Gives the phrase-search tests and fuzz targets their word forms, grammars and input text. While
 * an AnalysedFormsGuard lives, the analyser's request for forms goes to countedForms, which logs
 * the text in the one static list behind Asked() and passes the call to AnalysedForms.
 * UsePhraseGrammar only stores an edit on the Lexicon, so it has to come before Load, as in
 * SharedPhraseLexicon.
 */
#include "PhraseFixture.h"

#include "MessageHandlers.h"
#include "WordAnalysis.h"

namespace MorphTest {

namespace {

void countedForms(Morphology::CLanguageData& processor, const wchar_t* text, DWORD flags,
                  Morphology::CFormArray& forms) {
  AnalysedFormsGuard::Asked().push_back(text);
  AnalysedForms(processor, text, flags, forms);
}

// The stages not set here stay null; only the lookup of forms is replaced.
Morphology::CAnalysisStages countedStages() {
  Morphology::CAnalysisStages spies = {};
  spies.lexicalForms = &countedForms;
  return spies;
}

}  // namespace

void AnalysedForms(Morphology::CLanguageData& processor, const wchar_t* text, DWORD flags,
                   Morphology::CFormArray& forms) {
  Morphology::GetWordFormsOf(processor, text, flags, forms);
}

// The list is static, so it outlives the guard and can still be read afterwards; the next guard
// empties it, even one nested in another.
AnalysedFormsGuard::AnalysedFormsGuard(Morphology::CLanguageDictionaries* processor)
    : m_spies({processor}, countedStages()) {
  Asked().clear();
}

std::vector<std::wstring>& AnalysedFormsGuard::Asked() {
  static std::vector<std::wstring> asked;
  return asked;
}

int AnalyseAllChunks(Morphology::CLanguageDictionaries* processor, const wchar_t* text, std::string& fault) {
  Zent::CPtr<Morphology::CLanguageDictionaries> p(processor);
  int chunks = 0;
  for (const wchar_t* rest = text; *rest; ++chunks) {
    Morphology::CTavimoLexicalAnalyser analyser(p, rest, 64);
    Morphology::CLexicalTokenArray tokens;
    analyser.Analyse(tokens);
    int length = analyser.GetChunkLength();
    if (length > Morphology::LexicalChunkMaxLength) fault = "chunk too long";
    if (tokens.GetSize() == 0) {
      if (length != 0) fault = "a chunk without tokens";
      break;
    }
    // Token starts count from rest, blanks included, while the chunk length leaves the blanks out.
    // With 2 leading blanks and one token at 2 of length 3, at ends as 5 and length must be 3.
    int at = analyser.GetLeadingBlanks();
    for (int i = 0; i < tokens.GetSize(); ++i) {
      const Morphology::CLexicalToken& t = tokens[i];
      // Runs before a word may be dropped; tokens never overlap or go back.
      if (t.start < at || t.length < 1) fault = "tokens out of order";
      if ((t.kind == Morphology::TK_Word) != (t.forms.GetSize() > 0)) fault = "a word without forms";
      at = t.start + t.length;
    }
    if (at != analyser.GetLeadingBlanks() + length) fault = "the last token does not end the chunk";
    if (!fault.empty()) return -1;
    // Every token is at least one character long by now, so rest moves forward and the loop ends.
    rest += at;
  }
  return chunks;
}

PhraseNodeLayout NounNode(int headKind, int direction, bool required, const PhraseConditionLayout& child) {
  PhraseNodeLayout node;
  node.name = u"NN";
  node.value = {kNoun, 0};
  node.groups = {{child}};
  node.groupHeads = {PhraseGroupHead()};
  node.groupHeads[0].direction = direction;
  node.headKind = headKind;
  node.required = required ? 1 : 0;
  return node;
}

PhraseConditionLayout NounChild(int kind, uint64_t agreement) {
  PhraseConditionLayout c;
  c.includes = {kNoun, 0};
  c.kind = kind;
  c.agreement = agreement;
  return c;
}

void UsePhraseGrammar(Lexicon& lexicon, const std::vector<PhraseNodeLayout>& nodes) {
  // One bit a node: 2 nodes give 3. A shift by 64 would be undefined, hence the separate case.
  uint64_t top = nodes.size() >= 64 ? ~0ull : (1ull << nodes.size()) - 1;
  // Captured by value, because the edit runs after the caller's vector may be gone.
  lexicon.editModel = [nodes, top](ModelWriter& w) { w.sections[kPhraseGrammar] = PhraseGrammarSection(nodes, top); };
}

Morphology::CLanguageDictionaries* SharedPhraseLexicon() {
  static Lexicon* lexicon = [] {
    Lexicon* l = new Lexicon;
    l->extraSymbols = u"'-";
    // Neither node may be embedded: nested phrases multiply the work with
    // every word (the tests cover them), too slow for a fuzzer's runs under
    // the sanitizers.
    PhraseNodeLayout left = NounNode(0, 0, false, NounChild(0));
    PhraseNodeLayout both = NounNode(2, 0, true, NounChild(1));
    both.groups.push_back({NounChild(2)});
    both.groupHeads.push_back(PhraseGroupHead());
    both.groupHeads[1].direction = 1;
    // NounNode set only bit 0 for its single group; bit 1 makes the added group required too.
    both.required = 3;
    UsePhraseGrammar(*l, {left, both});
    l->Load();
    return l;
  }();
  return lexicon->Get();
}

std::vector<wchar_t> TypedTextOf(const uint8_t* data, size_t size, const std::wstring& frequent) {
  std::vector<wchar_t> text;
  // One or two bytes left at the end are dropped: 7 bytes give 2 characters.
  for (size_t i = 0; i + 3 <= size; i += 3) {
    uint32_t c;
    if (data[i + 2] & 0x80) {
      // frequent must not be empty, or the remainder divides by zero.
      c = frequent[data[i] % frequent.size()];
    } else {
      c = data[i] | data[i + 1] << 8 | (data[i + 2] & 0x1F) << 16;
    }
    text.push_back(c == 0 ? L' ' : static_cast<wchar_t>(c));
  }
  text.push_back(0);
  return text;
}

std::vector<wchar_t> FuzzTypedText(const uint8_t* data, size_t size, size_t maxSize, const std::wstring& frequent) {
  static Zent::CEmptyMessageHandler silent;
  static Zent::CMessageHandlerSwitcher quiet(&silent);
  // This result lacks even the terminator, whereas input of no bytes gives a single zero.
  if (size > maxSize) return std::vector<wchar_t>();
  return TypedTextOf(data, size, frequent);
}

}  // namespace MorphTest
