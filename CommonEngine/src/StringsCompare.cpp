// Collation tables, identity functions, case, accents and 8-bit conversion by
// language. The comparison itself is in StringsCompareLevels.cpp.
#include "StringsCompare.h"

#include "Assert.h"
#include "Exception.h"
#include "Languages.h"
#include "Map.h"
#include "SortTables.h"
#include "StringsCompareDetail.h"
#include "Unicode.h"
#include "UnicodeSets.h"

#include <string.h>

// Builds each language's collation data from the compiled-in tables and answers questions about
// language ids, case, accents and 8-bit conversion. InitStringsCompare fills the file-level tables
// in a fixed order and must run before lookups by LANGID. A small hash table turns a LANGID into
// an old id, which indexes the sort records, symbol indexes and quick tables. getCollation bundles
// the first two for one language; getQuickCollation adds a per-character table, built on first use
// for the comparison. Both hand out pointers into the shared tables, valid only until those are
// destroyed.
#define SC_SOURCE "CommonEngine/src/StringsCompare"

ZENT_MESSAGE(ERR_TV_NOT_SUPPORTED_LANGUAGE, 1);

// Zero until initDefaultLang has run. IsASCIIStr, and through it the lookups by name, depend on
// its code page.
LANGID DefaultLanguageId = 0;
// A CQuickCollationRef remembers this value with its pointer; after a change it looks the table up
// again instead of using a deleted one.
unsigned int QuickCollationGeneration = 0;

