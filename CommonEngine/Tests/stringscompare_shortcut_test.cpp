// The comparators decide most pairs without preparing the words; their
// answers must be those of the levels run on the prepared words.
#include "CollationFixture.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <thread>
#include <vector>

typedef CollationTest CollationShortcutTest;

using Zent::CUnicodeString;

namespace {

// The comparisons spelled out: preparation, then the levels in their order.
struct CReference {
  LANGID language;
  bool expansions;

  int primary(const CUnicodeString& a, const CUnicodeString& b) const {
    int position;
    return CompareStrings(prepareString(a, language, false), prepareString(b, language, false), language, 0,
                          position);
  }
  int noCase(const CUnicodeString& a, const CUnicodeString& b) const {
    int position;
    int r = CompareStrings(prepareString(a, language, false), prepareString(b, language, false), language, 1,
                           position);
    if (r || !expansions) return r;
    return CompareStrings(prepareString(a, language, true), prepareString(b, language, true), language, 1, position);
  }
  int full(const CUnicodeString& a, const CUnicodeString& b) const {
    int r = noCase(a, b);
    if (r) return r;
    int position;
    return CompareStrings(prepareString(a, language, false), prepareString(b, language, false), language, 3,
                          position);
  }
};

unsigned nextRandom(unsigned& seed) {
  seed = seed * 1103515245u + 12345u;
  return (seed >> 8) & 0xFFFFFF;
}

// What words of a language are made of: the letters and other characters of
// its table, the sequences its rules replace and produce, and characters it
// does not know.
struct CPieces {
  std::vector<CUnicodeString> letters;
  std::vector<CUnicodeString> others;
  std::vector<CUnicodeString> sequences;

  explicit CPieces(const CSortInfo& info) {
    for (int i = 0; i < info.Symbols.GetSize(); ++i) {
      const CSymbolInfo& s = *info.Symbols[i];
      if (s.Char == 0) continue;
      CUnicodeString one(static_cast<wchar_t>(s.Char), 1);
      (s.Class == 5 ? letters : others).push_back(one);
    }
    const CUnicodeMap* maps[] = {&info.FirstExpansions, &info.Expansions};
    for (const CUnicodeMap* map : maps)
      for (int i = 0; i < map->GetCount(); ++i) {
        sequences.push_back(map->GetAt(i).From);
        if (!map->GetAt(i).To.IsEmpty()) sequences.push_back(map->GetAt(i).To);
      }
    // a Cyrillic, a Greek and a Latin letter, letters with a base in the
    // diacritics map, characters beyond U+FFFF (one sharing u's rules)
    const wchar_t* foreign[] = {L"я", L"Ж", L"λ", L"z", L"ā", L"ǎ", L"Ő", L"\U00010075", L"\U0001F600", L"'", L"-"};
    for (const wchar_t* f : foreign) others.push_back(f);
  }

  const CUnicodeString& pick(unsigned& seed) const {
    unsigned r = nextRandom(seed) % 16;
    if (r < 4 && !sequences.empty()) return sequences[nextRandom(seed) % sequences.size()];
    if (r < 6) return others[nextRandom(seed) % others.size()];
    return letters[nextRandom(seed) % letters.size()];
  }

  CUnicodeString word(unsigned& seed, LANGID language) const {
    CUnicodeString w;
    int length = static_cast<int>(nextRandom(seed) % 9);
    while (w.GetLength() < length) w += pick(seed);
    switch (nextRandom(seed) % 6) {
      case 0: return MakeUpperByLanguage(w, language);
      case 1:
        if (!w.IsEmpty()) w.SetAt(0, MakeUpper(w[0], language));
        return w;
      default: return w;
    }
  }

