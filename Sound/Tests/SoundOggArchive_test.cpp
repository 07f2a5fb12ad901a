// Sound archives written by the independent writer over streams that
// oggenc made from Debian's theme sounds; PCM checked against oggdec.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "Archive.h"
#include "MemoryFile.h"
#include "SoundOggArchive.h"
#include "SoundTestUtil.h"
#include "TempFolder.h"

using namespace SoundTest;
using TavimoNamespace::CSoundOggArchive;

namespace {

// The integer decoder against the float one: a few steps of 16 bits.
const int kTolerance = 8;

std::unique_ptr<CSoundOggArchive> Opened(const std::string& name) {
  std::unique_ptr<CSoundOggArchive> archive(new CSoundOggArchive);
  EXPECT_EQ(0, archive->Open(Wide(Archive(name)))) << name;
  return archive;
}

std::vector<unsigned char> Render(CSoundOggArchive& archive, const std::string& word) {
  long long size = archive.GetWavSize(Wide(word));
  if (size < 0) return std::vector<unsigned char>();
  std::vector<unsigned char> wav(static_cast<size_t>(size));
  int n = static_cast<int>(size);
  if (!archive.GetWav(Wide(word), wav.data(), n)) wav.clear();
  return wav;
}

struct Word {
  std::string name;
  long long start;
  long long count;
};

std::vector<Word> WordsOf(const std::string& stream) {
  std::vector<Word> words;
  long long total = 0;
  for (const auto& w : StreamWords(stream)) {
    words.push_back({w.first, total, w.second});
    total += w.second;
  }
  return words;
}

// Header fields as a table of (offset, size, value) against the rendering.
void ExpectHeader(const std::vector<unsigned char>& wav, int channels, int rate, long long frames) {
  ASSERT_GE(wav.size(), 44u);
  unsigned int data = static_cast<unsigned int>(2 * channels * frames);
  EXPECT_EQ(0, std::memcmp(wav.data(), "RIFF", 4));
  EXPECT_EQ(0, std::memcmp(wav.data() + 8, "WAVEfmt ", 8));
  EXPECT_EQ(0, std::memcmp(wav.data() + 36, "data", 4));
  const struct {
    int at, size;
    unsigned int value;
  } fields[] = {{4, 4, 36 + data},
                {16, 4, 16},
                {20, 2, 1},
                {22, 2, static_cast<unsigned int>(channels)},
                {24, 4, static_cast<unsigned int>(rate)},
                {28, 4, static_cast<unsigned int>(rate * channels * 2)},
                {32, 2, static_cast<unsigned int>(channels * 2)},
                {34, 2, 16},
                {40, 4, data}};
  for (const auto& f : fields) {
    unsigned int got = f.size == 4 ? Le32(wav.data() + f.at) : Le16(wav.data() + f.at);
    EXPECT_EQ(f.value, got) << "header field at " << f.at;
  }
  EXPECT_EQ(44u + data, wav.size());
}

// The word's rendering: its header, then the reference decoder's samples
// [start, start + count) of every channel.
void ExpectWord(CSoundOggArchive& archive, const std::string& word, const std::vector<short>& reference,
                long long start, long long count) {
  int channels = archive.GetChannels();
  EXPECT_EQ(44 + 2 * channels * count, archive.GetWavSize(Wide(word)));
  std::vector<unsigned char> wav = Render(archive, word);
  ExpectHeader(wav, channels, archive.GetRate(), count);
  if (wav.size() != static_cast<size_t>(44 + 2 * channels * count)) return;
  EXPECT_LE(MaxDifference(wav.data() + 44, reference, channels * start, channels * count), kTolerance);
}

}  // namespace

