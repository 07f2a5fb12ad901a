// The sound engine over archives in temporary sound folders.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "AssertionProbe.h"
#include "Exception.h"
#include "FileException.h"
#include "SoundEngine.h"
#include "SoundTestUtil.h"
#include "TempFolder.h"

using namespace SoundTest;
using TavimoNamespace::CSoundEngine;

namespace {

class SoundEngine : public ::testing::Test {
 protected:
  // Copies writer archives into sound folders: {folder, file name, archive}.
  void Place(const std::string& folder, const std::string& file, const std::string& archive) {
    mkdir(m_root.File(folder).c_str(), 0755);
    WriteFileBytes(m_root.File(folder + "/" + file), ReadFileBytes(Archive(archive)));
  }
  void UseFolders(std::initializer_list<std::string> folders) {
    Zent::CArray<Zent::CUnicodeString> list;
    for (const std::string& f : folders) list.Add(Wide(m_root.File(f)));
    m_engine.SetSoundPathes(list);
  }
  std::vector<unsigned char> Wav(const std::string& word, const std::string& archive) {
    const CSoundEngine::CWavData& data = m_engine.GetWavFile(Wide(word), Wide(archive));
    return std::vector<unsigned char>(data.GetData(), data.GetData() + data.GetSize());
  }
  std::string Failed(const std::function<void()>& body) { return ZentTest::FailedAssertion(body); }
  // The check error body raised: its name and the file it names, "" when
  // it raised none.
  std::string Refused(const std::function<void()>& body) {
    try {
      body();
    } catch (Zent::CCheckException* e) {
      std::string text = Zent::UnicodeToUtf8(e->GetMessage().GetName()).GetText();
      if (e->GetParameterCount() > 0) text += std::string(" ") + Zent::UnicodeToUtf8(e->GetParameter(0)).GetText();
      e->Delete();
      return text;
    }
    return "";
  }

  ZentTest::TempFolder m_root;
  CSoundEngine m_engine;
};

// A name as the application can pass it: "inside", a unit 0, "x".
Zent::CUnicodeString WithUnitZero(const char* head) {
  Zent::CUnicodeString name;
  int n = static_cast<int>(std::strlen(head));
  wchar_t* units = name.GetBuffer(n + 2);
  for (int i = 0; i < n; ++i) units[i] = head[i];
  units[n] = 0;
  units[n + 1] = L'x';
  name.SetLength(n + 2);
  return name;
}

unsigned int ChannelsOf(const std::vector<unsigned char>& wav) { return wav.size() >= 44 ? Le16(wav.data() + 22) : 0; }

}  // namespace

TEST_F(SoundEngine, TheFirstFolderHoldingTheArchiveWins) {
  Place("one", "voice.tsa", "stereo");
  Place("two", "voice.tsa", "words");
  Place("two", "other.tsa", "words");
  UseFolders({"empty", "one", "two"});
  EXPECT_TRUE(m_engine.HasSoundArchive(Wide("voice")));
  EXPECT_TRUE(m_engine.HasSoundArchive(Wide("other")));
  EXPECT_FALSE(m_engine.HasSoundArchive(Wide("voice.tsa")));
  EXPECT_EQ(0, m_engine.OpenSoundArchive(Wide("voice")));
  EXPECT_EQ(2u, ChannelsOf(Wav("Hello", "voice")));
}

TEST_F(SoundEngine, OpenResults) {
  Place("s", "words.tsa", "words");
  Place("s", "bad.tsa", "not_ogg");
  Place("s", "short.tsa", "short");
  UseFolders({"s"});
  const struct {
    const char* name;
    int result;
  } cases[] = {{"words", 0}, {"missing", 1}, {"bad", 2}, {"short", 2}, {"WORDS", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, m_engine.OpenSoundArchive(Wide(c.name))) << c.name;
    EXPECT_EQ(c.result == 0, m_engine.IsSoundArchiveOpened(Wide(c.name))) << c.name;
  }
  // An open archive stays open without the file system being asked.
  ASSERT_EQ(0, unlink(m_root.File("s/words.tsa").c_str()));
  UseFolders({"elsewhere"});
  EXPECT_EQ(0, m_engine.OpenSoundArchive(Wide("words")));
  EXPECT_FALSE(m_engine.HasSoundArchive(Wide("words")));
  EXPECT_EQ(2u * (22848 + 22), Wav("hello", "words").size());
}

TEST_F(SoundEngine, NamesDifferingInCaseAreTwoArchives) {
  Place("s", "voice.tsa", "words");
  Place("s", "Voice.tsa", "stereo");
  UseFolders({"s"});
  ASSERT_EQ(0, m_engine.OpenSoundArchive(Wide("voice")));
  EXPECT_FALSE(m_engine.IsSoundArchiveOpened(Wide("Voice")));
  ASSERT_EQ(0, m_engine.OpenSoundArchive(Wide("Voice")));
  EXPECT_EQ(1u, ChannelsOf(Wav("Hello", "voice")));
  EXPECT_EQ(2u, ChannelsOf(Wav("Hello", "Voice")));
}

