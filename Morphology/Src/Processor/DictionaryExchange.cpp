// The processor's import, export and enumeration slots, and the walks of
// the portable dictionary and source text over the extension dictionary.
#include "DictionaryExchange.h"

#include <errno.h>
#include <stdio.h>

#include <memory>

#include "AllFormsFilter.h"
#include "DictionaryIterator.h"
#include "DictionaryLexeme.h"
#include "DictionaryWalk.h"
#include "EngineMessages.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "ExtensionDictionary.h"
#include "FileException.h"
#include "FileSystem.h"
#include "GrammarValue.h"
#include "MemoryManager.h"
#include "ModelClasses.h"
#include "PseudoLemmatization.h"
#include "TempFile.h"
#include "UserMorphoDictionary.h"
#include "WordBuffers.h"
#include "ZentString.h"

namespace Morphology {

namespace {

// The flags the portable import guesses a lexeme with: the written case
// must fit, and short stems count.
const DWORD PortableImportGuessFlags = LF_CheckCase | LF_ShortStems;
// The case mode of the words of lines that no lexeme was found for.
const int KeptWordsCaseMode = CaseModeKeep;

// A file written under a fresh name beside its path and put in place in
// one rename once complete: a failed export leaves no half-written file
// and whatever was at the path before.
class CReplacedFile {
 public:
  explicit CReplacedFile(const Zent::CUnicodeString& path)
      : m_path(Zent::MakeAbsolutePath(path)),
        m_written(Zent::CreateTempFileName(Zent::GetFolderPart(m_path), L"zmx")),
        m_done(false) {}
  ~CReplacedFile() {
    if (!m_done) Zent::TryRemoveFile(m_written);
  }
  const Zent::CUnicodeString& Name() const { return m_written; }
  void Commit() {
    if (rename(Zent::UnicodeToUtf8(m_written).GetText(), Zent::UnicodeToUtf8(m_path).GetText()) != 0)
      Zent::ThrowFileExceptionFromErrno(errno, m_path);
    m_done = true;
  }

 private:
  CReplacedFile(const CReplacedFile&);
  CReplacedFile& operator=(const CReplacedFile&);
  Zent::CUnicodeString m_path;
  Zent::CUnicodeString m_written;
  bool m_done;
};

// Calls f with every stem of a part in the part's own order: root entries,
// children as stored, homonyms in list order.
template <class F>
class CStemVisitor : public CUnfilteredAction {
 public:
  explicit CStemVisitor(F& f) : m_f(f) {}
  void operator()(const CDictionaryLeaf& leaf) {
    CPrefixSearchResult result(&leaf.part, leaf.position, leaf.word, leaf.data, leaf.block);
    for (int i = 0; i < result.GetStemCount(); ++i) m_f(result.GetStem(i));
  }

 private:
  F& m_f;
};

template <class F>
void visitStems(const CLanguageDictionaries& processor, int kind, F f) {
  const CDictionaryPart* part = processor.GetPart(kind);
  if (!part) return;
  CStemVisitor<F> visitor(f);
  CRecursiveDictionaryIterator<CStemVisitor<F> >::Process(*part, processor.GetModel(), visitor);
}

// Whether a stem of a processor with a model names a lexeme of its own:
// it has a G-paradigm and carries the primary form.
bool hasPrimaryForm(const CLanguageDictionaries& processor, const CStem& stem) {
  const CStemAttributes& a = stem.GetAttributes();
  if (a.recordValue == NoRecordValue || !IsValidGClassId(a.gClass)) return false;
  CStemGClassesList list(*processor.GetModel(), stem.GetGClass());
  if (!list.GetPrimaryFormGClass()) return false;
  return (list.GetPrimaryFormInflexion().id & 0x7FFFFFFF) != InvalidInflexionId;
}

Zent::CUnicodeString grammarValueText(IForm& form) {
  Zent::CPtr<IGrammarValue> value = form.GrammarValue();
  CGrammarValueImpl* impl = dynamic_cast<CGrammarValueImpl*>(value.Get());
  ZENT_ASSERT(impl != 0);
  return GetGrammarValueText(impl->GetValue());
}

// The all-forms filter at every leaf of the walked parts.
class CAllFormsAction : public CUnfilteredAction {
 public:
  explicit CAllFormsAction(CAllFormsFilter& filter) : m_filter(filter) {}
  void operator()(const CDictionaryLeaf& leaf) {
    m_filter.NestFound(CPrefixSearchResult(&leaf.part, leaf.position, leaf.word, leaf.data, leaf.block));
  }