TEST(SoundOggArchive, OpenResults) {
  ZentTest::TempFolder folder;
  const struct {
    std::string path;
    int result;
  } cases[] = {
      {folder.File("missing.tsa"), 1},
      {Archive("short"), 2},             // 7 bytes
      {Archive("bad_signature"), 2},     // T9SB
      {Archive("zero_unit"), 2},         // a name holding the unit 0
      {Archive("truncated_index"), 2},
      {Archive("negative_count"), 2},
      {Archive("negative_entries"), 2},
      {Archive("not_ogg"), 2},           // a sound index, then no Ogg stream
      {Archive("no_stream"), 2},
      {Archive("relinked"), 2},          // the first link goes on after the second one began
      {Archive("no_entries"), 0},
      {Archive("words"), 0},
      {Archive("damaged_pages"), 0},     // the index and the stream's headers are sound
  };
  for (const auto& c : cases) {
    CSoundOggArchive archive;
    EXPECT_EQ(c.result, archive.Open(Wide(c.path))) << c.path;
    EXPECT_EQ(c.result == 0, archive.IsOpened()) << c.path;
    EXPECT_EQ(0, archive.GetPath().Compare(Wide(c.path)));
  }
}

TEST(SoundOggArchive, MonoWordsMatchTheReferenceDecoder) {
  std::unique_ptr<CSoundOggArchive> archive = Opened("words");
  std::vector<short> reference = ReferencePcm("mono");
  std::vector<Word> words = WordsOf("mono");
  ASSERT_EQ(3u, words.size());
  EXPECT_EQ(static_cast<size_t>(words.back().start + words.back().count), reference.size());
  EXPECT_EQ(1, archive->GetChannels());
  EXPECT_EQ(16000, archive->GetRate());
  // Out of stream order, so that each word needs a seek.
  for (int k : {2, 0, 1, 2}) {
    const Word& w = words[k];
    SCOPED_TRACE(w.name);
    EXPECT_EQ(2 * (w.count + 22), archive->GetWavSize(Wide(w.name)));
    ExpectWord(*archive, w.name, reference, w.start, w.count);
  }
}

TEST(SoundOggArchive, StereoWordsCarryEveryChannel) {
  std::unique_ptr<CSoundOggArchive> archive = Opened("stereo");
  std::vector<short> reference = ReferencePcm("stereo");
  EXPECT_EQ(2, archive->GetChannels());
  EXPECT_EQ(44100, archive->GetRate());
  for (const Word& w : WordsOf("stereo")) {
    SCOPED_TRACE(w.name);
    // Frames of two samples each: the data holds both channels whole.
    EXPECT_EQ(44 + 4 * w.count, archive->GetWavSize(Wide(w.name)));
    ExpectWord(*archive, w.name, reference, w.start, w.count);
  }
}

// The stream starts after the index, not at the file's start: seeks far
// into it, back and forth, land on the right samples.
TEST(SoundOggArchive, DeepSeeksIntoALongArchive) {
  std::unique_ptr<CSoundOggArchive> archive = Opened("long");
  std::vector<short> reference = ReferencePcm("long");
  std::vector<Word> words = WordsOf("long");
  ASSERT_EQ(150u, words.size());
  for (size_t k : {words.size() - 1, size_t(0), size_t(77), words.size() - 2, size_t(1), size_t(120)}) {
    const Word& w = words[k];
    SCOPED_TRACE(w.name);
    ExpectWord(*archive, w.name, reference, w.start, w.count);
  }
}

