#include "LanguageData.h"

#include <cstring>

#include "EngineMessages.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "File.h"
#include "FileSystem.h"
#include "Languages.h"
#include "MemoryManager.h"
#include "MorphoLanguages.h"
#include "MorphologyMessages.h"
#include "TempFile.h"
#include "Unicode.h"

namespace Morphology {

namespace {

// Process-wide: filled by FindStandardDictionaries, emptied by
// ForgetStandardDictionaries.
Zent::CDynamicBitSet<>& standardDictionaryLanguages() {
  static Zent::CDynamicBitSet<> languages;
  return languages;
}
Zent::CMap<Zent::CUnicodeString, Zent::CUnicodeString>& standardDictionaryFolders() {
  static Zent::CMap<Zent::CUnicodeString, Zent::CUnicodeString> folders(31);
  return folders;
}
Zent::CPtr<CLanguageData>& universalData() {
  static Zent::CPtr<CLanguageData> data;
  return data;
}
Zent::CCriticalSection& loadSection() {
  static Zent::CCriticalSection section;
  return section;
}

DWORD readU32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

// The file's length, or false when it cannot be asked.
bool fileLength(const Zent::CUnicodeString& path, ULONGLONG& length) {
  if (path.GetLength() == 0 || !Zent::FileExists(path)) return false;
  return Zent::ResultOf(
      [&] {
        Zent::CFileStatus status;
        Zent::CFile::GetStatus(path, status);
        if (status.m_size < 0) return false;
        length = static_cast<ULONGLONG>(status.m_size);
        return true;
      },
      false);
}

// Reads the first size bytes; false when the file is shorter or unreadable.
bool readFileStart(const Zent::CUnicodeString& path, BYTE* buffer, int size) {
  return Zent::ResultOf(
      [&] {
        Zent::CFile file(path, Zent::CFile::OF_Read | Zent::CFile::OF_ShareDenyWrite);
        int got = 0;
        while (got < size) {
          int n = file.Read(buffer + got, size - got);
          if (n <= 0) break;
          got += n;
        }
        file.Close();
        return got == size;
      },
      false);
}

ULONGLONG lengthOf(const Zent::CUnicodeString& path) {
  Zent::CFileStatus status;
  Zent::CFile::GetStatus(path, status);
  return status.m_size < 0 ? 0 : static_cast<ULONGLONG>(status.m_size);
}

}  // namespace

CLanguageData::CLanguageData(const Zent::CUnicodeString& modelPath, const Zent::CUnicodeString& dictionaryPath,
                             const Zent::CUnicodeString& extensionPath, DWORD dictionaryType, bool noDictionary,
                             LANGID language)
    : m_dictionaryType(dictionaryType),
      m_noDictionary(noDictionary ? 1 : 0),
      m_languageFlag(0),
      m_codePage(0),
      m_dictionaryPath(dictionaryPath),
      m_extensionPath(extensionPath),
      m_extensionHeaderRead(0),
      m_languageId(0),
      m_languageSet(0),
      m_loaded(0),
      m_stemConfidences(31),
      m_gClassConfidences(31),
      m_confidenceScale(0),
      m_paradigmVariantCounts(31),
      m_paradigmTotals(31),
      m_gClassColumnCounts(31),
      m_gClassTotals(31),
      m_tablesModelId(-1) {
  std::memset(m_dictionaryHeader, 0, sizeof m_dictionaryHeader);
  std::memset(m_extensionHeader, 0, sizeof m_extensionHeader);
  std::memset(m_parts, 0, sizeof m_parts);
  loadExternalConfidence(dictionaryPath);
  loadRelativeParadigmFrequencies(dictionaryPath);
  loadRelativeGClassFrequencies(dictionaryPath);
  if (language != 0) setLanguageId(language);
  m_modelPath = modelPath;
  if (language != 0) buildLanguageLetters();
}

CLanguageData::~CLanguageData() {
  deleteParts();
  m_dictionaryMapping.Close();
  m_extensionMapping.Close();
  // A cached processor may outlive the library's shutdown, whose registry
  // has then deleted the copy and let its name go.
  // Never out of a destructor; shutdown deletes what is left.
  if (m_extensionCopyPath.GetLength() > 0 && Zent::CTempFile::IsRegistered(m_extensionCopyPath))
    Zent::CatchErrors([&] { Zent::CTempFile::Delete(m_extensionCopyPath); });
}

void CLanguageData::deleteParts() {
  for (int k = 0; k < DictionaryKindCount; ++k) {
    delete m_parts[k];
    m_parts[k] = 0;
  }
}

void CLanguageData::setLanguageId(LANGID language) {
  ZENT_ASSERT(!m_languageSet);
  m_languageSet = 1;
  m_languageId = language;
  const CMorphoLanguage* row = FindMorphoLanguage(language);
  if (row) m_languageFlag = (row->flags & MorphoLanguageProcessorOption) ? 1 : 0;
  m_codePage = LangInfo::GetCodePage(language, 0);
}

void CLanguageData::buildLanguageLetters() {
  if (!LangInfo::IsKnownLanguage(m_languageId)) return;
  m_languageLetters = LangInfo::GetAlphabet(m_languageId);
  m_languageLetters.Exclude(static_cast<wchar_t>(::GetSymbol("-")));
  m_languageLetters.Exclude(static_cast<wchar_t>(::GetSymbol("'")));
  m_languageLetters.Exclude(static_cast<wchar_t>(::GetSymbol(".")));
  m_languageLetters |= LangInfo::GetDigits(m_languageId);
}

bool CLanguageData::IsAlphabetSymbol(wchar_t symbol) const {
  if (m_languageLetters.GetPageCount() == 0) return m_dictionarySymbols.Has(symbol);
  return m_languageLetters.Has(symbol);
}

bool CLanguageData::IsValidDictionaryFile(const Zent::CUnicodeString& path) {
  ULONGLONG length = 0;
  return fileLength(path, length) && length >= MinimumDictionaryFileSize;
}

bool CLanguageData::IsExtensionDictionaryFile(const Zent::CUnicodeString& path) {
  ULONGLONG length = 0;
  if (!fileLength(path, length) || length < DictionaryHeaderSize) return false;
  BYTE header[DictionaryHeaderSize];
  if (!readFileStart(path, header, DictionaryHeaderSize)) return false;
  return readU32(header) == MorphoDictionarySignature && readU32(header + ExtensionPartSizeOffset) != 0;
}

bool CLanguageData::isMainDictionaryFile(const Zent::CUnicodeString& path) {
  ULONGLONG length = 0;
  if (!fileLength(path, length) || length < DictionaryHeaderSize) return false;
  BYTE header[DictionaryHeaderSize];
  if (!readFileStart(path, header, DictionaryHeaderSize)) return false;
  return readU32(header) == MorphoDictionarySignature && readU32(header + ExtensionPartSizeOffset) == 0;
}

void CLanguageData::pairDictionaries() {
  if (m_dictionaryPathInUse.GetLength() > 0 || m_extensionPathInUse.GetLength() > 0) return;
  bool dictionaryExists = Zent::FileExists(m_dictionaryPath);
  bool extensionExists = Zent::FileExists(m_extensionPath);
  if (dictionaryExists && !IsExtensionDictionaryFile(m_dictionaryPath)) {
    if (extensionExists && !IsExtensionDictionaryFile(m_extensionPath)) {
      // Two main dictionaries are a pair no processor can use. A damaged
      // file at the extension path of a standard processor is the user's
      // data gone wrong instead: shown and skipped when the extension
      // loads, and the language keeps its morphology.
      if (!isStandardProcessor() || isMainDictionaryFile(m_extensionPath))
        Zent::RaiseCheckError(ERR_MX_INVALID_DICTIONARIES_PAIR, m_extensionPath);
    }
    m_dictionaryPathInUse = m_dictionaryPath;
    m_extensionPathInUse = m_extensionPath;
  } else if (dictionaryExists) {
    if (extensionExists) {
      if (IsExtensionDictionaryFile(m_extensionPath))
        Zent::RaiseCheckError(ERR_MX_INVALID_DICTIONARIES_PAIR, m_dictionaryPath);
      m_dictionaryPathInUse = m_extensionPath;
    }
    m_extensionPathInUse = m_dictionaryPath;
  } else if (extensionExists) {
    if (IsExtensionDictionaryFile(m_extensionPath)) {
      m_extensionPathInUse = m_extensionPath;
    } else {
      m_dictionaryPathInUse = m_extensionPath;
      m_extensionPathInUse = m_dictionaryPath;
    }
  }
}

Zent::CUnicodeString CLanguageData::GetDictionaryPathInUse() {
  pairDictionaries();
  return m_dictionaryPathInUse.GetLength() > 0 ? m_dictionaryPathInUse : m_extensionPathInUse;
}

const CGrammarCategoriesMasksTable& CLanguageData::masksTable() const {
  // A processor over a dictionary alone has no grammar to ask.
  ZENT_ASSERT(m_modelFile.HasModel());
  return m_modelFile.GetModel().GetMasksTable();
}

DWORD CLanguageData::GetCapabilities() const {
  Zent::CMemoryManagerSwitcher heap(0);
  DWORD capabilities = m_extensionPathInUse.GetLength() > 0 ? CapabilityExtension : 0;
  if (m_noDictionary) {
    capabilities |= CapabilityNoDictionary;
  } else if (m_modelFile.HasModel() && m_modelFile.GetModel().Storage(SectionVParadigms).GetCount() > 0) {
    capabilities |= CapabilityParadigms;
  }
  return capabilities;
}

bool CLanguageData::FindGrammemeByName(const Zent::CUnicodeString& name, int& category, int& value) const {
  const CGrammarCategoriesMasksTable& table = masksTable();
  bool found = false;
  category = table.FindGrammemeCategory(name, found);
  if (!found) return false;
  value = table.GetGrammemeIndex(name);
  return true;
}

void CLanguageData::load() {
  Zent::CCriticalSectionLock lock(loadSection());
  if (m_loaded) return;
  Zent::CMemoryManagerSwitcher heap(0);
  deleteParts();
  // A retry after a failed load finds the model it already holds.
  ZENT_ASSERT(!m_modelFile.HasModel());
  if (m_modelPath.GetLength() > 0) loadModel();
  loadDictionaries();
  if (m_modelPath.GetLength() == 0) {
    Zent::CMap<DWORD, int> symbols(31);
    CollectLanguageSymbols(symbols, m_languageId, FindMorphoLanguage(m_languageId));
    for (int p = symbols.GetFirst(); p >= 0; p = symbols.GetNext(p))
      m_modelSymbols.Include(static_cast<wchar_t>(symbols.GetKeyAt(p)));
    m_modelSymbols.Include(L'\0');
  }
  m_loaded = 1;
}

void CLanguageData::loadModel() {
  // The model loader checks the head, the base and the sections; it names
  // the model file when the tables' model identifier disagrees.
  m_modelFile.Load(m_modelPath, m_languageId, m_tablesModelId);
  const CSymbolConversionTable& symbols = m_modelFile.GetSymbols();
  for (int page = 0; page < CSymbolConversionTable::PageCount; ++page) {
    for (int s = symbols.FirstFromPage(page); s >= 0 && s < (page + 1) * CSymbolConversionTable::PageBits;
         s = symbols.NextInPage(s)) {
      m_modelSymbols.Include(static_cast<wchar_t>(s));
    }
  }
}

bool CLanguageData::readDictionaryHeader(Zent::CFileMapping& mapping, const Zent::CUnicodeString& path, BYTE* header,
                                         bool raise) {
  LANGID language = m_languageId;
  auto read = [&] {
    // An empty file cannot be mapped; it is as short as any other.
    ULONGLONG length = 0;
    if (!fileLength(path, length) || length < DictionaryHeaderSize)
      Zent::RaiseCheckError(ERR_MX_INVALID_DICTIONARY_FILE, path);
    if (!mapping.IsMapped()) mapping.Open(path, Zent::CFileMapping::ReadOnly);
    CheckDictionaryHeader(mapping, language, m_modelFile.HasModel() ? m_modelFile.GetModel().GetModelId() : -1);
    const BYTE* view = mapping.OpenView(0, DictionaryHeaderSize);
    std::memcpy(header, view, DictionaryHeaderSize);
    mapping.CloseView(view);
  };
  if (raise) {
    read();
  } else if (!Zent::CatchErrors<Zent::CCheckException>(read, Zent::ER_Report)) {
    return false;
  }
  if (!m_languageSet) {
    setLanguageId(language);
    buildLanguageLetters();
  }
  addHeaderSymbols(header);
  return true;
}

void CLanguageData::addHeaderSymbols(const BYTE* header) {
  const BYTE* bits = header + MorphoDictionarySymbolSet;
  for (int i = 0; i < DictionarySymbolsSize; ++i) {
    if (bits[i] == 0) continue;
    for (int b = 0; b < 8; ++b)
      if (bits[i] & (1 << b)) m_dictionarySymbols.Include(static_cast<wchar_t>(i * 8 + b));
  }
  m_dictionarySymbols.Exclude(L'\0');
}

void CLanguageData::loadDictionaries() {
  pairDictionaries();
  if (m_dictionaryPathInUse.GetLength() > 0) {
    readDictionaryHeader(m_dictionaryMapping, m_dictionaryPathInUse, m_dictionaryHeader, true);
    for (int k = 0; k < DictionaryKindCount; ++k) {
      DWORD size = readU32(m_dictionaryHeader + MorphoDictionaryDirectory + 8 * k + 4);
      if (size == 0) continue;
      delete m_parts[k];
      m_parts[k] = 0;
      m_parts[k] = new CDictionaryPart(GetModel(), &m_dictionaryMapping,
                                       readU32(m_dictionaryHeader + MorphoDictionaryDirectory + 8 * k), size, k);
    }
  }
  if (m_extensionPathInUse.GetLength() > 0 && Zent::FileExists(m_extensionPathInUse)) loadExtensionDictionary();
}

void CLanguageData::loadExtensionDictionary() {
  // A standard processor shows a file at the extension path that is not an
  // extension dictionary and goes on without it.
  if (!IsExtensionDictionaryFile(m_extensionPathInUse)) {
    if (m_noDictionary) Zent::RaiseCheckError(ERR_MX_INVALID_DICTIONARY_FILE, m_extensionPathInUse);
    Zent::CCheckException error(ERR_MX_INVALID_DICTIONARY_FILE, m_extensionPathInUse);
    Zent::ReportException(&error);
    return;
  }
  reloadExtDictionary(m_noDictionary != 0);
}

void CLanguageData::reloadExtDictionary(bool raise) {
  ZENT_ASSERT(m_extensionPathInUse.GetLength() > 0);
  delete m_parts[ExtensionPartKind];
  m_parts[ExtensionPartKind] = 0;
  m_extensionMapping.Close();
  m_extensionHeaderRead = 0;
  // The copy's name is ours only while it is registered: the library's
  // shutdown deletes the copy and its folder.
  if (m_extensionCopyPath.GetLength() > 0 && Zent::CTempFile::IsRegistered(m_extensionCopyPath)) {
    Zent::TryRemoveFile(m_extensionCopyPath);
  } else {
    m_extensionCopyPath = Zent::CTempFile::CreateTempName(Zent::CUnicodeString());
  }
  // The processor maps its own copy: base.zme may be replaced or removed
  // while the processor is in use.
  Zent::CopyFileTo(m_extensionCopyPath, m_extensionPathInUse);
  DWORD offset = 0, size = 0;
  auto read = [&] {
    // An empty file cannot be mapped; it is as short as any other.
    if (lengthOf(m_extensionCopyPath) < DictionaryHeaderSize)
      Zent::RaiseCheckError(ERR_MX_INVALID_DICTIONARY_FILE, m_extensionPathInUse);
    m_extensionMapping.Open(m_extensionCopyPath, Zent::CFileMapping::ReadOnly);
    LANGID language = m_languageId;
    // Named again: the header check names the file it read, the working
    // copy, and the user knows base.zme.
    Zent::CatchErrorsWith<Zent::CCheckException>(
        [&] {
          CheckDictionaryHeader(m_extensionMapping, language, m_modelFile.HasModel() ? GetModel()->GetModelId() : -1);
        },
        [&](Zent::CCheckException& error) { Zent::RaiseCheckError(error.GetMessage(), m_extensionPathInUse); });
    const BYTE* view = m_extensionMapping.OpenView(0, DictionaryHeaderSize);
    std::memcpy(m_extensionHeader, view, DictionaryHeaderSize);
    m_extensionMapping.CloseView(view);
    if (!m_languageSet) {
      setLanguageId(language);
      buildLanguageLetters();
    }
    addHeaderSymbols(m_extensionHeader);
    offset = readU32(m_extensionHeader + MorphoDictionaryDirectory + 8 * ExtensionPartKind);
    size = readU32(m_extensionHeader + ExtensionPartSizeOffset);
    if (size == 0) Zent::RaiseCheckError(ERR_MX_INVALID_EXT_DICTIONARY_FILE, m_extensionPathInUse);
  };
  // Unmapped either way; with raise clear the user's file gone wrong costs
  // the words in it, not the language.
  const bool mapped = Zent::CatchErrorsIf<Zent::CCheckException>(
      read,
      [&](Zent::CCheckException&) {
        m_extensionMapping.Close();
        return !raise;
      },
      [](Zent::CCheckException& error) { Zent::ReportException(&error); });
  if (!mapped) return;
  m_parts[ExtensionPartKind] = new CDictionaryPart(GetModel(), &m_extensionMapping, offset, size, ExtensionPartKind);
  // Damage found in the copy is the user's file's.
  m_parts[ExtensionPartKind]->SetFileName(m_extensionPathInUse);
  m_extensionHeaderRead = 1;
}

// The static part: which languages have a standard dictionary, and where.

void CLanguageData::ForgetStandardDictionaries() {
  universalData().Release();
  standardDictionaryLanguages() = Zent::CDynamicBitSet<>();
  standardDictionaryFolders().DeleteAll();
}

void CLanguageData::FindStandardDictionaries(const Zent::CArray<Zent::CUnicodeString>& folders) {
  ForgetStandardDictionaries();
  for (const CMorphoLanguage* row = MorphoLanguageTable; row->languageName; ++row) {
    Zent::CUnicodeString name = GetDictionaryFileName(row);
    for (int f = 0; f < folders.GetSize(); ++f) {
      if (standardDictionaryFolders().Has(name)) break;
      const Zent::CUnicodeString path = GetDictionaryFilePath(row, folders[f]);
      if (!IsValidDictionaryFile(path)) {
        // Too short to be a dictionary: not counted, but a file of the
        // language's name that is cut short is shown by name, not taken
        // for a language without morphology.
        if (path.GetLength() > 0 && Zent::FileExists(path)) {
          Zent::CCheckException error(ERR_MX_INVALID_DICTIONARY_FILE, path);
          Zent::ReportException(&error);
        }
        continue;
      }
      standardDictionaryFolders().Set(name, folders[f]);
      standardDictionaryLanguages().Include(GetMorphoLanguageId(row));
    }
  }
}

CLanguageData* CLanguageData::GetUniversalData() { return universalData().Get(); }

void CLanguageData::SetUniversalData(CLanguageData* data) { universalData() = data; }

bool CLanguageData::IsStandardDictionaryFound(LANGID language) { return standardDictionaryLanguages().Has(language); }

Zent::CUnicodeString CLanguageData::GetStandardDictionaryFolder(const Zent::CUnicodeString& fileName) {
  Zent::CUnicodeString folder;
  standardDictionaryFolders().Lookup(fileName, folder);
  return folder;
}

Zent::CUnicodeString CLanguageData::GetStandardDictionaryPath(const CMorphoLanguage* row) {
  Zent::CUnicodeString name = GetDictionaryFileName(row);
  Zent::CUnicodeString folder;
  if (!standardDictionaryFolders().Lookup(name, folder)) return Zent::CUnicodeString();
  return GetDictionaryFilePath(row, folder);
}

Zent::CUnicodeString CLanguageData::GetStandardModelPath(const CMorphoLanguage* row) {
  Zent::CUnicodeString folder;
  if (!standardDictionaryFolders().Lookup(GetDictionaryFileName(row), folder)) return Zent::CUnicodeString();
  return GetModelFilePath(row, folder);
}

}  // namespace Morphology
