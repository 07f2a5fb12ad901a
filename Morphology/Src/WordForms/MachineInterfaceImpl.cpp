#include "MachineInterfaceImpl.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "Alloc.h"
#include "Exception.h"
#include "LanguageData.h"
#include "Sync.h"
#include "TextStream.h"
#include "Unicode.h"
#include "ZentString.h"

namespace Morphology {

namespace {

// The arena of one thread's positions. Only its own thread allocates from
// it, and only while that thread holds a live state of its set (the one it
// is making or filling); another thread empties it only when it releases
// the set's last state, under the set's lock, which the owner also takes to
// count every state it makes. The count therefore orders the two, and
// allocation needs no lock.
class CStateArena : public Zent::IMemoryManager {
 public:
  CStateArena() : m_arena(65536), m_total(0) {}
  void* Alloc(int size) override {
    void* p = m_arena.Alloc(size);
    m_total.store(m_arena.GetTotalRequested(), std::memory_order_relaxed);
    return p;
  }
  void Free(void*) override {}
  // Under the set's lock.
  void FreeAll() {
    m_arena.FreeAll();
    m_total.store(0, std::memory_order_relaxed);
  }
  // Every step asks: a copy of the total is read without the lock.
  int GetTotalRequested() const { return m_total.load(std::memory_order_relaxed); }

