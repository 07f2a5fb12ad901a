// The phrases of the recognised cores: every head word and child put into
// the form the grammar prescribes, optional children in or out, children
// before or after the head as their rules allow.
#include "Assert.h"
#include "HashTable.h"
#include "InternalForm.h"
#include "LanguageModel.h"
#include "PhraseGrammar.h"
#include "TavimoPhraseFinder.h"

namespace Morphology {

namespace {

// Stands for the head in a sequence whose other items are rule numbers from 0 up.
enum { HeadItem = -1 };

// Prefers the form's own value, then the one it reports through the interface, and falls back to
// the given empty value.
CGrammarValue formValue(IForm* form, const CGrammarValue& empty) {
  CInternalForm* internal = dynamic_cast<CInternalForm*>(form);
  if (internal && internal->HasGrammarValue() && !internal->GetGrammarValue().IsEmpty())
    return internal->GetGrammarValue();
  Zent::CPtr<IGrammarValue> reported = form->GrammarValue();
  CGrammarValueImpl* impl = dynamic_cast<CGrammarValueImpl*>(reported.Get());
  return impl ? impl->GetValue() : empty;
}

// Each category of set in value takes its field in source (0 without one).
void setCategories(CGrammarValue& value, ULONGLONG set, const CGrammarValue* source) {
  if (!value.GetTable()) return;
  int count = value.GetTable()->GetCategoriesCount();
  // Categories beyond the table are ignored. A null source clears the fields, which is how callers
  // drop categories from a target value.
  for (int c = FindNextElement(set, -1); c >= 0 && c < count; c = FindNextElement(set, c))
    value.SetGrammeme(c, source && source->GetTable() ? source->GetField(c) : 0);
}

// The arena hands out blocks as asked, one after the other: sizes kept to
// multiples of 8 keep every record aligned for its 64-bit fields.
void* arenaAlloc(Zent::CStackManager& arena, int size) { return arena.Alloc(size < 8 ? 8 : (size + 7) & ~7); }

// Storing and looking up must both go through this mapping, since kinds 0 and 1 change places in
// the array.
int kindSlot(int kind) { return kind == 1 ? 0 : (kind == 0 ? 1 : 2); }

// One part of a phrase: phrases of the scratch list of a depth, of the
// arena, or of the generation itself.
struct CPart {
  // If null, the phrases are in the list of the next depth from position first. They are held by
  // position because that list may move while later parts are generated.
  const CPhrase* direct;
  int depth;
  int first;
  int count;
};

}  // namespace

// Appends at the tail, so the oldest matching record is found first. The record is linked in, not
// copied.
void CCoreVariantsCache::AddItem(CCachedPhrases* item) {
  ZENT_ASSERT(item->kind >= 0 && item->kind <= 2);
  item->next = 0;
  CCachedPhrases** tail = &m_items[kindSlot(item->kind)];
  while (*tail) tail = &(*tail)->next;
  *tail = item;
}

const CCachedPhrases* CCoreVariantsCache::FindItem(const CPhraseCondition& alternative, const CGrammarValue& context,
                                                   int words) const {
  int kind = alternative.number;
  if (kind < 0 || kind > 2) return 0;
  for (const CCachedPhrases* item = m_items[kindSlot(kind)]; item; item = item->next) {
    if (item->words != words) continue;
    if (kind == 1 && item->categories != alternative.secondSet) continue;
    // Agreeing phrases depend on the head only through the agreement categories. With categories 2
    // and 5 in the set, two heads that differ in category 3 alone share a record.
    if (kind == 0) {
      bool same = true;
      int count = context.GetTable() ? context.GetTable()->GetCategoriesCount() : 0;
      for (int c = FindNextElement(alternative.agreement, -1); c >= 0 && c < count && same;
           c = FindNextElement(alternative.agreement, c))
        same = item->context.GetField(c) == context.GetField(c);
      if (!same) continue;
    }
    return item;
  }
  return 0;
}

// The head variants are settled here, before Generate is called. The output range begins at the
// present end of the depth's list and must stay the last one in it while this context appends. The
// range object is kept by address and has to outlive the context.
CPhraseCoreContext::CPhraseCoreContext(CPhraseFinder& finder, int core, const CGrammarValue& context,
                                       const CPhraseCondition* alternative, CPhraseRange& output, int depth)
    : m_depth(depth),
      m_value(context),
      m_alternative(alternative),
      m_finder(&finder),
      m_node(0),
      m_core(&finder.m_cores[core]),
      m_output(&output),
      m_model(finder.m_model) {
  ZENT_ASSERT(depth >= 0 && depth <= PhraseMaxDepth);
  output.depth = depth;
  output.first = list().GetSize();
  output.count = 0;
  CPhraseNodeView view = finder.nodeView(m_core->node);
  m_node = view.node;
  const CPhraseWordSlot& slot = *finder.m_slots[m_core->word];
  // Punctuation is not inflected, whatever the parent's condition asks for.
  if (slot.punctuation) {
    addAsWritten();
  } else if (alternative) {
    // Merged before the forms are chosen, because addAgreeingForms reads its agreement fields from
    // m_value.
    alternative->MergeGrammarValue(m_value);
    switch (alternative->number) {
      case 0:
        addAgreeingForms();
        break;
      case 1:
        addOwnValueForms();
        break;
      case 2:
        initTopLevelCore(view);
        break;
      default:
        ZENT_ASSERT(false);
    }
  } else {
    initTopLevelCore(view);
  }
}

// The node's head kind decides the form: 0 gives the primary form, 1 the forms that share its
// value outside the node's set, 2 the word as written. A bare reading is also kept as written.
void CPhraseCoreContext::initTopLevelCore(const CPhraseNodeView& view) {
  if (!m_node) {
    addAsWritten();
    return;
  }
  switch (view.headKind) {
    case 0:
      addLemma();
      break;
    case 1:
      addLemmaValueForms(view);
      break;
    case 2:
      addAsWritten();
      break;
    default:
      ZENT_ASSERT(false);
  }
}

const CPhraseForm& CPhraseCoreContext::reading() const {
  return m_finder->m_slots[m_core->word]->phraseForms[m_core->reading];
}

// The text argument counts only without a form; otherwise the form supplies the text.
void CPhraseCoreContext::addVariant(const Zent::CPtr<IForm>& form, const Zent::CUnicodeString& text) {
  CPhraseWordVariant variant;
  variant.form = form;
  variant.text = form.Get() ? form->GetText(5) : text;
  m_headVariants.Add(variant);
}

void CPhraseCoreContext::addAsWritten() {
  const CPhraseWordSlot& slot = *m_finder->m_slots[m_core->word];
  if (!slot.currentForm.Get()) {
    addVariant(Zent::CPtr<IForm>(), slot.text);
    return;
  }
  const CGrammarValue& empty = m_finder->m_emptyValue;
  // The current form is tested apart from slot.forms, which lacks forms without a text. A form
  // found in both gives a repeated variant, and Generate drops repeated texts.
  if (m_core->value.Includes(formValue(slot.currentForm.Get(), empty)))
    addVariant(slot.currentForm, Zent::CUnicodeString());
  for (int i = 0; i < slot.forms.GetSize(); ++i) {
    if (m_core->value.Includes(formValue(slot.forms[i].Get(), empty)))
      addVariant(slot.forms[i], Zent::CUnicodeString());
  }
}

void CPhraseCoreContext::addLemma() {
  CLexeme* lexeme = reading().lexeme.Get();
  // With no variants added the core yields no phrases, and a parent that needs it as a child
  // yields none either.
  if (!lexeme) return;
  Zent::CPtr<IForm> primary = lexeme->GetPrimaryForm();
  if (primary.Get()) addVariant(primary, Zent::CUnicodeString());
}

void CPhraseCoreContext::addLemmaValueForms(const CPhraseNodeView& view) {
  CLexeme* lexeme = reading().lexeme.Get();
  if (!lexeme) return;
  Zent::CPtr<IForm> primary = lexeme->GetPrimaryForm();
  if (!primary.Get()) return;
  CGrammarValue target = formValue(primary.Get(), m_finder->m_emptyValue);
  // The node's set is cleared in the primary form's value, so those categories no longer carry the
  // primary form's grammemes into the search.
  setCategories(target, view.node->set, 0);
  addLexemeForms(target, 0);
}

void CPhraseCoreContext::addAgreeingForms() {
  if (!reading().lexeme.Get()) return;
  CGrammarValue target(&m_model->GetMasksTable(), m_alternative->included.GetLow(),
                       m_alternative->included.GetHigh());
  // The target starts from the condition's included value; the agreement fields are then
  // overwritten with those of the head.
  setCategories(target, m_alternative->agreement, &m_value);
  addLexemeForms(target, 0);
}

void CPhraseCoreContext::addOwnValueForms() {
  CGrammarValue target = m_core->value;
  setCategories(target, m_alternative->secondSet, 0);
  // An empty excluded value counts as no exclusion, so it is not used in an Includes test.
  const CGrammarValue* excluded = m_alternative->excluded.IsEmpty() ? 0 : &m_alternative->excluded;
  if (reading().lexeme.Get()) {
    addLexemeForms(target, excluded);
    return;
  }
  // Without a lexeme there are no other forms to ask for, so the reading is kept as typed if it
  // passes the same two tests.
  const CGrammarValue& value = reading().value;
  if (!value.GetTable() || !value.Includes(target) || (excluded && value.Includes(*excluded))) return;
  const CPhraseWordSlot& slot = *m_finder->m_slots[m_core->word];
  addVariant(slot.currentForm, slot.text);
}

// The reading must have a lexeme; the callers check this first.
void CPhraseCoreContext::addLexemeForms(const CGrammarValue& target, const CGrammarValue* excluded) {
  CGrammarValueImpl value(target);
  CInternalFormArray forms;
  reading().lexeme->GetFormsByGrammarValue(&value, forms);
  for (int i = 0; i < forms.GetSize(); ++i) {
    if (excluded && forms[i]->GetGrammarValue().Includes(*excluded)) continue;
    addVariant(Zent::CPtr<IForm>(forms[i].Get()), Zent::CUnicodeString());
  }
}

// The variant is part of the key because another head form gives the child another context.
const CChildPhrases* CPhraseCoreContext::findChildPhrases(int rule, int variant, int words) const {
  for (int i = 0; i < m_childPhrases.GetSize(); ++i) {
    const CChildPhrases* kept = m_childPhrases[i];
    if (kept->rule == rule && kept->variant == variant && kept->words == words) return kept;
  }
  return 0;
}

CGrammarValue CPhraseCoreContext::variantValue(int variant) const {
  IForm* form = m_headVariants[variant].form.Get();
  return form ? formValue(form, m_finder->m_emptyValue) : m_finder->m_emptyValue;
}

bool CPhraseCoreContext::full() const {
  // The count includes repeats until sortOutput runs. The arena limit is shared by the whole
  // search, so reaching it stops combining in other contexts too.
  return m_output->count > PhraseMaxOutput - 1 || m_finder->GetTotalRequested() > PhraseArenaLimit;
}

void CPhraseCoreContext::appendPhrase(const CPhrase& phrase) {
  list().Add(phrase);
  ++m_output->count;
}

void CPhraseCoreContext::sortOutput() {
  if (m_output->count < 2) return;
  // Cutting the list to the new count also cuts anything behind the range, so this is valid only
  // while the range is the last one in the list.
  m_output->count = SortUniquePhrases(list().GetData() + m_output->first, m_output->count);
  list().SetSize(m_output->first + m_output->count);
}

void CPhraseCoreContext::Generate(int words) {
  CPhraseNodeView view = m_finder->nodeView(m_core->node);
  // The head stands alone for one word, and also at the last depth, which has no list below it for
  // children. A node with required rules gives nothing in that case.
  if (words == 1 || m_depth == PhraseMaxDepth) {
    if (m_node && view.required != 0) return;
    // One phrase per distinct head text.
    Zent::CHashTable<Zent::CUnicodeString> produced(30);
    for (int v = 0; v < m_headVariants.GetSize(); ++v) {
      const Zent::CUnicodeString& text = m_headVariants[v].text;
      // Different forms often share a spelling, and phrases are compared by text only.
      if (produced.Has(text)) continue;
      produced.Set(text);
      CPhrase phrase;
      phrase.words[0] = PoolPhraseWord(text);
      phrase.count = 1;
      appendPhrase(phrase);
    }
    return;
  }
  if (!m_node) return;
  int counts[PhraseMaxRules] = {0};
  int required = 0;
  for (int r = 0; r < view.ruleCount; ++r) {
    if (view.required >> r & 1) {
      counts[r] = 1;
      ++required;
    }
  }
  // The head and each required child take one word. For four words with one required child two are
  // left to share out; a negative rest means the length is too short for this core.
  int extra = words - 1 - required;
  if (extra < 0) return;
  distribute(view, extra, 0, counts);
  sortOutput();
}

// Shares out the extra words, then places the rules that got any. Going on from rule j and not
// from 0 makes each division once: two words over two filled rules give 2+0, 1+1 and 0+2.
void CPhraseCoreContext::distribute(const CPhraseNodeView& view, int extra, int from, int* counts) {
  if (extra == 0) {
    int pending[PhraseMaxRules];
    int pendingCount = 0;
    for (int r = 0; r < view.ruleCount; ++r) {
      if (counts[r] > 0) pending[pendingCount++] = r;
    }
    int before[PhraseMaxRules], after[PhraseMaxRules];
    place(view, pending, pendingCount, before, 0, after, 0, counts);
    return;
  }
  for (int j = from; j < view.ruleCount; ++j) {
    // A rule without a child cannot take words. Required rules do have one, since only complete
    // cores and bare readings get here.
    if (m_core->children[j] == -1) continue;
    ++counts[j];
    distribute(view, extra - 1, j, counts);
    --counts[j];
  }
}

void CPhraseCoreContext::place(const CPhraseNodeView& view, const int* pending, int pendingCount, int* before,
                               int beforeCount, int* after, int afterCount, const int* counts) {
  // Every order of many free rules is a lot of placements: stop with the
  // combining.
  if (full()) return;
  if (pendingCount == 0) {
    int sequence[2 * PhraseMaxRules + 1];
    int length = 0;
    for (int i = 0; i < beforeCount; ++i) sequence[length++] = before[i];
    sequence[length++] = HeadItem;
    for (int i = 0; i < afterCount; ++i) sequence[length++] = after[i];
    for (int v = 0; v < m_headVariants.GetSize(); ++v) generatePhrases(view, v, counts, sequence, length);
    return;
  }
  // Picks each pending rule in turn as the next to place, on each side its number allows. Two
  // rules free on both sides are placed in 8 ways that give 6 different orders; sortOutput removes
  // the repeated phrases.
  for (int i = 0; i < pendingCount; ++i) {
    int p = pending[i];
    int rest[PhraseMaxRules];
    int restCount = 0;
    for (int k = 0; k < pendingCount; ++k) {
      if (k != i) rest[restCount++] = pending[k];
    }
    const CPhraseGroup* rule = view.Rule(p);
    if (rule->number != 1) {
      // Written at the current depth of the recursion, so the slot can be reused for the next
      // choice without undoing anything.
      before[beforeCount] = p;
      place(view, rest, restCount, before, beforeCount + 1, after, afterCount, counts);
    }
    if (rule->number != 0) {
      after[afterCount] = p;
      place(view, rest, restCount, before, beforeCount, after, afterCount + 1, counts);
    }
    // A flagged rule must be placed before the pending rules that follow it, so those are not
    // tried as the next one.
    if (rule->flag) break;
  }
}

// Collects a list of phrases for each item of the sequence and appends their combinations.
// Children are looked up in the shared cache, then in this context's own records, and only then
// generated. A part with no phrases ends the work, as no combination could be complete.
void CPhraseCoreContext::generatePhrases(const CPhraseNodeView& view, int variant, const int* counts,
                                         const int* sequence, int length) {
  ZENT_ASSERT(length <= PhraseMaxWords);
  CPart parts[PhraseMaxWords];
  CPhrase own[PhraseMaxWords];
  Zent::CArray<CPhrase>& children = m_finder->m_phraseLists[m_depth + 1];
  int childrenFirst = children.GetSize();
  bool empty = false;
  for (int i = 0; i < length && !empty; ++i) {
    CPart& part = parts[i];
    part.direct = 0;
    part.depth = -1;
    part.first = 0;
    part.count = 1;
    int j = sequence[i];
    if (j == HeadItem) {
      own[i].words[0] = PoolPhraseWord(m_headVariants[variant].text);
      own[i].count = 1;
      part.direct = &own[i];
      continue;
    }
    int c = m_core->children[j];
    const CPhraseCondition* alternative = view.Rule(j)->conditions[m_core->alternatives[j]];
    if (alternative->flags[1]) {
      // Omitted: the part adds no words.
      own[i].count = 0;
      part.direct = &own[i];
      continue;
    }
    CGrammarValue context = variantValue(variant);
    const CCachedPhrases* cached = m_finder->m_caches[c]->FindItem(*alternative, context, counts[j]);
    const CChildPhrases* done = cached ? 0 : findChildPhrases(j, variant, counts[j]);
    if (cached) {
      part.direct = cached->phrases;
      part.count = cached->count;
    } else if (done) {
      // This pointer stays valid while more records are added, because the array holds pointers to
      // separately allocated records.
      part.direct = done->phrases.GetData();
      part.count = done->phrases.GetSize();
    } else {
      CPhraseRange range;
      {
        CPhraseCoreContext child(*m_finder, c, context, alternative, range, m_depth + 1);
        child.Generate(counts[j]);
        // Generate returns before its own sorting when asked for one word, so that case is sorted
        // here.
        if (counts[j] == 1) child.sortOutput();
      }
      part.depth = m_depth + 1;
      part.first = range.first;
      part.count = range.count;
      // Every placement of this head's children needs the same of the child.
      CChildPhrases* kept = new CChildPhrases;
      kept->rule = j;
      kept->variant = variant;
      kept->words = counts[j];
      for (int k = 0; k < range.count; ++k) kept->phrases.Add(children[range.first + k]);
      m_childPhrases.Add(kept);
      const CPhraseCore& childCore = m_finder->m_cores[c];
      // Children of at most three slots are also kept for other heads: 4 to 6 is stored, 4 to 7 is
      // not. An empty result is stored too, which saves generating it again.
      if (childCore.end - childCore.start <= 2) {
        CCachedPhrases* item = static_cast<CCachedPhrases*>(arenaAlloc(*m_finder, sizeof(CCachedPhrases)));
        item->words = counts[j];
        item->context = context;
        item->kind = alternative->number;
        item->categories = item->kind == 0 ? alternative->agreement : alternative->secondSet;
        item->count = range.count;
        item->phrases = static_cast<CPhrase*>(arenaAlloc(*m_finder, range.count * static_cast<int>(sizeof(CPhrase))));
        for (int k = 0; k < range.count; ++k) item->phrases[k] = children[range.first + k];
        m_finder->m_caches[c]->AddItem(item);
      }
    }
    empty = part.count == 0;
  }
  if (!empty) {
    // Odometer order: the last part varies fastest.
    int index[PhraseMaxWords] = {0};
    // Parts with two and three phrases give six combinations: 0-0, 0-1, 0-2, 1-0, 1-1, 1-2.
    // Results go to this depth's list, so the children's list stays still meanwhile.
    for (;;) {
      if (full()) break;
      CPhrase phrase;
      phrase.count = 0;
      bool fits = true;
      for (int i = 0; i < length && fits; ++i) {
        const CPhrase& piece =
            parts[i].direct ? parts[i].direct[index[i]] : children[parts[i].first + index[i]];
        // A combination over the word limit is dropped alone; the loop goes on, since other
        // choices may be shorter.
        if (phrase.count + piece.count > PhraseMaxWords) fits = false;
        for (int w = 0; w < piece.count && fits; ++w) phrase.words[phrase.count++] = piece.words[w];
      }
      if (fits) appendPhrase(phrase);
      // An index that reaches its part's count returns to 0 and moves the one to its left. Running
      // off the left end means the combinations are used up.
      int i = length - 1;
      while (i >= 0 && ++index[i] == parts[i].count) index[i--] = 0;
      if (i < 0) break;
    }
  }
  // Drops the phrases generated for these children, so the list is as the caller left it; the
  // copies kept above stay usable for later placements.
  children.SetSize(childrenFirst);
}

}  // namespace Morphology
