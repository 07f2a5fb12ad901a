/* The test-data writer's copy search: the greedy split of article texts
 * into literals, phrase copies and self copies, the same split as the
 * writer's own copies() (which stays the reference), at the speed of C.
 *
 *   copyhelper < INPUT > OUTPUT
 *
 * INPUT (little endian): u32 flags (1: phrase copies, 2: self copies,
 * 4: choose the phrase), u32 n and n bytes of the phrase (UTF-8; with flag
 * 4 a text counted after the others when choosing), then texts till the
 * end, each u32 n and n bytes of UTF-8.  The phrase chosen is the writer's
 * default_phrase(): frequent words of four characters or more.
 * OUTPUT: for each text u32 k and k u32 values, the copies as triples
 * (position in the text, start in the source, length plus 128 for a self
 * copy; positions count characters); then the counts: u32 m and m pairs
 * (u32 character, u64 count) of the literals, u32 m and m pairs (u32 length
 * value, u64 count) of the copies, u32 n and n bytes of the phrase used,
 * u64 for each text the offset of its list, and last u32 the size of all
 * that follows the lists, itself included.
 * With flag 8 the helper also codes the articles and writes their region
 * (the stream of coded() below): the writer then keeps no article text.
 * Exits 1 on input that is not such a stream, 2 when out of memory. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { MinCopy = 3, MaxCopy = 66, SelfFlag = 128, Characters = 0x110000 };

static void fail(int code, const char* what) {
  fprintf(stderr, "copyhelper: %s\n", what);
  exit(code);
}

static void* grow(void* p, size_t count, size_t size) {
  if (count != 0 && size > SIZE_MAX / count) fail(2, "out of memory");
  p = realloc(p, count * size != 0 ? count * size : 1);
  if (!p) fail(2, "out of memory");
  return p;
}

/* Reads exactly n bytes; 0 at a clean end before the first byte. */
static int readAll(void* to, size_t n, int endAllowed) {
  size_t got = fread(to, 1, n, stdin);
  if (got == n) return 1;
  if (got == 0 && endAllowed && feof(stdin)) return 0;
  fail(1, "input cut short");
  return 0;
}

static uint32_t readU32(int endAllowed, int* ended) {
  unsigned char b[4];
  *ended = !readAll(b, 4, endAllowed);
  return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

static unsigned char* outBuf;
static size_t outLen, outCap;
static uint64_t written;
static FILE* out;

static void flushOut(void) {
  if (outLen && fwrite(outBuf, 1, outLen, out) != outLen) fail(1, "output failed");
  written += outLen;
  outLen = 0;
}

static void put(const void* p, size_t n) {
  if (outLen + n > outCap) {
    flushOut();
    if (n > outCap) {
      outCap = n * 2;
      outBuf = grow(outBuf, outCap, 1);
    }
  }
  memcpy(outBuf + outLen, p, n);
  outLen += n;
}

static void putU32(uint32_t v) {
  unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                        (unsigned char)(v >> 24)};
  put(b, 4);
}

static void putU64(uint64_t v) {
  putU32((uint32_t)v);
  putU32((uint32_t)(v >> 32));
}

/* Strict UTF-8 to characters; the count, or -1 for a bad sequence. */
static long decode(const unsigned char* s, size_t n, uint32_t* out) {
  size_t i = 0;
  long k = 0;
  while (i < n) {
    uint32_t c = s[i];
    int more = c < 0x80 ? 0 : c >= 0xC2 && c < 0xE0 ? 1 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xF0 && c < 0xF5 ? 3 : -1;
    if (more < 0 || n - i - 1 < (size_t)more) return -1;
    if (more) c &= 0x3F >> more;
    for (int j = 1; j <= more; ++j) {
      if ((s[i + j] & 0xC0) != 0x80) return -1;
      c = c << 6 | (s[i + j] & 0x3F);
    }
    /* Overlong forms, surrogates and values past U+10FFFF are not text. */
    if ((more == 2 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) || (more == 3 && (c < 0x10000 || c >= Characters)))
      return -1;
    out[k++] = c;
    i += 1 + more;
  }
  return k;
}

