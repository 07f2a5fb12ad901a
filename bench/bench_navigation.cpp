// Word-index lookups over generated compiled dictionaries of 10,000 and
// 100,000 headings: best match with a warm and a cold page cache, blocks of
// 30 names, article reading and the cost of opening; beside them, in the
// same run: SQLite's B-tree over the same headings and articles (a
// WITHOUT ROWID table, prepared statements), the limit of a paged index on
// disk (one 512-byte pread of the page a heading is on, found from the
// pages' first headings in memory, and a binary search of the page), and as
// a floor std::lower_bound over the sorted headings in process (with the
// article bytes from an mmap of the source text); look(1) over the same
// sorted word list as one process a query.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "StringsCompare.h"
#include "SystemDictionary.h"

using namespace TavimoNamespace;

namespace {

Zent::CUnicodeString wide(const std::string& ascii) {
  Zent::CUnicodeString out;
  for (char c : ascii) out += static_cast<wchar_t>(c);
  return out;
}

struct Data {
  std::vector<std::string> words;  // index order
  std::string dictionary, wordList;
};

// Lower-case words only, so that byte order is the index order.
const Data& data(int count) {
  static std::map<int, Data> made;
  auto found = made.find(count);
  if (found != made.end()) return found->second;
  Data& d = made[count];
  std::mt19937 random(count);
  std::set<std::string> words;
  while (static_cast<int>(words.size()) < count) {
    std::string w(3 + random() % 10, 'a');
    for (char& c : w) c = static_cast<char>('a' + random() % 26);
    words.insert(w);
  }
  d.words.assign(words.begin(), words.end());
  std::string base = ZentBench::ScratchFolder("bench_navigation") + "/words" + std::to_string(count);
  std::string source = base + ".txt";
  d.dictionary = base + ".tsd";
  d.wordList = base + ".list";
  FILE* f = fopen(source.c_str(), "w");
  FILE* list = fopen(d.wordList.c_str(), "w");
  fprintf(f, "#NAME \"Bench\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"English\"\n\n");
  for (const std::string& w : d.words) {
    fprintf(f, "%s\n\t[m1][trn]%s, an article of some length for %s[/trn][/m]\n\n", w.c_str(), w.c_str(), w.c_str());
    fprintf(list, "%s\n", w.c_str());
  }
  fclose(f);
  fclose(list);
  std::string command = "python3 -B '" + ZentBench::SourceRoot() + "/tools/dictwriter' tsd '" + source + "' -o '" +
                        d.dictionary + "' --presorted";
  if (system(command.c_str()) != 0) abort();
  return d;
}

struct Opened {
  CDictionary* dictionary = 0;
  explicit Opened(const Data& d) {
    InitStringsCompare();
    if (CreateDictionary(wide(d.dictionary), dictionary) != DR_Opened) abort();
  }
  ~Opened() { delete dictionary; }
};

// Misspelt forms of listed words: the lookups take the candidate and
// most-similar paths, not only the exact one.
std::vector<Zent::CUnicodeString> typedWords(const Data& d, int count, bool nearby) {
  std::mt19937 random(7);
  std::vector<Zent::CUnicodeString> out;
  size_t start = random() % d.words.size();
  for (int i = 0; i < count; ++i) {
    size_t at = nearby ? (start + i % 8) % d.words.size() : random() % d.words.size();
    std::string w = d.words[at];
    if (i % 2) w.back() = static_cast<char>('a' + (w.back() - 'a' + 1) % 26);
    out.push_back(wide(w));
  }
  return out;
}

void BM_BestMatch(benchmark::State& state, bool warm) {
  const Data& d = data(static_cast<int>(state.range(0)));
  Opened opened(d);
  std::vector<Zent::CUnicodeString> words = typedWords(d, 1024, warm);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(opened.dictionary->GetBestMatch(words[i++ % words.size()]));
  }
}
void BM_BestMatchWarmCache(benchmark::State& state) { BM_BestMatch(state, true); }
void BM_BestMatchColdCache(benchmark::State& state) { BM_BestMatch(state, false); }

void BM_NextBlock30(benchmark::State& state) {
  const Data& d = data(static_cast<int>(state.range(0)));
  Opened opened(d);
  std::vector<Zent::CUnicodeString> words = typedWords(d, 1024, false);
  size_t i = 0;
  for (auto _ : state) {
    Zent::CArray<Zent::CUnicodeString> names;
    benchmark::DoNotOptimize(opened.dictionary->GetNextBlock(words[i++ % words.size()], 30, names));
  }
}

void BM_ArticleText(benchmark::State& state) {
  const Data& d = data(static_cast<int>(state.range(0)));
  Opened opened(d);
  std::mt19937 random(3);
  long long characters = 0;
  for (auto _ : state) {
    Zent::CUnicodeString text, shown;
    opened.dictionary->GetArticleText(wide(d.words[random() % d.words.size()]), text, shown, 0);
    characters += text.GetLength();
  }
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
}

