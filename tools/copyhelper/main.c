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

static void flushOut(void) {
  if (outLen && fwrite(outBuf, 1, outLen, stdout) != outLen) fail(1, "output failed");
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

int main(void) {
  int ended = 0;
  outCap = 1 << 20;
  outBuf = grow(NULL, outCap, 1);
  literalCounts = calloc(Characters, sizeof *literalCounts);
  if (!literalCounts) fail(2, "out of memory");
  uint32_t flags = readU32(0, &ended);
  if (flags > 7) fail(1, "unknown flags");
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
  for (size_t j = 0; j < texts; ++j) putU64(offsets[j]);
  putU32((uint32_t)(written + outLen + 4 - trailer));
  flushOut();
  if (fflush(stdout) != 0) fail(1, "output failed");
  Groups* tables[] = {&pg, &tg};
  for (int j = 0; j < 2; ++j) {
    free(tables[j]->keys);
    free(tables[j]->first);
    free(tables[j]->last);
    free(tables[j]->next);
  }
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