namespace {

// The order matters: a code page's position here is also its position in SymbolIndexes.
Zent::CFastArray<unsigned int, 3> SupportedCodePages;
Zent::CFastArray<CSortLanguage, 64> LanguageRows;
Zent::CFastArray<LANGID, 128> LangIdByOldId;
Zent::CFastArray<CSortInfo*, 40> SortInfos;        // by old id, null when none
Zent::CFastArray<CCodePageSymbolIndex*, 8> SymbolIndexes;  // by code-page position
Zent::CFastArray<int, 2> SymbolicLanguages;
Zent::CMap<unsigned int, CDiacriticInfo> Diacritics;
// Borrowed pointers: languages with the same code page share one index, which SymbolIndexes owns.
CCodePageSymbolIndex* SymbolIndexByOldId[40];
CQuickCollation* QuickByOldId[40];  // built on first use, published atomically

// Quick tables point into the sort records and the symbol indexes, so both destroy functions below
// call this before freeing anything. It takes no lock and must not overlap with a comparison on
// another thread.
void destroyQuickCollations() {
  ++QuickCollationGeneration;
  for (CQuickCollation*& quick : QuickByOldId) {
    delete quick;
    quick = 0;
  }
}

int codePagePosition(unsigned int codePage) {
  for (int i = 0; i < SupportedCodePages.GetSize(); ++i)
    if (SupportedCodePages[i] == codePage) return i;
  return -1;
}

// Gaps in the old ids are null entries, which delete accepts.
void destroyRecords() {
  destroyQuickCollations();
  for (int i = 0; i < SortInfos.GetSize(); ++i) delete SortInfos[i];
  SortInfos.SetSize(0);
}

// The borrowed pointers by old id are cleared first, then the indexes are freed once each through
// their owner.
void destroySymbolIndexes() {
  destroyQuickCollations();
  for (CCodePageSymbolIndex*& index : SymbolIndexByOldId) index = 0;
  for (int i = 0; i < SymbolIndexes.GetSize(); ++i) delete SymbolIndexes[i];
  SymbolIndexes.SetSize(0);
}

// A list ends at the rule whose first source character is zero; a null list adds nothing.
void addRules(CUnicodeMap& map, const CExpansionRule* rules) {
  if (!rules) return;
  for (; rules->From[0] != 0; ++rules) map.Add(rules->From, rules->To, rules->Kind);
}

void initCodePages() {
  static const unsigned int pages[] = {1250, 1251, 1252, 1253, 1254, 1257, 936, 950};
  SupportedCodePages.SetSize(0);
  for (unsigned int p : pages) SupportedCodePages.Add(p);
}

void initLanguageTable() {
  LanguageRows.SetSize(0);
  for (const CSortLanguage& row : SortLanguages) LanguageRows.Add(row);
}

// Makes one record per language row and stores it at the row's old id, filling gaps with null.
// With rows for old ids 1 and 4 only, slots 0, 2 and 3 stay null, so users of SortInfos must test
// the entry as well as the range.
void initSortInfo() {
  destroyRecords();
  LangIdByOldId.SetSize(0);
  for (int r = 0; r < LanguageRows.GetSize(); ++r) {
    const CSortLanguage& row = LanguageRows[r];
    while (SortInfos.GetSize() < row.OldId + 1) SortInfos.Add(0);
    CSortInfo* info = new CSortInfo;
    info->LangId = LangInfo::GetId(row.Name);
    info->OldId = row.OldId;
    info->CodePage = row.CodePage;
    info->Flags = row.Flags;
    // Lists 0 and 2 hold the rules for the first position of a word; lists 1, 3 and 4 go to the
    // map for the other positions.
    addRules(info->FirstExpansions, row.Expansions[0]);
    addRules(info->FirstExpansions, row.Expansions[2]);
    addRules(info->Expansions, row.Expansions[1]);
    addRules(info->Expansions, row.Expansions[3]);
    addRules(info->Expansions, row.Expansions[4]);
    // When false, the comparison takes words as they stand and leaves out its letters-only pass.
    info->HasExpansions = !info->FirstExpansions.IsEmpty() || !info->Expansions.IsEmpty();
    ZENT_ASSERT_AT(row.SortTable != 0, "initSortInfo", SC_SOURCE, __LINE__);
    for (unsigned int i = 0; i < row.SymbolsCount; ++i) info->Symbols.Add(&row.SortTable[i]);
    // Index must equal the position in the table: lookups give back Index and use it to address
    // Symbols and PrimaryKeys.
    for (int i = 0; i < info->Symbols.GetSize(); ++i)
      ZENT_ASSERT_AT(info->Symbols[i]->Index == i, "initSortInfo", SC_SOURCE, __LINE__);
    // The primary key is the weight of the lower-case form of the base letter. If É has base E,
    // and E has lower case e, É gets the weight of e, the same key as e itself when e is its own
    // base and lower case. Accents and case thus vanish at the primary level.
    for (int i = 0; i < info->Symbols.GetSize(); ++i) {
      const CSymbolInfo* base = info->Symbols[info->Symbols[i]->BaseIndex];
      info->PrimaryKeys.Add(static_cast<short>(info->Symbols[base->LowerIndex]->Weight));
    }
    // If two rows share an old id, the later one replaces the earlier record, which is freed here.
    delete SortInfos[row.OldId];
    SortInfos[row.OldId] = info;
    while (LangIdByOldId.GetSize() < row.OldId + 1) LangIdByOldId.Add(0);
    LangIdByOldId[row.OldId] = info->LangId;
  }
}

// Builds one character index per code page, shared by its languages. Tables of languages on the
// same code page must therefore agree on the position of each character they have in common. Needs
// the code page list and the sort records.
void initUnicodeToAnsiTables() {
  destroySymbolIndexes();
  for (int oldId = 0; oldId < SortInfos.GetSize(); ++oldId) {
    CSortInfo* info = SortInfos[oldId];
    if (!info) continue;
    int position = codePagePosition(info->CodePage);
    ZENT_ASSERT_AT(position >= 0, "initUnicodeToAnsiTables", SC_SOURCE, __LINE__);
    // 40 is the size of SymbolIndexByOldId and QuickByOldId; a larger old id needs both arrays
    // enlarged.
    ZENT_ASSERT_AT(oldId < 40, "initUnicodeToAnsiTables", SC_SOURCE, __LINE__);
    while (SymbolIndexes.GetSize() < position + 1) SymbolIndexes.Add(0);
    // Taken after the loop that grows the array, since growth could move the elements and leave
    // the reference dangling.
    CCodePageSymbolIndex*& index = SymbolIndexes[position];
    if (!index) {
      index = new CCodePageSymbolIndex;
      // Old ids are visited in ascending order, so this is the lowest one on the code page.
      // AnsiToUnicode by code page decodes through that language's table.
      index->FirstOldId = oldId;
    }
    SymbolIndexByOldId[oldId] = index;
    for (int i = 0; i < info->Symbols.GetSize(); ++i) {
      const CSymbolInfo* s = info->Symbols[i];
      unsigned short stored;
      if (index->Map.Lookup(s->Char, stored)) {
        ZENT_ASSERT_AT(stored == s->Index, "initUnicodeToAnsiTables", SC_SOURCE, __LINE__);
      } else {
        index->Map.Add(s->Char, s->Index);
        // Find reads only the pages this fills, not the map, so both have to be kept in step.
        index->SetFast(s->Char, s->Index);
      }
    }
  }
}

void initDiacritics() {
  Diacritics.DeleteAll();
  for (const CDiacriticInfo& d : DiacriticsTable) {
    // Removing an earlier entry first keeps one record per character, and findDiacritic can take
    // the first position it gets.
    Diacritics.Delete(d.Char);
    Diacritics.Add(d.Char, d);
  }
}

// Requires a loaded record for Russian; the scan settles on the lowest old id that carries its
// LANGID.
void initDefaultLang() {
  DefaultLanguageId = LangInfo::GetId("Russian");
  int oldId = -1;
  for (int i = 0; i < LangIdByOldId.GetSize(); ++i)
    if (LangIdByOldId[i] == DefaultLanguageId) { oldId = i; break; }
  ZENT_ASSERT_AT(oldId >= 0, "initDefaultLang", SC_SOURCE, __LINE__);
  ZENT_ASSERT_AT(SortInfos[oldId] != 0, "initDefaultLang", SC_SOURCE, __LINE__);
  ZENT_ASSERT_AT(SortInfos[oldId]->LangId == DefaultLanguageId, "initDefaultLang", SC_SOURCE, __LINE__);
}

void initSymbolicLanguages() {
  SymbolicLanguages.SetSize(0);
  static const int symbolic[] = {29, 28};
  for (int oldId : symbolic) {
    // Listed old ids without a loaded language are left out, so the result may be empty.
    if (oldId < LangIdByOldId.GetSize() && LangIdByOldId[oldId] != 0 && SortInfos[oldId])
      SymbolicLanguages.Add(oldId);
  }
}

// LANGID to old id without a scan: every comparison starts with it.
struct CLanguageSlot {
  // Zero marks a free slot, so LANGID 0 can't be stored and is handled apart in findOldId.
  LANGID Id;
  unsigned char OldId;
};
// Must stay well above the number of languages: the 39 rows leave free slots, and a free slot is
// what ends a search for an unknown LANGID.
const int LanguageSlotCount = 128;
CLanguageSlot LanguageSlots[LanguageSlotCount];

// The product wraps at 32 bits and the shift keeps its top 7 bits, a slot from 0 to 127; 1033
// gives slot 54. The shift has to change together with LanguageSlotCount.
inline unsigned slotOf(LANGID language) { return (language * 2654435761u) >> 25; }

// Open addressing: an id whose slot is taken moves on to the next free one, wrapping at the end.
// With LangIdByOldId empty this just clears the table.
void fillLanguageSlots() {
  for (CLanguageSlot& slot : LanguageSlots) slot.Id = 0;
  // Old id 0 is skipped because findOldId reserves it for LANGID 0.
  for (int oldId = 1; oldId < LangIdByOldId.GetSize(); ++oldId) {
    LANGID id = LangIdByOldId[oldId];
    if (id == 0) continue;
    unsigned i = slotOf(id);
    while (LanguageSlots[i].Id != 0 && LanguageSlots[i].Id != id) i = (i + 1) % LanguageSlotCount;
    if (LanguageSlots[i].Id == id) continue;  // the first old id of a LANGID wins
    LanguageSlots[i].Id = id;
    LanguageSlots[i].OldId = static_cast<unsigned char>(oldId);
  }
}

// Gives -1 for an unknown LANGID. LANGID 0 gives old id 0 as soon as any language is loaded, even
// where that slot holds no record, so callers still check SortInfos.
int findOldId(LANGID language) {
  if (language == 0) return LangIdByOldId.GetSize() > 0 ? 0 : -1;
  // Follows the same probe order as fillLanguageSlots; reaching a free slot proves the id was not
  // stored.
  for (unsigned i = slotOf(language);; i = (i + 1) % LanguageSlotCount) {
    if (LanguageSlots[i].Id == language) return LanguageSlots[i].OldId;
    if (LanguageSlots[i].Id == 0) return -1;
  }
}

}  // namespace

