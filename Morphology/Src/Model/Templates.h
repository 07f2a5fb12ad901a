// Whether a word fits a paradigm's G-templates, and the modifier programs
// that edit a word of 32-bit items around an anchor.
#ifndef MORPHOLOGY_TEMPLATES_H
#define MORPHOLOGY_TEMPLATES_H

#include "Array.h"
#include "ModelClasses.h"

namespace Morphology {

// U+FFFD in a template string stands for any one symbol.
const WORD TemplateWildcard = 0xFFFD;

bool IsFormAllowedByTemplate(const CGTemplatesList& templates, const WORD* word, int length);

class CModifierState {
 public:
  explicit CModifierState(const Zent::CArray<DWORD>& word) : items(word), position(0), stored(0) {}
  DWORD ItemAt(int p) const { return p >= 0 && p < items.GetSize() ? items[p] : 0; }
  Zent::CArray<DWORD> items;
  int position;
  DWORD stored;
};

class CModifier {
 public:
  explicit CModifier(const wchar_t* keyword) : m_keyword(keyword) {}
  virtual ~CModifier() {}
  virtual bool Modify(CModifierState& state, DWORD first, DWORD second) const = 0;
  const wchar_t* GetKeyword() const { return m_keyword; }

 private:
  const wchar_t* m_keyword;
};

enum { ModifierCount = 5, ModifierStepSize = 12, ModifierStepsOffset = 12 };
const CModifier& GetModifier(DWORD index);

// Program: i16 step count, u32 anchor at 4, the caller's u16 at 8, steps of
// {u32 modifier, u32 first, u32 second} from 12. The word changes only when
// every step succeeds.
bool ApplyModifiers(const BYTE* program, Zent::CArray<DWORD>& word);

}  // namespace Morphology

#endif
