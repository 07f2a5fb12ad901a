// UTF-8 decoding of any bytes: the block loops give what decoding one
// sequence at a time gives, write nothing past the characters (the buffer
// holds exactly them), and the Win32 calls keep their buffer protocol.
#include <errno.h>
#include <stdint.h>

#include <vector>

#include "FuzzSupport.h"
#include "MultiByte.h"
#include "UtfConvertor.h"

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
  ZentFuzz::Expect(Zent::DecodeUtf8(data, count, length ? out.data() : nullptr, &consumed) == length, "length");
  ZentFuzz::Expect(consumed == at, "bytes consumed");
  ZentFuzz::Expect(out == want, "characters");
  ZentFuzz::Expect(Zent::DecodeUtf8(data, count, nullptr, nullptr) == length, "count");
  ZentFuzz::Expect(Zent::CountUtf8Starts(data, count) >= length, "starts");
  if (count == 0 || zero) return 0;
  // Without a NUL before the stop the Win32 extent is the whole input.
  const char* source = reinterpret_cast<const char*>(data);
  ZentFuzz::Expect(MultiByteToWideChar(CP_UTF8, 0, source, count, nullptr, 0) == length + 1, "size query");
  std::vector<wchar_t> exact(length + 1, L'#');
  ZentFuzz::Expect(MultiByteToWideChar(CP_UTF8, 0, source, count, exact.data(), length + 1) == length, "conversion");
  ZentFuzz::Expect(std::vector<wchar_t>(exact.begin(), exact.begin() + length) == want && exact[length] == 0, "converted");
  if (length == 0) return 0;
  std::vector<wchar_t> small(length, L'#');
  errno = 0;
  ZentFuzz::Expect(MultiByteToWideChar(CP_UTF8, 0, source, count, small.data(), length) == 0 && errno == 7, "too small");
  ZentFuzz::Expect(small == std::vector<wchar_t>(length, L'#'), "too small a buffer left as it was");
  return 0;
}