CCodePageSymbolIndex::CCodePageSymbolIndex() : FirstOldId(0) {
  for (int i = 0; i < 256; ++i) Pages[i] = 0;
}

CCodePageSymbolIndex::~CCodePageSymbolIndex() {
  for (int i = 0; i < 256; ++i) delete[] Pages[i];
}

// The high byte picks the page and the low byte the entry: 0x0416 goes to page 4, entry 0x16.
// Characters from 0x10000 up have no page and remain in the map alone.
void CCodePageSymbolIndex::SetFast(unsigned int c, unsigned short index) {
  if (c >= 0x10000) return;
  unsigned short*& page = Pages[c >> 8];
  if (!page) {
    page = new unsigned short[256];
    // Without this fill, characters of the page that no table lists would read as garbage
    // positions instead of missing.
    for (int i = 0; i < 256; ++i) page[i] = NoIndex;
  }
  page[c & 0xFF] = index;
}

CSortInfo::~CSortInfo() { delete Alphabet; }

// Fetched on the first call and kept with the record; the reference is valid until the record is
// destroyed.
const Zent::CUnicodeSet& CSortInfo::GetAlphabet() {
  if (!Alphabet) Alphabet = new Zent::CUnicodeSet(LangInfo::GetAlphabet(LangId));
  return *Alphabet;
}

// Each step reads what earlier ones made: the records need the language rows, the slots need the
// old ids from the records, the symbol indexes need the records and code pages, and the last two
// steps need the loaded languages. Calling it again rebuilds everything, which invalidates
// pointers handed out before.
void InitStringsCompare() {
  initCodePages();
  initLanguageTable();
  initSortInfo();
  fillLanguageSlots();
  initUnicodeToAnsiTables();
  initDiacritics();
  initDefaultLang();
  initSymbolicLanguages();
}