  // A word that shares a beginning with w, so that the comparison runs past it.
  CUnicodeString neighbour(const CUnicodeString& w, unsigned& seed, LANGID language) const {
    int at = w.IsEmpty() ? 0 : static_cast<int>(nextRandom(seed) % (w.GetLength() + 1));
    CUnicodeString head = w.Mid(0, at), tail = w.Mid(at, w.GetLength() - at);
    switch (nextRandom(seed) % 7) {
      case 0: return head + pick(seed) + tail;                                   // inserted
      case 1: return head + pick(seed) + (tail.IsEmpty() ? tail : tail.Mid(1, tail.GetLength() - 1));  // replaced
      case 2: return head + (tail.IsEmpty() ? tail : tail.Mid(1, tail.GetLength() - 1));  // removed
      case 3: return head;                                                        // cut
      case 4: return head + MakeUpperByLanguage(tail, language);                  // case
      case 5: return head + DropAccents(tail, language);                          // accents
      default: return head + pick(seed) + pick(seed);                              // new ending
    }
  }
};

// The values themselves, not only their signs: callers get the difference of
// the first keys that differ, or of the prepared lengths.
void expectSameAnswers(const CReference& reference, const CUnicodeString& a, const CUnicodeString& b) {
  CAscendingCmp full(reference.language);
  CAscendingCmpNoCaseNoAccents primary(reference.language);
  EXPECT_EQ(reference.full(a, b), full.Compare(a, b))
      << reference.language << ": \"" << a.GetText() << "\" \"" << b.GetText() << "\"";
  EXPECT_EQ(reference.noCase(a, b), CompareNoCase(a, b, reference.language))
      << reference.language << ": \"" << a.GetText() << "\" \"" << b.GetText() << "\"";
  EXPECT_EQ(reference.primary(a, b), primary.Compare(a, b))
      << reference.language << ": \"" << a.GetText() << "\" \"" << b.GetText() << "\"";
}

}  // namespace

// Words where the rules, the first position, capitals and characters
// without an entry meet, every pair both ways, in the languages they are for.
TEST_F(CollationShortcutTest, TrickyPairsAnswerAsThePreparedWords) {
  struct {
    unsigned language;
    std::vector<const wchar_t*> words;
  } groups[] = {
      {1031, {L"", L"u", L"ue", L"Ue", L"UE", L"ü", L"Ü", L"uee", L"Mueller", L"Müller", L"MUELLER", L"Muller",
              L"Straße", L"Strasse", L"STRASSE", L"ß", L"ss", L"ßA", L"Ae", L"Äbel", L"Aebel", L"AEBEL", L"Þór",
              L"Thor", L"\U00010075e", L"uÜ", L"aeoeue", L"äöü", L"zue", L"zü", L"zu"}},
      {1033, {L"", L"Æble", L"AEBLE", L"Aeble", L"æble", L"aeble", L"blÆ", L"blae", L"Œuvre", L"oeuvre", L"ÞÓR",
              L"thor", L"Straße", L"strasse", L"я", L"z", L"ǎ", L"a"}},
      {1029, {L"", L"c", L"h", L"ch", L"Ch", L"CH", L"cH", L"chyba", L"Chyba", L"CHYBA", L"hora", L"ruChy", L"ruchy",
              L"ruCHy", L"čaj", L"ßa", L"ssa", L"\xEC02yba"}},
      {1034, {L"", L"l", L"ll", L"Ll", L"LL", L"lL", L"llama", L"Llama", L"LLAMA", L"luz", L"chico", L"Chico",
              L"cosa", L"allí", L"alli", L"alll", L"allx", L"allll", L"\xEC05" L"ama"}},
      {1051, {L"dz", L"Dz", L"DZ", L"dž", L"Dž", L"DŽ", L"džem", L"Džem", L"dzem", L"dzz", L"ch", L"Ch"}},
      {1058, {L"", L"'", L"''", L"a'", L"a", L"'a", L"a'b", L"ab", L"яб'ко", L"ябко", L"'ябко", L"я''"}},
      {1055, {L"Æ", L"ae", L"Ae", L"ılık", L"Ilık", L"ilik", L"İlik", L"œ"}},
      {1030, {L"Æble", L"æble", L"Aeble", L"Œ", L"OE", L"Oe"}},
  };
  for (const auto& group : groups) {
    LANGID language = lang(group.language);
    CReference reference = {language, getSortInfo(language)->HasExpansions};
    for (const wchar_t* a : group.words)
      for (const wchar_t* b : group.words) expectSameAnswers(reference, a, b);
  }
}

