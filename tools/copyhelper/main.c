/* The test-data writer's copy search: the greedy split of article texts
 * into literals, phrase copies and self copies, the same split as the
 * writer's own copies() (which stays the reference), at the speed of C.
 *
 *   copyhelper < INPUT > OUTPUT
 *
 * INPUT (little endian): u32 flags (1: phrase copies, 2: self copies),
 * u32 n and n bytes of the phrase (UTF-8), then texts till the end, each
 * u32 n and n bytes of UTF-8.
 * OUTPUT: for each text u32 k and k u32 values, the copies as triples
 * (position in the text, start in the source, length plus 128 for a self
 * copy; positions count characters); then the counts: u32 m and m pairs
 * (u32 character, u64 count) of the literals, u32 m and m pairs (u32 length
 * value, u64 count) of the copies, u64 for each text the offset of its
 * list, and last u32 the size of these counts and offsets, itself included.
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

int main(void) {
  int ended = 0;
  outCap = 1 << 20;
  outBuf = grow(NULL, outCap, 1);
  literalCounts = calloc(Characters, sizeof *literalCounts);
  if (!literalCounts) fail(2, "out of memory");
  uint32_t flags = readU32(0, &ended);
  if (flags > 3) fail(1, "unknown flags");
  uint32_t n = readU32(0, &ended);
  unsigned char* bytes = grow(NULL, n, 1);
  uint32_t* text = grow(NULL, n, sizeof *text);
  readAll(bytes, n, 0);
  uint32_t* phrase = grow(NULL, n, sizeof *phrase);
  long plen = decode(bytes, n, phrase);
  if (plen < 0) fail(1, "the phrase is not UTF-8");
  Groups pg = {0}, tg = {0};
  if ((flags & 1) && plen >= MinCopy) place(&pg, phrase, plen - MinCopy + 1);
  size_t bytesCap = n, textCap = n;
  uint64_t* offsets = NULL;
  size_t texts = 0, offsetsCap = 0;
  for (;;) {
    n = readU32(1, &ended);
    if (ended) break;
    if (n > bytesCap) bytesCap = n, bytes = grow(bytes, n, 1);
    if (n > textCap) textCap = n, text = grow(text, n, sizeof *text);
    readAll(bytes, n, 0);
    long len = decode(bytes, n, text);
    if (len < 0) fail(1, "a text is not UTF-8");
    if (texts == offsetsCap) offsetsCap = offsetsCap * 2 + 1024, offsets = grow(offsets, offsetsCap, sizeof *offsets);
    offsets[texts++] = written + outLen;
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
  for (size_t j = 0; j < texts; ++j) putU64(offsets[j]);
  putU32((uint32_t)(written + outLen + 4 - trailer));
  flushOut();
  if (fflush(stdout) != 0) fail(1, "output failed");
  return 0;
}