TEST_F(SoundEngine, ResetForgetsFoldersArchivesAndCache) {
  Place("s", "words.tsa", "words");
  UseFolders({"s"});
  ASSERT_EQ(0, m_engine.OpenSoundArchive(Wide("words")));
  EXPECT_FALSE(Wav("Left", "words").empty());
  m_engine.Reset();
  EXPECT_FALSE(m_engine.IsSoundArchiveOpened(Wide("words")));
  EXPECT_FALSE(m_engine.HasSoundArchive(Wide("words")));
  EXPECT_NE("", Failed([&] { m_engine.OpenSoundArchive(Wide("words")); }));  // no folders
  EXPECT_NE("", Failed([&] { m_engine.GetWavFile(Wide("Left"), Wide("words")); }));
  UseFolders({"s"});
  EXPECT_TRUE(m_engine.HasSoundArchive(Wide("words")));
  EXPECT_EQ(0, m_engine.OpenSoundArchive(Wide("words")));
}

// One word, two voices: each archive gives its own sound.
TEST_F(SoundEngine, TheCacheBelongsToOneArchive) {
  Place("s", "mono.tsa", "words");
  Place("s", "stereo.tsa", "stereo");
  UseFolders({"s"});
  ASSERT_EQ(0, m_engine.OpenSoundArchive(Wide("mono")));
  ASSERT_EQ(0, m_engine.OpenSoundArchive(Wide("stereo")));
  EXPECT_EQ(1u, ChannelsOf(Wav("Hello", "mono")));
  EXPECT_EQ(2u, ChannelsOf(Wav("Hello", "stereo")));
  EXPECT_EQ(1u, ChannelsOf(Wav("Hello", "mono")));
}

// The same word again is served from the cache: it still comes after the
// archive's stream has been cut away, while another word cannot.
TEST_F(SoundEngine, TheSameWordIsDecodedOnce) {
  Place("s", "words.tsa", "words");
  UseFolders({"s"});
  ASSERT_EQ(0, m_engine.OpenSoundArchive(Wide("words")));
  std::vector<unsigned char> first = Wav("Right", "words");
  ASSERT_EQ(0, truncate(m_root.File("s/words.tsa").c_str(), 200));
  EXPECT_EQ(first, Wav("Right", "words"));
  EXPECT_NE("", Refused([&] { m_engine.GetWavFile(Wide("Left"), Wide("words")); }));
}

// A word that fails to render leaves nothing behind under any key: the
// word cached before is decoded again, whole.
TEST_F(SoundEngine, AFailedRenderingEmptiesTheCache) {
  Place("s", "damaged.tsa", "damaged_pages");
  UseFolders({"s"});
  ASSERT_EQ(0, m_engine.OpenSoundArchive(Wide("damaged")));
  std::vector<unsigned char> hello = Wav("Hello", "damaged");
  ASSERT_EQ(2u * (22848 + 22), hello.size());
  EXPECT_NE("", Refused([&] { m_engine.GetWavFile(Wide("Right"), Wide("damaged")); }));
  EXPECT_EQ(hello, Wav("Hello", "damaged"));
}

// The samples of a word are the archive's data: a word its stream cannot
// give, or one longer than a WAV file can say (not cut to 32 bits), is a
// damaged archive named by its path, for the file and for the bytes alike;
// the archive's sound words still play.
TEST_F(SoundEngine, WordsTheArchiveCannotRenderAreRefusedByPath) {
  const struct {
    const char* fixture;
    const char* word;
    const char* whole;  // a word of the same archive that still renders, if any
  } cases[] = {
      {"damaged_pages", "Right", "Hello"},  // pages damaged past the headers
      {"cut_stream", "Right", nullptr},     // the file ends inside the stream
      {"past_end", "Big", "Hello"},         // more samples than the stream has
      {"huge_counts", "a", nullptr},        // 2^31 - 1 samples
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string file = std::string(c.fixture) + ".tsa";
    Place("s", file, c.fixture);
    UseFolders({"s"});
    const Zent::CUnicodeString archive = Wide(c.fixture);
    ASSERT_EQ(0, m_engine.OpenSoundArchive(archive));
    EXPECT_TRUE(m_engine.HasSound(Wide(c.word), archive));
    const std::string refused = "ERR_BAD_ARCHIVE " + m_root.File("s/" + file);
    EXPECT_EQ(refused, Refused([&] { m_engine.GetWavFile(Wide(c.word), archive); }));
    const std::string saved = m_root.File("word.wav");
    EXPECT_EQ(refused, Refused([&] { m_engine.SaveWavFile(Wide(c.word), archive, Wide(saved)); }));
    EXPECT_NE(0, access(saved.c_str(), F_OK));
    if (c.whole) EXPECT_GT(Wav(c.whole, c.fixture).size(), 44u);
  }
}