// Afterwards lookups by LANGID find nothing. The language rows, code page list and symbolic old
// ids keep their contents until the next start.
void DeinitStringsCompare() {
  destroyRecords();
  destroySymbolIndexes();
  Diacritics.DeleteAll();
  LangIdByOldId.SetSize(0);
  // Has to follow the emptying of LangIdByOldId, or the old ids would be entered again.
  fillLanguageSlots();
  DefaultLanguageId = 0;
}

// On false, out is left untouched. The pointers it fills in are borrowed and must not outlive the
// tables.
bool getCollation(LANGID language, CCollation& out) {
  int oldId = findOldId(language);
  if (oldId < 0 || !SortInfos[oldId]) return false;
  out.Info = SortInfos[oldId];
  out.Index = SymbolIndexByOldId[oldId];
  // A null Index does not make the call fail, so callers test it themselves before using Lookup.
  if (!out.Index) ZENT_ASSERT_AT(codePagePosition(out.Info->CodePage) >= 0, "getSymbolInfo", SC_SOURCE, __LINE__);
  out.Symbols = out.Info->Symbols.GetData();
  out.PrimaryKeys = out.Info->PrimaryKeys.GetData();
  out.Count = out.Info->Symbols.GetSize();
  out.Language = language;
  return true;
}

namespace {

// The key of a character with an entry, -1 for one resolved the long way.
int quickKey(const CCollation& c, unsigned int ch) {
  const CSymbolInfo* s = c.Lookup(ch);
  if (!s) return -1;
  int key = c.PrimaryKeys[s->Index];
  // An entry has 12 bits for the key. A key outside 0 to 4095 is reported as -1, and the character
  // is then compared the long way.
  return key >= 0 && key <= CQuickCollation::KeyMask ? key : -1;
}

// True when whichever rule of ch's chain applies, the first character it
// gives has ch's own key: the next primary key is then known without
// matching the rules.
bool keepsKey(const CCollation& c, const CUnicodeMap& map, unsigned int ch, int key) {
  // A character that starts no rule passes, whatever its key.
  for (int e = map.GetFirst(ch); e != -1; e = map.GetShortAt(e).Next) {
    const CShortExpansion& rule = map.GetShortAt(e);
    if (key < 0 || rule.ToLength == 0 || quickKey(c, static_cast<unsigned int>(rule.To[0])) != key) return false;
  }
  return true;
}

// Packs what the primary pass needs into 32 bits: the key in the low 12, then the flags, then the
// two first-rule numbers. Key 0x123 with a chain starting at rule 4 for later positions and no
// flags gives 0x00050123.
unsigned int quickEntry(const CQuickCollation& q, unsigned int ch) {
  const CCollation& c = q.Collation;
  unsigned int entry = CQuickCollation::Special;
  const int key = quickKey(c, ch);
  if (key >= 0) entry = static_cast<unsigned int>(key);
  const int head = c.Info->Expansions.GetFirst(ch);
  // Reads Pairs, so describePairs must have run for this table.
  if (head >= 0 && !q.Pairs[head].Only) entry |= CQuickCollation::Complex;
  const CSymbolInfo* s = c.Lookup(ch);
  // A character without case is its own upper and lower form, and the second test keeps it out.
  if (s && s->UpperIndex == s->Index && s->Index != s->LowerIndex) entry |= CQuickCollation::UpperLetter;
  // Both maps count, because in a word written in capitals the rules for later positions apply at
  // the first position too.
  if (!keepsKey(c, c.Info->Expansions, ch, key) || !keepsKey(c, c.Info->FirstExpansions, ch, key))
    entry |= CQuickCollation::FirstUnstable;
  // Chains start below 255 entries, so head + 1 fits a byte.
  entry |= static_cast<unsigned int>(c.Info->FirstExpansions.GetFirst(ch) + 1) << CQuickCollation::FirstRuleShift;
  // Stored plus one so that 0 means no rule: a head of -1 becomes 0.
  entry |= static_cast<unsigned int>(head + 1) << CQuickCollation::RuleShift;
  return entry;
}

// Walks the chain from every rule (the chains start somewhere among them).
void describePairs(const CCollation& c, const CUnicodeMap& map, CQuickCollation::CPairs* pairs) {
  for (int head = 0; head < map.GetCount(); ++head) {
    CQuickCollation::CPairs& p = pairs[head];
    p.Only = true;
    int n = 0;
    for (int e = head; e != -1; e = map.GetShortAt(e).Next, ++n) {
      const CShortExpansion& rule = map.GetShortAt(e);
      const int key = rule.ToLength == 1 ? quickKey(c, static_cast<unsigned int>(rule.To[0])) : -1;
      // A pair chain has at most two rules, each turning two characters into one with a usable
      // key. A third rule or another shape sends the character through the general matching.
      if (n == 2 || rule.FromLength != 2 || key < 0) {
        p.Only = false;
        break;
      }
      p.Second[n] = static_cast<unsigned int>(rule.From[1]);
      p.Key[n] = static_cast<unsigned int>(key);
    }
    // A single rule is copied to the second slot, so readers can test both slots without a count.
    if (n == 1) {
      p.Second[1] = p.Second[0];
      p.Key[1] = p.Key[0];
    }
  }
}

// A character can start a rule without being in the code page's index. Without a page of its own
// it would read the shared page 0, which carries no rule numbers, and the rule would never be
// applied.
void markRulePages(const CUnicodeMap& map, bool* used) {
  for (int i = 0; i < map.GetCount(); ++i) {
    unsigned int key = static_cast<unsigned int>(map.GetAt(i).From[0]);
    if (key < 0x10000) used[key >> 8] = true;
  }
}

// Every character of a page that the code page's index or a rule key uses
// gets its entry; the other pages share page 0.
CQuickCollation* buildQuickCollation(LANGID language) {
  CQuickCollation* quick = new CQuickCollation;
  // The result is not checked here: getQuickCollation has already made sure that the record and
  // the symbol index exist.
  getCollation(language, quick->Collation);
  const CCollation& c = quick->Collation;
  quick->FirstExpansions = &c.Info->FirstExpansions;
  quick->Expansions = &c.Info->Expansions;
  // Must come before the entries are filled, as quickEntry looks at the pair chains.
  describePairs(c, c.Info->Expansions, quick->Pairs);
  describePairs(c, c.Info->FirstExpansions, quick->FirstPairs);
  bool used[256];
  // High byte 0 is always included, so it becomes page 1; Entry relies on that when it reads
  // Keys[256 + c] for characters below 0x100.
  for (int high = 0; high < 256; ++high) used[high] = high == 0 || c.Index->Pages[high] != 0;
  markRulePages(c.Info->FirstExpansions, used);
  markRulePages(c.Info->Expansions, used);
  // Counts the shared page 0 first. With high bytes 0 and 4 in use there are 3 pages, or 768
  // entries, and high byte 4 gets page 2.
  int pages = 1;
  for (int high = 0; high < 256; ++high) pages += used[high];
  quick->Keys = new unsigned int[pages * 256];
  for (int i = 0; i < 256; ++i) quick->Keys[i] = CQuickCollation::Special;
  int page = 0;
  for (int high = 0; high < 256; ++high) {
    quick->PageOf[high] = 0;
    if (!used[high]) continue;
    quick->PageOf[high] = static_cast<unsigned char>(++page);
    for (unsigned int low = 0; low < 256; ++low)
      quick->Keys[page * 256 + low] = quickEntry(*quick, static_cast<unsigned int>(high) << 8 | low);
  }
  return quick;
}

}  // namespace

