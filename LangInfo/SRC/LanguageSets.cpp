// The character classes, the list of all languages and the display names of
// the language table.
#include "LangInfoAssert.h"
#include "MessageTexts.h"
#include "LanguageTables.h"
#include "Languages.h"
#include "UnicodeSets.h"

using namespace LangInfo;

namespace {

// One set per distinct notation text; rows with equal classes share it.
CSerializedSets& classSets() {
  // Constructed on the first call, so no order of static initialisation matters; even then Get
  // builds a set only when its index is first asked for.
  static CSerializedSets sets(kSerializedClassSets, kClassNotationCount);
  return sets;
}

// The caller passes its own name and line, so an unknown id is reported at the public getter and
// not here. The row holds an index into the shared sets, not a set. kind indexes Classes without a
// check and must be one of the Class constants.
const Zent::CUnicodeSet& classOf(LANGID id, int kind, const char* function, int line) {
  const CLanguageInfo* row = kLanguageMap.Lookup(id);
  LANGINFO_ASSERT(row != 0, function, "LangInfo/SRC/Languages", line);
  return classSets().Get(row->Classes[kind]);
}

}  // namespace

namespace LangInfo {

void GetAllLanguages(Zent::CArray<LANGID>& languages) {
  languages.RemoveAll();
  for (unsigned i = 0; i < kLanguageCount; ++i) languages.Add(kLanguageRows[i].Id);
}

Zent::CUnicodeString GetDisplayName(LANGID id) {
  const CLanguageInfo* row = kLanguageMap.Lookup(id);
  LANGINFO_ASSERT(row != 0, "GetDisplayName", "LangInfo/SRC/Languages", 243);
  return Zent::GetMessageText(row->Message());
}

// Each getter returns a reference into classSets(), which stays valid until static destruction.
// Two languages whose rows hold the same index get the same object, so equal addresses do not mean
// equal languages.
const Zent::CUnicodeSet& GetAlphabet(LANGID id) { return classOf(id, ClassAlphabet, "GetAlphabet", 277); }
const Zent::CUnicodeSet& GetPrefixes(LANGID id) { return classOf(id, ClassPrefixes, "GetPrefixes", 284); }
const Zent::CUnicodeSet& GetSuffixes(LANGID id) { return classOf(id, ClassSuffixes, "GetSuffixes", 291); }
const Zent::CUnicodeSet& GetInterwordPunctuators(LANGID id) {
  return classOf(id, ClassInterwordPunctuators, "GetInterwordPunctuators", 298);
}
const Zent::CUnicodeSet& GetIgnorableSymbols(LANGID id) {
  return classOf(id, ClassIgnorableSymbols, "GetIgnorableSymbols", 305);
}
const Zent::CUnicodeSet& GetDigits(LANGID id) { return classOf(id, ClassDigits, "GetDigits", 312); }
const Zent::CUnicodeSet& GetNumberPrefixes(LANGID id) {
  return classOf(id, ClassNumberPrefixes, "GetNumberPrefixes", 319);
}
const Zent::CUnicodeSet& GetNumberSuffixes(LANGID id) {
  return classOf(id, ClassNumberSuffixes, "GetNumberSuffixes", 326);
}
const Zent::CUnicodeSet& GetNumberSeparators(LANGID id) {
  return classOf(id, ClassNumberSeparators, "GetNumberSeparators", 333);
}

}  // namespace LangInfo
