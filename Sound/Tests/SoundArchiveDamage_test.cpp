// Bounded random damage to the writer's archives: every archive opens or
// is refused with result 2, and every word renders whole or fails; nothing
// escapes, crashes or hangs.
#include <gtest/gtest.h>

#include <random>

#include "Exception.h"
#include "SoundOggArchive.h"
#include "SoundTestUtil.h"
#include "TempFolder.h"
#include "ZentString.h"

using namespace SoundTest;
using TavimoNamespace::CSoundOggArchive;

namespace {

// Tallies kept across the rounds over both archives, so the closing checks can tell whether the
// damage was varied enough.
struct Outcome {
  int opened = 0, refused = 0, rendered = 0, failed = 0;
};

// A failed ASSERT here returns from this function only; the calling loop finds it through
// HasFailure.
void TryArchive(const std::string& path, Outcome& outcome) {
  CSoundOggArchive archive;
  int result = archive.Open(Wide(path));
  ASSERT_TRUE(result == 0 || result == 2) << result;
  if (result != 0) {
    ++outcome.refused;
    return;
  }
  ++outcome.opened;
  const TavimoNamespace::CSoundArchiveIndex& index = archive.GetIndex();
  std::vector<Zent::CUnicodeString> words;
  // Names come from the damaged index, which may hold fewer than four entries or none.
  for (int i = 0; i < index.GetCount() && i < 4; ++i) words.push_back(index.GetEntry(i).name);
  words.push_back(Wide("hello"));
  for (const Zent::CUnicodeString& word : words) {
    long long size = archive.GetWavSize(word);
    // -1 means the word is not in the index. A damaged sample count can claim gigabytes, so sizes
    // above 2 MiB are not allocated.
    if (size < 0 || size > (1 << 21)) continue;
    // The extra bytes are a guard behind the size GetWav is told.
    std::vector<unsigned char> buffer(static_cast<size_t>(size) + 4, 0xAA);
    int n = static_cast<int>(size);
    if (archive.GetWav(word, buffer.data(), n)) {
      ++outcome.rendered;
      // The data length at offset 40 excludes the 44-byte header: a WAV of 45740 bytes must say
      // 45696.
      EXPECT_EQ(static_cast<unsigned int>(size - 44), Le32(buffer.data() + 40));
    } else {
      ++outcome.failed;
    }
    // Holds for failed renderings too, which may have written part of the word.
    EXPECT_EQ(0xAA, buffer[static_cast<size_t>(size)]);
  }
}

}  // namespace

TEST(SoundArchiveDamage, RandomDamageOfIndexAndStream) {
  ZentTest::TempFolder folder;
  // The fixed seed repeats the same damage on each run.
  std::mt19937 random(20261219);
  Outcome outcome;
  for (const char* name : {"words", "stereo"}) {
    std::vector<unsigned char> original = ReadFileBytes(Archive(name));
    ASSERT_GT(original.size(), 4096u);
    for (int i = 0; i < 150; ++i) {
      std::vector<unsigned char> bytes = original;
      int changes = 1 + random() % 4;
      for (int k = 0; k < changes; ++k) {
        // Mostly the index and the stream's first pages.
        size_t at = random() % 3 ? random() % 96 : random() % bytes.size();
        // The new byte may equal the old one, so a round can leave the archive intact.
        bytes[at] = static_cast<unsigned char>(random() % 4 == 0 ? 0xFF : random());
      }
      // About one round in eight also cuts the file, possibly to nothing.
      if (random() % 8 == 0) bytes.resize(random() % bytes.size());
      const std::string path = folder.File("damaged.tsa");
      WriteFileBytes(path, bytes);
      SCOPED_TRACE(std::string(name) + " #" + std::to_string(i));
      try {
        TryArchive(path, outcome);
      } catch (Zent::CException* error) {
        ADD_FAILURE() << "escaped: " << Zent::UnicodeToUtf8(error->GetErrorText()).GetText();
        delete error;
      }
      if (HasFailure()) {
        WriteFileBytes(std::string("failing-") + name + ".tsa", bytes);  // kept in the test folder
        return;
      }
    }
  }
  // The damage reached every outcome.
  EXPECT_GT(outcome.opened, 0);
  EXPECT_GT(outcome.refused, 0);
  EXPECT_GT(outcome.rendered, 0);
  EXPECT_GT(outcome.failed, 0);
}
