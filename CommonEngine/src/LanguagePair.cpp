/*
 * Converts a language pair to text and back, and ranks default directions. The text forms share
 * splitPair and join; they differ in the lookup that names each half. The parsers empty the output
 * pair first, so a failed parse leaves it empty. GetDefaultLanguagePair takes the head of the list
 * that GetDefaultLanguagePairVariants ranks, so the order of additions there decides the result.
 * Support tests and lookups by old id rely on the loaded collation tables.
 */
#include "LanguagePair.h"

#include "MessageNames.h"
#include "StringsCompare.h"
#include "Utils.h"

namespace {

const wchar_t Separator = L'-';

// Zero marks a missing language and is turned away before the collation service is asked.
bool isSupported(LANGID language) { return language != 0 && CheckLanguageId(language) != 0; }

// The parts before and after the first separator; false when there is none.
bool splitPair(const Zent::CUnicodeString& text, Zent::CUnicodeString& left, Zent::CUnicodeString& right) {
  // Only the first separator counts: "a-b-c" gives "a" and "b-c", and "-b" gives an empty left
  // part and still succeeds. None of the names in SortLanguages contains a hyphen, so name pairs
  // split where they were joined.
  int position = text.FindChar(Separator);
  if (position < 0) return false;
  left = text.Mid(0, position);
  right = text.Mid(position + 1, text.GetLength() - position - 1);
  return true;
}

Zent::CUnicodeString join(const Zent::CUnicodeString& left, const Zent::CUnicodeString& right) {
  return left + Separator + right;
}

}  // namespace

CLanguagePair CreateLanguagePair(int headingsOldId, int contentsOldId) {
  return CLanguagePair(GetLanguageId(headingsOldId), GetLanguageId(contentsOldId));
}

bool IsSupportedLanguagePair(const CLanguagePair& pair) {
  return isSupported(pair.HeadingsLanguage) && isSupported(pair.ContentsLanguage);
}

Zent::CUnicodeString LanguagePairToString(const CLanguagePair& pair) {
  return join(Zent::UIntToString(pair.HeadingsLanguage), Zent::UIntToString(pair.ContentsLanguage));
}

bool LanguagePairFromString(const Zent::CUnicodeString& text, CLanguagePair& pair) {
  pair = CLanguagePair();
  Zent::CUnicodeString left, right;
  if (!splitPair(text, left, right)) return false;
  int headings = 0, contents = 0;
  if (!Zent::StringToInt(left, headings) || !Zent::StringToInt(right, contents)) return false;
  CLanguagePair parsed(static_cast<WORD>(headings & 0xFFFF), static_cast<WORD>(contents & 0xFFFF));
  // The check runs on a local pair, so one supported half never reaches the caller beside an
  // unsupported one.
  if (!IsSupportedLanguagePair(parsed)) return false;
  pair = parsed;
  return true;
}

Zent::CUnicodeString GetLanguagePairName(const CLanguagePair& pair) {
  return join(GetLanguageName(pair.HeadingsLanguage), GetLanguageName(pair.ContentsLanguage));
}

bool LanguagePairFromName(const Zent::CUnicodeString& text, CLanguagePair& pair) {
  pair = CLanguagePair();
  Zent::CUnicodeString left, right;
  if (!splitPair(text, left, right)) return false;
  // Both names are tested before either is looked up, which keeps the result all or nothing.
  if (!IsSupportedLanguage(left) || !IsSupportedLanguage(right)) return false;
  pair = CLanguagePair(GetLanguageId(left), GetLanguageId(right));
  return true;
}

Zent::CUnicodeString GetLanguagePairShortName(const CLanguagePair& pair) {
  return JoinLanguageShortNames(pair.HeadingsLanguage, pair.ContentsLanguage, true);
}

bool LanguagePairFromShortName(const Zent::CUnicodeString& text, CLanguagePair& pair) {
  pair = CLanguagePair();
  Zent::CUnicodeString left, right;
  if (!splitPair(text, left, right)) return false;
  pair = CLanguagePair(GetLanguageIdByShortName(left), GetLanguageIdByShortName(right));
  return true;
}

Zent::CUnicodeString GetLanguagePairDisplayName(const CLanguagePair& pair) {
  return join(GetLocalizedLanguageName(pair.HeadingsLanguage), GetLocalizedLanguageName(pair.ContentsLanguage));
}

bool IsOldLanguagePair(const CLanguagePair& pair) {
  // The old ids in SortLanguages run from 1 to 39. Zero passes too, so an empty pair counts as
  // old.
  return pair.HeadingsLanguage <= 39 && pair.ContentsLanguage <= 39;
}

