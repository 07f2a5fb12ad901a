/*
 * Picks a table size from an ascending list of primes that roughly double at each step.
 */
#include "DslTools.h"

#include "Assert.h"

namespace TavimoNamespace {

static const unsigned int primes[28] = {
    53u,        97u,        193u,       389u,       769u,        1543u,       3079u,
    6151u,      12289u,     24593u,     49157u,     98317u,      196613u,     393241u,
    786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,   50331653u,
    100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u};

unsigned int UpperPrimeNumber(int n) {
  ZENT_ASSERT_AT(n >= 0, "UpperPrimeNumber", "TavimoEngine/Src/DslTools", 12);
  for (int i = 0; i < 28; ++i) {
    // The list ascends, so the first match is the smallest: 0 gives 53, 97 gives 97, 100 gives
    // 193. Above 1610612741 the match is 3221225473, which fails the range assertion.
    if (primes[i] >= static_cast<unsigned int>(n)) {
      ZENT_ASSERT_AT(primes[i] <= 0x7FFFFFFEu, "UpperPrimeNumber", "TavimoEngine/Src/DslTools", 15);
      return primes[i];
    }
  }
  ZENT_ASSERT_FAIL_AT("UpperPrimeNumber", "TavimoEngine/Src/DslTools", 19);
  return 0xFFFFFFFFu;
}

}  // namespace TavimoNamespace
