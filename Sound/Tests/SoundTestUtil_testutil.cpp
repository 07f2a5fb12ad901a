/*
 * Turns fixture files into the values the sound tests compare. Archive and StreamFolder build
 * paths under SOUND_FIXTURE_DIR, and StreamWords and ReferencePcm read a stream's folder for its
 * words with their counts and for its raw samples. MaxDifference then sets rendered WAV data
 * against those samples, decoding the bytes through Le16.
 */
#include "SoundTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "FileBytes.h"
#include "ZentString.h"

namespace SoundTest {

std::string Archive(const std::string& name) { return std::string(SOUND_FIXTURE_DIR) + "/" + name + ".tsa"; }

std::string StreamFolder(const std::string& stream) { return std::string(SOUND_FIXTURE_DIR) + "/" + stream; }

std::vector<std::pair<std::string, long long> > StreamWords(const std::string& stream) {
  std::vector<std::pair<std::string, long long> > words;
  std::ifstream in(StreamFolder(stream) + "/words.txt");
  EXPECT_TRUE(in.good()) << stream;
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    words.push_back(std::make_pair(line.substr(0, tab), std::atoll(line.c_str() + tab + 1)));
  }
  return words;
}

std::vector<short> ReferencePcm(const std::string& stream) {
  std::vector<unsigned char> bytes = ZentTest::ReadFileBytes(StreamFolder(stream) + "/reference.raw");
  // Two bytes make one sample, low byte first, so FF FF becomes -1; an odd trailing byte is
  // dropped.
  std::vector<short> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<short>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return samples;
}

Zent::CUnicodeString Wide(const std::string& text) { return Zent::Utf8ToUnicode(Zent::CString(text.c_str())); }

unsigned int Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

unsigned int Le32(const unsigned char* p) { return Le16(p) | (Le16(p + 2) << 16); }

int MaxDifference(const unsigned char* data, const std::vector<short>& reference, long long first, long long count) {
  int worst = 0;
  for (long long i = 0; i < count; ++i) {
    short ours = static_cast<short>(Le16(data + 2 * i));
    long long at = first + i;
    // Past the reference's end 524287 is used, outside the 16-bit range: the difference is then at
    // least 491520, which no small tolerance accepts.
    int theirs = at < static_cast<long long>(reference.size()) ? reference[at] : 0x7FFFF;
    int d = std::abs(ours - theirs);
    if (d > worst) worst = d;
  }
  return worst;
}

}  // namespace SoundTest