// Entries over the same stream: where each word's samples begin comes from
// the counts before it alone.
TEST(SoundOggArchive, LookupAndStarts) {
  std::vector<short> reference = ReferencePcm("mono");
  const struct {
    const char* archive;
    const char* word;
    long long start;  // -1: absent
    long long count;
  } cases[] = {
      {"words", "HELLO", 0, 22848},
      {"words", "hello", 0, 22848},
      {"words", "hELLO", 0, 22848},
      {"words", "Right", 22848 + 23681, 24491},
      {"words", "Hell", -1, 0},
      {"words", "", -1, 0},  // the empty word is no word of this index
      {"case", "a", 0, 100},  // "a" and "A" are one name: the first wins
      {"case", "A", 0, 100},
      {"case", "b", 300, 50},  // ... but "A" still holds its samples
      {"duplicates", "Hello", 0, 1000},
      {"duplicates", "Two", 1000, 500},
      {"duplicates", "after", 3500, 300},
      {"zero_count", "silent", 0, 0},
      {"zero_count", "Hello", 0, 400},
      {"empty_name", "", 0, 300},
      {"empty_name", "Hello", 300, 400},
      {"no_entries", "Hello", -1, 0},
      {"no_entries", "", -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " \"" + c.word + "\"");
    std::unique_ptr<CSoundOggArchive> archive = Opened(c.archive);
    EXPECT_EQ(c.start >= 0, archive->HasSound(Wide(c.word)));
    if (c.start < 0) {
      EXPECT_EQ(-1, archive->GetWavSize(Wide(c.word)));
      unsigned char buffer[64];
      int size = sizeof buffer;
      EXPECT_FALSE(archive->GetWav(Wide(c.word), buffer, size));
      continue;
    }
    ExpectWord(*archive, c.word, reference, c.start, c.count);
  }
}

// Line ends of every kind, and stored starts that disagree with the
// counts, give the same index and the same bytes.
TEST(SoundOggArchive, LayoutVariantsReadAlike) {
  std::unique_ptr<CSoundOggArchive> plain = Opened("words");
  for (const char* variant : {"words_cr", "words_lf", "words_vt", "words_wrong_starts"}) {
    SCOPED_TRACE(variant);
    std::unique_ptr<CSoundOggArchive> other = Opened(variant);
    ASSERT_EQ(plain->GetIndex().GetCount(), other->GetIndex().GetCount());
    for (int i = 0; i < plain->GetIndex().GetCount(); ++i) {
      const TavimoNamespace::SoundArchiveIndexEntry& a = plain->GetIndex().GetEntry(i);
      const TavimoNamespace::SoundArchiveIndexEntry& b = other->GetIndex().GetEntry(i);
      EXPECT_EQ(a.name, b.name);
      EXPECT_EQ(a.start, b.start);
      EXPECT_EQ(a.count, b.count);
    }
    EXPECT_EQ(Render(*plain, "left"), Render(*other, "LEFT"));
  }
}

// Starts beyond 2^31 samples (37 hours at 16 kHz) are summed in 64 bits.
TEST(SoundOggArchive, LongIndexesCountIn64Bits) {
  std::unique_ptr<CSoundOggArchive> archive = Opened("huge_counts");
  const TavimoNamespace::SoundArchiveIndexEntry* c = archive->GetIndex().Find(Wide("c"));
  ASSERT_TRUE(c != 0);
  EXPECT_EQ(2LL * 2147483647, c->start);
  EXPECT_EQ(44 + 2LL * 2147483647, archive->GetWavSize(Wide("b")));
  unsigned char buffer[64];
  int size = sizeof buffer;
  EXPECT_FALSE(archive->GetWav(Wide("C"), buffer, size));  // too small for 54 bytes
  EXPECT_TRUE(Render(*archive, "C").empty());               // far beyond the stream
}

TEST(SoundOggArchive, BufferSizeIsExact) {
  std::unique_ptr<CSoundOggArchive> archive = Opened("words");
  int size = static_cast<int>(archive->GetWavSize(Wide("Left")));
  std::vector<unsigned char> buffer(size + 16, 0xAA);
  int shorter = size - 1;
  EXPECT_FALSE(archive->GetWav(Wide("Left"), buffer.data(), shorter));
  EXPECT_EQ(std::vector<unsigned char>(size + 16, 0xAA), buffer);
  EXPECT_TRUE(archive->GetWav(Wide("Left"), buffer.data(), size));
  EXPECT_EQ(size, archive->GetWavSize(Wide("Left")));  // the size argument is left as it was
  EXPECT_EQ(0xAA, buffer[size]);
  EXPECT_EQ(0, std::memcmp(buffer.data(), "RIFF", 4));
}