// Null for old id 0 and for languages without a record or symbol index; the comparison then takes
// the path without quick tables.
const CQuickCollation* getQuickCollation(LANGID language) {
  int oldId = findOldId(language);
  if (oldId <= 0 || oldId >= 40 || !SortInfos[oldId] || !SymbolIndexByOldId[oldId]) return 0;
  // The acquire load pairs with the publishing exchange below, so a thread that sees the pointer
  // also sees the finished table.
  CQuickCollation* quick = __atomic_load_n(&QuickByOldId[oldId], __ATOMIC_ACQUIRE);
  if (quick) return quick;
  // Two threads may build it at once: the first to publish wins.
  CQuickCollation* built = buildQuickCollation(language);
  CQuickCollation* expected = 0;
  if (__atomic_compare_exchange_n(&QuickByOldId[oldId], &expected, built, false, __ATOMIC_ACQ_REL,
                                  __ATOMIC_ACQUIRE))
    return built;
  // The exchange failed and put the winner's pointer into expected. This copy was never visible to
  // another thread, so it can be freed.
  delete built;
  return expected;
}

// Null both for an unknown LANGID and for an old id without a record.
CSortInfo* getSortInfo(LANGID language) {
  int oldId = findOldId(language);
  return oldId < 0 ? 0 : SortInfos[oldId];
}

const CSymbolInfo* getSymbolInfo(unsigned int c, LANGID language) {
  CCollation collation;
  if (!getCollation(language, collation) || !collation.Index) return 0;
  return collation.Lookup(c);
}

// Null when the character has no record. The pointer leads into the map and is valid until the map
// is refilled or emptied.
const CDiacriticInfo* findDiacritic(unsigned int c) {
  if (Diacritics.GetCount() == 0) return 0;
  int p = Diacritics.GetFirstPosition(c);
  return p < 0 ? 0 : &Diacritics.GetValueAt(p);
}

// Identity functions.

bool IsSupportedLanguage(int oldId) {
  // A negative id breaks the contract and asserts, while one past the end is simply unsupported.
  ZENT_ASSERT_AT(oldId >= 0, "IsSupportedLanguage", SC_SOURCE, __LINE__);
  if (oldId >= LangIdByOldId.GetSize()) return false;
  return LangIdByOldId[oldId] != 0;
}

