// The static map and the paged table.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "localdef.h"

namespace {

// Tests two lookup structures laid over constant arrays: a map that picks a bucket by key and
// scans its rows, and a table of 256 pages with 256 entries each, where a null page means no
// entries. Both are built from static data, and missing data is an assertion in their
// constructors.
struct Row {
  unsigned short Key;
  int Value;
};

// Three buckets; bucket 1 holds two rows with key 4 (the first one wins).
const Row kRows[] = {{3, 30}, {1, 10}, {4, 40}, {4, 41}, {5, 50}};
// Rows are grouped by key modulo 3, and a bucket is a first row and a count.
const CStaticMapBucket<Row> kBuckets[] = {{kRows, 1}, {kRows + 1, 3}, {kRows + 4, 1}};

TEST(StaticMap, LookupScansTheKeysBucket) {
  CStaticMap<unsigned short, Row> map(kBuckets, 3);
  struct Case {
    unsigned short key;
    int value;
  } cases[] = {{3, 30}, {1, 10}, {4, 40}, {5, 50}, {0, 0}, {7, 0}, {2, 0}};
  for (const Case& c : cases) {
    const Row* row = map.Lookup(c.key);
    // Value 0 marks a missing key; 0, 7 and 2 each land in a different filled bucket.
    if (c.value == 0) {
      EXPECT_EQ(nullptr, row) << c.key;
    } else {
      ASSERT_NE(nullptr, row) << c.key;
      EXPECT_EQ(c.value, row->Value);
    }
  }
  const wchar_t* source = L"LangInfo/SRC/localdef";
  EXPECT_ASSERTION_AT((CStaticMap<unsigned short, Row>(0, 3)), source, 201);
  EXPECT_ASSERTION_AT((CStaticMap<unsigned short, Row>(kBuckets, 0)), source, 202);
}

TEST(PagedTable, PagesAndDefaults) {
  static const int page1[256] = {7, 8};
  static const int* const pages[256] = {0, page1};
  CPagedTable<int> table(pages);
  EXPECT_EQ(nullptr, table.Find(0x41));
  EXPECT_EQ(7, *table.Find(0x100));
  EXPECT_EQ(8, *table.Find(0x101));
  EXPECT_EQ(page1, table.Page(1));
  EXPECT_EQ(nullptr, table.Page(256));
  // Cutting the code to 16 bits would wrongly find page 1, entry 0.
  EXPECT_EQ(nullptr, table.Find(0x10100));
  int out = -1;
  EXPECT_FALSE(table.Lookup(0x41, out));
  EXPECT_EQ(-1, out);
  EXPECT_TRUE(table.Lookup(0x1FF, out));
  // A zero entry on a present page is still found, unlike a null page.
  EXPECT_EQ(0, out);
  EXPECT_ASSERTION_AT(CPagedTable<int>(0), L"LangInfo/SRC/localdef", 246);
}

}  // namespace
