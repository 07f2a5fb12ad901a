// Helpers of the sound tests: the writer's archives and the reference
// decoding of their streams by oggdec.
#ifndef SOUND_SOUNDTESTUTIL_H
#define SOUND_SOUNDTESTUTIL_H

#include <string>
#include <utility>
#include <vector>

#include "FileBytes.h"
#include "UnicodeString.h"

namespace SoundTest {

// Path of a writer archive, e.g. Archive("words") for words.tsa.
std::string Archive(const std::string& name);
// Folder of a writer stream ("mono", "stereo", "long").
std::string StreamFolder(const std::string& stream);
// The words of a stream in order, with their sample counts.
std::vector<std::pair<std::string, long long> > StreamWords(const std::string& stream);
// oggdec's 16-bit samples of the whole stream, channels interleaved.
std::vector<short> ReferencePcm(const std::string& stream);

Zent::CUnicodeString Wide(const std::string& text);
using ZentTest::ReadFileBytes;
using ZentTest::WriteFileBytes;

unsigned int Le32(const unsigned char* p);
unsigned int Le16(const unsigned char* p);

// Largest difference between the samples of a WAV's data chunk and
// reference samples [first, first + count) (sample values, interleaved).
int MaxDifference(const unsigned char* data, const std::vector<short>& reference, long long first, long long count);

}  // namespace SoundTest

#endif
