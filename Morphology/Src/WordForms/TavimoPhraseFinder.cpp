/*
 * Turns a typed text into sorted, distinct phrases by building a chart over its words. Tokens
 * become slots, the readings of a slot become cores, and grammar nodes opened over those readings
 * take in neighbouring cores until nothing more fits or a limit is reached. Find runs the steps in
 * a fixed order, because each one reads what the one before left in the members. Cores refer to
 * slots, nodes and one another by index, since the core array grows while it is being read.
 * Complete cores then go to CPhraseCoreContext, whose phrases are joined into strings at the end.
 */
#include "TavimoPhraseFinder.h"

#include "Assert.h"
#include "InternalForm.h"
#include "LanguageData.h"
#include "LanguageModel.h"
#include "Languages.h"
#include "Map.h"
#include "MemoryManager.h"
#include "PhraseGrammar.h"
#include "QuickSort.h"
#include "Sync.h"
#include "TavimoLexicalAnalyser.h"

namespace Morphology {

namespace {

struct CPhraseOrder {
  static int Compare(const CPhrase& a, const CPhrase& b) { return ComparePhrases(a, b); }
};

// The pool is shared by every thread that searches.
struct CPhraseWordPool {
  CPhraseWordPool() : words(30) {}
  Zent::CCriticalSection lock;
  Zent::CMap<Zent::CUnicodeString, Zent::CUnicodeString> words;
};

// The pool is allocated once and not deleted, so pointers held in phrases do not depend on the
// order in which static objects are destroyed.
CPhraseWordPool& wordPool() {
  static CPhraseWordPool* pool = new CPhraseWordPool;  // lives until the library goes
  return *pool;
}

bool isWordSeparator(wchar_t c) { return c == L'\'' || c == L'-'; }

int firstSeparator(const Zent::CUnicodeString& word, int from) {
  for (int i = from; i < word.GetLength(); ++i) {
    if (isWordSeparator(word[i])) return i;
  }
  return -1;
}

void formsOf(CLanguageData& processor, const Zent::CUnicodeString& text, DWORD flags, CFormArray& forms) {
  forms.RemoveAll();
  AskLexicalForms(processor, text.GetText(), flags, forms);
}

// Ascending by code units, repeats removed.
void sortUnique(CStringArray& texts) {
  Zent::QuickSortBy<Zent::CUnicodeString, Zent::CSortOrder<Zent::CUnicodeString> >(texts.GetData(), texts.GetSize());
  // Texts before kept are distinct and ascending. Comparing with the last kept one is enough
  // because equal texts are neighbours after the sort: a, a, b becomes a, b.
  int kept = texts.GetSize() > 0 ? 1 : 0;
  for (int k = 1; k < texts.GetSize(); ++k) {
    if (texts[k] != texts[kept - 1]) texts[kept++] = texts[k];
  }
  texts.SetSize(kept);
}

}  // namespace

int ComparePhrases(const CPhrase& a, const CPhrase& b) {
  if (a.count != b.count) return a.count < b.count ? -1 : 1;
  for (int i = 0; i < a.count; ++i) {
    // Pooled words have one address per text, so equal pointers settle the word at once. Different
    // pointers are still compared by content, which keeps the order independent of addresses.
    if (a.words[i] == b.words[i]) continue;
    int c = a.words[i]->Compare(*b.words[i]);
    if (c != 0) return c;
  }
  return 0;
}

// Compacts in place: the distinct phrases come first, and what lies beyond the returned count is
// left over, so the caller has to cut its list to that count.
int SortUniquePhrases(CPhrase* phrases, int count) {
  if (count < 2) return count;
  Zent::QuickSortBy<CPhrase, CPhraseOrder>(phrases, count);
  int kept = 1;
  for (int i = 1; i < count; ++i) {
    if (ComparePhrases(phrases[kept - 1], phrases[i]) != 0) phrases[kept++] = phrases[i];
  }
  return kept;
}

const Zent::CUnicodeString* PoolPhraseWord(const Zent::CUnicodeString& word) {
  CPhraseWordPool& pool = wordPool();
  // Lookup and insertion happen under one lock, so two threads that ask for the same new word get
  // the same pointer.
  Zent::CCriticalSectionLock guard(pool.lock);
  Zent::CUnicodeString* pooled = pool.words.Find(word);
  if (!pooled) pooled = pool.words.Add(word, word);
  return pooled;
}

int GetPhraseWordPoolCount() {
  CPhraseWordPool& pool = wordPool();
  Zent::CCriticalSectionLock guard(pool.lock);
  return pool.words.GetCount();
}

CPhraseNodeView::CPhraseNodeView(const CPhraseGrammarNode* n)
    : node(n), ruleCount(0), required(0), headKind(0), embedded(false), level(0) {
  if (!n) return;
  // The cap keeps rule numbers inside a core's children and alternatives arrays and inside the
  // eight bits of its pending field.
  ruleCount = n->groups.GetSize() < PhraseMaxRules ? n->groups.GetSize() : PhraseMaxRules;
  // Four raw bytes of the file: a little-endian word.
  required = DWORD(n->raw[0]) | DWORD(n->raw[1]) << 8 | DWORD(n->raw[2]) << 16 | DWORD(n->raw[3]) << 24;
  headKind = n->number;
  embedded = n->flags[0];
  level = n->flags[1] ? 1 : 0;
}

const CPhraseGroup* CPhraseNodeView::Rule(int r) const {
  return node && r >= 0 && r < ruleCount ? node->groups[r] : 0;
}

CPhraseFinder::CPhraseFinder(const Zent::CPtr<CLanguageData>& processor)
    : Zent::CStackManager(PhraseArenaPageSize),
      m_grammar(0),
      m_model(0),
      m_processor(processor),
      m_longestSpan(0),
      m_passMark(0),
      m_passLevel(0),
      m_flags(PhraseRequestFlags) {
  ZENT_ASSERT(processor.Get() != 0);
  m_model = processor->GetModel();
  // Without a model the grammar pointer stays null, and Find then leaves the output empty.
  if (!m_model) return;
  m_grammar = &m_model->GetPhraseGrammar();
  m_emptyValue = CGrammarValue(&m_model->GetMasksTable());
  m_punctuatorValue = m_emptyValue;
  int category = -1, value = -1;
  // A language that lacks this grammeme keeps the empty value for its punctuation.
  if (processor->FindGrammemeByName(Zent::CUnicodeString(L"ServicePunctuator"), category, value) && value != -1) {
    m_punctuatorValue = m_model->GetInvariableGrammarValue();
    m_punctuatorValue.SetGrammeme(category, static_cast<DWORD>(value));
  }
}

CPhraseFinder::~CPhraseFinder() {
  // The containers were filled while the finder was the thread's memory manager, so they are
  // released under the same manager. Member destructors run after this body, when the switch is
  // already undone; hence the explicit emptying here.
  Zent::CMemoryManagerSwitcher self(this);
  m_slots.DeleteAt(0, m_slots.GetSize());
  m_cores.RemoveAll();
  m_startLists.DeleteAt(0, m_startLists.GetSize());
  m_endLists.DeleteAt(0, m_endLists.GetSize());
  m_caches.DeleteAt(0, m_caches.GetSize());
  for (int d = 0; d <= PhraseMaxDepth; ++d) m_phraseLists[d].FreeBuffer();
}

void CPhraseFinder::Find(const wchar_t* text, CStringArray& output) {
  // The thread's own slot: other threads keep theirs.
  Zent::CMemoryManagerSwitcher self(this);
  output.RemoveAll();
  if (!m_grammar || !text) return;
  analyseText(text);
  m_passMark = 0;
  // Reset before initChart, because addCore raises the span from the first reading on.
  m_longestSpan = 0;
  initChart();
  // Level 1 goes first so that its finished cores can become children in the level 0 pass. The
  // reverse cannot happen, as no level 0 core has been opened while level 1 runs.
  runPass(1);
  runPass(0);
  collectPhrases(output);
}

void CPhraseFinder::analyseText(const wchar_t* text) {
  m_slots.DeleteAt(0, m_slots.GetSize());
  CLexicalTokenArray tokens;
  const wchar_t* rest = text;
  while (*rest) {
    // One analysis may end before the text does, so each round starts where the last token ended.
    // Token positions count from rest: a last token at 5 with length 3 moves rest on by 8. A round
    // without tokens ends the loop, as there would be nothing to advance by.
    CTavimoLexicalAnalyser analyser(m_processor, rest, m_flags);
    analyser.Analyse(tokens);
    if (tokens.GetSize() == 0) break;
    for (int i = 0; i < tokens.GetSize(); ++i) {
      const CLexicalToken& t = tokens[i];
      addToken(rest + t.start, t.length, t.kind, t.forms);
    }
    const CLexicalToken& last = tokens.GetLast();
    rest += last.start + last.length;
  }
}

void CPhraseFinder::addToken(const wchar_t* text, int length, int kind, const CFormArray& forms) {
  Zent::CUnicodeString word(text, length);
  if (kind == TK_Word && m_processor->GetLanguageId() == LangInfo::GetId("FrenchStandard")) {
    int separator = firstSeparator(word, 0);
    int parts = 0;
    // A split that fails has added no slots, so the word can still be entered whole below.
    if (separator >= 0 && splitWord(word, separator, forms, parts)) return;
  }
  addWordSlot(word, forms, kind, 0, 0);
}

// Enters the parts of a word as slots of their own, followed by the whole word as an alternative
// over the same stretch. For a-b-c at slot 0 the parts take slots 0, 1 and 2 and the whole word
// slot 3 with start offset -3, so it covers 0 to 3. The last part gets end offset 1 and covers 2
// to 3. Either way the next token, in slot 4, is adjacent.
bool CPhraseFinder::splitWord(const Zent::CUnicodeString& word, int separator, const CFormArray& forms,
                              int& partCount) {
  int length = word.GetLength();
  // Both parts must have at least one character; a separator at either end leaves the word whole.
  if (separator < 1 || separator >= length - 1) return false;
  Zent::CUnicodeString left = word.Mid(0, separator);
  Zent::CUnicodeString right = word.Mid(separator + 1, length - separator - 1);
  CFormArray leftForms, rightForms;
  formsOf(*m_processor, left, m_flags, leftForms);
  if (leftForms.GetSize() == 0) return false;
  formsOf(*m_processor, right, m_flags, rightForms);
  if (rightForms.GetSize() == 0) return false;
  // Inner calls arrive with a count above zero, so the whole word is added once, after its last
  // part.
  bool outermost = partCount == 0;
  addWordSlot(left, leftForms, TK_Word, 0, 0);
  ++partCount;
  int next = firstSeparator(right, 0);
  // The right part is cut again at its own first separator; if that fails it stays one part, and
  // that part is then the last.
  if (next < 0 || !splitWord(right, next, rightForms, partCount)) {
    addWordSlot(right, rightForms, TK_Word, 0, 1);
    ++partCount;
  }
  if (outermost) addWordSlot(word, forms, TK_Word, -partCount, 0);
  return true;
}

void CPhraseFinder::addWordSlot(const Zent::CUnicodeString& text, const CFormArray& forms, int kind,
                                int startOffset, int endOffset) {
  if (text.IsEmpty()) return;
  CPhraseWordSlot* slot = new CPhraseWordSlot;
  // The slot array owns the slot from here on. A word without forms still takes a slot, but it
  // gets no readings and so no cores.
  m_slots.Add(slot);
  slot->text = text;
  slot->startOffset = startOffset;
  slot->endOffset = endOffset;
  slot->punctuation = kind == TK_Punctuator || kind == TK_OtherPunctuator;
  if (slot->punctuation) {
    CPhraseForm form;
    form.value = m_punctuatorValue;
    slot->phraseForms.Add(form);
  } else if (kind == TK_Word) {
    for (int i = 0; i < forms.GetSize(); ++i) {
      // After the loop this is the last form of the word. Punctuation and other tokens leave it
      // null, which addAsWritten takes as a sign to use the slot's text.
      slot->currentForm = forms[i];
      addInternalForm(*slot, forms[i].Get());
    }
  } else {
    CPhraseForm form;
    form.value = m_emptyValue;
    form.text = CWideWord(text.GetText(), text.GetLength());
    slot->phraseForms.Add(form);
  }
}

void CPhraseFinder::addInternalForm(CPhraseWordSlot& slot, IForm* form) {
  // Marks where this form's readings begin, so that the lexeme is given to them and not to
  // readings of earlier forms.
  int before = slot.phraseForms.GetSize();
  addPhraseFormsFromInternalForm(slot, form);
  CInternalForm* internal = dynamic_cast<CInternalForm*>(form);
  switch (internal->GetKind()) {
    case FormKindNumber:
    case FormKindTemplate:
      break;
    case FormKindDictionary:
    case FormKindDouble: {
      Zent::CPtr<ILexeme> lexeme = form->GetLexeme();
      slot.lexemes.Add(lexeme);
      Zent::CPtr<CLexeme> own(dynamic_cast<CLexeme*>(lexeme.Get()));
      for (int i = before; i < slot.phraseForms.GetSize(); ++i) slot.phraseForms[i].lexeme = own;
      break;
    }
    default:
      ZENT_ASSERT(false);
  }
}

void CPhraseFinder::addPhraseFormsFromInternalForm(CPhraseWordSlot& slot, IForm* form) {
  CInternalForm* internal = dynamic_cast<CInternalForm*>(form);
  ZENT_ASSERT(internal != 0);
  const CGrammarValue& own = internal->GetGrammarValue();
  CPhraseForm phraseForm;
  // A form without a value of its own is asked through the interface instead. Its text stays
  // empty, so it yields a reading but does not enter slot.forms.
  if (own.IsEmpty()) {
    ZENT_ASSERT(internal->GetKind() != FormKindDictionary);
    Zent::CPtr<IGrammarValue> reported = form->GrammarValue();
    CGrammarValueImpl* impl = dynamic_cast<CGrammarValueImpl*>(reported.Get());
    if (impl) phraseForm.value = impl->GetValue();
  } else {
    phraseForm.value = own;
    if (slot.text.GetLength() <= LexicalChunkMaxLength) internal->GetBodyInNativeCase(phraseForm.text);
  }
  // Only values over the model's own masks table can take part in the grammar's comparisons;
  // others give no reading.
  if (phraseForm.value.GetTable() != &m_model->GetMasksTable()) return;
  slot.phraseForms.Add(phraseForm);
  if (!phraseForm.text.IsEmpty()) slot.forms.Add(Zent::CPtr<IForm>(form));
}

void CPhraseFinder::initChart() {
  m_startLists.DeleteAt(0, m_startLists.GetSize());
  m_endLists.DeleteAt(0, m_endLists.GetSize());
  // The lists of all slots must exist before the first core is added: with offsets a core may
  // start several slots earlier or end one slot later than its own.
  for (int i = 0; i < m_slots.GetSize(); ++i) {
    m_startLists.Add(new CCoreList);
    m_endLists.Add(new CCoreList);
  }
  for (int i = 0; i < m_slots.GetSize(); ++i) {
    const CPhraseWordSlot& slot = *m_slots[i];
    // The limit covers the readings of the whole text, so in a very ambiguous text it is the later
    // slots that lose readings.
    for (int k = 0; k < slot.phraseForms.GetSize() && m_cores.GetSize() < PhraseCoresPerPass; ++k) {
      CPhraseCore core;
      core.value = slot.phraseForms[k].value;
      core.pending = 0;
      core.start = i + slot.startOffset;
      core.end = i + slot.endOffset;
      core.word = i;
      core.node = -1;
      core.triedBefore = core.triedAfter = 0;
      for (int r = 0; r < PhraseMaxRules; ++r) core.children[r] = core.alternatives[r] = -1;
      core.reading = k;
      core.consumed = false;
      addCore(core);
    }
  }
}

void CPhraseFinder::addCore(const CPhraseCore& core) {
  // The core and its cache are added together, so a core's index also finds its cache. Adding may
  // move the array: references into m_cores must be fetched again after this call.
  int index = m_cores.Add(core);
  // A core copied from a consumed reading must not inherit the mark, or it could not be taken as a
  // child.
  m_cores[index].consumed = false;
  m_caches.Add(new CCoreVariantsCache(core.value));
  // The lists hold indices as short. One search adds at most 1500 readings and 1501 cores per
  // pass, since a single combination can add two.
  m_startLists[core.start]->Add(static_cast<short>(index));
  m_endLists[core.end]->Add(static_cast<short>(index));
  int span = core.end - core.start + 1;
  if (span > m_longestSpan) m_longestSpan = span;
}

CPhraseNodeView CPhraseFinder::nodeView(int node) const {
  if (node < 0 || node >= m_grammar->GetNodesCount()) return CPhraseNodeView(0);
  return CPhraseNodeView(m_grammar->GetNode(node));
}

void CPhraseFinder::runPass(int level) {
  // From here madeInPass counts this pass alone, which gives both passes the full allowance.
  m_passMark = m_cores.GetSize();
  m_passLevel = level;
  for (int i = 0; i < m_slots.GetSize(); ++i) {
    const CCoreList& starts = *m_startLists[i];
    // Cores opened here are appended to the same list, so walking down from the old end visits the
    // readings without meeting the new cores.
    for (int k = starts.GetSize() - 1; k >= 0; --k) {
      if (m_cores[starts[k]].node == -1) openTopLevelCores(level, starts[k]);
    }
  }
  bool changed = true;
  // A core made at one slot may be the neighbour that a core at an earlier slot was waiting for,
  // so the rounds repeat until one changes nothing.
  while (changed && madeInPass() < PhraseCoresPerPass) {
    changed = false;
    for (int i = 0; i < m_slots.GetSize() && madeInPass() < PhraseCoresPerPass; ++i) {
      if (extendCores(i, level)) changed = true;
    }
  }
}

// Opens a core for each top-level node of this level that accepts the reading as its head. The
// reading itself stays in the chart.
void CPhraseFinder::openTopLevelCores(int level, int reading) {
  ULONGLONG top = m_grammar->GetTopLevelNodes();
  for (int t = FindNextElement(top, -1); t >= 0 && madeInPass() < PhraseCoresPerPass;
       t = FindNextElement(top, t)) {
    CPhraseNodeView node = nodeView(t);
    if (!node.node || node.level != level) continue;
    const CPhraseCore& r = m_cores[reading];
    if (!node.node->IsApplicable(m_slots[r.word]->text, r.value)) continue;
    CPhraseCore core = r;
    core.node = t;
    if (!node.node->secondValue.IsEmpty()) core.value.Merge(node.node->secondValue);
    // One bit per rule of the node: three rules give 7, and the greatest number, eight, gives 255,
    // which still fits the byte.
    core.pending = static_cast<BYTE>((1u << node.ruleCount) - 1);
    for (int k = 0; k < PhraseMaxRules; ++k) core.children[k] = core.alternatives[k] = -1;
    core.triedBefore = core.triedAfter = 0;
    addCore(core);
    // The bare reading is withdrawn as a child, leaving the embedded node's core to stand for the
    // word. The reading can still head further nodes.
    if (node.embedded && node.headKind != 0) m_cores[reading].consumed = true;
  }
}

bool CPhraseFinder::extendCores(int slot, int level) {
  bool changed = false;
  bool remembered = false;
  int lastStart = 0, lastEnd = 0, lastWord = 0, lastNode = 0;
  // The count is taken once: cores added to this list during the loop wait for the next round,
  // which is certain to be asked for because changed is then true.
  int count = m_startLists[slot]->GetSize();
  for (int k = 0; k < count; ++k) {
    int index = (*m_startLists[slot])[k];
    {
      const CPhraseCore& core = m_cores[index];
      if (core.pending == 0) continue;
      if (nodeView(core.node).level != level) continue;
      // Cores alike in span, word and node to the one just extended are passed over for this
      // round. Their tried counts stay as they are, so a later round can still take them up.
      if (remembered && core.start == lastStart && core.end == lastEnd && core.word == lastWord &&
          core.node == lastNode)
        continue;
    }
    if (extendCore(index)) {
      const CPhraseCore& core = m_cores[index];
      remembered = true;
      lastStart = core.start;
      lastEnd = core.end;
      lastWord = core.word;
      lastNode = core.node;
      changed = true;
    }
    CPhraseCore& core = m_cores[index];
    // Neighbour lists only grow, so their present sizes mark where the next attempt begins. With 4
    // neighbours seen and 6 listed later, only the last two are tried.
    if (core.start > 0) core.triedBefore = m_endLists[core.start - 1]->GetSize();
    if (core.end + 1 < m_slots.GetSize()) core.triedAfter = m_startLists[core.end + 1]->GetSize();
    if (madeInPass() >= PhraseCoresPerPass) break;
  }
  return changed;
}

// The first rule that combines anything ends the attempt. The copies it made keep their other
// rules pending and start with fresh tried counts.
bool CPhraseFinder::extendCore(int core) {
  for (int r = 0; r < PhraseMaxRules; ++r) {
    if ((m_cores[core].pending >> r & 1) && applyRule(core, r)) return true;
  }
  return false;
}

bool CPhraseFinder::applyRule(int core, int rule) {
  const CPhraseGroup* group = nodeView(m_cores[core].node).Rule(rule);
  if (!group) return false;
  // A rule numbered 0 takes children before the head, 1 after it, and other numbers on both sides.
  // The right side is tried only when the left made nothing.
  int direction = group->number;
  const CPhraseCore& c = m_cores[core];
  bool left = direction != 1 && c.start > 0;
  bool right = direction != 0 && c.end + 1 < m_slots.GetSize();
  if (left && trySide(core, rule, true)) return true;
  return right && trySide(core, rule, false);
}

bool CPhraseFinder::trySide(int core, int rule, bool left) {
  const CPhraseGroup* group = nodeView(m_cores[core].node).Rule(rule);
  int neighbours = left ? m_cores[core].start - 1 : m_cores[core].end + 1;
  const CCoreList& list = left ? *m_endLists[neighbours] : *m_startLists[neighbours];
  int from = left ? m_cores[core].triedBefore : m_cores[core].triedAfter;
  bool made = false;
  // Cores combined here join other lists, never this one.
  for (int k = from; k < list.GetSize() && madeInPass() < PhraseCoresPerPass; ++k) {
    int n = list[k];
    const CPhraseCore& neighbour = m_cores[n];
    // A bare reading can be a child directly, whereas a node's core must have its required rules
    // filled and be of an embedded node.
    if (neighbour.node != -1) {
      if (!isComplete(neighbour)) continue;
      if (!nodeView(neighbour.node).embedded) continue;
    }
    if (neighbour.consumed) continue;
    const CPhraseWordSlot& slot = *m_slots[neighbour.word];
    Zent::CUnicodeString text;
    // Conditions see a text only if the neighbour covers no more than its own word; for a wider
    // structure the text stays empty. Offsets count as part of the word, so a split word of span 0
    // to 3 still shows its text.
    if (neighbour.end - neighbour.start == slot.endOffset - slot.startOffset) text = slot.text;
    int accepting =
        CPhraseGrammar::FindAcceptingCondition(group->conditions, text, neighbour.value, m_cores[core].value);
    if (accepting < 0) continue;
    combineCores(core, n, rule, accepting);
    made = true;
  }
  return made;
}

// Extends a copy and leaves the original in the chart, so the same core can also combine with
// other neighbours. A core over 3 to 3 with a child over 1 to 2 gives one over 1 to 3.
void CPhraseFinder::combineCores(int core, int child, int rule, int alternative) {
  CPhraseCore copy = m_cores[core];
  const CPhraseCore& c = m_cores[child];
  if (c.start < copy.start) copy.start = c.start;
  if (c.end > copy.end) copy.end = c.end;
  copy.triedBefore = copy.triedAfter = 0;
  const CPhraseCondition* accepting = nodeView(copy.node).Rule(rule)->conditions[alternative];
  accepting->MergeGrammarValue(copy.value);
  if (accepting->flags[0]) {
    // Repeatable: the copy with the old child too.
    if (copy.children[rule] != -1) addCore(copy);
  } else {
    // A rule that is not repeatable is closed in the copy; a repeatable one stays pending and may
    // take further children.
    copy.pending = static_cast<BYTE>(copy.pending & ~(1u << rule));
  }
  copy.children[rule] = static_cast<short>(child);
  copy.alternatives[rule] = static_cast<short>(alternative);
  addCore(copy);
}

bool CPhraseFinder::isComplete(const CPhraseCore& core) const {
  if (core.node == -1) return false;
  CPhraseNodeView node = nodeView(core.node);
  // Bit r stands for rule r: a required word of 5 asks for children at rules 0 and 2.
  for (int r = 0; r < 32; ++r) {
    if (!(node.required >> r & 1)) continue;
    // A required rule the node does not have can never be filled.
    if (r >= node.ruleCount || core.children[r] == -1) return false;
  }
  return true;
}

void CPhraseFinder::collectPhrases(CStringArray& output) {
  output.RemoveAll();
  static const int reserved[] = {2001, 400, 80, 16};
  for (int d = 0; d < 4; ++d) {
    if (m_phraseLists[d].GetCapacity() < reserved[d]) m_phraseLists[d].reallocateBuffer(reserved[d]);
  }
  int longest = m_longestSpan < PhraseMaxWords ? m_longestSpan : PhraseMaxWords;
  bool full = false;
  // Short phrases come first, so when the output fills up it is the longer ones that are left out.
  for (int length = 1; length <= longest && !full && output.GetSize() <= PhraseMaxOutput - 1; ++length) {
    for (int i = 0; i < m_cores.GetSize() && !full; ++i) {
      const CPhraseCore& core = m_cores[i];
      // A core can give phrases shorter than its span, since optional children may stay out: three
      // slots may yield one, two or three words.
      if (core.end - core.start + 1 < length || !isComplete(core)) continue;
      CPhraseRange range = {0, m_phraseLists[0].GetSize(), 0};
      {
        CPhraseCoreContext context(*this, i, m_emptyValue, 0, range, 0);
        context.Generate(length);
      }
      for (int p = 0; p < range.count && !full; ++p) {
        const CPhrase& phrase = m_phraseLists[0][range.first + p];
        Zent::CUnicodeString joined;
        for (int w = 0; w < phrase.count; ++w) {
          if (w > 0) joined += L" ";
          joined += *phrase.words[w];
        }
        output.Add(joined);
        if (output.GetSize() >= PhraseMaxOutput) {
          // Different cores often give the same phrase. Repeats are dropped before the search is
          // called full, so it goes on when fewer than the maximum are distinct.
          sortUnique(output);
          full = output.GetSize() >= PhraseMaxOutput;
        }
      }
      // The strings are already joined, so the next core starts with an empty list.
      m_phraseLists[0].SetSize(0);
    }
  }
  sortUnique(output);
}

}  // namespace Morphology