bool IsNewLanguagePair(const CLanguagePair& pair) {
  // A pair with one old and one new half fails both tests, as does one holding 40.
  return pair.HeadingsLanguage >= 41 && pair.ContentsLanguage >= 41;
}

void ConvertLanguagePairToOld(CLanguagePair& pair) {
  // The namespace is needed: the unqualified name is the collation service's lookup, which has no
  // range check.
  pair.HeadingsLanguage = TextServices::GetLanguageOldId(pair.HeadingsLanguage);
  pair.ContentsLanguage = TextServices::GetLanguageOldId(pair.ContentsLanguage);
}

void ConvertLanguagePairToNew(CLanguagePair& pair) {
  pair.HeadingsLanguage = TextServices::GetLanguageNewId(pair.HeadingsLanguage);
  pair.ContentsLanguage = TextServices::GetLanguageNewId(pair.ContentsLanguage);
}

unsigned int GetLanguagePairHashKey(const CLanguagePair& pair) {
  // The shift makes direction count: 1033 with 1049 gives 34105, the reverse 34601. Different
  // pairs can still share a key, so equality must be tested as well.
  return (static_cast<unsigned int>(pair.HeadingsLanguage) << 5) ^ static_cast<unsigned int>(pair.ContentsLanguage);
}

void AddUniqueLanguageId(Zent::CArray<WORD>& ids, WORD id) {
  // Callers pass 0 for an unsupported language and rely on it being dropped here. A repeated id
  // keeps its earliest place, and so its rank.
  if (id == 0) return;
  for (int i = 0; i < ids.GetSize(); ++i)
    if (ids[i] == id) return;
  ids.Add(id);
}

bool GetDefaultLanguagePairVariants(CLanguagePairArray& variants, const CLanguagePair& given,
                                    bool differentLanguagesOnly) {
  variants.SetSize(0);
  LANGID interfaceLanguage = Zent::LanguageCodeToLANGID(Zent::GetCurrentLanguageCode());
  if (!isSupported(interfaceLanguage)) interfaceLanguage = 0;
  // Old ids 1, 6 and 2 are English, SpanishModernSort and Russian; each becomes 0 when the loaded
  // tables lack it.
  LANGID english = GetSupportedLanguageId(1);
  LANGID spanish = GetSupportedLanguageId(6);
  LANGID russian = GetSupportedLanguageId(2);

  Zent::CArray<WORD> first;
  // The given halves head the two lists, so a given pair of two different languages comes out
  // first. With nothing given, an English interface and all three languages supported, the lists
  // are English, Spanish, Russian and English, Russian, Spanish, and the result opens with
  // English-Russian.
  const WORD firstOrder[] = {given.HeadingsLanguage, english, spanish, interfaceLanguage, russian,
                             given.ContentsLanguage};
  for (WORD id : firstOrder) AddUniqueLanguageId(first, id);
  Zent::CArray<WORD> second;
  const WORD secondOrder[] = {given.ContentsLanguage, interfaceLanguage, russian, english, spanish,
                              given.HeadingsLanguage};
  for (WORD id : secondOrder) AddUniqueLanguageId(second, id);

  CLanguagePairArray sameLanguage;
  for (int a = 0; a < first.GetSize(); ++a) {
    for (int b = 0; b < second.GetSize(); ++b) {
      if (first[a] != second[b])
        variants.Add(CLanguagePair(first[a], second[b]));
      else
        sameLanguage.Add(CLanguagePair(first[a], first[a]));
    }
  }

  // Both lists hold the same set of ids, so no mixed pair means at most one distinct language was
  // found. The supported languages then fill in, unless a same-language pair exists and is
  // allowed.
  if (variants.GetSize() == 0 && (sameLanguage.GetSize() == 0 || differentLanguagesOnly)) {
    Zent::CFastArray<LANGID, 128> supported;
    GetSupportedLanguages(supported);
    if (supported.GetSize() >= 2)
      variants.Add(CLanguagePair(supported[0], supported[1]));
    else if (supported.GetSize() == 1 && !differentLanguagesOnly)
      variants.Add(CLanguagePair(supported[0], supported[0]));
  }
  if (!differentLanguagesOnly) {
    // Same-language pairs go last, so one becomes the default only when there is no mixed pair.
    for (int i = 0; i < sameLanguage.GetSize(); ++i) variants.Add(sameLanguage[i]);
  }
  return variants.GetSize() > 0;
}

CLanguagePair GetDefaultLanguagePair(const CLanguagePair& given, bool differentLanguagesOnly) {
  CLanguagePairArray variants;
  if (!GetDefaultLanguagePairVariants(variants, given, differentLanguagesOnly)) return CLanguagePair();
  return variants[0];
}

Zent::CUnicodeString GetLanguageShortNameWithVariant(LANGID language) {
  return GetLanguageShortName(language, true);
}