// Nothing is served for a word the archive does not hold: not the empty
// word before anything was decoded, not a closed archive's word.
TEST_F(SoundEngine, RequestsTheArchiveCannotServe) {
  Place("s", "words.tsa", "words");
  Place("s", "empty_name.tsa", "empty_name");
  UseFolders({"s"});
  ASSERT_EQ(0, m_engine.OpenSoundArchive(Wide("words")));
  ASSERT_EQ(0, m_engine.OpenSoundArchive(Wide("empty_name")));
  const std::string saved = m_root.File("empty.wav");
  EXPECT_FALSE(m_engine.HasSound(Wide(""), Wide("words")));
  EXPECT_NE("", Failed([&] { m_engine.GetWavFile(Wide(""), Wide("words")); }));
  EXPECT_NE("", Failed([&] { m_engine.SaveWavFile(Wide(""), Wide("words"), Wide(saved)); }));
  EXPECT_NE(0, access(saved.c_str(), F_OK));
  EXPECT_NE("", Failed([&] { m_engine.GetWavFile(Wide("Nowhere"), Wide("words")); }));
  EXPECT_NE("", Failed([&] { m_engine.HasSound(Wide("Hello"), Wide("closed")); }));
  // An entry named "" is a word like any other.
  EXPECT_TRUE(m_engine.HasSound(Wide(""), Wide("empty_name")));
  EXPECT_EQ(44u + 600u, Wav("", "empty_name").size());
}

// Archive names from dictionaries or the application never lead out of
// the sound folders, even where such a file exists.
TEST_F(SoundEngine, OnlyPlainArchiveNames) {
  Place("s", "inside.tsa", "words");
  Place("s/sub", "deeper.tsa", "words");
  Place(".", "outside.tsa", "words");
  UseFolders({"s"});
  const std::string absolute = m_root.File("outside");
  const Zent::CUnicodeString names[] = {Wide("../outside"), Wide(absolute), Wide("sub/deeper"), Wide("sub\\deeper"),
                                        Wide(".."),         Wide(""),       Wide("C:outside"),  WithUnitZero("inside")};
  for (const Zent::CUnicodeString& name : names) {
    SCOPED_TRACE(Zent::UnicodeToUtf8(name).GetText());
    EXPECT_FALSE(CSoundEngine::IsPlainArchiveName(name));
    EXPECT_FALSE(m_engine.HasSoundArchive(name));
    EXPECT_EQ(1, m_engine.OpenSoundArchive(name));
    EXPECT_FALSE(m_engine.IsSoundArchiveOpened(name));
  }
  for (const char* plain : {"inside", "in.side", "a b", "Oxford (en)"}) EXPECT_TRUE(CSoundEngine::IsPlainArchiveName(Wide(plain)));
}

TEST_F(SoundEngine, SavedFileHoldsTheSameWav) {
  Place("s", "words.tsa", "words");
  UseFolders({"s"});
  ASSERT_EQ(0, m_engine.OpenSoundArchive(Wide("words")));
  const std::string path = m_root.File("left.wav");
  WriteFileBytes(path, std::vector<unsigned char>(200000, 0x55));  // a longer file is truncated
  m_engine.SaveWavFile(Wide("LEFT"), Wide("words"), Wide(path));
  EXPECT_EQ(Wav("LEFT", "words"), ReadFileBytes(path));
  // soxi reads the header as a WAV reader would.
  if (access("/usr/bin/soxi", X_OK) == 0) {
    std::string fields;
    for (const char* option : {"-c", "-r", "-b", "-s"}) {
      FILE* p = popen(("/usr/bin/soxi " + std::string(option) + " '" + path + "' 2>&1").c_str(), "r");
      ASSERT_TRUE(p != 0);
      char text[64] = {0};
      fields.append(text, fread(text, 1, sizeof text - 1, p));
      pclose(p);
    }
    EXPECT_EQ("1\n16000\n16\n23681\n", fields);
  }
  // A file that cannot be made is the file system's error, and leaves nothing.
  const std::string nowhere = m_root.File("no/such/folder/x.wav");
  bool thrown = false;
  try {
    m_engine.SaveWavFile(Wide("Left"), Wide("words"), Wide(nowhere));
  } catch (Zent::CFileException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

TEST(SoundEngineInstance, OneEngineForTheProcess) {
  CSoundEngine& engine = TavimoNamespace::GetSoundEngine();
  EXPECT_EQ(&engine, &TavimoNamespace::GetSoundEngine());
  EXPECT_FALSE(engine.HasSoundArchive(Wide("anything")));  // created with no folders
}