 private:
  CAllFormsFilter& m_filter;
};

}  // namespace

void ExportPortableDictionary(CLanguageDictionaries& processor, CPortableMorphologicalDictionary& file) {
  file.OpenForWriting();
  if (!processor.GetModel()) {
    auto word = [&](const CStem& stem) {
      CWideWord text;
      stem.BuildFormText(processor, InvalidInflexionId, text);
      file.WriteWord(Zent::CUnicodeString(text.GetText()));
    };
    visitStems(processor, DT_Extension, word);
    visitStems(processor, DT_Core1, word);
    return;
  }
  auto lexeme = [&](const CStem& stem) {
    ZENT_ASSERT(stem.GetPart() && stem.GetPart()->GetKind() == DT_Extension);
    // The other stems of a lexeme are written with its primary stem.
    if (!hasPrimaryForm(processor, stem)) return;
    Zent::CPtr<CDictionaryLexeme> lexeme(new CDictionaryLexeme(&processor, stem, DT_Extension));
    ZENT_ASSERT(lexeme->GetStemCount() >= 1);
    CPortableForm primary;
    Zent::CPtr<IForm> primaryForm = lexeme->GetPrimaryForm();
    primary.text = primaryForm->GetText(CaseTypeAsStored);
    primary.grammarValue = grammarValueText(*primaryForm);
    Zent::CArray<CPortableForm> forms;
    CInternalFormArray all;
    lexeme->GetForms(all);
    for (int i = 0; i < all.GetSize(); ++i) {
      CDictionaryForm* form = dynamic_cast<CDictionaryForm*>(all[i].Get());
      if (!form || !form->GetAClassFlag()) continue;
      CPortableForm listed;
      listed.text = form->GetText(CaseTypeAsStored);
      listed.grammarValue = grammarValueText(*form);
      forms.Add(listed);
    }
    file.WriteLexeme(primary, forms);
  };
  visitStems(processor, DT_Extension, lexeme);
}

bool ImportPortableDictionary(CLanguageDictionaries& processor, CPortableMorphologicalDictionary& file) {
  file.Reset();
  if (!processor.GetModel()) {
    // A word per line: the line's first string.
    processor.AddWords(&file, KeptWordsCaseMode);
    return true;
  }
  bool clean = true;
  CSourceBuffer buffer;
  bool collected = false;
  Zent::CPtr<CSimpleEnumWordForms> kept(new CSimpleEnumWordForms);
  bool anyKept = false;
  Zent::CUnicodeString line;
  // Errors of reading the file end the import; those of a line only mark it.
  while (file.ReadLexemeLine(line)) {
    const bool read = Zent::CatchErrors([&] {
      CPortableLexemeLine lexeme = ParsePortableLexemeLine(line, &processor.GetModel()->GetMasksTable());
      const Zent::CUnicodeString& word = lexeme.strings[0];
      bool found = false;
      CDictWord dictionaryWord;
      if (word.GetLength() <= UserWordMaxLength &&
          ConvertToDictWord(word.GetText(), processor.GetLanguageId(), dictionaryWord)) {
        CPseudoLemmatization guessing(&processor, PortableImportGuessFlags);
        guessing.SetStemIsWord(true);
        CLexemeArray candidates;
        guessing.GetLexemes(CWideWord(word.GetText()), candidates, DT_Extension);
        // The first guess that has every listed form; of those, the first
        // whose primary form has the line's grammar value, so that a word of
        // two parts of speech comes back as the one exported.
        CDictionaryLexeme* chosen = 0;
        for (int c = 0; c < candidates.GetSize(); ++c) {
          CDictionaryLexeme* candidate = dynamic_cast<CDictionaryLexeme*>(candidates[c].Get());
          if (!candidate) continue;
          bool all = true;
          for (int s = 1; s < lexeme.strings.GetSize() && all; ++s) all = candidate->hasFormText(lexeme.strings[s], false);
          if (!all) continue;
          if (!chosen) chosen = candidate;
          if (!lexeme.hasGrammarValue) break;
          Zent::CPtr<IForm> primary = candidate->GetPrimaryForm();
          if (grammarValueText(*primary) == TrimLine(lexeme.grammarValue)) {
            chosen = candidate;
            break;
          }
        }
        if (chosen) {
          found = true;
          const CStem& first = chosen->Stem(0);
          buffer.Add(first);
          for (int s = 1; s < chosen->GetStemCount(); ++s) buffer.Add(chosen->Stem(s));
          collected = true;
        }
      }
      if (!found) {
        for (int s = 0; s < lexeme.strings.GetSize(); ++s) kept->Add(lexeme.strings[s]);
        anyKept = true;
      }
    });
    if (!read) clean = false;
  }
  if (collected) {
    std::unique_ptr<CSortedStream> stems = buffer.MakeSortedStream();
    processor.replaceExtDictionaryFromStream(*stems);
  }
  if (anyKept) {
    // A model inflects new words only by a paradigm chosen for them; without
    // one the words are not added, and the import says it was not clean.
    if (processor.GetModel() && GetNewWordGParadigm(processor) == NoRecordValue) clean = false;
    else processor.AddWords(kept.Get(), KeptWordsCaseMode);
  }
  return clean;
}


void ExportDictionarySource(CLanguageDictionaries& processor, CDictionarySourceFile& file) {
  file.OpenForWriting();
  auto line = [&](const CStem& stem) {
    if (!hasPrimaryForm(processor, stem)) return;
    Zent::CPtr<CDictionaryLexeme> lexeme(new CDictionaryLexeme(&processor, stem, DT_Extension));
    file.WriteSourceLine(lexeme->GetPrimaryFormText(CaseTypeAsStored), lexeme->GetParadigmId(),
                         stem.GetAttributes().confidenceClass);
  };
  visitStems(processor, DT_Extension, line);
}

void writeWordList(CLanguageDictionaries& processor, CReplacedFile& output, int mode) {
  Zent::CPtr<CUserDictionaryTextFile> file(
      new CUserDictionaryTextFile(output.Name(), mode | TFM_Write, processor.GetCodePage()));
  Zent::CPtr<IEnumWordForms> words = processor.EnumExtensionWordForms();
  ZENT_ASSERT(words.Get() != 0);
  words->Reset();
  CWordFormRecord previous(Zent::CUnicodeString(), -1), record;
  bool written = false;
  while (words->GetNextWordForm(record)) {
    // Repeats follow each other in stem order; a word that a reader would
    // cut in two is left out.
    if (!HasWordSeparator(record.text) &&
        (record.text != previous.text || record.confidence != previous.confidence)) {
      file->Write(record);
      written = true;
    }
    previous = record;
  }
  file->Close();
  // Nothing to write leaves no file, and what was at the path stays.
  if (written) output.Commit();
}

void exportDictionaryToTextFile(CLanguageDictionaries& processor, const Zent::CUnicodeString& path, int mode) {
  CReplacedFile output(path);
  NamingUserFile(path, output.Name(), [&] { writeWordList(processor, output, mode); });
}

// The slots.

void CLanguageDictionaries::ImportDictionary(const Zent::CUnicodeString& path, int format) {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(format == 0 || format == 1);
  if (format == 0) {
    Zent::CPtr<CUserDictionaryTextFile> file(new CUserDictionaryTextFile(path, TFM_ByContent, GetCodePage()));
    AddWords(file.Get(), CaseModeImport);
    file->Close();
    // The good lines are in; the user hears that some were not.
    if (file->GetRejectedLines().GetSize() > 0) Zent::RaiseCheckError(ERR_MX_ERRORS_DURING_IMPORT);
    return;
  }
  Zent::CPtr<CPortableMorphologicalDictionary> file(new CPortableMorphologicalDictionary(path, TFM_ByContent, *this));
  bool clean = ImportPortableDictionary(*this, *file);
  file->Close();
  if (!clean) Zent::RaiseCheckError(ERR_MX_ERRORS_DURING_IMPORT);
}

void CLanguageDictionaries::ExportDictionary(const Zent::CUnicodeString& path, int format) {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(format >= 0 && format <= 3);
  if (format == 0 || format == 1) {
    exportDictionaryToTextFile(*this, path, format == 0 ? TFM_CodePage : TFM_Unicode);
    return;
  }
  CReplacedFile output(path);
  NamingUserFile(path, output.Name(), [&] {
    if (format == 2) {
      Zent::CPtr<CPortableMorphologicalDictionary> file(
          new CPortableMorphologicalDictionary(output.Name(), TFM_Write | TFM_Unicode, *this));
      ExportPortableDictionary(*this, *file);
      file->Close();
    } else {
      Zent::CPtr<CDictionarySourceFile> file(
          new CDictionarySourceFile(output.Name(), TFM_Write | TFM_Unicode, *this));
      ExportDictionarySource(*this, *file);
      file->Close();
    }
  });
  output.Commit();
}

Zent::CPtr<IEnumWordForms> CLanguageDictionaries::EnumWordForms() {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(HasNoDictionary());
  DWORD mask = 0;
  const int kinds[] = {DT_Core1, DT_Core2, DT_Mixed, DT_Extension};
  for (int kind : kinds)
    if (GetPart(kind)) mask |= 1u << kind;
  return Zent::CPtr<IEnumWordForms>(new CDictionaryIterator(this, mask));
}

void CLanguageDictionaries::SaveAllDictionaryForms(const Zent::CUnicodeString& path, int mode,
                                                   const Zent::CArray<int>& categories) {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(GetModel() != 0);
  CReplacedFile output(path);
  NamingUserFile(path, output.Name(), [&] {
    CUnicodeTextFile file(output.Name(), CUnicodeTextFile::WriteMode, 4096);
    file.Open();
    if (mode == AllFormsParadigmsWithGrammemes) {
      Zent::CUnicodeString header = L"Lexeme\t";
      for (int i = 0; i < categories.GetSize(); ++i) {
        if (i > 0) header += L";";
        header += GetGrammarCategoryName(categories[i]);
      }
      file.WriteLine(header);
      file.WriteLine(Zent::CUnicodeString());
    }
    CAllFormsFilter filter(&file, this, mode, &categories);
    CAllFormsAction action(filter);
    // The periphery is written too, though enumerations leave it out.
    const int kinds[] = {DT_Core1, DT_Core2, DT_Periphery};
    for (int kind : kinds)
      if (GetPart(kind)) CRecursiveDictionaryIterator<CAllFormsAction>::Process(*GetPart(kind), GetModel(), action);
    file.Close();
  });
  output.Commit();
}

}  // namespace Morphology
