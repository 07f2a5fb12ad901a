/*
 * Binds the G-paradigm sections of a model image, checks them, and answers lookups on them by
 * index or id. Attach must run before the lookups; within it, the sections are attached first,
 * then checked, then decoded, because decoding relies on the check. Data is reached in steps: a
 * paradigm record names a rules list, the list gives rule indexes, and a rule names a function and
 * its operands. Functions and operand lists are handed out as pointers into the model's storage or
 * the decoded arrays, so the caller doesn't own them.
 */
#include "GParadigmModel.h"

#include "Archive.h"
#include "Exception.h"
#include "GOperators.h"
#include "GrammarCategories.h"
#include "LanguageModel.h"
#include "ModelClasses.h"

namespace Morphology {

namespace {

// Registers receive at most this many initial values.
const int kMaxInitialOperands = GRegisterCount;

}  // namespace

// Copies the record's six 32-bit words, 24 bytes in all, so the paradigm keeps the model pointer
// but none into the record.
CGParadigm::CGParadigm(const CMorphologicalLanguageModel* model, int index, const BYTE* record)
    : m_model(model), m_index(index) {
  for (int i = 0; i < 6; ++i) m_words[i] = ReadU32(record + i * 4);
}

CGrammarValue CGParadigm::GetGrammarValue() const {
  return CGrammarValue(&m_model->GetMasksTable(), m_words[0], m_words[1]);
}

// The result is a position in this paradigm's own rules list, not an index into the model's rule
// array. The first match wins: if rules 0 and 1 have no primary form and rule 2 has one, it is 2.
// With no match it is 0, so 0 alone doesn't show that a primary form was found.
int CGParadigm::GetPrimaryFormRuleIndex() const {
  CGRulesList rules(*m_model, GetGRulesListId());
  for (int i = 0; i < rules.Size(); ++i) {
    DWORD gClassId = rules[i].GetGClassId();
    // The id goes on to build a CStemGClassesList, so a rule without a valid one is passed over
    // first.
    if (!IsValidGClassId(gClassId)) continue;
    if (CStemGClassesList(*m_model, gClassId).GetPrimaryFormGClassIndex() != -1) return i;
  }
  return 0;
}

CGRule CGParadigm::GetPrimaryFormRule() const {
  return CGRulesList(*m_model, GetGRulesListId())[GetPrimaryFormRuleIndex()];
}

namespace {

// Called from the initializer list of CGRulesList, so that the id is tested before the index list
// is built from it.
DWORD checkedRulesId(const CMorphologicalLanguageModel& model, DWORD id) {
  // A G-paradigm of the file without its rules.
  if (id == InvalidListId) model.Refuse();
  return id;
}

}  // namespace

CGRulesList::CGRulesList(const CMorphologicalLanguageModel& model, DWORD id)
    : m_model(model), m_indexes(model.Block(SectionGRuleLists), checkedRulesId(model, id), CModelIdList::ShortCount) {}

// Two lookups: the position in this list gives a rule index, and that index gives the rule in the
// model-wide array.
CGRule CGRulesList::operator[](int i) const { return m_model.GetGParadigmModel().GetGRule(GetRuleIndex(i)); }

CGParadigmModel::CGParadigmModel(const CMorphologicalLanguageModel* model) : m_model(model) {}

CGParadigmModel::~CGParadigmModel() {}

void CGParadigmModel::Attach(const CModelImage& image, CMorphologicalLanguageModel& model) {
  static const ModelSection arrays[] = {SectionGRules, SectionGParadigms, SectionNumberGOperands};
  for (ModelSection s : arrays) model.m_arrays[CMorphologicalLanguageModel::slot(s)]->Attach(image, image.SectionStart(s));
  model.m_blocks[CMorphologicalLanguageModel::slot(SectionGRuleLists)].Attach(image, image.SectionStart(SectionGRuleLists));
  static const ModelSection storages[] = {SectionGFunctions, SectionReverseGFunctions, SectionGOperandLists,
                                          SectionStringGOperands};
  for (ModelSection s : storages) {
    model.m_storages[CMorphologicalLanguageModel::slot(s)].Attach(image, image.SectionStart(s));
  }
  // The texts are checked before their pointers and lengths are copied into m_strings, which is
  // indexed by string operand id.
  const CDataStorage& strings = model.m_storages[CMorphologicalLanguageModel::slot(SectionStringGOperands)];
  strings.CheckTexts(image);
  m_strings.SetSize(strings.GetCount());
  for (int i = 0; i < strings.GetCount(); ++i) {
    m_strings[i].text = strings.GetText(i);
    m_strings[i].length = strings.GetTextLength(i);
  }
  // This order matters: DecodeGInstruction takes only checked instructions, and decodeFunctions
  // uses the stored counts without testing them again.
  checkFunctions(image);
  decodeFunctions();
  readIdentifiers(image);
}

void CGParadigmModel::checkFunctions(const CModelImage& image) const {
  const CDataStorage& lists = m_model->Storage(SectionGOperandLists);
  for (int i = 0; i < lists.GetCount(); ++i) {
    int count = ReadI16(lists.GetElement(i));
    // A list is a 4-byte header followed by 4 bytes per value, so 3 values need 16 bytes. The sign
    // is tested first because a count of -1 would wrap in DWORD arithmetic to a needed size of 0
    // and pass.
    if (count < 0 || 4 + static_cast<DWORD>(count) * 4 > lists.GetElementSpace(i)) image.Refuse();
  }
  const ModelSection functions[] = {SectionGFunctions, SectionReverseGFunctions};
  for (ModelSection section : functions) {
    const CDataStorage& storage = m_model->Storage(section);
    for (int i = 0; i < storage.GetCount(); ++i) {
      if (!IsValidGFunction(*m_model, storage.GetElement(i), storage.GetElementSpace(i))) image.Refuse();
    }
  }
  const CMappedArray& rules = m_model->Array(SectionGRules);
  for (int i = 0; i < rules.GetCount(); ++i) {
    CGRule rule(rules.GetItem(i));
    // A rule has one function id for both directions, so it must lie within both storages. With
    // 100 forward and 98 reverse functions, id 98 is refused.
    if (rule.GetGFunctionId() >= static_cast<DWORD>(m_model->Storage(SectionGFunctions).GetCount()) ||
        rule.GetGFunctionId() >= static_cast<DWORD>(m_model->Storage(SectionReverseGFunctions).GetCount())) {
      image.Refuse();
    }
    DWORD operands = rule.GetOperandsListId();
    // A rule may have no initial values at all, so this id is accepted here.
    if (operands == InvalidListId) continue;
    // The initial values go to the registers one by one.
    if (operands >= static_cast<DWORD>(lists.GetCount()) ||
        ReadI16(lists.GetElement(static_cast<int>(operands))) > kMaxInitialOperands) {
      // The id's range is tested before the list is read; a list of 11 values is refused, as there
      // are 10 registers.
      image.Refuse();
    }
  }
}

// Puts the instructions of a section into one flat array and records where each function starts.
// Functions of 3, 0 and 2 instructions give a total of 5 and starts of 0, 3 and 3.
void CGParadigmModel::decodeFunctions() {
  const ModelSection sections[] = {SectionGFunctions, SectionReverseGFunctions};
  for (int s = 0; s < 2; ++s) {
    const CDataStorage& storage = m_model->Storage(sections[s]);
    Zent::CArray<CGDecodedInstruction>& decoded = m_decoded[s];
    Zent::CArray<CDecodedFunction>& functions = m_decodedFunctions[s];
    functions.SetSize(storage.GetCount());
    int total = 0;
    for (int i = 0; i < storage.GetCount(); ++i) total += ReadI16(storage.GetElement(i));
    decoded.SetSize(total);
    int at = 0;
    for (int i = 0; i < storage.GetCount(); ++i) {
      const BYTE* element = storage.GetElement(i);
      int count = ReadI16(element);
      functions[i].first = at;
      // Stays true only if every operator reverses by running forward; an empty function therefore
      // counts as straight.
      functions[i].straight = true;
      for (int k = 0; k < count; ++k) {
        // Records follow the 4-byte header at 20-byte steps, so instruction 2 starts at byte 44.
        const BYTE* record = element + 4 + k * GInstructionSize;
        DecodeGInstruction(*m_model, record, decoded[at++]);
        if (!ReversesByRunningForward(CGInstruction(record).GetOpcode())) functions[i].straight = false;
      }
    }
  }
}

void CGParadigmModel::readIdentifiers(const CModelImage& image) {
  // Its own file and archive, opened and closed here.
  ReadModelArchive(image, [&](Zent::CArchive& archive) {
    SeekSection(archive, image, SectionGParadigmIds);
    // An entry takes at least its one-byte string count and its index.
    int count = ReadArchiveCount(archive, image, 5);
    // Entries of an earlier load must not stay beside the new ones.
    m_ids.DeleteAll();
    for (int i = 0; i < count; ++i) {
      Zent::CString id;
      int index;
      archive >> id >> index;
      m_ids.Set(id, index);
    }
  });
}

int CGParadigmModel::GetGParadigmsCount() const { return m_model->Array(SectionGParadigms).GetCount(); }

CGParadigm CGParadigmModel::GetGParadigm(int index) const {
  ZENT_ASSERT(index != InvalidGParadigmIndex);
  return CGParadigm(m_model, index, m_model->Array(SectionGParadigms).GetItem(index));
}

CGrammarValue CGParadigmModel::GetGParadigmGrammarValue(int index) const { return GetGParadigm(index).GetGrammarValue(); }

// An unknown id gives -1, which callers must test for before using the result as an index.
int CGParadigmModel::FindGParadigm(const Zent::CString& id) const {
  int index;
  return m_ids.Lookup(id, index) ? index : -1;
}

// The map is keyed by id, so finding an id by index takes a linear scan. An index with no entry
// gives an empty string.
Zent::CString CGParadigmModel::GetGParadigmId(int index) const {
  for (int p = m_ids.GetFirst(); p >= 0; p = m_ids.GetNext(p)) {
    if (m_ids.GetValueAt(p) == index) return m_ids.GetKeyAt(p);
  }
  return Zent::CString();
}

void CGParadigmModel::GetGParadigmsList(DWORD listId, Zent::CArray<int>& indexes) const {
  // List ids come from the model's G-class paradigm arrays.
  if (listId == InvalidListId) m_model->Refuse();
  const CDataBlock& block = m_model->Block(SectionGParadigmLists);
  // The header is read first, because the extent of the whole list is known only from its count.
  // The indexes start 4 bytes in and are copied to the caller's array, replacing its size.
  int count = ReadI16(block.At(listId, 4));
  const BYTE* list = block.ListAt(listId, count);
  indexes.SetSize(count);
  for (int i = 0; i < count; ++i) indexes[i] = ReadI32(list + 4 + i * 4);
}

CGRule CGParadigmModel::GetGRule(int index) const { return CGRule(m_model->Array(SectionGRules).GetItem(index)); }

int CGParadigmModel::GetGRulesCount() const { return m_model->Array(SectionGRules).GetCount(); }

CGFunction CGParadigmModel::function(int section, DWORD id) const {
  const CDataStorage& storage = m_model->Storage(static_cast<ModelSection>(section));
  // Function ids come from the model's rules.
  if (id >= static_cast<DWORD>(storage.GetCount())) m_model->Refuse();
  const BYTE* element = storage.GetElement(static_cast<int>(id));
  CGFunction f;
  f.count = ReadI16(element);
  f.instructions = element + 4;
  // Must match the section order in decodeFunctions: 0 for forward, 1 for reverse.
  const int s = section == SectionGFunctions ? 0 : 1;
  // Decoded at load, once the model's check passed.
  const CDecodedFunction& decoded = m_decodedFunctions[s][static_cast<int>(id)];
  // When no function of the section has instructions, the flat array is empty and decoded keeps
  // the value CGFunction gave it.
  if (m_decoded[s].GetSize()) f.decoded = m_decoded[s].GetData() + decoded.first;
  f.straight = decoded.straight;
  return f;
}

CGFunction CGParadigmModel::GetGFunction(DWORD id) const { return function(SectionGFunctions, id); }

CGFunction CGParadigmModel::GetReverseGFunction(DWORD id) const { return function(SectionReverseGFunctions, id); }

// Returns a pointer just past the list's 4-byte header, with the number of values in count.
const BYTE* CGParadigmModel::GetGOperandsList(DWORD id, int& count) const {
  const CDataStorage& lists = m_model->Storage(SectionGOperandLists);
  if (id >= static_cast<DWORD>(lists.GetCount())) m_model->Refuse();
  const BYTE* list = lists.GetElement(static_cast<int>(id));
  count = ReadI16(list);
  return list + 4;
}

int CGParadigmModel::GetGOperandsListsCount() const { return m_model->Storage(SectionGOperandLists).GetCount(); }

// Gives a pointer into the model's storage; its length comes from GetStringGOperandLength with the
// same id.
const WORD* CGParadigmModel::GetStringGOperand(DWORD id) const {
  if (id >= static_cast<DWORD>(GetStringGOperandsCount())) m_model->Refuse();
  return m_model->Storage(SectionStringGOperands).GetText(static_cast<int>(id));
}

void CGParadigmModel::refuseStringGOperand() const { m_model->Refuse(); }

int CGParadigmModel::GetStringGOperandLength(DWORD id) const {
  if (id >= static_cast<DWORD>(GetStringGOperandsCount())) m_model->Refuse();
  return m_model->Storage(SectionStringGOperands).GetTextLength(static_cast<int>(id));
}

int CGParadigmModel::GetStringGOperandsCount() const { return m_model->Storage(SectionStringGOperands).GetCount(); }

int CGParadigmModel::GetNumberGOperand(DWORD id) const {
  return *m_model->Array(SectionNumberGOperands).GetItem(static_cast<int>(id));
}

int CGParadigmModel::GetNumberGOperandsCount() const { return m_model->Array(SectionNumberGOperands).GetCount(); }

}  // namespace Morphology
