// Code-page conversion speed on 1 MB of text, beside glibc's iconv on the
// same input in the same run.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "CodePages.h"
#include "MultiByte.h"

namespace {

// Times encoding and decoding of repeated sample text along three routes: the Translate functions,
// the Win32-style calls and iconv. Input is prepared before the timed loop, and the iconv rows
// decode bytes made by the same encoders as the rows they stand beside. Throughput is counted in
// bytes of the encoded side for both directions, so the rates can be compared even though wide
// characters take more memory.
const size_t textBytes = 1 << 20;

// Russian and Japanese sample text repeated to about 1 MB of code points.
std::vector<wchar_t> sampleText(bool japanese) {
  const wchar_t* russian = L"Съешь же ещё этих мягких французских булок, да выпей чаю. ";
  const wchar_t* kana = L"いろはにほへと ちりぬるを、わかよたれそ つねならむ。日本語のテキスト。";
  std::wstring piece = japanese ? kana : russian;
  // Whole pieces are added until the estimated encoded size reaches textBytes. A Japanese
  // character is taken as two bytes and a Russian one as one, so the text stops at about 524,288
  // or 1,048,576 characters.
  std::vector<wchar_t> text;
  while (text.size() * (japanese ? 2 : 1) < textBytes) text.insert(text.end(), piece.begin(), piece.end());
  return text;
}

std::vector<unsigned char> encoded(const std::vector<wchar_t>& text, unsigned codePage) {
  // Two bytes per character are the most that code pages 1251 and 932 need; the buffer is then cut
  // to the count the encoder returns.
  std::vector<unsigned char> bytes(text.size() * 2);
  bool all = false;
  bytes.resize(TranslateUnicodeToCharBytes(text.data(), static_cast<int>(text.size()), bytes.data(), codePage, &all));
  return bytes;
}

void decodeTables(benchmark::State& state, unsigned codePage, bool japanese) {
  std::vector<unsigned char> bytes = encoded(sampleText(japanese), codePage);
  // A character takes at least one byte in these code pages, so one wide character per input byte
  // is room enough.
  std::vector<wchar_t> out(bytes.size());
  for (auto _ : state) {
    int n = TranslateCharToUnicode(bytes.data(), out.data(), static_cast<int>(bytes.size()), codePage);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void encodeTables(benchmark::State& state, unsigned codePage, bool japanese) {
  std::vector<wchar_t> text = sampleText(japanese);
  std::vector<unsigned char> out(text.size() * 2);
  // Each pass encodes the same text, so the count left by the last one stands for them all.
  size_t produced = 0;
  for (auto _ : state) {
    bool all = false;
    produced = TranslateUnicodeToCharBytes(text.data(), static_cast<int>(text.size()), out.data(), codePage, &all);
    benchmark::DoNotOptimize(all);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * produced);
}

// Same conversions through iconv; the byte counts are those of the 8-bit side.
void iconvRun(benchmark::State& state, const char* to, const char* from, const char* input, size_t inputSize,
              size_t outputSize, size_t bytes8) {
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  std::vector<char> out(outputSize);
  for (auto _ : state) {
    // iconv moves both pointers and lowers both counts as it converts, so they are set up afresh
    // for each pass; otherwise the second pass would find no input left.
    char* in = const_cast<char*>(input);
    size_t inLeft = inputSize;
    char* o = out.data();
    size_t outLeft = out.size();
    // A call without buffers puts the descriptor back into its initial state, since it is reused
    // from pass to pass.
    iconv(cd, 0, 0, 0, 0);
    iconv(cd, &in, &inLeft, &o, &outLeft);
    benchmark::DoNotOptimize(o);
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes8);
}

void decodeIconv(benchmark::State& state, unsigned codePage, const char* name, bool japanese) {
  std::vector<unsigned char> bytes = encoded(sampleText(japanese), codePage);
  // The output size is in bytes: one wchar_t for each input byte, the same bound as in
  // decodeTables.
  iconvRun(state, "WCHAR_T", name, reinterpret_cast<const char*>(bytes.data()), bytes.size(),
           bytes.size() * sizeof(wchar_t), bytes.size());
}

void encodeIconv(benchmark::State& state, unsigned codePage, const char* name, bool japanese) {
  std::vector<wchar_t> text = sampleText(japanese);
  // This encoding serves only to learn the byte count for the throughput; iconv itself starts from
  // the wide text.
  size_t bytes8 = encoded(text, codePage).size();
  iconvRun(state, name, "WCHAR_T", reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
           text.size() * 2, bytes8);
}

// The Win32 calls as callers use them: size query, then conversion.
std::vector<unsigned char> encodedFor(const std::vector<wchar_t>& text, unsigned codePage) {
  // With no output buffer and size 0 the call returns the bytes needed. The length is passed
  // explicitly, so no terminator is counted.
  int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), 0, 0, 0, 0);
  std::vector<unsigned char> bytes(size);
  int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                              reinterpret_cast<char*>(bytes.data()), size, 0, 0);
  bytes.resize(n);
  return bytes;
}