void BM_Open(benchmark::State& state) {
  const Data& d = data(static_cast<int>(state.range(0)));
  InitStringsCompare();
  for (auto _ : state) {
    CDictionary* dictionary = 0;
    if (CreateDictionary(wide(d.dictionary), dictionary) != DR_Opened) abort();
    delete dictionary;
  }
}

// The limit of a lookup, in process: the same headings as a sorted
// std::vector<std::string> searched with std::lower_bound, and for articles
// the article's bytes copied out of an mmap of the source text. Best match
// and blocks pair with the search alone, article reading with search and copy.
struct CPlainIndex {
  std::vector<std::string> headings;
  std::vector<std::pair<size_t, size_t>> articles;  // offset and length in the mapped text
  const char* text = 0;
  size_t size = 0;

  explicit CPlainIndex(const Data& d) : headings(d.words) {
    std::string source = d.dictionary.substr(0, d.dictionary.size() - 4) + ".txt";
    int fd = open(source.c_str(), O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) abort();
    size = static_cast<size_t>(st.st_size);
    text = static_cast<const char*>(mmap(0, size, PROT_READ, MAP_PRIVATE, fd, 0));
    close(fd);
    if (text == MAP_FAILED) abort();
    // Every article is the tab-indented line after its heading.
    for (size_t at = 0; at < size;) {
      const char* line = text + at;
      const char* end = static_cast<const char*>(memchr(line, '\n', size - at));
      size_t length = end ? static_cast<size_t>(end - line) : size - at;
      if (length && line[0] == '\t') articles.emplace_back(at + 1, length - 1);
      at += length + 1;
    }
    if (articles.size() != headings.size()) abort();
  }
  ~CPlainIndex() { munmap(const_cast<char*>(text), size); }
  size_t find(const std::string& word) const {
    return static_cast<size_t>(std::lower_bound(headings.begin(), headings.end(), word) - headings.begin());
  }
};

std::vector<std::string> typedWordsAscii(const Data& d, int count, bool nearby) {
  std::vector<std::string> out;
  for (const Zent::CUnicodeString& w : typedWords(d, count, nearby)) {
    std::string a;
    for (int i = 0; i < w.GetLength(); ++i) a += static_cast<char>(w[i]);
    out.push_back(a);
  }
  return out;
}

void BM_LowerBound(benchmark::State& state) {
  const Data& d = data(static_cast<int>(state.range(0)));
  CPlainIndex index(d);
  std::vector<std::string> words = typedWordsAscii(d, 1024, false);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(index.find(words[i++ % words.size()]));
}

void BM_LowerBoundArticle(benchmark::State& state) {
  const Data& d = data(static_cast<int>(state.range(0)));
  CPlainIndex index(d);
  std::mt19937 random(3);
  long long characters = 0;
  for (auto _ : state) {
    size_t at = index.find(d.words[random() % d.words.size()]);
    std::string article(index.text + index.articles[at].first, index.articles[at].second);
    characters += static_cast<long long>(article.size());
    benchmark::DoNotOptimize(article.data());
  }
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
}

// SQLite over the same headings and articles: the B-tree a program would
// otherwise keep its dictionary in. The database is built once per size.
struct CSqliteIndex {
  sqlite3* db = 0;
  sqlite3_stmt* atOrAfter = 0;
  sqlite3_stmt* article = 0;

  explicit CSqliteIndex(const Data& d) {
    std::string path = d.dictionary.substr(0, d.dictionary.size() - 4) + ".sqlite";
    struct stat st;
    bool made = stat(path.c_str(), &st) == 0;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) abort();
    if (!made) {
      exec("CREATE TABLE t(w TEXT PRIMARY KEY, a TEXT) WITHOUT ROWID");
      exec("BEGIN");
      sqlite3_stmt* insert = prepare("INSERT INTO t VALUES(?, ?)");
      for (const std::string& w : d.words) {
        std::string a = "[m1][trn]" + w + ", an article of some length for " + w + "[/trn][/m]";
        sqlite3_bind_text(insert, 1, w.data(), static_cast<int>(w.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, a.data(), static_cast<int>(a.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) abort();
        sqlite3_reset(insert);
      }
      sqlite3_finalize(insert);
      exec("COMMIT");
    }
    atOrAfter = prepare("SELECT w FROM t WHERE w >= ? ORDER BY w LIMIT 1");
    article = prepare("SELECT a FROM t WHERE w = ?");
  }
  ~CSqliteIndex() {
    sqlite3_finalize(atOrAfter);
    sqlite3_finalize(article);
    sqlite3_close(db);
  }
  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, 0, 0, 0) != SQLITE_OK) abort();
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, 0) != SQLITE_OK) abort();
    return statement;
  }
  // The text of the first row the statement gives for word, as a length.
  size_t first(sqlite3_stmt* statement, const std::string& word) {
    sqlite3_bind_text(statement, 1, word.data(), static_cast<int>(word.size()), SQLITE_STATIC);
    size_t length = 0;
    if (sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      length = static_cast<size_t>(sqlite3_column_bytes(statement, 0));
      benchmark::DoNotOptimize(text);
    }
    sqlite3_reset(statement);
    return length;
  }
};