LANGID GetLanguageId(int oldId) {
  ZENT_ASSERT_AT(oldId >= 0 && oldId < LangIdByOldId.GetSize(), "GetLanguageId", SC_SOURCE, __LINE__);
  return LangIdByOldId[oldId];
}

// Gives 0 for an id past the end, where GetLanguageId would assert.
LANGID GetSupportedLanguageId(int oldId) { return IsSupportedLanguage(oldId) ? GetLanguageId(oldId) : 0; }

// Hands the LANGID back when it has a sort record, otherwise 0.
LANGID CheckLanguageId(LANGID language) {
  if (language == 0) return 0;
  int oldId = findOldId(language);
  return oldId >= 0 && SortInfos[oldId] ? language : 0;
}

int GetLanguageOldId(LANGID language) {
  int oldId = findOldId(language);
  if (oldId < 0) {
    ZENT_ASSERT_FAIL_AT("GetLanguageOldId", SC_SOURCE, __LINE__);
    // Returned if the assertion lets execution go on; it is not a usable index.
    return 65535;
  }
  return oldId;
}

int GetLanguageCodePage(LANGID language) {
  if (language == 0) return -1;
  CSortInfo* info = getSortInfo(language);
  return info ? static_cast<int>(info->CodePage) : -1;
}

Zent::CUnicodeString GetLanguageName(LANGID language) {
  int oldId = GetLanguageOldId(language);
  for (int i = 0; i < LanguageRows.GetSize(); ++i)
    if (LanguageRows[i].OldId == oldId) return Zent::CUnicodeString(LanguageRows[i].Name, -1, 1252);
  return Zent::CUnicodeString();
}

// Searches the rows loaded by InitStringsCompare, whereas isKnownLanguageName below reads the
// compiled-in table and works before it. Both need an exact match, including case.
bool isSupportedLanguageName(const char* name) {
  for (int i = 0; i < LanguageRows.GetSize(); ++i)
    if (strcmp(LanguageRows[i].Name, name) == 0) return true;
  return false;
}

bool isKnownLanguageName(const char* name) {
  for (const CSortLanguage& row : SortLanguages)
    if (strcmp(row.Name, name) == 0) return true;
  return false;
}

LANGID getKnownLanguageId(const char* name) { return isKnownLanguageName(name) ? LangInfo::GetId(name) : 0; }

LANGID getLanguageIdByOldId(int oldId) {
  for (const CSortLanguage& row : SortLanguages)
    if (row.OldId == oldId) return LangInfo::GetId(row.Name);
  return 0;
}

// Replaces the list's contents, in ascending old id order, leaving out old id 0.
void GetSupportedLanguages(Zent::CFastArray<LANGID, 128>& languages) {
  languages.SetSize(0);
  for (int oldId = 1; oldId < SortInfos.GetSize(); ++oldId)
    if (SortInfos[oldId]) languages.Add(LangIdByOldId[oldId]);
}

bool IsSymbolicLanguage(LANGID language) {
  for (int i = 0; i < SymbolicLanguages.GetSize(); ++i) {
    int oldId = SymbolicLanguages[i];
    // The size test matters after DeinitStringsCompare, which empties LangIdByOldId but keeps the
    // symbolic old ids.
    if (oldId < LangIdByOldId.GetSize() && LangIdByOldId[oldId] == language) return true;
  }
  return false;
}

// Treats codes 0 to 26 as old ids in the compiled-in table. Code 27, and a code without a row,
// give 1033.
LANGID GetLangID(int code) {
  ZENT_ASSERT_AT(code >= 0 && code <= 27, "GetLangID", "CommonEngine/src/StringsCompare", 1577);
  if (code == 27) return 1033;
  LANGID language = getLanguageIdByOldId(code);
  return language ? language : 1033;
}

namespace {

// The name in the code page of the default language; false when it is not ASCII.
bool nameToAnsi(const Zent::CUnicodeString& name, Zent::CString& out, const char* function, int line) {
  // Testing for ASCII first means the conversion below should not fail: it uses the same code page
  // index and accepts positions up to 255, while this test already limits them to 127.
  if (!IsASCIIStr(name)) return false;
  bool converted = UnicodeToAnsi(name, out, DefaultLanguageId);
  if (!converted) ZENT_ASSERT_FAIL_AT(function, SC_SOURCE, line);
  return true;
}

}  // namespace

bool IsSupportedLanguage(const Zent::CUnicodeString& name) {
  Zent::CString ansi;
  if (!nameToAnsi(name, ansi, "IsSupportedLanguage", __LINE__)) return false;
  return isSupportedLanguageName(ansi.GetText());
}

