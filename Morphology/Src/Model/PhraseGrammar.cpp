/*
 * Reads a phrase grammar from the model's archive and answers whether a word form fits a node or a
 * condition. Loading runs downwards: the grammar reads its nodes, each node its groups, each group
 * its conditions, all through the same sparse array reader, which refuses the model file when slot
 * indexes are out of order. The Serialize methods read fields in the order the file holds them, so
 * moving one read shifts everything after it. Once loaded, the tests are const and leave the
 * grammar unchanged.
 */
#include "PhraseGrammar.h"

#include "GrammarCategories.h"

namespace Morphology {

namespace {

CGrammarValue readValue(Zent::CArchive& archive, const CGrammarCategoriesMasksTable* table) {
  DWORD low, high;
  archive >> low >> high;
  return CGrammarValue(table, low, high);
}

ULONGLONG readSet(Zent::CArchive& archive) {
  // Stored as raw bytes, whatever the archive's byte order.
  ULONGLONG set;
  archive.Read(&set, 8);
  return set;
}

void readWords(Zent::CArchive& archive, const CModelImage& image, Zent::CArray<Zent::CUnicodeString>& words) {
  int count = ReadArchiveCount(archive, image, 1);
  words.SetSize(count);
  for (int i = 0; i < count; ++i) archive >> words[i];
}

// i32 N, {i32 index, record} in increasing index order, i32 N. Empty slots
// stay null.
template <class T>
void readPointerArray(Zent::CArchive& archive, const CModelImage& image, const CGrammarCategoriesMasksTable* table,
                      Zent::CPointerArray<T>& items) {
  // Drops what an earlier read left, so that reading again starts from an empty array.
  items.DeleteAt(0, items.GetSize());
  // Even an empty slot is refused beyond one per remaining byte.
  int slots = ReadArchiveCount(archive, image, 1);
  for (int i = 0; i < slots; ++i) items.Add(0);
  // Starting at -1 lets slot 0 come first. Three slots with records in 0 and 2 are stored as 3, 0,
  // record, 2, record, 3; an array without slots is 0, 0.
  int previous = -1;
  for (;;) {
    int index;
    archive >> index;
    if (index == slots) break;
    // Strictly increasing indexes mean no slot is filled twice, which would lose the pointer to
    // the earlier record.
    if (index <= previous || index >= slots) image.Refuse();
    T* item = new T;
    // Stored before it is read, so the array already holds the record if Serialize throws on
    // damaged data.
    items.GetData()[index] = item;
    item->Serialize(archive, image, table);
    previous = index;
  }
}

bool equalsNoCase(const Zent::CArray<Zent::CUnicodeString>& words, const Zent::CUnicodeString& word) {
  for (int i = 0; i < words.GetSize(); ++i) {
    if (words[i].CompareNoCase(word) == 0) return true;
  }
  return false;
}

}  // namespace

// Pass -1 to start. For a set with bits 1 and 4, successive calls give 1, 4 and then -1.
int FindNextElement(ULONGLONG set, int n) {
  for (int i = n + 1; i >= 0 && i < 64; ++i) {
    if (set >> i & 1) return i;
  }
  return -1;
}

void CPhraseCondition::Serialize(Zent::CArchive& archive, const CModelImage& image,
                                 const CGrammarCategoriesMasksTable* table) {
  included = readValue(archive, table);
  excluded = readValue(archive, table);
  merged = readValue(archive, table);
  agreement = readSet(archive);
  secondSet = readSet(archive);
  readWords(archive, image, excludedWords);
  archive >> number >> flags[0] >> flags[1] >> flags[2];
}

bool CPhraseCondition::Accepts(const Zent::CUnicodeString& word, const CGrammarValue& form,
                               const CGrammarValue& context) const {
  // An empty word skips the exclusion list.
  if (!word.IsEmpty() && equalsNoCase(excludedWords, word)) return false;
  if (!form.Includes(included)) return false;
  // An empty excluded value stands for no restriction.
  if (!excluded.IsEmpty() && form.Includes(excluded)) return false;
  int categories = form.GetTable()->GetCategoriesCount();
  for (int c = FindNextElement(agreement, -1); c >= 0; c = FindNextElement(agreement, c)) {
    // Members come in increasing order, so the first one beyond the table's categories ends the
    // check.
    if (c >= categories) break;
    DWORD f = form.GetField(c);
    // A context without a table counts as 0 in every category, so agreement cannot fail against
    // it.
    DWORD x = context.GetTable() ? context.GetField(c) : 0;
    // Zero on either side agrees with anything: 2 against 3 fails, 2 against 0 passes.
    if (f != 0 && x != 0 && f != x) return false;
  }
  return true;
}

void CPhraseCondition::MergeGrammarValue(CGrammarValue& value) const {
  if (!merged.IsEmpty()) value.Merge(merged);
}

void CPhraseGroup::Serialize(Zent::CArchive& archive, const CModelImage& image,
                             const CGrammarCategoriesMasksTable* table) {
  archive >> number >> flag;
  readPointerArray(archive, image, table, conditions);
}

void CPhraseGrammarNode::Serialize(Zent::CArchive& archive, const CModelImage& image,
                                   const CGrammarCategoriesMasksTable* table) {
  archive >> name;
  value = readValue(archive, table);
  secondValue = readValue(archive, table);
  readWords(archive, image, words);
  set = readSet(archive);
  archive >> number;
  readPointerArray(archive, image, table, groups);
  archive.Read(raw, 4);
  archive >> flags[0] >> flags[1];
}

// An empty word list admits any word; otherwise one entry must match, ignoring case.
bool CPhraseGrammarNode::IsApplicable(const Zent::CUnicodeString& word, const CGrammarValue& form) const {
  return form.Includes(value) && (words.IsEmpty() || equalsNoCase(words, word));
}

CPhraseGrammar::CPhraseGrammar() : m_topLevelNodes(0) {}

CPhraseGrammar::~CPhraseGrammar() {}

void CPhraseGrammar::Serialize(Zent::CArchive& archive, const CModelImage& image,
                               const CGrammarCategoriesMasksTable* table) {
  readPointerArray(archive, image, table, m_nodes);
  m_topLevelNodes = readSet(archive);
}

// The first match wins, so slot order is priority. Empty slots are skipped but still counted, and
// the result indexes the array passed in.
int CPhraseGrammar::FindAcceptingCondition(const Zent::CPointerArray<CPhraseCondition>& conditions,
                                           const Zent::CUnicodeString& word, const CGrammarValue& form,
                                           const CGrammarValue& context) {
  for (int i = 0; i < conditions.GetSize(); ++i) {
    if (conditions[i] && conditions[i]->Accepts(word, form, context)) return i;
  }
  return -1;
}

}  // namespace Morphology
