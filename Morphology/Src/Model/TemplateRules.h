// The model's template-rule table: a count, then 24-byte records, each
// naming its prefix, suffix and symbol lists among the template strings.
#ifndef MORPHOLOGY_TEMPLATERULES_H
#define MORPHOLOGY_TEMPLATERULES_H

#include "ModelStorage.h"

namespace Morphology {

class CMorphologicalLanguageModel;

// The table's entry in the model header. Files without the table have 0
// there, which can name no section (the header itself lies at 0).
enum { TemplateRulesSection = 168, TemplateRuleSize = 24 };
const DWORD FixedFormRule = 0x80000000;

// One 24-byte record of a template-rule table.
struct CTemplateRule {
  DWORD grammarLow, grammarHigh;
  DWORD prefixList, suffixList, symbolList;
  WORD flags;
  bool IsFixedForm() const { return prefixList == FixedFormRule; }
};

// The rule records of a model, count records of 24 bytes.
class CTemplateRuleTable {
 public:
  CTemplateRuleTable() : m_records(0), m_count(0) {}
  CTemplateRuleTable(const BYTE* records, int count) : m_records(records), m_count(count < 0 ? 0 : count) {}
  int GetCount() const { return m_count; }
  CTemplateRule GetRule(int index) const;

  // Points the table at the model file's section, when it has one. Each
  // rule's lists must name the model's template strings, a pattern rule's
  // symbol list exactly one: the analysis reads them unchecked.
  void Attach(const CModelImage& image, const CMorphologicalLanguageModel& model);

 private:
  const BYTE* m_records;
  int m_count;
};

}  // namespace Morphology

#endif