/* Places of three-character groups: the first place of each group, and for
 * every place the next place of the same group (-1 at the last). */
typedef struct {
  uint64_t* keys;
  int32_t* first;
  int32_t* last;
  size_t mask, capacity;
  int32_t* next;
} Groups;

static void freeGroups(Groups* g) {
  free(g->keys);
  free(g->first);
  free(g->last);
  free(g->next);
}

static uint64_t key(const uint32_t* t) {
  /* One more than the group, so that 0 marks a free slot. */
  return ((uint64_t)t[0] << 42 | (uint64_t)t[1] << 21 | t[2]) + 1;
}

static size_t slot(const Groups* g, uint64_t k) {
  size_t h = (size_t)((k * 0x9E3779B97F4A7C15ull) >> 20) & g->mask;
  while (g->keys[h] && g->keys[h] != k) h = (h + 1) & g->mask;
  return h;
}

static void place(Groups* g, const uint32_t* t, long count) {
  size_t size = 16;
  while (size < (size_t)count * 2) size *= 2;
  if (size > g->capacity) {
    g->keys = grow(g->keys, size, sizeof *g->keys);
    g->first = grow(g->first, size, sizeof *g->first);
    g->last = grow(g->last, size, sizeof *g->last);
    g->capacity = size;
  }
  /* A table the size of this text: one long article must not make every
     later one clear a big table. */
  g->mask = size - 1;
  memset(g->keys, 0, size * sizeof *g->keys);
  g->next = grow(g->next, count > 0 ? (size_t)count : 1, sizeof *g->next);
  for (long j = 0; j < count; ++j) {
    uint64_t k = key(t + j);
    size_t h = slot(g, k);
    g->next[j] = -1;
    if (!g->keys[h]) {
      g->keys[h] = k;
      g->first[h] = g->last[h] = (int32_t)j;
    } else {
      g->next[g->last[h]] = (int32_t)j;
      g->last[h] = (int32_t)j;
    }
  }
}

/* The first place of a group, or -1. */
static long find(const Groups* g, const uint32_t* t) {
  if (!g->keys) return -1;
  uint64_t k = key(t);
  size_t h = slot(g, k);
  return g->keys[h] ? g->first[h] : -1;
}

