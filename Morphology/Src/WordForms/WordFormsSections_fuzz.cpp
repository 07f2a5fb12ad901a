// A dictionary section from the input, opened as a processor's stem section
// and as its inflexion section: machines step words and wide alternatives
// through it, the trigram generator walks every entry, and the fuzzy search
// and the fuzzy prefix search walk what their patterns reach.
#include <stdint.h>

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzyCompareFilter.h"
#include "FuzzyPrefixChecker.h"
#include "LanguageData.h"
#include "MachineInterfaceImpl.h"
#include "MemoryFile.h"
#include "MessageHandlers.h"
#include "MorphoLanguages.h"
#include "TextStream.h"
#include "TrigrammGenerator.h"
#include "ZentString.h"

namespace {

// Appends v as four bytes, least significant first, whatever the byte order of the machine. The
// shift binds tighter than the mask, so each round takes (v >> 8 * i) & 0xFF: 422, which is 0x1A6,
// becomes A6 01 00 00.
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> 8 * i & 0xFF);
}

// A dictionary file of the input as sections 1 and 3, letters a-z, '-' and '\''.
std::string dictionaryFile(const uint8_t* data, size_t size) {
  std::string file;
  put32(file, 422);
  put32(file, 1);
  put32(file, 1033u << 16);
  put32(file, 1);
  // One bit for each of the 65536 possible 16-bit symbols. The symbol's number divided by 8 picks
  // the byte and the remainder picks the bit, so 'a' (97) is bit 1 of byte 12.
  std::string symbols(8192, '\0');
  for (int c = 'a'; c <= 'z'; ++c) symbols[c / 8] |= static_cast<char>(1 << c % 8);
  symbols['-' / 8] |= static_cast<char>(1 << '-' % 8);
  symbols['\'' / 8] |= static_cast<char>(1 << '\'' % 8);
  file += symbols;
  put32(file, 0);
  // Rounded up to a multiple of 4: an input of 5 bytes gives a section of 8.
  uint32_t length = static_cast<uint32_t>((size + 3) / 4 * 4);
  // Both used kinds get the same offset and length, so one run of input bytes is read under two
  // section formats. The other kinds are entered as 0, 0.
  for (int kind = 0; kind < 8; ++kind) {
    bool used = kind == Morphology::DT_DirectInflexions || kind == Morphology::DT_Core1;
    put32(file, used ? 8532 : 0);
    put32(file, used ? length : 0);
  }
  // 16 + 8192 + 4 + 64 = 8276 bytes are written by now, and zeros fill the rest up to the offset
  // 8532 entered above. A change to any part of the header must keep that sum at or below 8532, or
  // resize would cut the header.
  file.resize(8532, '\0');
  file.append(reinterpret_cast<const char*>(data), size);
  // The last one to three bytes of a section whose input is not a multiple of 4 are zeros.
  file.resize(8532 + length, '\0');
  return file;
}

struct Collector : Morphology::IMachineStateReceiver {
  void AddState(Morphology::IMachineState* state) override {
    // A bounded breadth: the input may make every step fan out.
    if (states.size() < 200) states.push_back(Zent::CPtr<Morphology::IMachineState>(state));
  }
  std::vector<Zent::CPtr<Morphology::IMachineState>> states;
};

struct Sink : Morphology::ITrigramReceiver {
  void AddTrigramm(int, const wchar_t*) override { ++count; }
  int count = 0;
};

// Each word starts from a fresh initial state, and each step is applied to the whole set of states
// the step before reached. Once a step reaches nothing the set stays empty, and the rest of the
// word does no work.
void stepWords(Morphology::CLanguageData& processor, bool unknownSymbolMode) {
  Zent::CPtr<Morphology::IMachine> machine(new Morphology::CMachineImpl(processor, 1, unknownSymbolMode));
  const wchar_t unknown[] = {0xFFFD, 0};
  const wchar_t newLine[] = {0x2028, 0};
  const std::vector<std::vector<const wchar_t*>> words = {
      {L"c", L"a", L"t", L"s", L" ", L"d", L"o", L"g"},
      {L"c", L"a", L"-", newLine, L"t", L"c", L"h"},
      {L"abcdefghijklmnopqrstuvwxyz", L"abcdefghijklmnopqrstuvwxyz", L"abcdefghijklmnopqrstuvwxyz", L"s -"},
      {L"d", unknown, unknown, unknown, L"x-y/'"},
  };
  for (const auto& word : words) {
    std::vector<Zent::CPtr<Morphology::IMachineState>> current = {machine->CreateInitialState(0)};
    for (const wchar_t* step : word) {
      Collector next;
      for (const auto& state : current) state->Step(step, 1, &next);
      current = next.states;
      // Written as i + 1 < size because size() - 1 would wrap round on an empty set. At most eight
      // neighbouring pairs are compared, and a single state is neither compared nor asked whether
      // it is final.
      for (size_t i = 0; i + 1 < current.size() && i < 8; ++i) {
        current[i]->Compare(current[i + 1]);
        current[i]->IsFinal(0);
      }
      if (!current.empty()) {
        Zent::CMemoryFile file;
        Zent::CTextStream stream(&file, Zent::CTextStream::Encoding8Bit);
        current[0]->Dump(stream);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  // The comma expression runs the set-up on the first call only, since a static local is
  // initialised once per process.
  static bool languages = (Morphology::InitMorphoLanguages(), true);
  (void)languages;
  if (size == 0 || size > (1u << 20)) return 0;
  std::string file = dictionaryFile(data, size);
  const std::string path =
      ZentFuzz::WriteInputFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "input.zmd");
  Zent::CUnicodeString none;
  Zent::CPtr<Morphology::CLanguageData> processor(new Morphology::CLanguageData(
      none, Zent::Utf8ToUnicode(path.c_str()), none, Morphology::AutomaticDictionaryType, false, 1033));
  // The steps below need a loaded processor. Their own results are not looked at, so a failure
  // reported by one does not keep the next from running.
  if (!ZentFuzz::OnlyCheckErrors("load", [&] { processor->load(); })) return 0;
  ZentFuzz::OnlyCheckErrors("machine", [&] { stepWords(*processor, false); });
  ZentFuzz::OnlyCheckErrors("unknown symbols", [&] { stepWords(*processor, true); });
  ZentFuzz::OnlyCheckErrors("trigrams", [&] {
    Sink sink;
    Morphology::CTrigrammGenerator generator(*processor, &sink);
    generator.Generate();
  });
  ZentFuzz::OnlyCheckErrors("fuzzy search", [&] {
    // The second row fills all eight places and has no closing zero, so the length must be passed
    // with each word.
    const WORD words[][8] = {{'c', 'a', 't', 's'}, {'d', 'o', 'x', 'y', 'a', 'b', 'c', 'd'}};
    Morphology::CFuzzyFormArray matches;
    Morphology::FindFuzzyForms(*processor, words[0], 4, matches);
    Morphology::FindFuzzyForms(*processor, words[1], 8, matches);
  });
  ZentFuzz::OnlyCheckErrors("fuzzy prefix search", [&] {
    Morphology::CInternalFormArray forms;
    Zent::CArray<ULONGLONG> masks;
    Morphology::FindFuzzyPrefixForms(*processor, Morphology::CWideWord(L"catsdoxyabcd"), 1, forms, masks);
  });
  return 0;
}
