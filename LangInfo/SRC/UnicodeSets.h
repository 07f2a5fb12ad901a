// The character sets and string forms of the Unicode module, over the
// library's strings and sets.
#ifndef LANGINFO_UNICODESETS_H
#define LANGINFO_UNICODESETS_H

#include <atomic>

#include "Sync.h"
#include "UnicodeSet.h"
#include "UnicodeString.h"
#include "Unicode.h"

namespace LangInfo {
struct CSerializedSet;
// Adds the members of a serialized set (constant data of the tables) to set.
void LoadSerializedSet(const CSerializedSet& serialized, Zent::CUnicodeSet& set);

// Constant sets from serialized data, each built on its first request (from
// any thread) and kept until the holder goes at unload. Their pages come from
// the process-wide set pages, so when a set is built is not seen.
class CSerializedSets {
 public:
  CSerializedSets(const CSerializedSet* serialized, unsigned count);
  ~CSerializedSets();
  const Zent::CUnicodeSet& Get(unsigned index);

 private:
  CSerializedSets(const CSerializedSets&);
  CSerializedSets& operator=(const CSerializedSets&);
  const CSerializedSet* m_serialized;
  unsigned m_count;
  std::atomic<Zent::CUnicodeSet*>* m_sets;
  Zent::CCriticalSection m_lock;
};
}  // namespace LangInfo

// Kind 1 the lower-case letters, 2 the upper-case, 3 the title-case letters,
// any other value the letters.
const Zent::CUnicodeSet& GetCharacterSetByKind(int kind);

// The general-category sets of the BMP: "Lu", "Ll", ... "Cn" (no "Cc") and
// "ArabicVowels" (U+064B-U+0652); null for another name.
const Zent::CUnicodeSet* GetCategorySet(const char* name);
// The dash punctuation (Pd) set.
const Zent::CUnicodeSet& DashPunctuationSet();

// Letter notation to a wide string; false (or, for CreateStringFromNames, an
// assertion) on a token that does not parse.
bool parseNamesString(const char* text, bool rangesAllowed, Zent::CUnicodeString& out);
Zent::CUnicodeString CreateStringFromNames(const char* text, bool rangesAllowed);
Zent::CUnicodeString CreateStringFromNames(const char* text);

// The concatenation of the case strings of each character (see
// CaseModeOfCharacter for the mode of each position).
Zent::CUnicodeString MakeUpper(const Zent::CUnicodeString& text, LANGID language, UINT mode);
Zent::CUnicodeString MakeLower(const Zent::CUnicodeString& text, LANGID language, UINT mode);

#endif