void decodeWin32(benchmark::State& state, unsigned codePage, bool japanese) {
  std::vector<unsigned char> bytes = encodedFor(sampleText(japanese), codePage);
  const char* source = reinterpret_cast<const char*>(bytes.data());
  int count = static_cast<int>(bytes.size());
  std::vector<wchar_t> out(bytes.size() + 1);
  for (auto _ : state) {
    // The size query is inside the timed loop on purpose of the measure: these rows cost two calls
    // per pass, where the table and iconv rows make one conversion.
    int size = MultiByteToWideChar(codePage, 0, source, count, 0, 0);
    int n = MultiByteToWideChar(codePage, 0, source, count, out.data(), size);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void encodeWin32(benchmark::State& state, unsigned codePage, bool japanese) {
  std::vector<wchar_t> text = sampleText(japanese);
  // The size found here fixes the output buffer before the loop and is also the byte count for the
  // throughput.
  size_t bytes8 = encodedFor(text, codePage).size();
  std::vector<char> out(bytes8 + 1);
  int count = static_cast<int>(text.size());
  for (auto _ : state) {
    int size = WideCharToMultiByte(codePage, 0, text.data(), count, 0, 0, 0, 0);
    int n = WideCharToMultiByte(codePage, 0, text.data(), count, out.data(), size, 0, 0);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes8);
}

void decodeIconvUtf8(benchmark::State& state) {
  // 65001 is the Win32 number of UTF-8, so iconv gets the same bytes as the utf8Cyrillic decoding
  // row.
  std::vector<unsigned char> bytes = encodedFor(sampleText(false), 65001);
  iconvRun(state, "WCHAR_T", "UTF-8", reinterpret_cast<const char*>(bytes.data()), bytes.size(),
           bytes.size() * sizeof(wchar_t), bytes.size());
}

void encodeIconvUtf8(benchmark::State& state) {
  std::vector<wchar_t> text = sampleText(false);
  size_t bytes8 = encodedFor(text, 65001).size();
  // UTF-8 needs up to two bytes for these letters, so the buffer follows the measured size, with
  // 16 bytes to spare.
  iconvRun(state, "UTF-8", "WCHAR_T", reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
           bytes8 + 16, bytes8);
}

}  // namespace

// The second argument names the row, as in decodeWin32/cp1251, and the rest are passed on after
// state; the flag picks Japanese text for code page 932.
BENCHMARK_CAPTURE(decodeWin32, cp1251, 1251u, false);
BENCHMARK_CAPTURE(encodeWin32, cp1251, 1251u, false);
BENCHMARK_CAPTURE(decodeWin32, cp932, 932u, true);
BENCHMARK_CAPTURE(encodeWin32, cp932, 932u, true);
BENCHMARK_CAPTURE(decodeWin32, utf8Cyrillic, 65001u, false);
BENCHMARK(decodeIconvUtf8);
BENCHMARK_CAPTURE(encodeWin32, utf8Cyrillic, 65001u, false);
BENCHMARK(encodeIconvUtf8);
BENCHMARK_CAPTURE(decodeTables, cp1251, 1251u, false);
BENCHMARK_CAPTURE(decodeIconv, cp1251, 1251u, "CP1251", false);
BENCHMARK_CAPTURE(encodeTables, cp1251, 1251u, false);
BENCHMARK_CAPTURE(encodeIconv, cp1251, 1251u, "CP1251", false);
BENCHMARK_CAPTURE(decodeTables, cp932, 932u, true);
BENCHMARK_CAPTURE(decodeIconv, cp932, 932u, "CP932", true);
BENCHMARK_CAPTURE(encodeTables, cp932, 932u, true);
BENCHMARK_CAPTURE(encodeIconv, cp932, 932u, "CP932", true);
