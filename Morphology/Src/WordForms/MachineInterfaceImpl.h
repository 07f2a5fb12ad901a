// The dictionary state machine of a language processor: states that read
// a text one step of alternative symbols at a time through the processor's
// dictionary sections and hand every successor to a receiver.
#ifndef MORPHOLOGY_MACHINEINTERFACEIMPL_H
#define MORPHOLOGY_MACHINEINTERFACEIMPL_H

#include <atomic>
#include <cstddef>

#include "DictionaryMachine.h"
#include "LanguageProcessor.h"
#include "SymbolSet.h"
#include "Sync.h"
#include "UnicodeSet.h"

namespace Morphology {

class CLanguageData;
class CDictionaryPart;

// A step hands nothing over while the arena holds more than this.
enum { MachineArenaCap = 8388608, MachineStateLimit = 64 };

class CMachineImpl : public IMachine {
 public:
  CMachineImpl(CLanguageData& processor, DWORD machineId, bool unknownSymbolMode);
  ~CMachineImpl() override;

  Zent::CPtr<IMachineState> CreateInitialState(IMachineState* chained) override;
  DWORD GetFlags() override { return m_flags; }
  void GetAlphabet(CMachineAlphabet& alphabet) override;

  DWORD GetId() const { return m_id; }
  CLanguageData& GetProcessor() const { return *m_processor; }
  // The input set S of one step.
  void BuildInput(const wchar_t* symbols, CSymbolSet& input);
  const CSymbolSet& GetSeparators();
  const Zent::CUnicodeSet& GetComplement();

 private:
  DWORD m_flags;
  DWORD m_id;
  bool m_unknownSymbolMode;
  Zent::CPtr<CLanguageData> m_processor;
  Zent::CUnicodeSet m_complement;
  CSymbolSet m_separators;
  // The two sets are built on first need, by whichever thread steps first,
  // under the lock; a set marked built is read without it.
  Zent::CCriticalSection m_buildLock;
  std::atomic<bool> m_separatorsBuilt;
  std::atomic<bool> m_complementBuilt;
};

class CMachineStateImpl : public IMachineState {
 public:
  // States come from the machines' shared pool.
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer);

  CMachineStateImpl(CMachineImpl* machine, IMachineState* chained, const CDictionaryPart* section);
  ~CMachineStateImpl() override;

  void Step(const wchar_t* symbols, DWORD machineId, IMachineStateReceiver* receiver) override;
  bool IsFinal(DWORD argument) override;
  const void* GetSection() override;
  bool Merge(IMachineState* other) override;
  int Compare(IMachineState* other) override;
  void Dump(Zent::CTextStream& stream) override;

  CDictionaryMachine& GetPositions() { return *m_positions; }
  const CDictionaryPart* GetPart() const { return m_section; }
  DWORD GetStateFlags() const { return m_flags; }
  bool HasCarry() const { return m_carry; }
  // Flags from the positions; final when a section's stem is completed.
  void ComputeFlags();

 private:
  Zent::CPtr<CMachineStateImpl> copy(bool carry) const;
  Zent::CPtr<CMachineStateImpl> rootState(const CDictionaryPart* part, const CSymbolSet& input) const;
  void addInitialStates(const CSymbolSet& input, IMachineStateReceiver* receiver);
  static void handOver(const Zent::CPtr<CMachineStateImpl>& state, IMachineStateReceiver* receiver);

  CMachineImpl* m_machine;
  bool m_final;
  bool m_carry;
  Zent::CPtr<IMachineState> m_chained;
  const CDictionaryPart* m_section;
  CDictionaryMachine* m_positions;
  DWORD m_flags;
};

// The calling thread's arena total since it was last emptied, and the
// number of live states made on the calling thread.
int GetMachineArenaTotal();
long GetLiveMachineStates();

}  // namespace Morphology

#endif
