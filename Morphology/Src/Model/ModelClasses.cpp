/*
 * Turns model ids into records and answers questions about them, such as which inflexions a stem
 * has and which grammar values go with one of them. The high bits of an id tell what kind of
 * record or list it names, the low bits give an index or byte offset, and results are mostly
 * pointers into the model's sections, so they must not outlive the model. The list classes resolve
 * their id in the constructor and then serve indexed reads. Ids read from the data are checked
 * with Refuse, while positions passed by callers are asserted.
 */
#include "ModelClasses.h"

#include "Exception.h"
#include "LanguageModel.h"

namespace Morphology {

namespace {

// G-class record: n, -, value {low, high}, A-class id, value list, n ids.
enum { GClassForms = 0, GClassLow = 2, GClassHigh = 3, GClassAClass = 4, GClassValues = 5, GClassInflexions = 6 };
// A-class record: simple-format word, -, -, primary form, 12-byte entries.
enum { AClassPrimaryForm = 3, AClassEntries = 16, AClassEntrySize = 12 };
// Stem G-class list: n, -, -, primary G-class, n ids.
enum { StemListCount = 0, StemListPrimary = 3, StemListIds = 4 };

// Fields are counted in 32-bit words from the start of the record, so word(record, 4) reads bytes
// 16 to 19.
inline DWORD word(const BYTE* record, int i) { return ReadU32(record + i * 4); }
inline int lowCount(const BYTE* record) { return ReadI16(record); }

// The members follow the head word, hence 1 + k. Bit 31 is masked on both sides, so a member
// 0x80000005 matches id 5. The scan is linear and needs no order among the members.
bool complexContains(const CMorphologicalLanguageModel& model, DWORD complexId, DWORD id) {
  const BYTE* members = model.GetComplexInflexion(complexId);
  int count = model.GetComplexInflexionCount(complexId);
  for (int k = 0; k < count; ++k) {
    if ((word(members, 1 + k) & 0x7FFFFFFF) == (id & 0x7FFFFFFF)) return true;
  }
  return false;
}

}  // namespace

// Narrows the half-open range [low, high) to the first id that is not below the key, so the ids
// must ascend by their low 31 bits. For key 7 in {3, 7, 7, 9} high goes to 2, then to 1, then low
// becomes 1, which is the first of the two equal ids. An empty array skips the loop and gives -1.
int FindSortedInflexion(DWORD id, const BYTE* ids, int count) {
  DWORD key = id & 0x7FFFFFFF;
  int low = 0, high = count;
  while (low < high) {
    int middle = low + (high - low) / 2;
    if ((word(ids, middle) & 0x7FFFFFFF) < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // The loop may end on a larger id or one past the last, so the range is tested before the id is
  // read.
  if (low < count && (word(ids, low) & 0x7FFFFFFF) == key) return low;
  return -1;
}

// The first word of the first A-class decides for the whole model. Without any A-class the format
// cannot be told, so the model is refused.
bool CMorphologicalLanguageModel::IsSimpleFormat() const {
  const CDataStorage& aClasses = Storage(SectionAClasses);
  if (aClasses.GetCount() == 0) Refuse();
  return word(aClasses.GetElement(0), 0) == 0;
}

CGrammarValue CMorphologicalLanguageModel::GetInvariableGrammarValue() const {
  return m_masksTable->GetPartOfSpeechBody(L"Invariable", UndefinedGrammemeName);
}

// A complex id must be expanded into its members first, because its index counts in another
// section.
int CMorphologicalLanguageModel::GetInflexionLength(DWORD inflexionId) const {
  ZENT_ASSERT(IsValidInflexionId(inflexionId) && !IsComplexInflexionId(inflexionId));
  return Storage(SectionInflexions).GetTextLength(static_cast<int>(GetInflexionIndex(inflexionId)));
}

const WORD* CMorphologicalLanguageModel::GetInflexionText(DWORD inflexionId) const {
  ZENT_ASSERT(IsValidInflexionId(inflexionId) && !IsComplexInflexionId(inflexionId));
  return Storage(SectionInflexions).GetText(static_cast<int>(GetInflexionIndex(inflexionId)));
}

// The index is the id without its top four bits: 0x70000002 names element 2. The invalid id
// 0x7FFFFFFF has the complex bits set as well, so validity has to be tested along with them.
const BYTE* CMorphologicalLanguageModel::GetComplexInflexion(DWORD inflexionId) const {
  ZENT_ASSERT(IsValidInflexionId(inflexionId) && IsComplexInflexionId(inflexionId));
  return Storage(SectionComplexInflexions).GetElement(static_cast<int>(GetInflexionIndex(inflexionId)));
}

int CMorphologicalLanguageModel::GetComplexInflexionCount(DWORD inflexionId) const {
  return lowCount(GetComplexInflexion(inflexionId));
}

const BYTE* CMorphologicalLanguageModel::GetAClass(DWORD aClassId) const {
  // A-class ids come from the model's G-classes.
  if (aClassId == InvalidListId) Refuse();
  return Storage(SectionAClasses).GetElement(static_cast<int>(aClassId));
}

// Takes the id of a single G-class only; an id with bit 15 set counts in the stem lists or the
// complex lists. Bits above the low 16 are ignored.
const BYTE* CMorphologicalLanguageModel::GetGClass(DWORD gClassId) const {
  if (!IsValidGClassId(gClassId) || IsGClassList(gClassId)) Refuse();
  return Storage(SectionGClasses).GetElement(static_cast<int>(gClassId & 0xFFFF));
}

CGrammarValueList CMorphologicalLanguageModel::GetGrammarValueList(DWORD offset) const {
  const CDataBlock& block = Block(SectionGrammarValues);
  const BYTE* list = block.At(offset, 8);
  // Dividing the space left, rather than multiplying the count, keeps a huge count from
  // overflowing. A block of 40 bytes with the list at offset 8 has room for (40 - 8 - 8) / 8 = 3
  // values.
  if (ReadU32(list) > (block.GetSize() - offset - 8) / 8) Refuse();
  return CGrammarValueList(list);
}

// The form is the position of an inflexion in the G-class, and the value list runs parallel to the
// inflexions. A G-class without a list yields a value with no bits taken from the model.
CGrammarValue CMorphologicalLanguageModel::getFormGrammarBits(const BYTE* gClass, int form) const {
  DWORD offset = word(gClass, GClassValues);
  if (offset == InvalidListId) return CGrammarValue(m_masksTable);
  CGrammarValueList list = GetGrammarValueList(offset);
  ZENT_ASSERT(form >= 0);
  // A G-class with more forms than its value list.
  if (form >= list.count) Refuse();
  return CGrammarValue(m_masksTable, list.GetLow(form), list.GetHigh(form));
}

// The reverse of a G-class record: it is found by the inflexion's index and holds the G-class ids
// that HasInflexion searches.
const BYTE* CMorphologicalLanguageModel::GetInflexionGClassesList(DWORD inflexionId) const {
  ZENT_ASSERT(IsValidInflexionId(inflexionId) && !IsComplexInflexionId(inflexionId));
  return Storage(SectionInflexionLists).GetElement(static_cast<int>(GetInflexionIndex(inflexionId)));
}

// With 10 G-classes and 3 stem lists, ids 0 to 9 and 0x8000 to 0x8002 are accepted.
bool CMorphologicalLanguageModel::HasGClass(DWORD gClassId) const {
  return NamesGClass(gClassId, static_cast<DWORD>(Storage(SectionGClasses).GetCount()),
                     static_cast<DWORD>(Storage(SectionStemLists).GetCount()));
}

// The simple format looks for the inflexion in the G-class's own ids. Otherwise the inflexion's
// list is searched for the stem's id. A stem list id is compared as it stands there, not expanded
// into its G-classes.
bool CMorphologicalLanguageModel::HasInflexion(DWORD stemGClassId, DWORD inflexionId) const {
  if (IsSimpleFormat()) {
    CStemGClassesList list(*this, stemGClassId);
    ZENT_ASSERT(list.Size() == 1);
    const BYTE* gClass = list[0];
    // This works only while the ids of a simple-format G-class are in ascending order.
    return FindSortedInflexion(inflexionId, gClass + GClassInflexions * 4,
                               static_cast<int>(word(gClass, GClassForms))) != -1;
  }
  const BYTE* list = GetInflexionGClassesList(inflexionId);
  int count = lowCount(list);
  const BYTE* ids = list + 4;
  DWORD id = stemGClassId & 0xFFFF;
  int first = 0;
  // Sorted ids in blocks of 32: skip whole blocks that end below the id.
  while (count - first > 32 && id > word(ids, first + 31)) first += 32;
  // The last block may be short: of 70 ids, the block starting at 64 ends at 70.
  int end = first + 32 < count ? first + 32 : count;
  for (int i = first; i < end; ++i) {
    if (word(ids, i) == id) return true;
  }
  return false;
}

// The items are 16 bits wide, so a symbol above 0xFFFF never matches.
bool CMorphologicalLanguageModel::IsCompoundSeparator(DWORD symbol) const {
  const CMappedArray& separators = Array(SectionCompoundSeparators);
  for (int i = 0; i < separators.GetCount(); ++i) {
    if (ReadU16(separators.GetItem(i)) == symbol) return true;
  }
  return false;
}

int CMorphologicalLanguageModel::GetCompoundSeparatorsCount() const {
  return Array(SectionCompoundSeparators).GetCount();
}

// Counts the leading symbols that are in the prefix list and stops at the first that is not, so a
// word made only of prefix symbols gives its full length. The parameter hides the word() helper
// inside this method.
int CMorphologicalLanguageModel::GetPrefixSymbolsLength(const WORD* word, int length) const {
  const CMappedArray& prefixes = Array(SectionPrefixSymbols);
  int n = 0;
  for (; n < length; ++n) {
    bool listed = false;
    for (int i = 0; i < prefixes.GetCount() && !listed; ++i) listed = ReadU16(prefixes.GetItem(i)) == word[n];
    if (!listed) break;
  }
  return n;
}

// A rule is identified by its position, the same index the CCompositeRule constructor takes.
void CMorphologicalLanguageModel::GetAllCompositeRules(Zent::CArray<int>& rules) const {
  int count = Array(SectionCompositeRules).GetCount();
  rules.SetSize(count);
  for (int i = 0; i < count; ++i) rules[i] = i;
}

// Key -1 stands for a rule without a name and gives an empty string; any other key must be in the
// map.
Zent::CUnicodeString CMorphologicalLanguageModel::GetCompositeRuleName(int key) const {
  if (key == -1) return Zent::CUnicodeString();
  Zent::CUnicodeString name;
  bool found = m_compositeRuleNames.Lookup(key, name);
  ZENT_ASSERT(found);
  return name;
}

// Add writes the number of ids into the zeroed head. An offset of 0x24 becomes id 0xC024. Elements
// are whole 4-byte words, so offsets are multiples of 4 and the result can never be the invalid id
// 0xFFFF.
DWORD CMorphologicalLanguageModel::AddComplexGClassesList(const Zent::CArray<DWORD>& gClassIds) {
  BYTE head[4] = {0, 0, 0, 0};
  DWORD offset = m_blocks[slot(SectionComplexLists)].Add(head, gClassIds.GetData(), gClassIds.GetSize());
  // The offset must fit the 14 bits of a complex-list id.
  ZENT_ASSERT(offset <= 0x3FFF);
  return 0xC000 | offset;
}

// A single G-class becomes a list of one whose record is the G-class itself; for a stem list, such
// as 0x8005 for list 5, the record is the list. IsGClassList is also true for complex lists, so
// they have to be turned away before it is asked.
CStemGClassesList::CStemGClassesList(const CMorphologicalLanguageModel& model, DWORD gClassId)
    : m_model(model), m_id(gClassId & 0xFFFF), m_single(true), m_record(0), m_count(1) {
  // G-class ids come from the model's rules and lists: one that names no
  // G-class here is a damaged model.
  if (!IsValidGClassId(gClassId) || IsComplexGClassList(gClassId)) model.Refuse();
  if (IsGClassList(gClassId)) {
    m_single = false;
    m_record = model.Storage(SectionStemLists).GetElement(static_cast<int>(GetGClassIndex(gClassId)));
    m_count = static_cast<int>(word(m_record, StemListCount));
  } else {
    m_record = model.GetGClass(gClassId);
  }
}

// A G-class record is not asked for its own id, so a single one answers from m_id.
DWORD CStemGClassesList::GetGClassId(int i) const {
  ZENT_ASSERT(i >= 0 && i < m_count);
  return m_single ? m_id : word(m_record, StemListIds + i);
}

// Members of a stem list are resolved on each call through GetGClass, which refuses list ids, so
// stem lists cannot nest.
const BYTE* CStemGClassesList::operator[](int i) const {
  ZENT_ASSERT(i >= 0 && i < m_count);
  return m_single ? m_record : m_model.GetGClass(word(m_record, StemListIds + i));
}

// Gives a position for operator[], or -1 when there is no primary form. A single G-class asks its
// A-class; a stem list looks for the position of the primary id it stores.
int CStemGClassesList::GetPrimaryFormGClassIndex() const {
  if (m_single) {
    const BYTE* aClass = m_model.GetAClass(word(m_record, GClassAClass));
    return static_cast<int>(word(aClass, AClassPrimaryForm)) == -1 ? -1 : 0;
  }
  DWORD primary = word(m_record, StemListPrimary);
  if (primary == InvalidListId) return -1;
  for (int i = 0; i < m_count; ++i) {
    if (word(m_record, StemListIds + i) == primary) return i;
  }
  // The list's primary G-class is none of its own.
  m_model.Refuse();
}

// Returns null when there is no primary form, so callers must test the result.
const BYTE* CStemGClassesList::GetPrimaryFormGClass() const {
  int i = GetPrimaryFormGClassIndex();
  return i < 0 ? 0 : (*this)[i];
}

// Goes from the primary G-class to its A-class, takes the form number there and reads the
// inflexion at that position of the G-class: form 2 is word 6 + 2 = 8.
CInflexionReference CStemGClassesList::GetPrimaryFormInflexion() const {
  const BYTE* gClass = GetPrimaryFormGClass();
  if (!gClass) return CInflexionReference::Invalid();
  int form = static_cast<int>(word(m_model.GetAClass(word(gClass, GClassAClass)), AClassPrimaryForm));
  // For a stem list the index lookup has not examined the A-class, so its form may still be -1
  // here.
  if (form < 0) return CInflexionReference::Invalid();
  if (static_cast<DWORD>(form) >= word(gClass, GClassForms)) m_model.Refuse();
  DWORD id = word(gClass, GClassInflexions + form);
  // A primary form has to be one plain inflexion. An invalid id passes this test and comes out
  // equal to CInflexionReference::Invalid().
  if (IsValidInflexionId(id) && IsComplexInflexionId(id)) m_model.Refuse();
  return CInflexionReference::Make(id);
}

// Collects the inflexions of all forms, with complex ones replaced by their members. For a stem
// list the union is then sorted by id and freed of repeats.
void CStemGClassesList::GetInflexions(Zent::CArray<CInflexionReference>& inflexions) const {
  inflexions.SetSize(0);
  for (int g = 0; g < m_count; ++g) {
    const BYTE* gClass = (*this)[g];
    int forms = static_cast<int>(word(gClass, GClassForms));
    for (int f = 0; f < forms; ++f) {
      DWORD id = word(gClass, GClassInflexions + f);
      if (IsValidInflexionId(id) && IsComplexInflexionId(id)) {
        const BYTE* members = m_model.GetComplexInflexion(id);
        int count = m_model.GetComplexInflexionCount(id);
        for (int k = 0; k < count; ++k) inflexions.Add(CInflexionReference::Make(word(members, 1 + k)));
      } else {
        inflexions.Add(CInflexionReference::Make(id));
      }
    }
  }
  // A single G-class keeps its form order and its repeats.
  if (m_single) return;
  int n = inflexions.GetSize();
  // A few items by selection, more by a quicksort; equal ids become one.
  CInflexionReference* r = inflexions.GetData();
  if (n < 9) {
    for (int i = 0; i < n; ++i) {
      int least = i;
      for (int j = i + 1; j < n; ++j) {
        if (r[j].id < r[least].id) least = j;
      }
      CInflexionReference t = r[i];
      r[i] = r[least];
      r[least] = t;
    }
  } else {
    struct Sorter {
      static void sort(CInflexionReference* a, int low, int high) {
        while (low < high) {
          DWORD pivot = a[low + (high - low) / 2].id;
          int i = low, j = high;
          // The inner loops stop at ids equal to the pivot, which keeps i and j inside the range,
          // and swapping equal ids still moves both on.
          while (i <= j) {
            while (a[i].id < pivot) ++i;
            while (a[j].id > pivot) --j;
            if (i <= j) {
              CInflexionReference t = a[i];
              a[i++] = a[j];
              a[j--] = t;
            }
          }
          // Recursing into the smaller part and looping over the larger keeps the recursion depth
          // logarithmic even for badly split input.
          if (j - low < high - i) {
            sort(a, low, j);
            low = i;
          } else {
            sort(a, i, high);
            high = j;
          }
        }
      }
    };
    Sorter::sort(r, 0, n - 1);
  }
  // Equal ids are neighbours after the sort, so comparing with the last kept one is enough: 3, 3,
  // 5 leaves 3, 5.
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (kept == 0 || r[kept - 1].id != r[i].id) r[kept++] = r[i];
  }
  inflexions.SetSize(kept);
}

// Adds one value for each form that matches the inflexion, so an inflexion used by several forms
// gives several values. With a single G-class they are appended to what the array already holds.
void CStemGClassesList::GetGrammarValues(DWORD inflexionId, Zent::CArray<CGrammarValue>& values) const {
  if (!m_single) values.SetSize(0);
  const CGrammarCategoriesMasksTable* table = &m_model.GetMasksTable();
  bool simple = m_model.IsSimpleFormat();
  for (int g = 0; g < m_count; ++g) {
    const BYTE* gClass = (*this)[g];
    int forms = static_cast<int>(word(gClass, GClassForms));
    CGrammarValue own(table, word(gClass, GClassLow), word(gClass, GClassHigh));
    // In the simple format the G-class's own value is the whole answer, added at most once per
    // G-class.
    if (simple) {
      if (FindSortedInflexion(inflexionId, gClass + GClassInflexions * 4, forms) != -1) values.Add(own);
      continue;
    }
    const BYTE* aClass = m_model.GetAClass(word(gClass, GClassAClass));
    for (int f = 0; f < forms; ++f) {
      DWORD id = word(gClass, GClassInflexions + f);
      // The form may be the inflexion itself or a complex one that has it among its members.
      bool matches = (id & 0x7FFFFFFF) == (inflexionId & 0x7FFFFFFF) ||
                     (IsValidInflexionId(id) && IsComplexInflexionId(id) && complexContains(m_model, id, inflexionId));
      if (!matches) continue;
      // A form's value is put together from three sources: the G-class, its value list and the
      // A-class entry of the same form.
      CGrammarValue value = own;
      // Values of the file whose rows cannot be merged are damage of the model.
      auto merge = [&](const CGrammarValue& other) {
        if (!value.CanMerge(other)) m_model.Refuse();
        value.Merge(other);
      };
      merge(m_model.getFormGrammarBits(gClass, f));
      // Entry f starts at byte 16 + 12 * f, so form 2 is at byte 40. Its first two words are the
      // low and high halves of the value.
      const BYTE* entry = aClass + AClassEntries + f * AClassEntrySize;
      merge(CGrammarValue(table, ReadU32(entry), ReadU32(entry + 4)));
      values.Add(value);
    }
  }
}

// An id without the list bit leaves m_ids null and stands for itself; 0x80000010 names the list at
// byte 16. The head is checked before the count is read, and the count before any id is.
CModelIdList::CModelIdList(const CDataBlock& block, DWORD id, CountWidth width) : m_id(id), m_ids(0), m_count(1) {
  if ((id & ModelIdListBit) == 0) return;
  DWORD offset = id & ModelIdListOffset;
  const BYTE* list = block.At(offset, 4);
  m_count = width == ShortCount ? ReadI16(list) : static_cast<int>(ReadU32(list));
  // A negative count or one past the block refuses the file.
  block.ListAt(offset, m_count);
  m_ids = list + 4;
}

DWORD CModelIdList::operator[](int i) const {
  ZENT_ASSERT(i >= 0 && i < m_count);
  return m_ids ? ReadU32(m_ids + 4 * i) : m_id;
}

CAClassesList::CAClassesList(const CMorphologicalLanguageModel& model, DWORD id)
    // No A-class at all is an empty list.
    : m_ids(id == InvalidListId ? CModelIdList::Empty()
                                : CModelIdList(model.Block(SectionAClassLists), id, CModelIdList::WordCount)) {}

// Gives the position of the first match, or -1.
int CAClassesList::Find(DWORD aClassId) const {
  if (aClassId == InvalidListId) return -1;
  for (int i = 0; i < Size(); ++i) {
    if ((*this)[i] == aClassId) return i;
  }
  return -1;
}

// Lists are marked by four top bits here, not one, so CModelIdList cannot be used: 0xF0000020 is
// the list at byte 32, and any other id is itself the index of one template.
CGTemplatesList::CGTemplatesList(const CMorphologicalLanguageModel& model, DWORD id)
    : m_model(model), m_id(id), m_indexes(0), m_count(0) {
  ZENT_ASSERT(id != InvalidListId);
  if (IsTemplateListOffset(id)) {
    const CDataBlock& block = model.Block(SectionTemplateLists);
    const BYTE* list = block.At(id & 0x0FFFFFFF, 4);
    m_count = ReadI16(list);
    block.ListAt(id & 0x0FFFFFFF, m_count);
    m_indexes = list + 4;
  } else {
    m_count = 1;
  }
}

const BYTE* CGTemplatesList::operator[](int i) const {
  ZENT_ASSERT(i >= 0 && i < m_count);
  return m_model.Array(SectionGTemplates).GetItem(static_cast<int>(m_indexes ? word(m_indexes, i) : m_id));
}

namespace {

// Lets the assert run inside the initializer list, before CModelIdList would take 0xFFFFFFFF for a
// list at offset 0x7FFFFFFF.
DWORD checkedTemplateStringsId(DWORD id) {
  ZENT_ASSERT(id != InvalidListId);
  return id;
}

}  // namespace

CGTemplateStringsList::CGTemplateStringsList(const CMorphologicalLanguageModel& model, DWORD id)
    : m_model(model),
      m_indexes(model.Block(SectionTemplateStringLists), checkedTemplateStringsId(id), CModelIdList::ShortCount) {}

// Two steps: the position gives a string index, and the index gives the text.
const WORD* CGTemplateStringsList::operator[](int i) const {
  return m_model.Storage(SectionTemplateStrings).GetText(static_cast<int>(m_indexes[i]));
}

int CGTemplateStringsList::GetLength(int i) const {
  return m_model.Storage(SectionTemplateStrings).GetTextLength(static_cast<int>(m_indexes[i]));
}

CCompositeRule::CCompositeRule(const CMorphologicalLanguageModel& model, int index)
    : m_model(model), m_record(model.Array(SectionCompositeRules).GetItem(index)) {}

// Words 0 and 1 hold the value list offsets of the first and second part. The major part must be 1
// or 2, and the result is an offset for GetGrammarValueList.
DWORD CCompositeRule::MajorGrammarValues() const {
  int major = GetMajorPart();
  if (major == 1) return GetWord(0);
  ZENT_ASSERT(major == 2);
  return GetWord(1);
}

DWORD CCompositeRule::MinorGrammarValues() const {
  int major = GetMajorPart();
  if (major == 1) return GetWord(1);
  ZENT_ASSERT(major == 2);
  return GetWord(0);
}

// Words 4 and 5 are the low and high halves for the first part, words 6 and 7 those for the
// second.
CGrammarValue CCompositeRule::MajorPrimaryFormGrammarValue() const {
  int major = GetMajorPart();
  const CGrammarCategoriesMasksTable* table = &m_model.GetMasksTable();
  if (major == 1) return CGrammarValue(table, GetWord(4), GetWord(5));
  ZENT_ASSERT(major == 2);
  return CGrammarValue(table, GetWord(6), GetWord(7));
}

CGrammarValue CCompositeRule::MinorPrimaryFormGrammarValue() const {
  int major = GetMajorPart();
  const CGrammarCategoriesMasksTable* table = &m_model.GetMasksTable();
  if (major == 1) return CGrammarValue(table, GetWord(6), GetWord(7));
  ZENT_ASSERT(major == 2);
  return CGrammarValue(table, GetWord(4), GetWord(5));
}

CGrammarValue CCompositeRule::GetRequiredGrammarValue() const {
  return CGrammarValue(&m_model.GetMasksTable(), GetWord(2), GetWord(3));
}

// Each case type is a 3-bit field in which 7 means none. With shift 4, flags 0x50 give 5 and flags
// 0x70 give -1.
int CCompositeRule::caseType(int shift) const {
  int type = static_cast<int>(flags() >> shift & 7);
  return type == 7 ? -1 : type;
}

// Bits 14 and 15, just above the separated-parts bit; 3 is not a permitted value.
int CCompositeRule::ConfidenceRule() const {
  int rule = static_cast<int>(flags() >> 14 & 3);
  ZENT_ASSERT(rule != 3);
  return rule;
}

// The default branch serves CompositeMajorPart, which resolves to one of the other two parts.
bool CCompositeRule::GetGrammarValuesList(CompositePart part, const CGrammarValue& value) const {
  DWORD offset;
  switch (part) {
    case CompositeFirstPart: offset = GetWord(0); break;
    case CompositeSecondPart: offset = GetWord(1); break;
    default: offset = MajorGrammarValues(); break;
  }
  ZENT_ASSERT(offset != InvalidListId);
  return value.IncludesAnyOf(m_model.GetGrammarValueList(offset));
}

}  // namespace Morphology
