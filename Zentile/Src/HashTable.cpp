/*
 * Steps up through a fixed list of primes and hashes text, narrow strings and raw memory by one
 * rule: start at zero, multiply by 33, add the next unit. Unsigned arithmetic wraps, so long input
 * is well defined, and empty input hashes to 0.
 */
#include "HashTable.h"

#include <cstring>

namespace Zent {

// Strictly greater: 31 yields 53, not 31. From 1610612741 upward no prime is left and the
// assertion is reached.
int UpperPrimeNumber(int n) {
  static const int primes[] = {31,       53,       97,        193,       389,       769,      1543,
                               3079,     6151,     12289,     24593,     49157,     98317,    196613,
                               393241,   786433,   1572869,   3145739,   6291469,   12582917, 25165843,
                               50331653, 100663319, 201326611, 402653189, 805306457, 1610612741};
  for (int p : primes)
    if (p > n) return p;
  ZENT_ASSERT_FAIL_AT("UpperPrimeNumber", "Zentile/Src/HashTable", 73);
}

unsigned int HashKey(const wchar_t* text, int length) {
  unsigned int h = 0;
  for (int i = 0; i < length; ++i) h = h * 33 + static_cast<unsigned int>(text[i]);
  return h;
}

unsigned int HashKey(const CUnicodeString& key) { return HashKey(key.GetText(), key.GetLength()); }

unsigned int HashKey(const char* text) {
  unsigned int h = 0;
  // Bytes are sign-extended, so 0xE9 adds 0xFFFFFFE9. The CString overload must do the same, or
  // equal text would hash differently.
  for (; *text; ++text) h = h * 33 + static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(*text)));
  return h;
}

unsigned int HashKey(const CString& key) {
  unsigned int h = 0;
  const char* t = key.GetText();
  for (int i = 0; i < key.GetLength(); ++i)
    h = h * 33 + static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(t[i])));
  return h;
}

unsigned int HashKeyBytes(const void* data, int size) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  unsigned int h = 0;
  int words = size / 4;
  for (int i = 0; i < words; ++i) {
    unsigned int w;
    // memcpy permits unaligned data. With size 6, one word is hashed and then two single bytes.
    std::memcpy(&w, p + 4 * i, 4);
    h = h * 33 + w;
  }
  for (int i = words * 4; i < size; ++i) h = h * 33 + p[i];
  return h;
}

}  // namespace Zent