LANGID GetLanguageId(const Zent::CUnicodeString& name) {
  // Raises an error for an unsupported name, so callers that want a quiet 0 use
  // GetAvailableLanguageId.
  if (!IsSupportedLanguage(name)) Zent::RaiseCheckError(ERR_TV_NOT_SUPPORTED_LANGUAGE, name);
  Zent::CString ansi;
  nameToAnsi(name, ansi, "GetLanguageId", __LINE__);
  for (int i = 0; i < LanguageRows.GetSize(); ++i)
    if (strcmp(LanguageRows[i].Name, ansi.GetText()) == 0) return GetLanguageId(LanguageRows[i].OldId);
  // The check above searched the same rows for the same name, so the loop is expected to have
  // returned.
  ZENT_ASSERT_FAIL_AT("GetLanguageId", SC_SOURCE, __LINE__);
  return 0;
}

LANGID GetAvailableLanguageId(const Zent::CUnicodeString& name) {
  Zent::CString ansi;
  if (!nameToAnsi(name, ansi, "GetAvailableLanguageId", __LINE__)) return 0;
  return getKnownLanguageId(ansi.GetText());
}

// Case, accents and 8-bit conversion.

namespace {

// The caller passes its own name and line so that a failure is reported there. The returned
// reference is the caller's own object.
const CCollation& requireCollation(LANGID language, CCollation& collation, const char* function, int line) {
  bool found = getCollation(language, collation);
  if (!found || !collation.Index) ZENT_ASSERT_FAIL_AT(function, SC_SOURCE, line);
  return collation;
}

}  // namespace

wchar_t MakeLower(wchar_t c, LANGID language) {
  CCollation collation;
  requireCollation(language, collation, "MakeLower", __LINE__);
  return collation.Lower(c);
}

wchar_t MakeUpper(wchar_t c, LANGID language) {
  CCollation collation;
  requireCollation(language, collation, "MakeUpper", __LINE__);
  return collation.Upper(c);
}

// The language's table decides first; characters outside it go to the general case function. Only
// the first character of that result is kept, so one character always gives one.
wchar_t CCollation::Lower(unsigned int c) const {
  const CSymbolInfo* s = Lookup(c);
  if (s) return static_cast<wchar_t>(Symbols[s->LowerIndex]->Char);
  return ::MakeLower(static_cast<wchar_t>(c), Language, 0)[0];
}

wchar_t CCollation::Upper(unsigned int c) const {
  const CSymbolInfo* s = Lookup(c);
  if (s) return static_cast<wchar_t>(Symbols[s->UpperIndex]->Char);
  return ::MakeUpper(static_cast<wchar_t>(c), Language, 0)[0];
}

// A table entry takes precedence over the diacritics records: a letter that is its own base in
// this language keeps its mark. Without an entry or a record the character comes back unchanged.
wchar_t CCollation::DropAccent(unsigned int c) const {
  const CSymbolInfo* s = Lookup(c);
  if (s) return static_cast<wchar_t>(Symbols[s->BaseIndex]->Char);
  const CDiacriticInfo* d = findDiacritic(c);
  return static_cast<wchar_t>(d ? d->Base : c);
}

namespace {

Zent::CUnicodeString changeCase(const Zent::CUnicodeString& text, LANGID language, bool upper) {
  CCollation collation;
  requireCollation(language, collation, upper ? "MakeUpper" : "MakeLower", __LINE__);
  // Languages with this flag have the text converted as a whole by the general functions; for the
  // others each character maps to exactly one, so the length stays the same.
  if (collation.Info->Flags & SLF_LangInfoCase)
    return upper ? ::MakeUpper(text, language, CaseModeWhole) : ::MakeLower(text, language, CaseModeWhole);
  Zent::CUnicodeString result;
  result.Reserve(text.GetLength());
  for (int i = 0; i < text.GetLength(); ++i)
    result.AppendChar(upper ? collation.Upper(text[i]) : collation.Lower(text[i]));
  return result;
}

}  // namespace

Zent::CUnicodeString MakeLowerByLanguage(const Zent::CUnicodeString& text, LANGID language) {
  return changeCase(text, language, false);
}

Zent::CUnicodeString MakeUpperByLanguage(const Zent::CUnicodeString& text, LANGID language) {
  return changeCase(text, language, true);
}

wchar_t DropAccent(wchar_t c, LANGID language) {
  CCollation collation;
  requireCollation(language, collation, "DropAccent", __LINE__);
  return collation.DropAccent(c);
}

Zent::CUnicodeString DropAccents(const Zent::CUnicodeString& text, LANGID language) {
  CCollation collation;
  requireCollation(language, collation, "DropAccent", __LINE__);
  Zent::CUnicodeString result;
  result.Reserve(text.GetLength());
  for (int i = 0; i < text.GetLength(); ++i) result.AppendChar(collation.DropAccent(text[i]));
  return result;
}