 private:
  Zent::CStackManager m_arena;
  std::atomic<int> m_total;
};

// The pool of states, the arena of their positions and the count of live
// states. Natives run on whatever thread calls them, so every thread gets
// its own three: its searches fill and empty its own arena as a single
// thread's would. A state may still be released on another thread, so each
// set has its lock, held only for the pool, the count and the arena's
// emptying, never while a receiver runs; a state's block records the set it
// came from. Taken twice a step and never while held: a plain mutex, not
// the library's recursive one.
struct CMachineResources {
  CMachineResources() : pool(StateBlockSize, 65536), live(0) {}
  enum { HeaderSize = 8, StateBlockSize = HeaderSize + sizeof(CMachineStateImpl) };
  std::mutex lock;
  Zent::CBlockManager pool;
  CStateArena arena;
  long live;
};

// Every thread's set, kept for the life of the process: states of a thread
// that has ended may still be released later.
Zent::CCriticalSection& registryLock() {
  static Zent::CCriticalSection* lock = new Zent::CCriticalSection;
  return *lock;
}

Zent::CArray<CMachineResources*>& registry() {
  static Zent::CArray<CMachineResources*>* all = new Zent::CArray<CMachineResources*>;
  return *all;
}

thread_local CMachineResources* t_resources = 0;

__attribute__((noinline)) CMachineResources& makeResources() {
  CMachineResources* made = new CMachineResources;
  Zent::CCriticalSectionLock lock(registryLock());
  registry().Add(made);
  t_resources = made;
  return *made;
}

// Asked several times a step: the thread's set once it has one.
inline CMachineResources& resources() { return t_resources ? *t_resources : makeResources(); }

struct CSymbols {
  CSymbols()
      : newLine(static_cast<wchar_t>(GetSymbol("NewLine"))),
        unknown(static_cast<wchar_t>(GetSymbol("UNKNOWN"))),
        carry(static_cast<wchar_t>(GetSymbol("CARRY"))),
        apostrophe(static_cast<wchar_t>(GetSymbol("'"))) {}
  wchar_t newLine, unknown, carry, apostrophe;
  bool isLineBreakHyphen(wchar_t c) const { return c == L'-' || c == carry; }
};

const CSymbols& symbols() {
  static const CSymbols shared;
  return shared;
}

const char initialSectionToken = 0;

const DictionaryKind initialSections[] = {DT_Extension, DT_Core1, DT_Core2, DT_Periphery};

bool isStemSection(int kind) {
  return kind == DT_Core1 || kind == DT_Core2 || kind == DT_Periphery || kind == DT_Extension;
}

const char* getDictionaryName(const CDictionaryPart* section) {
  if (!section) return "None";
  switch (section->GetKind()) {
    case DT_DirectInflexions: return "Inflexions";
    case DT_Core1: return "Stem (Core1)";
    case DT_Core2: return "Stem (Core2)";
    case DT_Periphery: return "Stem (Periphery)";
    case DT_Extension: return "Stem (Extension)";
    default: break;
  }
  ZENT_ASSERT(!"a stem or inflexion section");
  return "";
}

// Every member of a character set, ascending.
template <class F>
void forEachMember(const Zent::CUnicodeSet& set, F visit) {
  for (int p = 0; p < Zent::CUnicodeSet::PageCount; ++p) {
    const unsigned int* page = set.GetPage(p);
    if (!page) continue;
    for (int w = 0; w < Zent::CUnicodeSet::PageWords; ++w) {
      for (unsigned int bits = page[w]; bits; bits &= bits - 1) {
        visit(static_cast<wchar_t>(p * 1024 + w * 32 + __builtin_ctz(bits)));
      }
    }
  }
}

void* arenaAllocate(int size) {
  char* p = static_cast<char*>(resources().arena.Alloc(size + 8));
  return p + (8 - reinterpret_cast<size_t>(p) % 8) % 8;
}

}  // namespace

int GetMachineArenaTotal() { return resources().arena.GetTotalRequested(); }

long GetLiveMachineStates() {
  std::lock_guard<std::mutex> lock(resources().lock);
  return resources().live;
}

// The machine.

CMachineImpl::CMachineImpl(CLanguageData& processor, DWORD machineId, bool unknownSymbolMode)
    : m_flags(0),
      m_id(machineId),
      m_unknownSymbolMode(unknownSymbolMode),
      m_processor(&processor),
      m_separators(true),
      m_separatorsBuilt(false),
      m_complementBuilt(false) {
  int sections = 0;
  for (int kind = 0; kind < DictionaryKindCount; ++kind) {
    if (processor.GetPart(kind)) ++sections;
  }
  if (sections < 2 && !processor.GetPart(DT_DirectInflexions)) m_flags |= 1;
}

CMachineImpl::~CMachineImpl() {}

Zent::CPtr<IMachineState> CMachineImpl::CreateInitialState(IMachineState* chained) {
  Zent::CMemoryManagerSwitcher arena(&resources().arena);
  Zent::CPtr<CMachineStateImpl> state(new CMachineStateImpl(this, chained, 0));
  state->ComputeFlags();
  return Zent::CPtr<IMachineState>(state.Get());
}

void CMachineImpl::GetAlphabet(CMachineAlphabet& alphabet) {
  alphabet.sets[0] = m_processor->GetAlphabet();
  alphabet.sets[0].Include(L'-');
  alphabet.sets[0].Include(symbols().carry);
  alphabet.sets[0].Include(symbols().newLine);
  if (m_unknownSymbolMode) alphabet.sets[0].Include(symbols().unknown);
  alphabet.sets[1] = Zent::CUnicodeSet();
  alphabet.sets[2] = Zent::CUnicodeSet();
}

const CSymbolSet& CMachineImpl::GetSeparators() {
  // Asked after every completed stem: once built, read without the lock.
  if (m_separatorsBuilt.load(std::memory_order_acquire)) return m_separators;
  Zent::CCriticalSectionLock lock(m_buildLock);
  if (m_separatorsBuilt.load(std::memory_order_relaxed)) return m_separators;
  Zent::CUnicodeSet characters(L"- -- /");
  if (m_processor->GetAlphabet().Has(symbols().apostrophe)) characters.Include(symbols().apostrophe);
  LANGID language = m_processor->GetLanguageId();
  forEachMember(characters, [&](wchar_t c) {
    wchar_t lower = ConvertToLowerCase(c, language, CaseModeInside);
    if (lower & 0xFFFF) m_separators.Add(static_cast<WORD>(lower & 0xFFFF));
  });
  m_separatorsBuilt.store(true, std::memory_order_release);
  return m_separators;
}

const Zent::CUnicodeSet& CMachineImpl::GetComplement() {
  if (m_complementBuilt.load(std::memory_order_acquire)) return m_complement;
  Zent::CCriticalSectionLock lock(m_buildLock);
  if (m_complementBuilt.load(std::memory_order_relaxed)) return m_complement;
  const CSymbolSet& separators = GetSeparators();
  for (DWORD c = 1; c <= 0xFFFF; ++c) {
    if (!separators.Has(static_cast<WORD>(c))) m_complement.Include(static_cast<wchar_t>(c));
  }
  m_complementBuilt.store(true, std::memory_order_release);
  return m_complement;
}

void CMachineImpl::BuildInput(const wchar_t* input, CSymbolSet& set) {
  LANGID language = m_processor->GetLanguageId();
  for (const wchar_t* c = input; *c; ++c) {
    if (*c == symbols().unknown && m_unknownSymbolMode) {
      set.Join(GetComplement());
      return;
    }
    // A character beyond 16 bits has no dictionary symbol: it matches
    // nothing rather than the letter that shares its low bits.
    if (static_cast<DWORD>(*c) > 0xFFFF) continue;
    wchar_t lower = ConvertToLowerCase(*c, language, CaseModeInside);
    if (static_cast<DWORD>(lower) <= 0xFFFF && lower != 0) set.Add(static_cast<WORD>(lower));
  }
}

// The states.

void* CMachineStateImpl::operator new(std::size_t size) {
  CMachineResources& r = resources();
  std::lock_guard<std::mutex> lock(r.lock);
  ZENT_ASSERT(static_cast<int>(size) + CMachineResources::HeaderSize <= r.pool.GetRequestedBlockSize());
  char* block = static_cast<char*>(r.pool.Alloc(CMachineResources::StateBlockSize));
  CMachineResources* owner = &r;
  std::memcpy(block, &owner, sizeof owner);
  ++r.live;
  return block + CMachineResources::HeaderSize;
}

void CMachineStateImpl::operator delete(void* pointer) {
  char* block = static_cast<char*>(pointer) - CMachineResources::HeaderSize;
  CMachineResources* owner;
  std::memcpy(&owner, block, sizeof owner);
  CMachineResources& r = *owner;
  std::lock_guard<std::mutex> lock(r.lock);
  r.pool.Free(block);
  // The set's last state empties its arena and pool.
  if (--r.live == 0) {
    r.arena.FreeAll();
    r.pool.Reset();
  }
}

CMachineStateImpl::CMachineStateImpl(CMachineImpl* machine, IMachineState* chained, const CDictionaryPart* section)
    : m_machine(machine), m_final(false), m_carry(false), m_chained(chained), m_section(section), m_positions(0),
      m_flags(0) {
  m_positions = new (arenaAllocate(static_cast<int>(sizeof(CDictionaryMachine))))
      CDictionaryMachine(&resources().arena);
}

CMachineStateImpl::~CMachineStateImpl() {
  Zent::CMemoryManagerSwitcher arena(&resources().arena);
  m_positions->~CDictionaryMachine();
  m_chained.Release();
}

void CMachineStateImpl::ComputeFlags() {
  m_flags = m_section ? m_positions->GetFlags() : 1;
  m_final = m_section && (m_flags & PositionStemCompleted);
}

Zent::CPtr<CMachineStateImpl> CMachineStateImpl::copy(bool carry) const {
  Zent::CPtr<CMachineStateImpl> state(new CMachineStateImpl(m_machine, m_chained, m_section));
  state->m_positions->CopyFrom(*m_positions);
  state->m_flags = m_flags;
  state->m_final = m_final;
  state->m_carry = carry;
  return state;
}

Zent::CPtr<CMachineStateImpl> CMachineStateImpl::rootState(const CDictionaryPart* part, const CSymbolSet& input) const {
  Zent::CPtr<CMachineStateImpl> state(new CMachineStateImpl(m_machine, m_chained, part));
  CDictionaryMachine::AdvanceRoot(part, *state->m_positions, input);
  state->ComputeFlags();
  return state;
}

void CMachineStateImpl::handOver(const Zent::CPtr<CMachineStateImpl>& state, IMachineStateReceiver* receiver) {
  int count = state->m_positions->GetPositionCount();
  if (count == 0) return;
  if (count > MachineStateLimit && !CDictionaryMachine::Limit(*state->m_positions, MachineStateLimit)) return;
  receiver->AddState(state.Get());
}

void CMachineStateImpl::addInitialStates(const CSymbolSet& input, IMachineStateReceiver* receiver) {
  int kind = m_section->GetKind();
  if (isStemSection(kind)) {
    const CDictionaryPart* inflexions = m_machine->GetProcessor().GetPart(DT_DirectInflexions);
    if (inflexions) handOver(rootState(inflexions, input), receiver);
  } else {
    ZENT_ASSERT(kind == DT_DirectInflexions);
  }
  if (CSymbolSet::Intersects(input, m_machine->GetSeparators())) {
    Zent::CPtr<IMachineState> fresh = m_machine->CreateInitialState(m_chained);
    receiver->AddState(fresh.Get());
  }
}

void CMachineStateImpl::Step(const wchar_t* input, DWORD machineId, IMachineStateReceiver* receiver) {
  CMachineResources& r = resources();
  if (r.arena.GetTotalRequested() > MachineArenaCap) return;
  Zent::CMemoryManagerSwitcher arena(&r.arena);
  if (!input) input = L"";
  if (m_final && m_chained) m_chained->Step(input, machineId, receiver);
  if (machineId != m_machine->GetId()) return;
  CLanguageData& processor = m_machine->GetProcessor();
  if (!m_section) {
    bool letter = false;
    for (const wchar_t* c = input; *c && !letter; ++c) letter = processor.IsAlphabetSymbol(*c);
    if (!letter) return;
  }
  if (input[0] == symbols().newLine) {
    receiver->AddState(copy(false).Get());
    return;
  }
  // A line-break hyphen is read through only when a line break follows it.
  if (m_carry) return;
  for (const wchar_t* c = input; *c; ++c) {
    if (symbols().isLineBreakHyphen(*c)) {
      receiver->AddState(copy(true).Get());
      break;
    }
  }
  CSymbolSet set(true);
  m_machine->BuildInput(input, set);
  if (!m_section) {
    for (DictionaryKind kind : initialSections) {
      const CDictionaryPart* part = processor.GetPart(kind);
      if (part) handOver(rootState(part, set), receiver);
    }
    return;
  }
  if (m_flags & PositionStemCompleted) addInitialStates(set, receiver);
  Zent::CPtr<CMachineStateImpl> next(new CMachineStateImpl(m_machine, m_chained, m_section));
  m_positions->AdvanceAll(*next->m_positions, set);
  next->ComputeFlags();
  handOver(next, receiver);
}

bool CMachineStateImpl::IsFinal(DWORD argument) {
  if (!m_final) return false;
  if (!m_chained) return true;
  return m_chained->IsFinal(argument);
}

const void* CMachineStateImpl::GetSection() {
  return m_section ? static_cast<const void*>(m_section) : &initialSectionToken;
}

bool CMachineStateImpl::Merge(IMachineState* other) {
  CMachineStateImpl* state = dynamic_cast<CMachineStateImpl*>(other);
  if (!state || Compare(other) != 0 || m_chained.Get() != state->m_chained.Get()) return false;
  m_flags |= state->m_flags;
  m_final = m_final || state->m_final;
  return true;
}

int CMachineStateImpl::Compare(IMachineState* other) {
  CMachineStateImpl* state = dynamic_cast<CMachineStateImpl*>(other);
  if (!state) return this < static_cast<void*>(other) ? -1 : static_cast<void*>(other) < this ? 1 : 0;
  auto order = [](const void* a, const void* b) { return a < b ? -1 : b < a ? 1 : 0; };
  if (int d = order(m_section, state->m_section)) return d;
  if (int d = order(m_machine, state->m_machine)) return d;
  if (m_carry != state->m_carry) return m_carry ? 1 : -1;
  if (int d = CDictionaryMachine::Compare(*m_positions, *state->m_positions)) return d;
  IMachineState* a = m_chained.Get();
  IMachineState* b = state->m_chained.Get();
  if (a == b) return 0;
  if (a && b) return a->Compare(b);
  return order(a, b);
}

void CMachineStateImpl::Dump(Zent::CTextStream& stream) {
  const Zent::CString line("\t//---------------------------------\r\n");
  stream.Write(line);
  Zent::CString name;
  name.Format("\tDictionary = %s\r\n", getDictionaryName(m_section));
  stream.Write(name);
  m_positions->Dump(stream);
  stream.Write(line);
}

}  // namespace Morphology