static long common(const uint32_t* a, const uint32_t* b, long limit) {
  long n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

static uint64_t* literalCounts;
static uint64_t copyCounts[256];
static uint32_t* flat;
static size_t flatCap;

static void split(const uint32_t* t, long n, const uint32_t* phrase, long plen, const Groups* pg, Groups* tg,
                  int phraseCopies, int selfCopies) {
  long count = n - MinCopy + 1;
  size_t k = 0;
  long at = 0;
  if (count > 0) {
    place(tg, t, count);
    if ((size_t)count * 3 > flatCap) {
      flatCap = (size_t)count * 3;
      flat = grow(flat, flatCap, sizeof *flat);
    }
  }
  for (long i = 0; i < count; ++i) {
    if (i < at) continue;
    long cap = n - i < MaxCopy ? n - i : MaxCopy;
    long size = 0, start = 0, flag = 0, found = 0;
    long p = phraseCopies ? find(pg, t + i) : -1;
    if (p >= 0) {
      /* The longest match, at the first place it occurs in the phrase. */
      for (; p >= 0; p = pg->next[p]) {
        long bound = plen - p < cap ? plen - p : cap;
        long m = common(phrase + p, t + i, bound);
        if (m > size) size = m, start = p;
        if (size == cap) break;
      }
      found = 1;
    }
    if (selfCopies) {
      /* The same in the text before i, the source ending by i. */
      long best = 0, from = 0;
      for (p = find(tg, t + i); p >= 0 && p + MinCopy <= i; p = tg->next[p]) {
        long bound = i - p < cap ? i - p : cap;
        if (bound <= best) break;
        long m = common(t + p, t + i, bound);
        if (m > best) best = m, from = p;
        if (best == cap) break;
      }
      if (best >= MinCopy && best >= size) size = best, start = from, flag = SelfFlag, found = 1;
    }
    if (!found) continue;
    for (long j = at; j < i; ++j) ++literalCounts[t[j]];
    ++copyCounts[size + flag];
    flat[k++] = (uint32_t)i;
    flat[k++] = (uint32_t)start;
    flat[k++] = (uint32_t)(size + flag);
    at = i + size;
  }
  for (long j = at; j < n; ++j) ++literalCounts[t[j]];
  putU32((uint32_t)k);
  for (size_t j = 0; j < k; ++j) putU32(flat[j]);
}

/* Python's str.split() separators (str.isspace()). */
static int space(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

typedef struct {
  uint64_t hash, count, first;
  size_t at;
  uint32_t bytes, chars;
} Word;

static Word* words;
static size_t wordMask, wordCount;
static uint64_t wordsSeen;
static const unsigned char* wordBase;

static void countWord(size_t at, uint32_t bytes, uint32_t chars) {
  if (chars < 4) return;
  uint64_t h = 1469598103934665603ull;
  for (uint32_t j = 0; j < bytes; ++j) h = (h ^ wordBase[at + j]) * 1099511628211ull;
  h |= 1; /* 0 marks a free slot */
  if ((wordCount + 1) * 2 > wordMask + 1) {
    size_t size = (wordMask + 1) * 2;
    Word* table = calloc(size, sizeof *table);
    if (!table) fail(2, "out of memory");
    for (size_t j = 0; j <= wordMask; ++j) {
      if (!words[j].hash) continue;
      size_t k = (size_t)(words[j].hash >> 7) & (size - 1);
      while (table[k].hash) k = (k + 1) & (size - 1);
      table[k] = words[j];
    }
    free(words);
    words = table;
    wordMask = size - 1;
  }
  size_t k = (size_t)(h >> 7) & wordMask;
  for (; words[k].hash; k = (k + 1) & wordMask) {
    if (words[k].hash == h && words[k].bytes == bytes && !memcmp(wordBase + words[k].at, wordBase + at, bytes)) {
      ++words[k].count;
      return;
    }
  }
  words[k] = (Word){h, 1, wordsSeen++, at, bytes, chars};
  ++wordCount;
}

/* The words of valid UTF-8, split at separators. */
static void countWords(size_t at, size_t n) {
  size_t i = at, end = at + n, start = at;
  uint32_t chars = 0;
  while (i < end) {
    unsigned char b = wordBase[i];
    size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t c = b < 0x80 ? b : b < 0xE0 ? b & 0x1F : b < 0xF0 ? b & 0x0F : b & 0x07;
    for (size_t j = 1; j < len; ++j) c = c << 6 | (wordBase[i + j] & 0x3F);
    if (space(c)) {
      if (chars) countWord(start, (uint32_t)(i - start), chars);
      chars = 0;
      start = i + len;
    } else {
      ++chars;
    }
    i += len;
  }
  if (chars) countWord(start, (uint32_t)(i - start), chars);
}

/* A before B in Counter.most_common(): more often, else met first. */
static int before(const Word* a, const Word* b) {
  return a->count > b->count || (a->count == b->count && a->first < b->first);
}

enum { PhraseSize = 256, Candidates = PhraseSize / 5 + 1 };

/* The most common words, while they come twice or more and fit the phrase. */
static size_t choosePhrase(unsigned char* out) {
  const Word* best[Candidates];
  size_t kept = 0;
  for (size_t j = 0; words && j <= wordMask; ++j) {
    const Word* w = &words[j];
    if (!w->hash) continue;
    if (kept == Candidates && !before(w, best[kept - 1])) continue;
    size_t k = kept < Candidates ? kept++ : kept - 1;
    while (k > 0 && before(w, best[k - 1])) best[k] = best[k - 1], --k;
    best[k] = w;
  }
  size_t n = 0, length = 0;
  for (size_t j = 0; j < kept; ++j) {
    if (best[j]->count < 2 || length + best[j]->chars + 1 > PhraseSize) break;
    if (n) out[n++] = ' ';
    memcpy(out + n, wordBase + best[j]->at, best[j]->bytes);
    n += best[j]->bytes;
    length += best[j]->chars + 1;
  }
  if (!n) out[n++] = ' ';
  return n;
}

/* The literals' and copies' counts and the phrase used. */
static void putCounts(const unsigned char* phraseBytes, size_t phraseLen) {
  uint32_t m = 0;
  for (uint32_t c = 0; c < Characters; ++c) m += literalCounts[c] != 0;
  putU32(m);
  for (uint32_t c = 0; c < Characters; ++c) {
    if (literalCounts[c]) putU32(c), putU64(literalCounts[c]);
  }
  m = 0;
  for (int s = 0; s < 256; ++s) m += copyCounts[s] != 0;
  putU32(m);
  for (int s = 0; s < 256; ++s) {
    if (copyCounts[s]) putU32((uint32_t)s), putU64(copyCounts[s]);
  }
  putU32((uint32_t)phraseLen);
  put(phraseBytes, phraseLen);
}

static int coded(uint32_t flags);


int main(void) {
  int ended = 0;
  out = stdout;
  outCap = 1 << 20;
  outBuf = grow(NULL, outCap, 1);
  literalCounts = calloc(Characters, sizeof *literalCounts);
  if (!literalCounts) fail(2, "out of memory");
  uint32_t flags = readU32(0, &ended);
  if (flags > 15) fail(1, "unknown flags");
  if (flags & 8) return coded(flags);
  /* Every text is kept (as UTF-8) until the phrase is known; the first is
     the phrase or the text counted last. */
  size_t allCap = 1 << 20, allLen = 0, texts = 0, startsCap = 1024;
  unsigned char* all = grow(NULL, allCap, 1);
  size_t* starts = grow(NULL, startsCap, sizeof *starts);
  size_t longest = 0;
  uint32_t* text = NULL;
  for (;;) {
    uint32_t n = readU32(texts > 0, &ended);
    if (ended) break;
    if (allLen + n > allCap) {
      while (allLen + n > allCap) allCap *= 2;
      all = grow(all, allCap, 1);
    }
    readAll(all + allLen, n, 0);
    if (n > longest) longest = n, text = grow(text, n, sizeof *text);
    if (decode(all + allLen, n, text) < 0) fail(1, texts ? "a text is not UTF-8" : "the phrase is not UTF-8");
    if (texts + 2 > startsCap) startsCap *= 2, starts = grow(starts, startsCap, sizeof *starts);
    starts[texts++] = allLen;
    allLen += n;
  }
  starts[texts] = allLen;
  --texts;
  unsigned char* phraseBytes = all;
  size_t phraseLen = starts[1];
  unsigned char chosen[PhraseSize * 4 + 1];
  if (flags & 4) {
    wordBase = all;
    wordMask = 1023;
    words = calloc(wordMask + 1, sizeof *words);
    if (!words) fail(2, "out of memory");
    for (size_t j = 1; j <= texts; ++j) countWords(starts[j], starts[j + 1] - starts[j]);
    countWords(0, starts[1]);
    phraseLen = choosePhrase(chosen);
    free(words);
    phraseBytes = chosen;
  }
  uint32_t* phrase = grow(NULL, phraseLen, sizeof *phrase);
  long plen = decode(phraseBytes, phraseLen, phrase);
  Groups pg = {0}, tg = {0};
  if ((flags & 1) && plen >= MinCopy) place(&pg, phrase, plen - MinCopy + 1);
  uint64_t* offsets = grow(NULL, texts, sizeof *offsets);
  for (size_t j = 0; j < texts; ++j) {
    long len = decode(all + starts[j + 1], starts[j + 2] - starts[j + 1], text);
    offsets[j] = written + outLen;
    split(text, len, phrase, plen, &pg, &tg, flags & 1, flags & 2);
  }
  uint64_t trailer = written + outLen;
  putCounts(phraseBytes, phraseLen);
  for (size_t j = 0; j < texts; ++j) putU64(offsets[j]);
  putU32((uint32_t)(written + outLen + 4 - trailer));
  flushOut();
  if (fflush(stdout) != 0) fail(1, "output failed");
  freeGroups(&pg);
  freeGroups(&tg);
  free(offsets);
  free(phrase);
  free(text);
  free(starts);
  free(all);
  free(flat);
  free(literalCounts);
  free(outBuf);
  return 0;
}

/* The coding mode (flag 8): the helper keeps the articles and writes their
 * coded region, so that the writer holds only headings and numbers. */

static uint64_t readU64(void) {
  int ended = 0;
  uint64_t low = readU32(0, &ended);
  return low | (uint64_t)readU32(0, &ended) << 32;
}

typedef struct {
  uint64_t bits;
  uint32_t length; /* 0: no code */
} Code;

static Code* literalCodes;
static Code copyCodes[256];

static int copyValue(uint32_t v) {
  uint32_t size = v >= SelfFlag ? v - SelfFlag : v;
  return v < 2 * SelfFlag && size >= MinCopy && size <= MaxCopy;
}

/* u32 m, then m times u32 value, u32 length (1..64), u64 code. */
static void readCodes(Code* into, int literals) {
  int ended = 0;
  uint32_t m = readU32(0, &ended);
  for (uint32_t j = 0; j < m; ++j) {
    uint32_t v = readU32(0, &ended), length = readU32(0, &ended);
    uint64_t bits = readU64();
    if (literals ? v >= Characters : !copyValue(v)) fail(1, "a code for no symbol");
    if (length < 1 || length > 64 || (length < 64 && bits >> length)) fail(1, "a code of a bad length");
    if (into[v].length) fail(1, "a symbol coded twice");
    into[v].bits = bits;
    into[v].length = length;
  }
}

static unsigned char* region;
static size_t regionLen, regionCap;
static uint64_t pendingBits;
static int pending;

/* Most significant bit first, as the reader takes them. */
static void putBits(uint64_t v, uint32_t n) {
  if (n > 32) {
    putBits(v >> 32, n - 32);
    v &= 0xFFFFFFFFu;
    n = 32;
  }
  pendingBits = pendingBits << n | v;
  pending += (int)n;
  while (pending >= 8) {
    pending -= 8;
    if (regionLen == regionCap) {
      regionCap = regionCap ? regionCap * 2 : 1 << 20;
      region = grow(region, regionCap, 1);
    }
    region[regionLen++] = (unsigned char)(pendingBits >> pending);
  }
  pendingBits &= (1u << pending) - 1;
}

static void putCode(const Code* c, const char* what) {
  if (!c->length) fail(1, what);
  putBits(c->bits, c->length);
}

static uint32_t bitLength(uint64_t v) {
  uint32_t n = 1;
  while (n < 64 && v >> n) ++n;
  return n;
}

enum { LongLength = 0xFFFF };

/* One article: its length in characters, then the codes of its literals
 * and copies, a copy followed by its start; padded to a byte. */
static void encode(const uint32_t* t, long n, const uint32_t* list, size_t k, uint32_t phraseWidth) {
  if (n >= LongLength) {
    putBits(LongLength, 16);
    putBits((uint64_t)n, 32);
  } else {
    putBits((uint64_t)n, 16);
  }
  uint32_t selfWidth = bitLength((uint64_t)n);
  long at = 0;
  for (size_t j = 0; j + 2 < k; j += 3) {
    long i = list[j], size = list[j + 2] >= SelfFlag ? list[j + 2] - SelfFlag : list[j + 2];
    for (; at < i; ++at) putCode(&literalCodes[t[at]], "a character without a code");
    putCode(&copyCodes[list[j + 2]], "a copy without a code");
    putBits(list[j + 1], list[j + 2] >= SelfFlag ? selfWidth : phraseWidth);
    at = i + size;
  }
  for (; at < n; ++at) putCode(&literalCodes[t[at]], "a character without a code");
  if (pending) putBits(0, (uint32_t)(8 - pending));
}

/* INPUT: u32 flags (8 and the flags above), the texts, each u32 n and n
 * bytes of UTF-8, till a u32 0xFFFFFFFF; u32 n and n bytes of the phrase
 * (or with flag 4 the text counted last); u32 count and count text
 * numbers, the items' articles in file order. Texts of equal bytes are one
 * article, coded at its first place in that order.
 * The helper answers with the counts (as in the plain mode) and u32 the
 * number of distinct articles, then reads the codes: u32 the phrase start's
 * width (1..32), the literals' codes, the copies' codes (by length plus 128
 * for a self copy), and nothing after them.
 * Last it writes for each item u64 the offset of its article in the
 * region, u64 the region's size and the region. */
static int coded(uint32_t flags) {
  int ended = 0;
  size_t allCap = 1 << 20, allLen = 0, texts = 0, startsCap = 1024, longest = 0;
  unsigned char* all = grow(NULL, allCap, 1);
  size_t* starts = grow(NULL, startsCap, sizeof *starts);
  uint32_t* text = grow(NULL, 1, sizeof *text);
  for (int phraseRead = 0; !phraseRead;) {
    uint32_t n = readU32(0, &ended);
    if (n == 0xFFFFFFFFu) {
      /* The phrase stands last, after the texts. */
      n = readU32(0, &ended);
      phraseRead = 1;
    }
    if (n > SIZE_MAX - allLen) fail(2, "out of memory");
    if (allLen + n > allCap) {
      while (allLen + n > allCap) allCap *= 2;
      all = grow(all, allCap, 1);
    }
    readAll(all + allLen, n, 0);
    if (n > longest) longest = n, text = grow(text, n, sizeof *text);
    if (decode(all + allLen, n, text) < 0) fail(1, phraseRead ? "the phrase is not UTF-8" : "a text is not UTF-8");
    if (texts + 2 > startsCap) startsCap *= 2, starts = grow(starts, startsCap, sizeof *starts);
    starts[texts++] = allLen;
    allLen += n;
  }
  starts[texts] = allLen;
  --texts; /* starts[texts] is the phrase's */
  uint32_t count = readU32(0, &ended);
  uint32_t* order = grow(NULL, count ? count : 1, sizeof *order);
  for (uint32_t j = 0; j < count; ++j) {
    order[j] = readU32(0, &ended);
    if (order[j] >= texts) fail(1, "an item names no text");
  }

  /* Distinct articles in file order. */
  uint32_t* articleOf = grow(NULL, texts ? texts : 1, sizeof *articleOf);
  for (size_t j = 0; j < texts; ++j) articleOf[j] = UINT32_MAX;
  size_t mask = 15;
  while (mask + 1 < texts * 2) mask = mask * 2 + 1;
  uint32_t* slots = calloc(mask + 1, sizeof *slots); /* text number + 1 */
  uint32_t* articles = grow(NULL, texts ? texts : 1, sizeof *articles);
  if (!slots) fail(2, "out of memory");
  uint32_t distinct = 0;
  for (uint32_t j = 0; j < count; ++j) {
    uint32_t t = order[j];
    if (articleOf[t] != UINT32_MAX) continue;
    size_t at = starts[t], n = starts[t + 1] - at;
    uint64_t h = 1469598103934665603ull;
    for (size_t b = 0; b < n; ++b) h = (h ^ all[at + b]) * 1099511628211ull;
    size_t k = (size_t)(h >> 7) & mask;
    for (; slots[k]; k = (k + 1) & mask) {
      uint32_t o = slots[k] - 1;
      if (starts[o + 1] - starts[o] == n && !memcmp(all + starts[o], all + at, n)) break;
    }
    if (slots[k]) {
      articleOf[t] = articleOf[slots[k] - 1];
    } else {
      slots[k] = t + 1;
      articleOf[t] = distinct;
      articles[distinct++] = t;
    }
  }
  free(slots);

  const unsigned char* phraseBytes = all + starts[texts];
  size_t phraseLen = allLen - starts[texts];
  unsigned char chosen[PhraseSize * 4 + 1];
  if (flags & 4) {
    wordBase = all;
    wordMask = 1023;
    words = calloc(wordMask + 1, sizeof *words);
    if (!words) fail(2, "out of memory");
    for (uint32_t j = 0; j < distinct; ++j) countWords(starts[articles[j]], starts[articles[j] + 1] - starts[articles[j]]);
    countWords(starts[texts], phraseLen);
    phraseLen = choosePhrase(chosen);
    free(words);
    phraseBytes = chosen;
  }
  uint32_t* phrase = grow(NULL, phraseLen ? phraseLen : 1, sizeof *phrase);
  long plen = decode(phraseBytes, phraseLen, phrase);
  Groups pg = {0}, tg = {0};
  if ((flags & 1) && plen >= MinCopy) place(&pg, phrase, plen - MinCopy + 1);

  /* The copies wait in a scratch file for the codes. */
  FILE* lists = tmpfile();
  if (!lists) fail(1, "no scratch file");
  out = lists;
  for (uint32_t j = 0; j < distinct; ++j) {
    size_t at = starts[articles[j]];
    long len = decode(all + at, starts[articles[j] + 1] - at, text);
    split(text, len, phrase, plen, &pg, &tg, flags & 1, flags & 2);
  }
  flushOut();
  if (fflush(lists) != 0 || fseek(lists, 0, SEEK_SET) != 0) fail(1, "scratch file failed");
  out = stdout;
  putCounts(phraseBytes, phraseLen);
  putU32(distinct);
  flushOut();
  if (fflush(stdout) != 0) fail(1, "output failed");

  uint32_t phraseWidth = readU32(0, &ended);
  if (phraseWidth < 1 || phraseWidth > 32) fail(1, "a bad phrase width");
  literalCodes = calloc(Characters, sizeof *literalCodes);
  if (!literalCodes) fail(2, "out of memory");
  readCodes(literalCodes, 1);
  readCodes(copyCodes, 0);
  unsigned char extra;
  if (readAll(&extra, 1, 1)) fail(1, "input after the codes");

  uint64_t* offsets = grow(NULL, distinct ? distinct : 1, sizeof *offsets);
  uint32_t* list = NULL;
  size_t listCap = 0;
  for (uint32_t j = 0; j < distinct; ++j) {
    size_t at = starts[articles[j]];
    long len = decode(all + at, starts[articles[j] + 1] - at, text);
    unsigned char b[4];
    if (fread(b, 1, 4, lists) != 4) fail(1, "scratch file failed");
    size_t k = (size_t)b[0] | (size_t)b[1] << 8 | (size_t)b[2] << 16 | (size_t)b[3] << 24;
    if (k > listCap) listCap = k, list = grow(list, listCap, sizeof *list);
    if (k && fread(list, sizeof *list, k, lists) != k) fail(1, "scratch file failed");
    offsets[j] = regionLen;
    encode(text, len, list, k, phraseWidth);
  }
  fclose(lists);
  for (uint32_t j = 0; j < count; ++j) putU64(offsets[articleOf[order[j]]]);
  putU64(regionLen);
  flushOut();
  if (regionLen && fwrite(region, 1, regionLen, stdout) != regionLen) fail(1, "output failed");
  if (fflush(stdout) != 0) fail(1, "output failed");

  freeGroups(&pg);
  freeGroups(&tg);
  free(list);
  free(offsets);
  free(literalCodes);
  free(region);
  free(phrase);
  free(articles);
  free(articleOf);
  free(order);
  free(text);
  free(starts);
  free(all);
  free(flat);
  free(literalCounts);
  free(outBuf);
  return 0;
}
