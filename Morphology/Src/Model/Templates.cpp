/*
 * Tests words against template strings and runs small editing programs on arrays of 32-bit items.
 * A word is accepted as soon as one template of the list allows it. A program finds its anchor,
 * then passes one shared state, holding a copy of the items, a position and a stored item, through
 * its steps; the first step that fails ends the run.
 */
#include "Templates.h"

#include "Assert.h"
#include "LanguageModel.h"

namespace Morphology {

namespace {

bool matchesAt(const WORD* word, int at, const WORD* pattern, int length) {
  for (int i = 0; i < length; ++i) {
    if (pattern[i] != TemplateWildcard && pattern[i] != word[at + i]) return false;
  }
  return true;
}

// Without a first list the whole word must match a string of the second. With one, the word must
// start with a string of the first and end with one of the second, with anything between them. The
// two may not overlap: a prefix of 2 and an ending of 3 need at least 5 symbols.
bool allows(const CMorphologicalLanguageModel& model, const BYTE* gTemplate, const WORD* word, int length) {
  DWORD first = ReadU32(gTemplate);
  DWORD secondId = ReadU32(gTemplate + 4);
  if (secondId == InvalidListId) return false;
  CGTemplateStringsList second(model, secondId);
  // "No first list" is tested before the id is read as a list at offset 0.
  if (first == NoTemplateStringList || first == InvalidListId) {
    for (int s = 0; s < second.Size(); ++s) {
      if (second.GetLength(s) == length && matchesAt(word, 0, second[s], length)) return true;
    }
    return false;
  }
  CGTemplateStringsList prefixes(model, first);
  for (int p = 0; p < prefixes.Size(); ++p) {
    int prefix = prefixes.GetLength(p);
    if (prefix > length || !matchesAt(word, 0, prefixes[p], prefix)) continue;
    for (int s = 0; s < second.Size(); ++s) {
      int ending = second.GetLength(s);
      if (prefix + ending <= length && matchesAt(word, length - ending, second[s], ending)) return true;
    }
  }
  return false;
}

class CModifierMove : public CModifier {
 public:
  CModifierMove() : CModifier(L"move") {}
  // The operand is read as signed, so 0xFFFFFFFF moves one item back. The sum is taken in 64 bits,
  // and the result must land on an existing item.
  bool Modify(CModifierState& state, DWORD first, DWORD) const override {
    if (first == 0x7FFFFFFF) return false;
    long long p = static_cast<long long>(state.position) + static_cast<int>(first);
    if (p < 0 || p >= state.items.GetSize()) return false;
    state.position = static_cast<int>(p);
    return true;
  }
};

class CModifierStore : public CModifier {
 public:
  CModifierStore() : CModifier(L"store") {}
  bool Modify(CModifierState& state, DWORD, DWORD second) const override {
    // A zero operand means the item at the position, which reads as 0 past the end.
    state.stored = second ? second : state.ItemAt(state.position);
    return true;
  }
};

class CModifierCompare : public CModifier {
 public:
  CModifierCompare() : CModifier(L"compare") {}
  bool Modify(CModifierState& state, DWORD, DWORD second) const override {
    return (second ? second : state.stored) == state.ItemAt(state.position);
  }
};

class CModifierDelete : public CModifier {
 public:
  CModifierDelete() : CModifier(L"delete") {}
  bool Modify(CModifierState& state, DWORD first, DWORD) const override {
    // The count is unsigned: a huge one runs past the end, it does not wrap.
    if (first == 0x7FFFFFFF) return false;
    // Deleting up to the end is allowed: with 3 items and position 1, a count of 2 leaves the
    // position just past the last item, where an insert can still append.
    if (static_cast<unsigned long long>(state.position) + first > static_cast<unsigned long long>(state.items.GetSize())) {
      return false;
    }
    state.items.DeleteAt(state.position, static_cast<int>(first));
    return true;
  }
};

class CModifierInsert : public CModifier {
 public:
  CModifierInsert() : CModifier(L"insert") {}
  bool Modify(CModifierState& state, DWORD, DWORD second) const override {
    DWORD v = second ? second : state.stored;
    if (v == 0) return false;
    // The position stays put, so inserting A and then B here leaves B before A.
    state.items.InsertAt(state.position, v);
    return true;
  }
};

const CModifierMove kMove;
const CModifierStore kStore;
const CModifierCompare kCompare;
const CModifierDelete kDelete;
const CModifierInsert kInsert;
// A step's modifier number is its index in this array, so the order is part of the program format.
const CModifier* const kModifiers[ModifierCount] = {&kMove, &kStore, &kCompare, &kDelete, &kInsert};

}  // namespace

bool IsFormAllowedByTemplate(const CGTemplatesList& templates, const WORD* word, int length) {
  ZENT_ASSERT(length > 0);
  for (int t = 0; t < templates.Size(); ++t) {
    if (allows(templates.GetModel(), templates[t], word, length)) return true;
  }
  return false;
}

const CModifier& GetModifier(DWORD index) {
  ZENT_ASSERT(index < ModifierCount);
  return *kModifiers[index];
}

bool ApplyModifiers(const BYTE* program, Zent::CArray<DWORD>& word) {
  if (word.IsEmpty()) return false;
  DWORD anchor = ReadU32(program + 4);
  // Only the first occurrence of the anchor is used, and a word without it is not edited.
  int position = -1;
  for (int i = 0; i < word.GetSize() && position < 0; ++i) {
    if (word[i] == anchor) position = i;
  }
  if (position < 0) return false;
  CModifierState state(word);
  state.position = position;
  int steps = ReadI16(program);
  for (int i = 0; i < steps; ++i) {
    const BYTE* step = program + ModifierStepsOffset + i * ModifierStepSize;
    if (!GetModifier(ReadU32(step)).Modify(state, ReadU32(step + 4), ReadU32(step + 8))) return false;
  }
  word = state.items;
  return true;
}

}  // namespace Morphology