// Words whose samples the stream cannot give are refused, never filled
// with something else.
TEST(SoundOggArchive, UndecodableWordsFail) {
  std::unique_ptr<CSoundOggArchive> archive = Opened("past_end");
  EXPECT_FALSE(Render(*archive, "Hello").empty());
  for (const char* word : {"Big", "Past"}) {  // running out of the stream; a start beyond it
    SCOPED_TRACE(word);
    EXPECT_TRUE(archive->HasSound(Wide(word)));
    EXPECT_TRUE(Render(*archive, word).empty());
  }
  EXPECT_FALSE(Render(*archive, "Hello").empty());  // the decoder is still usable

  // Ogg files one after the other make a chained stream; samples of a
  // second link in another format (stereo here) are refused, not
  // labelled with the first link's format.
  std::unique_ptr<CSoundOggArchive> chained = Opened("chained");
  std::vector<short> mono = ReferencePcm("mono");
  ExpectWord(*chained, "Hello", mono, 0, 22848);
  ExpectWord(*chained, "Right", mono, 22848 + 23681, 24491);  // up to the end of the link
  EXPECT_TRUE(chained->HasSound(Wide("Beyond")));
  EXPECT_TRUE(Render(*chained, "Beyond").empty());

  std::unique_ptr<CSoundOggArchive> damaged = Opened("damaged_pages");
  std::vector<short> reference = ReferencePcm("mono");
  int failed = 0;
  for (const Word& w : WordsOf("mono")) {
    std::vector<unsigned char> wav = Render(*damaged, w.name);
    if (wav.empty()) {
      ++failed;
    } else if (MaxDifference(wav.data() + 44, reference, w.start, w.count) > kTolerance) {
      ADD_FAILURE() << w.name << ": a damaged word rendered as if whole";
    }
  }
  EXPECT_GE(failed, 1);
  EXPECT_FALSE(Render(*damaged, "Hello").empty());  // the first word lies well before the damage
}

// The decoder closes the file, then the archive closes it again: the
// second close must not close a descriptor opened in between.
TEST(SoundOggArchive, CloseLeavesOtherDescriptorsAlone) {
  std::unique_ptr<CSoundOggArchive> archive = Opened("words");
  archive->Close();
  EXPECT_FALSE(archive->IsOpened());
  int other = open(Archive("words").c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  archive->Close();
  archive.reset();
  EXPECT_NE(-1, fcntl(other, F_GETFD));
  close(other);
}

// The index written back gives the writer's own bytes, names lower-cased.
TEST(SoundOggArchive, IndexStoresTheWritersLayout) {
  std::vector<unsigned char> file = ReadFileBytes(Archive("case"));
  TavimoNamespace::CSoundArchiveIndex index;
  Zent::CFile in;
  ASSERT_TRUE(in.Open(Wide(Archive("case")), Zent::CFile::OF_Read));
  in.Seek(8, 0);
  {
    Zent::CArchive load(&in, Zent::CArchive::load);
    index.Serialize(load);
    load.Close();
  }
  EXPECT_EQ(3, index.GetCount());
  EXPECT_EQ(350, index.GetTotal());
  Zent::CMemoryFile memory;
  {
    Zent::CArchive store(&memory, Zent::CArchive::store);
    index.Serialize(store);
    store.Close();
  }
  ASSERT_EQ(in.GetPosition() - 8, memory.GetLength());
  std::vector<unsigned char> expected(file.begin() + 8, file.begin() + 8 + memory.GetLength());
  expected[9] = 'a';  // the entry written as "A"
  std::vector<unsigned char> stored(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
  EXPECT_EQ(expected, stored);
}
