// UTF-8 decoding of any bytes: the block loops give what decoding one
// sequence at a time gives, write nothing past the characters (the buffer
// holds exactly them), and the Win32 calls keep their buffer protocol.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "MultiByte.h"
#include "UtfConvertor.h"

namespace {

void expect(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz finding: %s\n", what);
  fflush(stderr);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int count = static_cast<int>(size);
  std::vector<wchar_t> want;
  int at = 0;
  bool zero = false;
  while (at < count) {
    int n = count - at;
    unsigned int scalar;
    if (!Zent::convertUtf8ToScalarValue(data + at, n, scalar)) break;
    want.push_back(static_cast<wchar_t>(scalar));
    zero = zero || scalar == 0;
    at += n;
  }
  const int length = static_cast<int>(want.size());
  std::vector<wchar_t> out(length, static_cast<wchar_t>(-1));
  int consumed = -1;
  expect(Zent::DecodeUtf8(data, count, length ? out.data() : nullptr, &consumed) == length, "length");
  expect(consumed == at, "bytes consumed");
  expect(out == want, "characters");
  expect(Zent::DecodeUtf8(data, count, nullptr, nullptr) == length, "count");
  expect(Zent::CountUtf8Starts(data, count) >= length, "starts");
  if (count == 0 || zero) return 0;
  // Without a NUL before the stop the Win32 extent is the whole input.
  const char* source = reinterpret_cast<const char*>(data);
  expect(MultiByteToWideChar(CP_UTF8, 0, source, count, nullptr, 0) == length + 1, "size query");
  std::vector<wchar_t> exact(length + 1, L'#');
  expect(MultiByteToWideChar(CP_UTF8, 0, source, count, exact.data(), length + 1) == length, "conversion");
  expect(std::vector<wchar_t>(exact.begin(), exact.begin() + length) == want && exact[length] == 0, "converted");
  if (length == 0) return 0;
  std::vector<wchar_t> small(length, L'#');
  errno = 0;
  expect(MultiByteToWideChar(CP_UTF8, 0, source, count, small.data(), length) == 0 && errno == 7, "too small");
  expect(small == std::vector<wchar_t>(length, L'#'), "too small a buffer left as it was");
  return 0;
}
