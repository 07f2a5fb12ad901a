/*
 * Answers questions about a lexeme from one array of its forms. Whatever is asked,
 * ensureFormsArray runs first and has the derived class fill m_forms and m_primaryFormIndex if
 * that has not happened yet; the query then copies out the forms that pass its test. The copies
 * are pointers, so callers share the form objects with the lexeme.
 */
#include "Lexeme.h"

#include "Assert.h"
#include "LanguageModel.h"

namespace Morphology {

namespace {

const CGrammarValue& valueOf(const IGrammarValue* value) {
  return static_cast<const CGrammarValueImpl*>(value)->GetValue();
}

}  // namespace

// The array cannot be built here, since InitializeFormsArray is pure virtual. The override has to
// set m_formsInitialized itself, or the next query builds the forms again.
CLexeme::CLexeme(CLanguageData* processor)
    : m_processor(processor), m_formsInitialized(0), m_primaryFormIndex(-1) {}

Zent::CPtr<IForm> CLexeme::GetPrimaryForm() {
  ensureFormsArray();
  // No primary form, or none at all: no element to give.
  if (m_primaryFormIndex < 0 || m_primaryFormIndex >= m_forms.GetSize()) return Zent::CPtr<IForm>();
  return Zent::CPtr<IForm>(m_forms[m_primaryFormIndex].Get());
}

Zent::CUnicodeString CLexeme::GetPrimaryFormText(int caseType) {
  Zent::CPtr<IForm> form = GetPrimaryForm();
  return form->GetText(caseType);
}

void CLexeme::GetForms(CInternalFormArray& forms) {
  ensureFormsArray();
  forms.RemoveAll();
  if (forms.GetCapacity() < m_forms.GetSize()) forms.reallocateBuffer(m_forms.GetSize());
  for (int i = 0; i < m_forms.GetSize(); ++i) forms.Add(m_forms[i]);
}

void CLexeme::GetCompatibleForms(const IGrammarValue* value, CInternalFormArray& forms) {
  ensureFormsArray();
  forms.RemoveAll();
  for (int i = 0; i < m_forms.GetSize(); ++i) {
    if (!value || m_forms[i]->GetGrammarValue().IsCompatible(valueOf(value))) forms.Add(m_forms[i]);
  }
}

void CLexeme::GetFormsByGrammarValue(const IGrammarValue* value, CInternalFormArray& forms) {
  if (!value) {
    GetForms(forms);
    return;
  }
  ensureFormsArray();
  forms.RemoveAll();
  for (int i = 0; i < m_forms.GetSize(); ++i) {
    if (m_forms[i]->GetGrammarValue().Includes(valueOf(value))) forms.Add(m_forms[i]);
  }
}

// The change also reaches forms handed out earlier, as they are the same objects.
void CLexeme::SetFormsCaseType(int caseType) {
  ensureFormsArray();
  for (int i = 0; i < m_forms.GetSize(); ++i) m_forms[i]->SetCaseType(caseType);
}

void CLexeme::GetFormsByGrammarValuesList(DWORD listId, CInternalFormArray& forms, int& primaryIndex) {
  ensureFormsArray();
  if (listId == 0xFFFFFFFF) {
    GetForms(forms);
    primaryIndex = m_primaryFormIndex;
    return;
  }
  forms.RemoveAll();
  primaryIndex = -1;
  const CMorphologicalLanguageModel* model = m_processor->GetModel();
  ZENT_ASSERT(model != 0);
  CGrammarValueList list = model->GetGrammarValueList(listId);
  const CGrammarCategoriesMasksTable* table = &model->GetMasksTable();
  for (int i = 0; i < m_forms.GetSize(); ++i) {
    const CGrammarValue& value = m_forms[i]->GetGrammarValue();
    bool matches = false;
    // Stops at the first value that fits, so a form matching several values of the list is added
    // once.
    for (int k = 0; k < list.count && !matches; ++k)
      matches = value.Includes(CGrammarValue(table, list.GetLow(k), list.GetHigh(k)));
    if (!matches) continue;
    // Taken before the Add, the size is the place the form is about to get: if forms 1 and 4 match
    // and 4 is the primary one, primaryIndex becomes 1.
    if (i == m_primaryFormIndex) primaryIndex = forms.GetSize();
    forms.Add(m_forms[i]);
  }
}

}  // namespace Morphology