// The limit of a paged index on disk: the headings packed in order into
// 512-byte pages (NUL-ended), the first heading of each page kept in memory;
// a lookup finds its page there, reads it with one pread and searches it.
struct CPagedIndex {
  enum { PageSize = 512 };
  std::vector<std::string> firsts;
  int fd = -1;

  explicit CPagedIndex(const Data& d) {
    std::string path = d.dictionary.substr(0, d.dictionary.size() - 4) + ".pages";
    std::string file, page;
    for (const std::string& w : d.words) {
      if (page.size() + w.size() + 1 > PageSize) {
        file += page;
        file.append(PageSize - page.size(), '\0');
        page.clear();
      }
      if (page.empty()) firsts.push_back(w);
      page += w;
      page += '\0';
    }
    file += page;
    file.append(PageSize - page.size(), '\0');
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(file.data(), 1, file.size(), f) != file.size()) abort();
    fclose(f);
    fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) abort();
  }
  ~CPagedIndex() { close(fd); }
  // The length of the first heading at or after word on its page (0: none there).
  size_t find(const std::string& word) const {
    size_t at = static_cast<size_t>(std::upper_bound(firsts.begin(), firsts.end(), word) - firsts.begin());
    if (at > 0) --at;
    char page[PageSize];
    if (pread(fd, page, PageSize, static_cast<off_t>(at) * PageSize) != PageSize) abort();
    const char* names[PageSize / 2];
    int count = 0;
    for (int i = 0; i < PageSize && page[i];) {
      names[count++] = page + i;
      i += static_cast<int>(strlen(page + i)) + 1;
    }
    const char** found = std::lower_bound(names, names + count, word.c_str(),
                                          [](const char* a, const char* b) { return strcmp(a, b) < 0; });
    return found == names + count ? 0 : strlen(*found);
  }
};

void BM_SqliteAtOrAfter(benchmark::State& state) {
  const Data& d = data(static_cast<int>(state.range(0)));
  CSqliteIndex index(d);
  std::vector<std::string> words = typedWordsAscii(d, 1024, false);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(index.first(index.atOrAfter, words[i++ % words.size()]));
}

void BM_SqliteArticle(benchmark::State& state) {
  const Data& d = data(static_cast<int>(state.range(0)));
  CSqliteIndex index(d);
  std::mt19937 random(3);
  long long characters = 0;
  for (auto _ : state) characters += static_cast<long long>(index.first(index.article, d.words[random() % d.words.size()]));
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
}

void BM_PageRead(benchmark::State& state) {
  const Data& d = data(static_cast<int>(state.range(0)));
  CPagedIndex index(d);
  std::vector<std::string> words = typedWordsAscii(d, 1024, false);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(index.find(words[i++ % words.size()]));
}

void BM_LowerBoundNearby(benchmark::State& state) {
  const Data& d = data(static_cast<int>(state.range(0)));
  CPlainIndex index(d);
  std::vector<std::string> words = typedWordsAscii(d, 1024, true);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(index.find(words[i++ % words.size()]));
}

// look(1) answers a prefix query over the sorted list, one process a query
// (mostly process start-up; kept to show what a lookup by program costs).
void BM_Look(benchmark::State& state) {
  const Data& d = data(static_cast<int>(state.range(0)));
  std::mt19937 random(7);
  for (auto _ : state) {
    std::string w = d.words[random() % d.words.size()];
    std::string command = "look '" + w + "' '" + d.wordList + "'";
    FILE* p = popen(command.c_str(), "r");
    char line[256];
    while (p && fgets(line, sizeof line, p)) benchmark::DoNotOptimize(line[0]);
    if (p) pclose(p);
  }
}

}  // namespace

BENCHMARK(BM_BestMatchWarmCache)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BestMatchColdCache)->Arg(10000)->Arg(100000);
BENCHMARK(BM_NextBlock30)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ArticleText)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Open)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Look)->Arg(10000)->Arg(100000);
BENCHMARK(BM_LowerBound)->Arg(10000)->Arg(100000);
BENCHMARK(BM_LowerBoundArticle)->Arg(10000)->Arg(100000);
BENCHMARK(BM_LowerBoundNearby)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SqliteAtOrAfter)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SqliteArticle)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PageRead)->Arg(10000)->Arg(100000);
