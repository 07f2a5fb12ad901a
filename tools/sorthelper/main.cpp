// sorthelper LANGID: reads headings (UTF-8, one per line) on standard input
// and writes them back in the order of the engine's full comparison, equal
// headings in their input order. Exit 2 for a language without collation.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StringsCompare.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s LANGID\n", argv[0]);
    return 2;
  }
  char* end = 0;
  long id = strtol(argv[1], &end, 10);
  InitStringsCompare();
  if (*end != 0 || id <= 0 || id > 0xFFFF || CheckLanguageId(static_cast<LANGID>(id)) == 0) {
    fprintf(stderr, "%s: %s is not a collation language\n", argv[0], argv[1]);
    return 2;
  }
  std::vector<Zent::CUnicodeString> headings;
  std::string line;
  int c;
  bool pending = false;
  while ((c = getchar()) != EOF) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      headings.push_back(Zent::Utf8ToUnicode(line.c_str()));
      line.clear();
      pending = false;
    } else {
      line += static_cast<char>(c);
      pending = true;
    }
  }
  if (pending) headings.push_back(Zent::Utf8ToUnicode(line.c_str()));
  CAscendingCmp cmp(static_cast<LANGID>(id));
  std::stable_sort(headings.begin(), headings.end(),
                   [&cmp](const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) { return cmp.Compare(a, b) < 0; });
  for (const Zent::CUnicodeString& h : headings) {
    Zent::CString bytes = Zent::UnicodeToUtf8(h);
    fwrite(bytes.GetText(), 1, bytes.GetLength(), stdout);
    fputc('\n', stdout);
  }
  DeinitStringsCompare();
  return fflush(stdout) == 0 ? 0 : 1;
}
