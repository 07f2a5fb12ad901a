#include "UserMorphoDictionary.h"

#include <errno.h>
#include <stdio.h>

#include <cwchar>
#include <memory>

#include "CodePages.h"
#include "DictionaryIterator.h"
#include "DictionaryLexeme.h"
#include "EngineMessages.h"
#include "Exception.h"
#include "ExtensionDictionary.h"
#include "FileException.h"
#include "FileSystem.h"
#include "FormCase.h"
#include "GParadigmApplication.h"
#include "MemoryManager.h"
#include "TempFile.h"
#include "ZentString.h"

namespace Morphology {

namespace {

void renameOver(const Zent::CUnicodeString& from, const Zent::CUnicodeString& to) {
  if (rename(Zent::UnicodeToUtf8(from).GetText(), Zent::UnicodeToUtf8(to).GetText()) != 0)
    Zent::ThrowFileExceptionFromErrno(errno, to);
}

// UTF-16 units: what the limit of a stem counts.
int utf16Units(const Zent::CUnicodeString& text) {
  int units = 0;
  for (int i = 0; i < text.GetLength(); ++i) units += static_cast<DWORD>(text[i]) > 0xFFFF ? 2 : 1;
  return units;
}

// The case the stems of a word are stored in: a type of 0-3, with the
// capitals' positions for mixed case.
void setCaseOfWord(const wchar_t* word, int caseMode, CStemAttributes& attributes) {
  CFormCase formCase;
  // With dash handling a lowercase letter follows the case asked for;
  // without it every letter would be fixed lowercase (mixed case).
  formCase.InitByWordText(word, true);
  CCaseInfo info;
  formCase.GetCaseInfo(0, info);
  int caseType = info.caseType;
  if (caseType == CaseTypeDashCapitals) {
    // Stems store 0-3: capitals after dashes are mixed case.
    for (int i = 0; i < formCase.GetLength() && i < AnalysisWordMaxLength; ++i)
      if (formCase.GetCode(i) == CaseCodeCapital) info.mask[i / 32] |= 1u << (i % 32);
    caseType = CaseTypeMixed;
  } else if (caseType < CaseTypeNative || caseType > CaseTypeMixed) {
    caseType = CaseTypeNative;  // a word without letters
  }
  for (int i = 0; i < 3; ++i) attributes.triple[i] = caseType == CaseTypeMixed ? info.mask[i] : 0;
  if (caseMode == CaseModeImport && caseType == CaseTypeNative) {
    caseType = CaseTypeMixed;
    attributes.triple[0] = attributes.triple[1] = attributes.triple[2] = 0;
  }
  attributes.recordForm = static_cast<DWORD>(caseType);
}

void addStem(CSourceBuffer& buffer, const CStem& stem, int caseMode) {
  if (caseMode == CaseModeBoth && stem.GetAttributes().recordForm == CaseTypeMixed) {
    CStem lower(stem);
    lower.SetCaseType(CaseTypeNative);
    buffer.Add(lower);
  }
  buffer.Add(stem);
}

CDictionaryLexeme& dictionaryLexeme(ILexeme* lexeme, const char* operation) {
  // Compound and template lexemes have no stems of their own to store.
  CDictionaryLexeme* dictionary = dynamic_cast<CDictionaryLexeme*>(lexeme);
  if (!dictionary)
    Zent::AssertionFailed(operation, "Morphology/Src/Engine/UserMorphoDictionary", L"Morphology/Src/Engine/UserMorphoDictionary",
                          0);
  return *dictionary;
}

void collectLexemeStems(const CLexemeArray& lexemes, CSourceBuffer& buffer, const char* operation) {
  for (int i = 0; i < lexemes.GetSize(); ++i) {
    CDictionaryLexeme& lexeme = dictionaryLexeme(lexemes[i].Get(), operation);
    // The first Stem call builds them all; the count is known after it.
    const CStem& first = lexeme.Stem(0);
    buffer.Add(first);
    for (int s = 1; s < lexeme.GetStemCount(); ++s) buffer.Add(lexeme.Stem(s));
  }
}

// None of them in the dictionary the caller sees: base.zme is left as it
// is, and the caller hears of its mistake. Stems the caller saw that another
// process took out before the rewrite are gone as asked: no error.
void removeFoundStems(CLanguageDictionaries& processor, CSortedStream& stems) {
  if (!processor.mapsAnyOfStems(stems))
    Zent::AssertionFailed("DeleteLexemes", "Morphology/Src/Engine/UserMorphoDictionary",
                          L"Morphology/Src/Engine/UserMorphoDictionary", __LINE__);
  processor.removeStemsFromExtDictionary(stems);
}

}  // namespace

DWORD GetNewWordGParadigm(const CLanguageDictionaries& processor) {
  return processor.GetModel() ? processor.GetNewWordGParadigm() : NoRecordValue;
}

bool addWordToSourceBuffer(CLanguageDictionaries& processor, const CWordFormRecord& word, CSourceBuffer& buffer,
                           DWORD gParadigm, int caseMode) {
  if (word.text.GetLength() > UserWordMaxLength) return false;
  CDictWord dictionaryWord;
  if (!ConvertToDictWord(word.text.GetText(), processor.GetLanguageId(), dictionaryWord) ||
      dictionaryWord.GetTextLength() == 0)
    return false;
  CStemAttributes attributes;
  attributes.confidenceClass = static_cast<short>(GetConfidenceClass(word.confidence, false));
  setCaseOfWord(word.text.GetText(), caseMode, attributes);
  CGString text(dictionaryWord.GetText(), dictionaryWord.GetTextLength());
  const CMorphologicalLanguageModel* model = processor.GetModel();
  if (model) {
    CGParadigm paradigm = model->GetGParadigmModel().GetGParadigm(static_cast<int>(gParadigm));
    Zent::CArray<CStem> stems;
    BuildAllForms(paradigm, text, attributes, stems, -1);
    for (int i = 0; i < stems.GetSize(); ++i) addStem(buffer, stems[i], caseMode);
    return true;
  }
  if (dictionaryWord.GetTextLength() > UserStemMaxUnits) return false;
  attributes.recordValue = gParadigm;
  addStem(buffer, CStem(text, attributes), caseMode);
  return true;
}

int CompileUserDictionary(CLanguageDictionaries& processor, int kind, int caseMode, IEnumWordForms* source,
                          const Zent::CUnicodeString& target, IRejectedWordCallback* callback) {
  ZENT_ASSERT(processor.GetModel() == 0 && source != 0);
  if (!processor.IsLoaded()) processor.load();
  const UINT codePage = processor.GetCodePage();
  CSourceBuffer buffer;
  int rejected = 0;
  CWordFormRecord word;
  // The source goes on from where its owner left it.
  while (source->GetNextWordForm(word)) {
    if (word.text.IsEmpty()) continue;
    bool keep = true;
    if (utf16Units(word.text) <= UserStemMaxUnits) {
      Zent::CString bytes;
      if (!TranslateUnicodeToChar(word.text, bytes, codePage) && callback)
        keep = callback->KeepWord(word, RejectedCodePage);
    } else if (callback) {
      keep = callback->KeepWord(word, RejectedTooLong);
    }
    // A word the collector refuses is left out as surely as one the
    // callback refused, and the result says so.
    if (!keep || !addWordToSourceBuffer(processor, word, buffer, NoRecordValue, caseMode)) ++rejected;
  }
  std::unique_ptr<CSortedStream> stems = buffer.MakeSortedStream();
  processor.rebuildDictionaryPart(*stems, kind, static_cast<DWORD>(caseMode), target);
  return rejected == 0 ? 2 : 1;
}

int CompileDictionaryFile(LANGID language, IEnumWordForms* source, DWORD flags, const Zent::CUnicodeString& target,
                          IRejectedWordCallback* callback, int caseMode) {
  const bool extension = (flags & 1) != 0;
  // A new name beside the target, created exclusively: the rename that
  // puts it in place stays within one file system, and the target stays
  // the previous file until the new one is complete. The processor gets
  // no file of its own, so it starts as empty as over a deleted target.
  Zent::CUnicodeString folder = Zent::GetFolderPart(Zent::MakeAbsolutePath(target));
  // An extension dictionary is replaced under the lock of its edits, so that
  // an edit in another process never works on a file this compilation is
  // about to put aside, nor puts its own over this one's.
  CExtensionLock lock;
  if (extension && !lock.Acquire(Zent::ReplaceExtension(target, L".zml")))
    Zent::RaiseCheckError(ERR_MX_CANT_ACCESS_EXTENSION_DICTIONARY, target);
  Zent::CUnicodeString built = Zent::CreateTempFileName(folder, L"zmc");
  try {
    return NamingUserFile(target, built, [&] {
      int result;
      {
        Zent::CPtr<CLanguageDictionaries> processor(new CLanguageDictionaries(
            Zent::CUnicodeString(), Zent::CUnicodeString(), Zent::CUnicodeString(), AutomaticDictionaryType, true,
            language));
        result = CompileUserDictionary(*processor, extension ? DT_Extension : DT_Core1, caseMode, source, built,
                                       callback);
      }
      renameOver(built, target);
      return result;
    });
  } catch (...) {
    Zent::TryRemoveFile(built);
    throw;
  }
}

// The processor's editing slots.

void CLanguageDictionaries::AddWords(IEnumWordForms* source, int mode) {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(source != 0);
  // Without an extension path the rewrite would fail later in its file
  // operations; say it here.
  ZENT_ASSERT(GetExtensionPathInUse().GetLength() > 0);
  DWORD gParadigm = Morphology::GetNewWordGParadigm(*this);
  source->Reset();
  CSourceBuffer buffer;
  bool accepted = false;
  CWordFormRecord word;
  while (source->GetNextWordForm(word))
    if (addWordToSourceBuffer(*this, word, buffer, gParadigm, mode)) accepted = true;
  if (!accepted) return;
  std::unique_ptr<CSortedStream> stems = buffer.MakeSortedStream();
  replaceExtDictionaryFromStream(*stems);
}

Zent::CPtr<IEnumWordForms> CLanguageDictionaries::PreviewWordForms(const CWordFormRecord& word, int mode) {
  Zent::CMemoryManagerSwitcher heap(0);
  CSourceBuffer buffer;
  std::unique_ptr<CSortedStream> stems;
  if (addWordToSourceBuffer(*this, word, buffer, Morphology::GetNewWordGParadigm(*this), mode)) stems = buffer.MakeSortedStream();
  return Zent::CPtr<IEnumWordForms>(new CWordStreamIterator(this, std::move(stems)));
}

void CLanguageDictionaries::AddLexemes(const CLexemeArray& lexemes) {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(lexemes.GetSize() > 0);
  ZENT_ASSERT((GetCapabilities() & CapabilityExtension) != 0);
  CSourceBuffer buffer;
  collectLexemeStems(lexemes, buffer, "AddLexemes");
  std::unique_ptr<CSortedStream> stems = buffer.MakeSortedStream();
  replaceExtDictionaryFromStream(*stems);
}

void CLanguageDictionaries::DeleteLexemes(const CLexemeArray& lexemes) {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(lexemes.GetSize() > 0);
  ZENT_ASSERT(GetPart(ExtensionPartKind) != 0);
  CSourceBuffer buffer;
  collectLexemeStems(lexemes, buffer, "DeleteLexemes");
  std::unique_ptr<CSortedStream> stems = buffer.MakeSortedStream();
  removeFoundStems(*this, *stems);
}

void CLanguageDictionaries::DeleteLexemes(IEnumWordForms* source) {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(source != 0);
  ZENT_ASSERT(GetPart(ExtensionPartKind) != 0);
  source->Reset();
  CSourceBuffer buffer;
  CWordFormRecord word;
  Zent::CArray<CStem> stems;
  while (source->GetNextWordForm(word)) {
    getStemsFromExtensionDictionary(CWideWord(word.text.GetText()), stems);
    for (int i = 0; i < stems.GetSize(); ++i) buffer.Add(stems[i]);
  }
  std::unique_ptr<CSortedStream> found = buffer.MakeSortedStream();
  removeFoundStems(*this, *found);
}

}  // namespace Morphology
