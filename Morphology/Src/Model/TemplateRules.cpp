/*
 * Decodes template rules straight from the model file's bytes and checks their string lists once,
 * when the table is attached. Attach clears the table, builds a local one over the records and
 * assigns it only after each rule has been checked. The records are not copied, so the file image
 * must outlive the table.
 */
#include "TemplateRules.h"

#include "Assert.h"
#include "LanguageModel.h"
#include "ModelClasses.h"

namespace Morphology {

namespace {

// The number of strings a template-strings list id names, or -1 when it
// names anything the model does not have.
int stringsListSize(const CMorphologicalLanguageModel& model, DWORD id) {
  const DWORD strings = static_cast<DWORD>(model.Storage(SectionTemplateStrings).GetCount());
  if (id == InvalidListId) return -1;
  // Without the list bit the id is itself a string index and counts as a list of one.
  if (!(id & ModelIdListBit)) return id < strings ? 1 : -1;
  const CDataBlock& lists = model.Block(SectionTemplateStringLists);
  const DWORD at = id & ModelIdListOffset;
  // The count must lie inside the block before it is read; the entries begin four bytes after the
  // list's start, though the count takes only two.
  if (!lists.Holds(at, 4)) return -1;
  const int count = ReadI16(lists.GetData() + at);
  if (!lists.HoldsList(at, count)) return -1;
  for (int k = 0; k < count; ++k) {
    if (ReadU32(lists.GetData() + at + 4 + 4 * k) >= strings) return -1;
  }
  return count;
}

}  // namespace

CTemplateRule CTemplateRuleTable::GetRule(int index) const {
  ZENT_ASSERT(index >= 0 && index < m_count);
  const BYTE* r = m_records + index * TemplateRuleSize;
  CTemplateRule rule;
  rule.grammarLow = ReadU32(r);
  rule.grammarHigh = ReadU32(r + 4);
  rule.prefixList = ReadU32(r + 8);
  rule.suffixList = ReadU32(r + 12);
  rule.symbolList = ReadU32(r + 16);
  rule.flags = ReadU16(r + 20);
  return rule;
}

void CTemplateRuleTable::Attach(const CModelImage& image, const CMorphologicalLanguageModel& model) {
  m_records = 0;
  m_count = 0;
  if (image.WordAt(image.GetBase() + TemplateRulesSection) == 0) return;
  const ULONGLONG start = image.SectionStart(TemplateRulesSection);
  const ULONGLONG count = image.WordAt(start);
  // The size is computed in 64 bits, before the count is narrowed to int.
  image.Require(start + 4, count * TemplateRuleSize);
  const CTemplateRuleTable table(image.GetFile() + start + 4, static_cast<int>(count));
  for (int i = 0; i < table.GetCount(); ++i) {
    const CTemplateRule rule = table.GetRule(i);
    // A fixed-form rule reads only its list of words.
    if (stringsListSize(model, rule.suffixList) < 0) image.Refuse();
    if (rule.IsFixedForm()) continue;
    if (stringsListSize(model, rule.prefixList) < 0 || stringsListSize(model, rule.symbolList) != 1) image.Refuse();
  }
  *this = table;
}

}  // namespace Morphology