// Only for characters with a diacritics record. The accent pass keeps to this, since it asks only
// for characters it resolved through such a record.
unsigned int getFirstDiacriticSign(unsigned int c) {
  const CDiacriticInfo* d = findDiacritic(c);
  ZENT_ASSERT_AT(d != 0, "getFirstDiacriticSign", SC_SOURCE, __LINE__);
  return d->FirstSign;
}

unsigned int getSecondDiacriticSign(unsigned int c) {
  const CDiacriticInfo* d = findDiacritic(c);
  ZENT_ASSERT_AT(d != 0, "getSecondDiacriticSign", SC_SOURCE, __LINE__);
  return d->SecondSign;
}

// The byte is used directly as the table position, which is why tables need at least 256 entries.
wchar_t AnsiToUnicode(unsigned char byte, LANGID language) {
  int oldId = findOldId(language);
  ZENT_ASSERT_AT(oldId >= 0 && SortInfos[oldId] != 0, "AnsiToUnicode", SC_SOURCE, __LINE__);
  return static_cast<wchar_t>(SortInfos[oldId]->Symbols[byte]->Char);
}

wchar_t AnsiToUnicode(unsigned char byte, UINT codePage) {
  int position = codePagePosition(codePage);
  ZENT_ASSERT_AT(position >= 0 && position < SymbolIndexes.GetSize() && SymbolIndexes[position] != 0,
                 "AnsiToUnicode", SC_SOURCE, __LINE__);
  // The code page's first language stands in for the code page itself.
  return AnsiToUnicode(byte, LangIdByOldId[SymbolIndexes[position]->FirstOldId]);
}

Zent::CUnicodeString AnsiToUnicode(const Zent::CString& text, LANGID language) {
  // LANGID 0 is turned into -1 here and so fails the assertion, instead of being taken as old id
  // 0.
  int oldId = language ? findOldId(language) : -1;
  ZENT_ASSERT_AT(oldId >= 0 && SortInfos[oldId] != 0, "AnsiToUnicode", SC_SOURCE, __LINE__);
  const CSortInfo* info = SortInfos[oldId];
  Zent::CUnicodeString result;
  result.Reserve(text.GetLength());
  // The bytes must be read as unsigned: where char is signed, 0xE0 would become index -32 instead
  // of 224.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.GetText());
  for (int i = 0; i < text.GetLength(); ++i) result.AppendChar(static_cast<wchar_t>(info->Symbols[bytes[i]]->Char));
  return result;
}

// Writes each character's table position as its byte. On false, out holds the characters converted
// before the one that failed, so callers should not use it as a result.
bool UnicodeToAnsi(const Zent::CUnicodeString& text, Zent::CString& out, UINT codePage) {
  int position = codePagePosition(codePage);
  ZENT_ASSERT_AT(position >= 0, "UnicodeToAnsi", SC_SOURCE, __LINE__);
  ZENT_ASSERT_AT(position < SymbolIndexes.GetSize() && SymbolIndexes[position] != 0, "UnicodeToAnsi", SC_SOURCE,
                 __LINE__);
  const CCodePageSymbolIndex* index = SymbolIndexes[position];
  out.Empty();
  for (int i = 0; i < text.GetLength(); ++i) {
    unsigned short found = index->Find(static_cast<unsigned int>(text[i]));
    // Longer tables have entries without a byte: in one of 259 entries, positions 256 to 258 are
    // found but can't be converted.
    if (found == CCodePageSymbolIndex::NoIndex || found > 255) return false;
    out += static_cast<char>(found);
  }
  return true;
}

bool UnicodeToAnsi(const Zent::CUnicodeString& text, Zent::CString& out, LANGID language) {
  int oldId = language ? findOldId(language) : -1;
  ZENT_ASSERT_AT(oldId >= 0 && SortInfos[oldId] != 0, "UnicodeToAnsi", SC_SOURCE, __LINE__);
  // The cast selects the overload that takes a code page; a LANGID argument would call this
  // function again.
  return UnicodeToAnsi(text, out, static_cast<UINT>(SortInfos[oldId]->CodePage));
}

// Tests positions in the default language's code page, not character codes. An empty text counts
// as ASCII. InitStringsCompare must have set the default language, or the first assertion fails.
bool IsASCIIStr(const Zent::CUnicodeString& text) {
  int oldId = DefaultLanguageId ? findOldId(DefaultLanguageId) : -1;
  ZENT_ASSERT_AT(oldId >= 0 && SortInfos[oldId] != 0, "IsASCIIStr", SC_SOURCE, __LINE__);
  int position = codePagePosition(SortInfos[oldId]->CodePage);
  ZENT_ASSERT_AT(position >= 0 && position < SymbolIndexes.GetSize(), "IsASCIIStr", SC_SOURCE, __LINE__);
  const CCodePageSymbolIndex* index = SymbolIndexes[position];
  for (int i = 0; i < text.GetLength(); ++i) {
    unsigned short found = index->Find(static_cast<unsigned int>(text[i]));
    if (found >= 128) return false;  // NoIndex is above 127 too
  }
  return true;
}
