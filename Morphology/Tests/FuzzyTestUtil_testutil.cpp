/*
 * Computes reference edit distances and assembles a small dictionary in memory, so that search
 * results can be checked against a plain word list. Stem descriptions are turned into stem records
 * and built into one part per kind, while the same pass collects the words that the selectable
 * stems stand for. The parts and the model then go to the processor, which is created last.
 */
#include "FuzzyTestUtil.h"

#include <algorithm>

#include "DictionaryForm.h"

namespace MorphTest {

// Cell d[i][j] holds the distance between the first i characters of a and the first j of b. The
// first column and row are pure deletions and insertions.
int OsaDistance(const std::u16string& a, const std::u16string& b) {
  size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap adds 1 to the cell before both characters, so "ab" to "ba" costs 1 instead of 2.
      // Nothing can be edited inside the pair, which is why "ca" to "abc" costs 3.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

std::vector<std::u16string> FuzzyEndings(uint32_t gClass) {
  switch (gClass) {
    case LG0: return {u"", u"s"};
    case LG1: return {u"", u"ed", u"ing", u"s"};
    // Any class other than LG0 and LG1 yields just the bare stem, LG5 included.
    default: return {u""};
  }
}

namespace {

Morphology::CStem stemOf(const FuzzyStem& s) {
  Morphology::CStemAttributes a;
  a.gClass = s.gClass;
  a.recordValue = s.gClass == LG1 ? LPV : LPN;
  a.recordForm = static_cast<DWORD>(s.caseType);
  a.confidenceClass = static_cast<short>(s.confidence);
  a.flags[0] = s.selectable;
  return Morphology::CStem(
      Morphology::CGString(reinterpret_cast<const WORD*>(s.text.data()), static_cast<int>(s.text.size())), a);
}

// Two inflexions may have the same text and differ in id0, as the two "s" endings with ids 1 and 5
// do.
Morphology::CStem inflexionOf(const std::u16string& text, uint32_t id) {
  Morphology::CStemAttributes a;
  a.id0 = id;
  a.id1 = 0;
  a.id2 = 0xFFFFFFFF;
  return Morphology::CStem(
      Morphology::CGString(reinterpret_cast<const WORD*>(text.data()), static_cast<int>(text.size())), a);
}

}  // namespace

FuzzyLexicon::FuzzyLexicon(const std::vector<FuzzyStem>& core, const std::vector<FuzzyStem>& periphery,
                           const FuzzyLexiconOptions& options)
    : m_model(LexiconModel()) {
  std::map<int, std::string> parts;
  auto addPart = [&](const std::vector<FuzzyStem>& stems, int kind) {
    // An empty list adds no part at all, rather than a part without stems.
    if (stems.empty()) return;
    std::vector<Morphology::CStem> built;
    for (const FuzzyStem& s : stems) {
      built.push_back(stemOf(s));
      // The stem is already in the part at this point. Only its words are withheld, so a search
      // that returns it disagrees with the list.
      if (!s.selectable) continue;
      for (const std::u16string& e : FuzzyEndings(s.gClass)) m_words.insert(s.text + e);
    }
    parts[kind] = BuildLexiconPart(built, kind, 1033);
  };
  addPart(core, Morphology::DT_Core1);
  addPart(periphery, Morphology::DT_Periphery);
  const std::pair<std::u16string, uint32_t> endings[] = {{u"s", 1}, {u"ed", 2}, {u"ing", 3}, {u"es", 4}};
  std::vector<Morphology::CStem> reverse, direct;
  for (const auto& e : endings) {
    // The reverse section stores endings back to front, "ing" as "gni", under the same id as in
    // the direct one.
    std::u16string reversed(e.first.rbegin(), e.first.rend());
    reverse.push_back(inflexionOf(reversed, e.second));
    direct.push_back(inflexionOf(e.first, e.second));
  }
  if (options.doubleS) {
    reverse.push_back(inflexionOf(u"s", 5));
    direct.push_back(inflexionOf(u"s", 5));
  }
  parts[Morphology::DT_ReverseInflexions] = BuildLexiconPart(reverse, Morphology::DT_ReverseInflexions, 1033);
  if (options.directInflexions)
    parts[Morphology::DT_DirectInflexions] = BuildLexiconPart(direct, Morphology::DT_DirectInflexions, 1033);
  // The processor receives the address of m_model. That member is declared before m_processor and
  // is therefore destroyed after it.
  m_processor.reset(new SectionProcessor(parts, &m_model, 1033, options.built));
}

std::vector<FuzzyStem> DefaultFuzzyStems() {
  std::vector<FuzzyStem> stems = {{u"cat", LG0},  {u"dog", LG0},  {u"walk", LG1}, {u"talk", LG1},
                                  {u"carry", LG2}, {u"care", LG1}, {u"card", LG0}, {u"house", LG0},
                                  {u"cab", LG0, false}};
  FuzzyStem nato = {u"nato", LG2};
  nato.caseType = 2;
  stems.push_back(nato);
  return stems;
}

}  // namespace MorphTest
