#include "PhraseFixture.h"

#include "WordAnalysis.h"

namespace MorphTest {

namespace {

void countedForms(Morphology::CLanguageDictionaries& processor, const wchar_t* text, DWORD flags,
                  Morphology::CFormArray& forms) {
  AnalysedFormsGuard::Asked().push_back(text);
  AnalysedForms(processor, text, flags, forms);
}

}  // namespace

void AnalysedForms(Morphology::CLanguageDictionaries& processor, const wchar_t* text, DWORD flags,
                   Morphology::CFormArray& forms) {
  forms.RemoveAll();
  Morphology::CAnalysisWord word(&processor, text);
  if (word.GetWord().IsEmpty()) return;
  Morphology::CInternalFormArray found;
  Morphology::CLanguageMorphoAnalyser(flags, word, found).Analyse();
  for (int i = 0; i < found.GetSize(); ++i) forms.Add(Zent::CPtr<Morphology::IForm>(found[i].Get()));
}

AnalysedFormsGuard::AnalysedFormsGuard() : m_before(Morphology::SetLexicalFormsFunction(&countedForms)) {
  Asked().clear();
}

AnalysedFormsGuard::~AnalysedFormsGuard() { Morphology::SetLexicalFormsFunction(m_before); }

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
    rest += at;
  }
  return chunks;
}

}  // namespace MorphTest