// Random words and their neighbours in every language of the tables.
TEST_F(CollationShortcutTest, RandomPairsAnswerAsThePreparedWords) {
  Zent::CFastArray<LANGID, 128> languages;
  GetSupportedLanguages(languages);
  ASSERT_EQ(39, languages.GetSize());
  for (int l = 0; l < languages.GetSize(); ++l) {
    LANGID language = languages[l];
    const CSortInfo& info = *getSortInfo(language);
    CReference reference = {language, info.HasExpansions};
    CPieces pieces(info);
    unsigned seed = 1000u + language;
    for (int k = 0; k < 1500; ++k) {
      CUnicodeString a = pieces.word(seed, language);
      CUnicodeString b = k % 4 == 0 ? pieces.word(seed, language) : pieces.neighbour(a, seed, language);
      expectSameAnswers(reference, a, b);
      expectSameAnswers(reference, b, a);
      if (::testing::Test::HasFailure()) return;  // one pair tells enough
    }
  }
}

// Every rule's sequence and replacement at the start, inside and at the end
// of a word, followed by a small letter or a capital (the capitals case after
// a first-position rule), every pair both ways, in every language with rules.
TEST_F(CollationShortcutTest, RuleSequencesInEveryPlaceAnswerAsThePreparedWords) {
  Zent::CFastArray<LANGID, 128> languages;
  GetSupportedLanguages(languages);
  for (int l = 0; l < languages.GetSize(); ++l) {
    LANGID language = languages[l];
    const CSortInfo& info = *getSortInfo(language);
    if (!info.HasExpansions) continue;
    CPieces pieces(info);
    std::vector<CUnicodeString> sequences;
    for (const CUnicodeString& s : pieces.sequences)
      if (std::find(sequences.begin(), sequences.end(), s) == sequences.end()) sequences.push_back(s);
    const CUnicodeString small = pieces.letters.front();
    const CUnicodeString capital = MakeUpperByLanguage(small, language);
    std::vector<CUnicodeString> words;
    for (const CUnicodeString& s : sequences) {
      const CUnicodeString forms[] = {s, s + small, s + capital, small + s, small + s + capital, capital + s + s};
      words.insert(words.end(), std::begin(forms), std::end(forms));
    }
    CReference reference = {language, true};
    for (const CUnicodeString& a : words)
      for (const CUnicodeString& b : words) expectSameAnswers(reference, a, b);
    if (::testing::Test::HasFailure()) return;
  }
}

// The tables the comparators read are built on first use and again after
// the collation service is started anew.
TEST_F(CollationShortcutTest, AnswersSurviveARestart) {
  CAscendingCmp german(1031);
  EXPECT_LT(german.Compare(L"Mueller", L"Müller"), 0);
  DeinitStringsCompare();
  InitStringsCompare();
  EXPECT_LT(german.Compare(L"Mueller", L"Müller"), 0);
  EXPECT_GT(german.Compare(L"Mueller", L"Muller"), 0);
  EXPECT_LT(CAscendingCmp(1029).Compare(L"hora", L"chyba"), 0);
}

// Threads that start comparing in the same languages at once, before any
// table is built, all get the right answers.
TEST_F(CollationShortcutTest, ThreadsStartingTogetherAgree) {
  DeinitStringsCompare();
  InitStringsCompare();
  struct { unsigned language; const wchar_t* first; const wchar_t* second; } pairs[] = {
      {1031, L"Mueller", L"Müller"}, {1029, L"hora", L"chyba"}, {1034, L"luz", L"llama"}, {1033, L"Æble", L"æble"}};
  std::atomic<int> wrong(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&pairs, &wrong, t] {
      for (int k = 0; k < 200; ++k) {
        const auto& p = pairs[(t + k) % 4];
        if (CAscendingCmp(lang(p.language)).Compare(p.first, p.second) >= 0) ++wrong;
        if (CAscendingCmpNoCaseNoAccents(lang(p.language)).Compare(p.second, p.first) < 0) ++wrong;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, wrong.load());
}
