/*
 * Loads a morphological model by laying views over the mapped file and checking the records that
 * later readers use without checks. CModelFile::Load maps the file, decodes its head, loads the
 * symbols and then has a new CMorphologicalLanguageModel load itself. The model attaches its
 * in-place sections first, then checks records across them, attaches the template rules and lastly
 * reads the few archive sections. The views point into the mapping, so it has to outlive the
 * model. Damage ends the load with a check error.
 */
#include "LanguageModel.h"

#include "Archive.h"
#include "Exception.h"
#include "FileException.h"
#include "GParadigmModel.h"
#include "MemoryManager.h"
#include "ModelClasses.h"
#include "MorphologyMessages.h"
#include "PhraseGrammar.h"

namespace Morphology {

namespace {

// Chooses the member array that holds a section's view: both storage forms use m_storages, the
// text form with an added text check, while blocks go to m_blocks and arrays to m_arrays.
enum SectionForm { FormStorage, FormTextStorage, FormBlock, FormArray };

struct CSectionLayout {
  ModelSection section;
  SectionForm form;
  int itemSize;
};

// The in-place sections of the model itself, in the order they are attached.
const CSectionLayout kAttachedFirst[] = {
    {SectionInflexions, FormTextStorage, 0},
    {SectionComplexInflexions, FormStorage, 0},
    {SectionAClasses, FormStorage, 0},
    {SectionGClasses, FormStorage, 0},
    {SectionGrammarValues, FormBlock, 0},
    {SectionGTemplates, FormArray, GTemplateSize},
    {SectionTemplateStrings, FormTextStorage, 0},
    {SectionTemplateStringLists, FormBlock, 0},
    {SectionTemplateLists, FormBlock, 0},
    {SectionStemLists, FormStorage, 0},
    {SectionInflexionLists, FormStorage, 0},
    {SectionComplexLists, FormBlock, 0},
    {SectionCompositeRules, FormArray, CompositeRuleSize},
    {SectionCompoundSeparators, FormArray, 2},
    {SectionContextPatterns, FormBlock, 0},
    // Read by no operation; its items are taken as words.
    {SectionUnread60, FormArray, 4},
    {SectionPrefixSymbols, FormArray, 2},
    {SectionVParadigms, FormStorage, 0},
    {SectionVParadigmTexts, FormTextStorage, 0},
    {SectionAClassLists, FormBlock, 0},
};

// Attached after the G-paradigm model, which takes its turn between the two tables.
const CSectionLayout kAttachedLast[] = {
    {SectionNewWordQuestions, FormTextStorage, 0},
    {SectionGrammemeQuestions, FormStorage, 0},
    {SectionGParadigmLists, FormBlock, 0},
    {SectionGClassParadigms, FormArray, 4},
    {SectionGClassListParadigms, FormArray, 4},
};

// Gives the item sizes with which the constructor creates the arrays. A section attached as
// FormArray needs an entry here, or its m_arrays slot stays null and attaching it fails. The
// G-rules, G-paradigms and number operands stand in neither attach table above.
const int kArrayItemSizes[][2] = {
    {SectionCompositeRules, CompositeRuleSize}, {SectionCompoundSeparators, 2}, {SectionUnread60, 4},
    {SectionPrefixSymbols, 2},                  {SectionGTemplates, GTemplateSize}, {SectionGRules, GRuleSize},
    {SectionGParadigms, GParadigmSize},         {SectionNumberGOperands, 1},        {SectionGClassParadigms, 4},
    {SectionGClassListParadigms, 4},
};

void readNameMap(Zent::CArchive& archive, const CModelImage& image, Zent::CMap<int, Zent::CUnicodeString>& names) {
  // An entry takes at least its key and the one-byte count of its name.
  int count = ReadArchiveCount(archive, image, 5);
  names.DeleteAll();
  for (int i = 0; i < count; ++i) {
    int key;
    Zent::CUnicodeString name;
    archive >> key >> name;
    names.Set(key, name);
  }
}

}  // namespace

CMorphologicalLanguageModel::CMorphologicalLanguageModel(LANGID language)
    : m_modelId(0), m_language(language), m_masksTable(0), m_phraseGrammar(0), m_gParadigmModel(0) {
  Zent::CMemoryManagerSwitcher heap(0);
  // The highest header entry is at offset 164, slot 164 / 4 = 41, hence 42 slots. Slots that get
  // no array stay null, which Array() asserts on and the destructor can delete harmlessly.
  for (int i = 0; i < 42; ++i) m_arrays[i] = 0;
  for (const auto& size : kArrayItemSizes) m_arrays[size[0] / 4] = new CMappedArray(size[1]);
  m_masksTable = new CGrammarCategoriesMasksTable(this);
  m_phraseGrammar = new CPhraseGrammar;
  m_gParadigmModel = new CGParadigmModel(this);
}

CMorphologicalLanguageModel::~CMorphologicalLanguageModel() {
  delete m_masksTable;
  delete m_phraseGrammar;
  delete m_gParadigmModel;
  for (int i = 0; i < 42; ++i) delete m_arrays[i];
}

// Storage and Block do not test a section's form: asking with the wrong one yields a view that
// attachSections never filled for that section.
const CDataStorage& CMorphologicalLanguageModel::Storage(ModelSection section) const {
  return m_storages[slot(section)];
}

const CDataBlock& CMorphologicalLanguageModel::Block(ModelSection section) const { return m_blocks[slot(section)]; }

const CMappedArray& CMorphologicalLanguageModel::Array(ModelSection section) const {
  ZENT_ASSERT(m_arrays[slot(section)] != 0);
  return *m_arrays[slot(section)];
}

void CMorphologicalLanguageModel::Load(Zent::CFileMapping& mapping, const CModelFileHead& head) {
  Zent::CMemoryManagerSwitcher heap(0);
  m_modelId = head.modelId;
  Zent::CUnicodeString name = mapping.GetFileName();
  // Stored before any check, because Refuse names this file in its error, also long after the
  // load.
  m_fileName = name;
  ULONGLONG length = static_cast<ULONGLONG>(mapping.GetLength());
  ULONGLONG base = head.modelBase;
  // Must come before the version and language are read, since both lie in the header that starts
  // at base.
  if (length < base + ModelHeaderSize) RefuseFile(ERR_MX_INVALID_MODEL_FILE, name);
  // This view is not closed here: the attached sections go on reading through it.
  const BYTE* file = mapping.OpenFullView();
  CModelImage image(file, length, base, name);
  if (ReadU32(file + base + SectionVersion) != ModelVersion) RefuseFile(ERR_MX_INVALID_MODEL_FILE, name);
  // A wrong language has an error of its own, so a sound file for another language is not reported
  // as an invalid one.
  if (ReadU16(file + base + SectionLanguage) != m_language) {
    Zent::RaiseCheckError(ERR_MX_INVALID_MODEL_LANGUAGE, name);
  }
  attachSections(image);
  checkRecords(image);
  m_templateRules.Attach(image, *this);
  readArchiveSections(image);
}

// The default arguments in the declaration are evaluated at the call, so the error carries the
// caller's file and line.
void CMorphologicalLanguageModel::Refuse(const char* check, int line) const {
  RefuseFile(ERR_MX_INVALID_MODEL_FILE, m_fileName, check, line);
}

// Runs after attachSections because it reads through the views. The counted records are checked
// first, as the later loops trust their counts; after that, ids that cross from one section to
// another are compared with the sizes of the sections they name.
void CMorphologicalLanguageModel::checkRecords(const CModelImage& image) const {
  // Counted records end inside their storage's data.
  struct CCounted {
    ModelSection section;
    int countWord;   // -1: the i16 at the start
    DWORD head;      // bytes before the counted words
    DWORD itemSize;
  };
  // A complex inflexion with 3 members needs 4 + 3 * 4 = 16 bytes, a G-class with 2 forms 24 + 2 *
  // 4 = 32.
  const CCounted counted[] = {
      {SectionComplexInflexions, -1, 4, 4}, {SectionInflexionLists, -1, 4, 4}, {SectionGClasses, 0, 24, 4},
      {SectionStemLists, 0, 16, 4},
  };
  for (const CCounted& c : counted) {
    const CDataStorage& storage = Storage(c.section);
    for (int i = 0; i < storage.GetCount(); ++i) {
      const BYTE* element = storage.GetElement(i);
      // The head has to fit before the count inside it can be read.
      if (storage.GetElementSpace(i) < c.head) image.Refuse();
      // A negative 16-bit count is widened with its sign, so -1 becomes a huge unsigned number and
      // fails the next test. Capping the count at 32 bits also keeps the multiplication there from
      // wrapping.
      ULONGLONG count = c.countWord < 0 ? static_cast<ULONGLONG>(static_cast<long long>(ReadI16(element)))
                                         : ReadU32(element + c.countWord * 4);
      if (count > 0xFFFFFFFFull || c.head + count * c.itemSize > storage.GetElementSpace(i)) image.Refuse();
    }
  }
  // The 16 bytes cover the A-class word at offset 12, read below as the primary form.
  Storage(SectionAClasses).CheckElements(image, 16);
  Storage(SectionVParadigms).CheckElements(image, 28);
  // Outside the simple format the analysis finds a stem's inflexions
  // through the G-class list of every inflexion: a model without them
  // could load and then fail at its first lookup.
  if (Storage(SectionAClasses).GetCount() > 0 && !IsSimpleFormat() &&
      Storage(SectionInflexionLists).GetCount() < Storage(SectionInflexions).GetCount()) {
    image.Refuse();
  }
  // Inflexion ids name the model's inflexions (or none); a complex
  // inflexion's members are simple ones.
  const DWORD inflexions = static_cast<DWORD>(Storage(SectionInflexions).GetCount());
  const CDataStorage& complexInflexions = Storage(SectionComplexInflexions);
  const DWORD complexCount = static_cast<DWORD>(complexInflexions.GetCount());
  for (DWORD i = 0; i < complexCount; ++i) {
    const BYTE* members = complexInflexions.GetElement(static_cast<int>(i));
    for (int k = 0, count = ReadI16(members); k < count; ++k) {
      // The top bit is masked off before the comparison, so 0x80000005 is checked as id 5.
      DWORD id = ReadU32(members + 4 + 4 * k) & 0x7FFFFFFF;
      if (id >= inflexions && id != InvalidInflexionId) image.Refuse();
    }
  }
  // A G-class's forms index its A-class's entries, the primary form among
  // them, and its value list when it has one; its inflexions are the model's.
  const CDataStorage& gClasses = Storage(SectionGClasses);
  const CDataStorage& aClasses = Storage(SectionAClasses);
  const CDataBlock& values = Block(SectionGrammarValues);
  for (int i = 0; i < gClasses.GetCount(); ++i) {
    const BYTE* gClass = gClasses.GetElement(i);
    DWORD forms = ReadU32(gClass);
    DWORD aClass = ReadU32(gClass + 16);
    if (aClass >= static_cast<DWORD>(aClasses.GetCount())) image.Refuse();
    const DWORD aClassAt = aClasses.GetElementOffset(static_cast<int>(aClass));
    // An A-class has 16 bytes of head and 12 per entry, so a G-class with 3 forms needs 16 + 36 =
    // 52 bytes from the start of its A-class. The number of forms comes from the G-class, which is
    // why the test is made here.
    if (16 + static_cast<ULONGLONG>(forms) * 12 > aClasses.GetDataSize() - aClassAt) image.Refuse();
    int primary = static_cast<int>(ReadU32(aClasses.GetData() + aClassAt + 12));
    // A negative primary index is accepted as none; otherwise it must be below the number of
    // forms.
    if (primary >= 0 && static_cast<DWORD>(primary) >= forms) image.Refuse();
    DWORD list = ReadU32(gClass + 20);
    // The order of the tests matters: the offset is compared with the size before it is
    // subtracted, and 8 bytes must remain before the count is read. Dividing the rest by 8 avoids
    // overflow: in a block of 100 bytes a list at 60 leaves 40, less 8 for its head, so at most 4
    // values. There must be at least one value per form.
    if (list != InvalidListId &&
        (list > values.GetSize() || values.GetSize() - list < 8 ||
         ReadU32(values.GetData() + list) > (values.GetSize() - list - 8) / 8 || ReadU32(values.GetData() + list) < forms)) {
      image.Refuse();
    }
    for (DWORD f = 0; f < forms; ++f) {
      DWORD id = ReadU32(gClass + 24 + 4 * f) & 0x7FFFFFFF;
      if (id < inflexions || id == InvalidInflexionId) continue;
      // An id that is neither simple nor the invalid one must be complex, with its index inside
      // the complex storage.
      if (!IsComplexInflexionId(id) || GetInflexionIndex(id) >= complexCount) image.Refuse();
    }
  }
  // Stem lists, inflexion lists and G-rules name G-classes the model has:
  // their readers take the records unchecked. A stem list names single
  // G-classes, and its primary one among them.
  const CDataStorage& stemLists = Storage(SectionStemLists);
  const DWORD singles = static_cast<DWORD>(gClasses.GetCount()), lists = static_cast<DWORD>(stemLists.GetCount());
  for (int i = 0; i < stemLists.GetCount(); ++i) {
    const BYTE* list = stemLists.GetElement(i);
    DWORD count = ReadU32(list), primary = ReadU32(list + 12);
    // InvalidListId means that the list has no primary G-class. Any other primary must turn up
    // among the members, so an empty list that names one is refused.
    bool primaryListed = primary == InvalidListId;
    for (DWORD k = 0; k < count; ++k) {
      DWORD id = ReadU32(list + 16 + 4 * k);
      // Passing 0 for the number of lists leaves no stem list that could be named here, so lists
      // do not nest.
      if (!NamesGClass(id, singles, 0)) image.Refuse();
      if (id == primary) primaryListed = true;
    }
    if (!primaryListed) image.Refuse();
  }
  // The guessing takes the G-classes of an inflexion's list.
  const CDataStorage& inflexionLists = Storage(SectionInflexionLists);
  for (int i = 0; i < inflexionLists.GetCount(); ++i) {
    const BYTE* list = inflexionLists.GetElement(i);
    for (int k = 0, count = ReadI16(list); k < count; ++k) {
      // Unlike a stem list, an inflexion list may name stem lists as well as single G-classes.
      if (!NamesGClass(ReadU32(list + 4 + 4 * k), singles, lists)) image.Refuse();
    }
  }
  // The complex lists are addressed by offset and only dictionary stems name
  // them: each is checked where a stem reads it.
  const CMappedArray& rules = Array(SectionGRules);
  for (int i = 0; i < rules.GetCount(); ++i) {
    DWORD id = ReadU32(rules.GetItem(i) + 8);
    // A rule whose id is not a valid G-class id is left alone, as it refers to nothing that could
    // be out of range.
    if (IsValidGClassId(id) && !NamesGClass(id, singles, lists)) image.Refuse();
  }
}

// The position of a section comes from its header entry, while the order of attaching comes from
// the two tables. Everything attached here must be in place before checkRecords and the template
// rules use the model.
void CMorphologicalLanguageModel::attachSections(const CModelImage& image) {
  m_masksTable->Attach(image, image.SectionStart(SectionMasksTable));
  auto attach = [&](const CSectionLayout& layout) {
    ULONGLONG start = image.SectionStart(layout.section);
    switch (layout.form) {
      case FormStorage: m_storages[slot(layout.section)].Attach(image, start); break;
      case FormTextStorage:
        m_storages[slot(layout.section)].Attach(image, start);
        // Inflexions end the words the dictionary's stems begin.
        m_storages[slot(layout.section)].CheckTexts(image, layout.section == SectionInflexions);
        break;
      case FormBlock: m_blocks[slot(layout.section)].Attach(image, start); break;
      case FormArray: m_arrays[slot(layout.section)]->Attach(image, start); break;
    }
  };
  for (const CSectionLayout& layout : kAttachedFirst) attach(layout);
  m_gParadigmModel->Attach(image, *this);
  for (const CSectionLayout& layout : kAttachedLast) attach(layout);
}

// Seeking before each section makes a read independent of where the previous one stopped. The
// categories come before the phrase grammar, whose Serialize is handed the masks table that they
// fill.
void CMorphologicalLanguageModel::readArchiveSections(const CModelImage& image) {
  ReadModelArchive(image, [&](Zent::CArchive& archive) {
    SeekSection(archive, image, SectionCategories);
    m_masksTable->Serialize(archive, image);
    SeekSection(archive, image, SectionPhraseGrammar);
    m_phraseGrammar->Serialize(archive, image, m_masksTable);
    SeekSection(archive, image, SectionCompositeRuleNames);
    readNameMap(archive, image, m_compositeRuleNames);
    SeekSection(archive, image, SectionSecondNames);
    readNameMap(archive, image, m_secondNames);
  });
}

CModelFile::CModelFile() : m_model(0) { std::memset(&m_head, 0, sizeof m_head); }

// The model is deleted in the body, before the members are destroyed, so the mapping is still
// there while the model goes.
CModelFile::~CModelFile() { delete m_model; }

// Works from the outside in: file size, head, symbols, model. It may run on an object without a
// model only.
void CModelFile::Load(const Zent::CUnicodeString& path, LANGID language, int tablesModelId) {
  ZENT_ASSERT(m_model == 0);
  Zent::CFileStatus status;
  Zent::CFile::GetStatus(path, status);
  // An empty file cannot be mapped at all; it is as short as any other.
  if (status.m_size < ModelFileHeadSize) RefuseFile(ERR_MX_INVALID_MODEL_FILE, path);
  if (!m_mapping.IsMapped()) m_mapping.Open(path, Zent::CFileMapping::ReadOnly);
  ULONGLONG length = static_cast<ULONGLONG>(m_mapping.GetLength());
  // Tested again on the mapping itself, since the file may have changed after its status was read.
  if (length < ModelFileHeadSize) RefuseFile(ERR_MX_INVALID_MODEL_FILE, path);
  const BYTE* headView = m_mapping.OpenView(0, ModelFileHeadSize);
  // The head is decoded field by field from fixed offsets: two 32-bit words, then two 16-bit ones.
  m_head.symbolsOffset = ReadU32(headView);
  m_head.modelBase = ReadU32(headView + 4);
  m_head.modelId = ReadU16(headView + 8);
  m_head.unused = ReadU16(headView + 10);
  // Computed in 64 bits: a base near 4 GiB must not wrap round.
  if (length < static_cast<ULONGLONG>(m_head.modelBase) + ModelHeaderSize ||
      m_head.symbolsOffset > m_head.modelBase) {
    RefuseFile(ERR_MX_INVALID_MODEL_FILE, path);
  }
  const BYTE* file = m_mapping.OpenFullView();
  m_symbols.Load(file, m_head, path);
  // The symbols are done with this view; the model opens a full view of its own.
  m_mapping.CloseView(file);
  // Held in a local pointer until its load succeeds, so after a failure m_model is still null and
  // nothing leaks.
  CMorphologicalLanguageModel* model = new CMorphologicalLanguageModel(language);
  try {
    model->Load(m_mapping, m_head);
  } catch (...) {
    delete model;
    throw;
  }
  m_model = model;
  // Model ids are 16 bits wide, so -1 can stand for no tables without clashing with a real id.
  if (tablesModelId != -1 && tablesModelId != m_model->GetModelId()) {
    Zent::RaiseCheckError(ERR_MX_MODEL_DICTIONARY_CONFLICT, path);
  }
  m_mapping.CloseView(headView);
}

}  // namespace Morphology
