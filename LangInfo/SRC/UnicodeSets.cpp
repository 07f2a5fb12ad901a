// Category and case sets, the notation into strings, and the string forms of
// the case maps.
#include "UnicodeSets.h"

#include <memory>

#include "CaseMapTables.h"
#include "LangInfoAssert.h"
#include "NotationParser.h"
#include "UnicodeTables.h"

using namespace LangInfo;

// The 64-bit page mask, then the 128-byte bitmaps of the pages present.
void LangInfo::LoadSerializedSet(const CSerializedSet& serialized, Zent::CUnicodeSet& set) {
  // The first 8 bytes are the page mask; the bitmaps follow in ascending page order.
  const unsigned char* bitmap = serialized.Data + 8;
  for (unsigned page = 0; page < 64; ++page) {
    if (!(serialized.Data[page >> 3] & (1u << (page & 7)))) continue;
    set.IncludePage(static_cast<int>(page), bitmap);
    // Advances only past a page that is present, since absent pages take no space in the data.
    bitmap += 128;
  }
}

// A null slot means "not built yet". The serialized array is referenced, not copied, so it must
// outlive this object. Relaxed stores suffice because no other thread can see the object during
// construction.
LangInfo::CSerializedSets::CSerializedSets(const CSerializedSet* serialized, unsigned count)
    : m_serialized(serialized), m_count(count), m_sets(new std::atomic<Zent::CUnicodeSet*>[count]) {
  for (unsigned i = 0; i < count; ++i) m_sets[i].store(0, std::memory_order_relaxed);
}

// No Get may be running any more, and references it returned end here. Slots never requested are
// still null, which delete accepts.
LangInfo::CSerializedSets::~CSerializedSets() {
  for (unsigned i = 0; i < m_count; ++i) delete m_sets[i].load(std::memory_order_relaxed);
  delete[] m_sets;
}

// Double-checked locking: once a set exists, it is returned without the lock. The acquire load
// pairs with the release store below, so a thread that sees the pointer also sees the finished
// set. index is not checked and must be below the count given to the constructor.
const Zent::CUnicodeSet& LangInfo::CSerializedSets::Get(unsigned index) {
  Zent::CUnicodeSet* set = m_sets[index].load(std::memory_order_acquire);
  if (set) return *set;
  Zent::CCriticalSectionLock lock(m_lock);
  // Another thread may have built the set while this one waited for the lock; without this second
  // look it would be built twice and one copy leaked. The lock already gives the ordering, so
  // relaxed is enough.
  set = m_sets[index].load(std::memory_order_relaxed);
  if (!set) {
    // Owned here until complete: if loading throws, the partial set is freed, the slot stays null
    // and a later Get tries again.
    std::unique_ptr<Zent::CUnicodeSet> built(new Zent::CUnicodeSet);
    LoadSerializedSet(m_serialized[index], *built);
    set = built.release();
    m_sets[index].store(set, std::memory_order_release);
  }
  return *set;
}

namespace {

CSerializedSets& caseSets() {  // lower, upper, title, letters
  static CSerializedSets sets(kSerializedCaseSets, 4);
  return sets;
}

CSerializedSets& categorySets() {
  static CSerializedSets sets(kSerializedCategorySets, kCategoryCount);
  return sets;
}

// Gives the string the Append that ParseNotation expects. It holds a reference, so the string must
// outlive it.
struct CStringOutput {
  Zent::CUnicodeString& Text;
  void Append(wchar_t c) { Text.AppendChar(c); }
};

Zent::CUnicodeString convertString(const Zent::CUnicodeString& text, LANGID language, UINT mode, bool upper) {
  Zent::CUnicodeString result;
  int count = text.GetLength();
  for (int i = 0; i < count; ++i) {
    // The position comes from the source index and count, not from the length of result, because
    // one character may become a string of several.
    UINT position = CaseModeOfCharacter(i, count, mode);
    result.Append(upper ? MakeUpper(text[i], language, position) : MakeLower(text[i], language, position));
  }
  return result;
}

}  // namespace

const Zent::CUnicodeSet& GetCharacterSetByKind(int kind) {
  int index = (kind >= 1 && kind <= 3) ? kind - 1 : 3;
  return caseSets().Get(static_cast<unsigned>(index));
}

// The position found in kCategoryRanges also selects the serialized set, so both tables must keep
// the same order. The comparison is case-sensitive.
const Zent::CUnicodeSet* GetCategorySet(const char* name) {
  for (unsigned i = 0; i < kCategoryCount; ++i)
    if (CompareNames(kCategoryRanges[i].Name, name) == 0) return &categorySets().Get(i);
  return 0;
}

const Zent::CUnicodeSet& DashPunctuationSet() {
  // The search by name runs once; later calls use the stored pointer. This relies on the category
  // table having a "Pd" row.
  static const Zent::CUnicodeSet* dash = GetCategorySet("Pd");
  return *dash;
}

// Earlier contents of out are dropped first. On false, out still holds the characters of the
// tokens before the bad one.
bool parseNamesString(const char* text, bool rangesAllowed, Zent::CUnicodeString& out) {
  out.Empty();
  CStringOutput output{out};
  return ParseNotation(text, rangesAllowed, output);
}

Zent::CUnicodeString CreateStringFromNames(const char* text, bool rangesAllowed) {
  Zent::CUnicodeString result;
  bool parsed = parseNamesString(text, rangesAllowed, result);
  // The two forms report different lines: 841 when ranges are allowed, 743 when only names and
  // codes are.
  if (rangesAllowed)
    LANGINFO_ASSERT(parsed, "CreateStringFromNames", "LangInfo/SRC/Unicode", 841);
  else
    LANGINFO_ASSERT(parsed, "CreateStringFromNames", "LangInfo/SRC/Unicode", 743);
  return result;
}

Zent::CUnicodeString CreateStringFromNames(const char* text) { return CreateStringFromNames(text, false); }

Zent::CUnicodeString MakeUpper(const Zent::CUnicodeString& text, LANGID language, UINT mode) {
  // Language and mode are checked once, before the loop, so a bad argument fails even for empty
  // text.
  LANGINFO_ASSERT(kStringCaseMap.Lookup(language) != 0 && mode <= 3, "MakeUpper", "LangInfo/SRC/Unicode", 486);
  return convertString(text, language, mode, true);
}

Zent::CUnicodeString MakeLower(const Zent::CUnicodeString& text, LANGID language, UINT mode) {
  LANGINFO_ASSERT(kStringCaseMap.Lookup(language) != 0 && mode <= 3, "MakeLower", "LangInfo/SRC/Unicode", 512);
  return convertString(text, language, mode, false);
}
