// A morphological dictionary file from the input: the header checked, then
// every part searched with a few words and every stem's record decoded.
// Then the same file as the main dictionary of a processor over the toy
// lexicon's model, in the full and in the simple format (when its header
// names that model): the analysis, the
// lemmatisation and both fuzzy searches, with the lexemes of what they find,
// take its records as G-paradigms, inflexions and G-classes of the model.
#include <stdint.h>

#include "DictionaryParts_fuzz.h"
#include "FuzzyCompareFilter.h"
#include "FuzzyPrefixChecker.h"
#include "Lemmatization.h"
#include "LexiconFixture.h"
#include "MorphoDictionary.h"
#include "MorphoLanguages.h"
#include "WordAnalysis.h"

namespace {

void searchPart(Morphology::CDictionaryPart& part) {
  const wchar_t* words[] = {L"a", L"ab", L"abc", L"abcd", L"cats", L"eds", L"zz"};
  for (const wchar_t* w : words) {
    Morphology::CSymbolVariants variants;
    Morphology::InitLowerCaseSymbolVariants(variants, w, 1033, false);
    Zent::CArray<Morphology::CPrefixSearchResult> results;
    part.FindDictionaryPrefixes(variants, results);
    for (int i = 0; i < results.GetSize(); ++i) {
      for (int v = 0; v < results[i].GetStemCount() && v < 8; ++v) results[i].GetStem(v).GetAttributes();
    }
    if (Morphology::IsInflexionPart(part.GetKind())) {
      Morphology::CInflexionsByLength inflexions;
      part.FindInflexions(variants, inflexions);
    } else {
      Morphology::CInflexionsByLength inflexions;
      inflexions.Add(0, Morphology::CInflexionTriple{0, 0, 0xFFFFFFFF});
      inflexions.Add(1, Morphology::CInflexionTriple{1, 0, 0xFFFFFFFF});
      Zent::CArray<Morphology::CStemInflexion> stems;
      part.FindAllStems(variants, inflexions, stems);
    }
  }
}

void lexemeOf(Morphology::IForm* form) {
  Zent::CPtr<Morphology::ILexeme> lexeme = form->GetLexeme();
  if (!lexeme.IsNull()) lexeme->GetPrimaryFormText(0);
}

// The lexicon's model, in the full or the simple format, written once.
const std::string& lexiconModel(bool simple) {
  static const std::string paths[2] = {[] {
    Morphology::InitMorphoLanguages();
    const std::string bytes = MorphTest::LexiconModel().Build();
    return ZentFuzz::WriteInputFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "lexicon.zmm");
  }(), [] {
    MorphTest::ModelWriter w = MorphTest::LexiconModel();
    MorphTest::MakeSimpleFormat(w);
    const std::string bytes = w.Build();
    return ZentFuzz::WriteInputFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "simple.zmm");
  }()};
  return paths[simple ? 1 : 0];
}

void searchUnderModel(const uint8_t* data, size_t size, bool simple) {
  // Only a file of the model's id opens with it.
  static const unsigned modelId = MorphTest::LexiconModel().modelId;
  if (size < 10 || static_cast<unsigned>(data[8] | data[9] << 8) != modelId) return;
  const std::string& modelPath = lexiconModel(simple);
  const std::string path = ZentFuzz::WriteInputFile(data, size, "English.zmd");
  Zent::CPtr<Morphology::CLanguageDictionaries> processor(new Morphology::CLanguageDictionaries(
      Zent::Utf8ToUnicode(modelPath.c_str()), Zent::Utf8ToUnicode(path.c_str()), Zent::CUnicodeString(),
      Morphology::AutomaticDictionaryType, false, 1033));
  if (!ZentFuzz::OnlyCheckErrors("load", [&] { processor->load(); })) return;
  Morphology::CLanguageDictionaries* p = processor.Get();
  const wchar_t* words[] = {L"cats", L"walked", L"carries", L"dogs", L"boxes", L"zebra", L"abcd"};
  for (const wchar_t* word : words) {
    ZentFuzz::OnlyCheckErrors("analysis", [&] {
      Morphology::CAnalysisWord w(p, word);
      Morphology::CInternalFormArray forms;
      Morphology::CDictionaryFormMorphoAnalyser(w, forms, 0).Analyse();
      for (int i = 0; i < forms.GetSize(); ++i) lexemeOf(forms[i].Get());
    });
    ZentFuzz::OnlyCheckErrors("lemmatisation", [&] {
      Morphology::CLexemeArray lexemes;
      Morphology::CLemmatization(p, 0).Lemmatize(Morphology::CWideWord(word), lexemes);
      for (int i = 0; i < lexemes.GetSize(); ++i) lexemes[i]->GetPrimaryFormText(0);
    });
    ZentFuzz::OnlyCheckErrors("fuzzy prefix search", [&] {
      Morphology::CInternalFormArray forms;
      Zent::CArray<ULONGLONG> masks;
      Morphology::FindFuzzyPrefixForms(*p, Morphology::CWideWord(word), 1, forms, masks);
      for (int i = 0; i < forms.GetSize(); ++i) lexemeOf(forms[i].Get());
    });
    ZentFuzz::OnlyCheckErrors("fuzzy search", [&] {
      WORD units[16];
      int n = 0;
      for (; word[n] && n < 16; ++n) units[n] = static_cast<WORD>(word[n]);
      Morphology::CFuzzyFormArray found;
      Morphology::FindFuzzyForms(*p, units, n, found);
      for (int i = 0; i < found.GetSize(); ++i) lexemeOf(found[i].form.Get());
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::ForEachDictionaryPart(data, size, "search", [](Morphology::CDictionaryPart& part) { searchPart(part); });
  searchUnderModel(data, size, false);
  searchUnderModel(data, size, true);
  return 0;
}
