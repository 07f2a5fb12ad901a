// The extension dictionary files: the working copy a processor maps, the
// empty, clear, merge and remove rewrites with their generation and header
// word 12, the lock between replacements, and what failures leave behind.
// 64-bit inodes and sizes also on 32-bit builds.
#define _FILE_OFFSET_BITS 64
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <platform/log_capture.h>

#include "DictionaryWalk.h"
#include "EngineMessages.h"
#include "Exception.h"
#include "ExtensionDictionary.h"
#include "FixtureKit.h"
#include "LanguageDictionaries.h"
#include "ModelTestUtil.h"
#include "MorphologyMessages.h"
#include "StreamsTestUtil.h"
#include "TempFile.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// The header keeps the language in the high half of the 32-bit word at byte 8 and the model
// identifier in the low half, so both are read from one U32At call.
const LANGID English = 1033, Russian = 1049;
// Must differ from 1, the word 12 that an empty, cleared or reduced extension gets. Then the word
// shows whether a merge or another rewrite produced the file.
const uint32_t MainWord12 = 0x2A;
const uint16_t OtherSymbol = 0x0416;  // in the main dictionary, not in English

// Reads a little-endian word, so the bytes 2A 00 00 00 give 0x2A. The cast through unsigned char
// keeps a byte of 0x80 or more from being sign-extended over the higher bytes. The caller must
// make sure that at + 3 lies inside the string.
uint32_t U32At(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// All stems get gClass 5, so the same word from two calls is the same stem: a merge folds it and a
// removal finds it. A plain StemOf lacks the class and does not match.
std::vector<CStem> Stems(std::initializer_list<const char16_t*> words) {
  std::vector<CStem> stems;
  for (const char16_t* w : words) stems.push_back(StemOf(w, [](CStemAttributes& a) { a.gClass = 5; }));
  return stems;
}

// Every text of the processor's extension part, in order.
std::vector<std::u16string> ExtensionTexts(const CLanguageDictionaries& processor) {
  // A missing part and an empty one both give an empty list, so tests that need to tell them apart
  // check GetPart themselves.
  if (!processor.GetPart(DT_Extension)) return {};
  return TextsOf(*SortedStemsOfPart(*processor.GetPart(DT_Extension)));
}

// In nanoseconds, so that a rewrite within the same second still shows: 2 s and 5 ns give
// 2000000005. A file that cannot be read by stat gives -1.
long long ModificationTime(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The constructor writes only a model and a main dictionary that share a model identifier. The
// extension file is absent until a test writes one or a processor creates it.
class ExtFile : public ::testing::Test {
 protected:
  ExtFile() {
    ModelWriter model = ToyModel();
    files.Write(".zmm", model.Build());
    DictionaryFileLayout main = MainDictionary(English, model.modelId);
    main.properties = MainWord12;
    main.symbols.push_back(OtherSymbol);
    files.Write(".zmd", DictionaryFile(main));
  }
  // Each call makes a new processor that reads the files as they are at that moment. A missing
  // extension is no error here, and load() does not create the file.
  Zent::CPtr<CLanguageDictionaries> Processor() {
    Zent::CPtr<CLanguageDictionaries> p(new CLanguageDictionaries(
        files.Wide(".zmm"), files.Wide(".zmd"), files.Wide(".zme"), StandardDictionaryType, false, English));
    p->load();
    return p;
  }
  // The stems already in the extension stay: eel and dog added to cat and dog give cat, dog, eel.
  // A failure reaches the caller as an exception.
  void Add(CLanguageDictionaries& processor, const std::vector<CStem>& stems) {
    processor.replaceExtDictionaryFromStream(*StreamOf(stems));
  }
  // Reads the file on disk, while ExtensionTexts reads what the processor has mapped. Tests use
  // both to show that the two agree, or that neither changed.
  std::string Extension() const { return files.folder().Read("English.zme"); }

  // Members are built in this order, before the constructor body writes its files, and destroyed
  // in reverse, so the session outlives both folders.
  EngineSession session;
  PrivateTemporaryFolder temporary;
  MorphoFolder files;
};

}  // namespace

TEST_F(ExtFile, TheProcessorMapsAWorkingCopy) {
  files.Write(".zme", DictionaryFile(ExtensionDictionary(English, ToyModel().modelId)));
  Zent::CPtr<CLanguageDictionaries> processor = Processor();
  ASSERT_TRUE(processor->GetPart(DT_Extension) != 0);
  EXPECT_EQ(2, CountStems(*processor, DT_Extension));
  EXPECT_EQ(0, CountStems(*processor, DT_Core2)) << "no part of that kind";
  // A position of 0 means that the path begins with the folder. The slash keeps a sibling folder
  // whose name merely starts the same from passing.
  EXPECT_EQ(0u, Narrow(processor->GetExtensionCopyPath()).find(temporary.folder().Path() + "/"));
  // base.zme may go while the processor lives: it reads its copy.
  files.Remove(".zme");
  EXPECT_EQ((std::vector<std::u16string>{u"ab", u"abc"}), ExtensionTexts(*processor));
}

TEST_F(ExtFile, AnExtensionAloneWithoutAModel) {
  // Slot 7 with the extension only: the no-dictionary processor maps it,
  // and rewrites carry no model identifier.
  files.Write(".zme", DictionaryFile(ExtensionDictionary(English, ToyModel().modelId)));
  Zent::CPtr<ILanguageProcessor> processor =
      session->CreateLanguageProcessorForFiles(English, Zent::CUnicodeString(), Zent::CUnicodeString(), files.Wide(".zme"));
  // An unchecked downcast: it holds only because the session builds this class for such files. The
  // reference is good as long as the smart pointer above keeps the object.
  CLanguageDictionaries& p = static_cast<CLanguageDictionaries&>(*processor);
  EXPECT_EQ(2, CountStems(p, DT_Extension));
  Add(p, Stems({u"cat"}));
  // The file written above carried the toy model's identifier, so a 0 here shows that the rewrite
  // dropped it rather than copied it.
  EXPECT_EQ(0u, U32At(Extension(), 8) & 0xFFFF);
  EXPECT_EQ(1u, U32At(Extension(), 8208));
  EXPECT_EQ(3, CountStems(p, DT_Extension));
}

TEST_F(ExtFile, Generation) {
  Zent::CPtr<CLanguageDictionaries> processor = Processor();
  ASSERT_FALSE(files.folder().Exists("English.zme"));
  // Written empty with generation 0 first, then rebuilt from it.
  Add(*processor, Stems({u"dog", u"cat"}));
  // Kept as a snapshot, so that the header checks below all look at the same rewrite.
  std::string first = Extension();
  EXPECT_EQ(1u, U32At(first, 8208));
  EXPECT_EQ(MainWord12, U32At(first, 12)) << "a merge takes the main dictionary's word 12";
  EXPECT_EQ(ToyModel().modelId, U32At(first, 8) & 0xFFFF);
  EXPECT_EQ(English, U32At(first, 8) >> 16);
  // The stems went in as dog, cat; the part gives them back sorted.
  EXPECT_EQ((std::vector<std::u16string>{u"cat", u"dog"}), ExtensionTexts(*processor));

  // dog is already there, so two stems in the stream add one to the part. The generation rises by
  // one for the rewrite, not for each stem.
  Add(*processor, Stems({u"eel", u"dog"}));
  EXPECT_EQ(2u, U32At(Extension(), 8208));
  EXPECT_EQ((std::vector<std::u16string>{u"cat", u"dog", u"eel"}), ExtensionTexts(*processor));

  // Another processor over the same files sees the rewritten file.
  Zent::CPtr<CLanguageDictionaries> other = Processor();
  EXPECT_EQ(3, CountStems(*other, DT_Extension));
}

TEST_F(ExtFile, EmptyExtensionDictionary) {
  Zent::CPtr<CLanguageDictionaries> processor = Processor();
  processor->createEmptyExtDictionary(files.Wide(".zme"));
  std::string empty = Extension();
  EXPECT_EQ(0u, U32At(empty, 8208));
  EXPECT_EQ(1u, U32At(empty, 12));
  EXPECT_TRUE(CLanguageDictionaries::IsExtensionDictionaryFile(files.Wide(".zme")));
  // The symbols are a bitmap from byte 16 on, lowest bit first. 0x0416 is 1046, so its bit is in
  // byte 16 + 130 = 146 with the mask 1 << 6. One bit for each 16-bit value takes 8192 bytes,
  // which ends at 8208, where the generation is read.
  EXPECT_NE(0, empty[16 + OtherSymbol / 8] & (1 << (OtherSymbol % 8))) << "the processor's symbols";
  // Maps the file just written; true asks for errors to be raised instead of shown.
  processor->reloadExtDictionary(true);
  EXPECT_EQ(0, CountStems(*processor, DT_Extension));
}

TEST_F(ExtFile, Clear) {
  Zent::CPtr<CLanguageDictionaries> processor = Processor();
  Add(*processor, Stems({u"cat"}));
  processor->ClearExtDictionary();
  std::string cleared = Extension();
  EXPECT_TRUE(CLanguageDictionaries::IsExtensionDictionaryFile(files.Wide(".zme")));
  // The merge made generation 1 and the clear counts on from it. Only a file created from nothing
  // starts at 0.
  EXPECT_EQ(2u, U32At(cleared, 8208));
  EXPECT_EQ(1u, U32At(cleared, 12));
  ASSERT_TRUE(processor->GetPart(DT_Extension) != 0) << "remapped";
  EXPECT_EQ(0, CountStems(*processor, DT_Extension));
  // A new processor has to read the disk, so this shows that the file itself is empty and not just
  // the first processor's mapping.
  EXPECT_EQ(0, CountStems(*Processor(), DT_Extension));

  // Without an extension part nothing happens: no file appears, and a file
  // the processor skipped is left as it is.
  files.Remove(".zme");
  Zent::CPtr<CLanguageDictionaries> without = Processor();
  without->ClearExtDictionary();
  EXPECT_FALSE(files.folder().Exists("English.zme"));
  files.Write(".zme", DictionaryFile(ExtensionDictionary(Russian, ToyModel().modelId)));
  const long long before = ModificationTime(files.Path(".zme"));
  // Has to exist before the processor is made, because it is the load that shows the message.
  RecordingMessageHandler handler;
  Zent::CPtr<CLanguageDictionaries> skipped = Processor();
  EXPECT_EQ(1u, handler.messages.size());
  skipped->ClearExtDictionary();
  // The time is checked besides the bytes, since a rewrite with equal content would change only
  // the time.
  EXPECT_EQ(before, ModificationTime(files.Path(".zme")));
  EXPECT_EQ(DictionaryFile(ExtensionDictionary(Russian, ToyModel().modelId)), Extension());
}

TEST_F(ExtFile, RemoveStems) {
  Zent::CPtr<CLanguageDictionaries> processor = Processor();
  Add(*processor, Stems({u"ant", u"bee", u"cat"}));
  const std::string before = Extension();
  const long long written = ModificationTime(files.Path(".zme"));
  // ants has the stored ant as its beginning, so this also shows that only whole texts match. With
  // nothing to remove the call returns false and does not touch the file.
  EXPECT_FALSE(processor->removeStemsFromExtDictionary(*StreamOf(Stems({u"dog", u"ants"}))));
  EXPECT_EQ(before, Extension()) << "byte for byte";
  EXPECT_EQ(written, ModificationTime(files.Path(".zme")));
  // The same text with other attributes is another stem.
  EXPECT_FALSE(processor->removeStemsFromExtDictionary(*StreamOf({StemOf(u"bee")})));

  // One match is enough for true: bee goes and the unknown dog is ignored. Generation 2 below also
  // proves that the two refused removals did not count.
  EXPECT_TRUE(processor->removeStemsFromExtDictionary(*StreamOf(Stems({u"bee", u"dog"}))));
  std::string after = Extension();
  EXPECT_EQ(2u, U32At(after, 8208));
  // The merge had stored 0x2A here, so a removal does not keep the word it finds.
  EXPECT_EQ(1u, U32At(after, 12));
  EXPECT_EQ((std::vector<std::u16string>{u"ant", u"cat"}), ExtensionTexts(*processor));
}

TEST_F(ExtFile, BadExtensionFilesAtAReplacement) {
  // The load shows and skips them; a replacement remaps with errors raised.
  DictionaryFileLayout otherModel = ExtensionDictionary(English, ToyModel().modelId + 1);
  DictionaryFileLayout otherLanguage = ExtensionDictionary(Russian, ToyModel().modelId);
  // Each row has the bytes of a bad file and the error that a replacement must raise for it. The
  // truncated one stops at 8000 bytes, inside the symbol bitmap and before the generation at 8208.
  const struct {
    const char* name;
    std::string bytes;
    const Zent::CMessageName* error;
  } rows[] = {
      {"other model", DictionaryFile(otherModel), &ERR_MX_MODEL_DICTIONARY_CONFLICT},
      {"other language", DictionaryFile(otherLanguage), &ERR_MX_INVALID_DICTIONARY_FILE},
      {"truncated", DictionaryFile(ExtensionDictionary(English, ToyModel().modelId)).substr(0, 8000),
       &ERR_MX_INVALID_DICTIONARY_FILE},
      {"empty", std::string(), &ERR_MX_INVALID_DICTIONARY_FILE},
  };
  for (const auto& row : rows) {
    files.Write(".zme", row.bytes);
    // One handler for each row, so the counts below start from zero every time.
    RecordingMessageHandler handler;
    Zent::CPtr<CLanguageDictionaries> processor = Processor();
    EXPECT_EQ(1u, handler.messages.size()) << row.name;
    EXPECT_TRUE(processor->GetPart(DT_Extension) == 0) << row.name;
    std::string parameter;
    // Message names are compared by address, and a null pointer means that nothing was raised.
    EXPECT_EQ(row.error, CheckErrorOf([&] { Add(*processor, Stems({u"cat"})); }, &parameter)) << row.name;
    EXPECT_EQ(files.Path(".zme"), parameter) << row.name;
    EXPECT_EQ(row.bytes, Extension()) << row.name;
    // The lock must be given up on the error path too, or the next replacement would be refused.
    EXPECT_FALSE(files.folder().Exists("English.zml")) << row.name;
    // Shown, not raised, when the flag is clear.
    EXPECT_EQ(nullptr, CheckErrorOf([&] { processor->reloadExtDictionary(false); })) << row.name;
    // One message from the load and one from the reload. The error raised in between went to the
    // caller and not to the handler.
    EXPECT_EQ(2u, handler.messages.size()) << row.name;
  }
}

TEST_F(ExtFile, MainDictionaryOverTheExtensionAfterTheLoad) {
  // At the load it would be a second main dictionary; the processor paired
  // its files before it came, so it is only an extension without part 7.
  Zent::CPtr<CLanguageDictionaries> processor = Processor();
  const std::string main = DictionaryFile(MainDictionary(English, ToyModel().modelId));
  files.Write(".zme", main);
  // Made after the load, so the single message counted below can only come from the reload.
  RecordingMessageHandler handler;
  std::string parameter;
  EXPECT_EQ(&ERR_MX_INVALID_EXT_DICTIONARY_FILE, CheckErrorOf([&] { Add(*processor, Stems({u"cat"})); }, &parameter));
  EXPECT_EQ(files.Path(".zme"), parameter);
  EXPECT_EQ(main, Extension());
  EXPECT_EQ(nullptr, CheckErrorOf([&] { processor->reloadExtDictionary(false); }));
  EXPECT_EQ(1u, handler.messages.size());
  EXPECT_TRUE(processor->GetPart(DT_Extension) == 0);
}

TEST_F(ExtFile, Lock) {
  Zent::CPtr<CLanguageDictionaries> processor = Processor();
  Add(*processor, Stems({u"cat"}));
  const std::string before = Extension();
  // Tries a replacement while someone else holds the lock, and checks that the error names the
  // extension file, not the lock file, and that the extension is unchanged.
  auto refused = [&](const char* holder) {
    std::string parameter;
    EXPECT_EQ(&ERR_MX_CANT_ACCESS_EXTENSION_DICTIONARY,
              CheckErrorOf([&] { Add(*processor, Stems({u"dog"})); }, &parameter))
        << holder;
    EXPECT_EQ(files.Path(".zme"), parameter) << holder;
    EXPECT_EQ(before, Extension()) << holder;
  };
  {
    // Another replacement in this process, by a second processor.
    Zent::CPtr<CLanguageDictionaries> other = Processor();
    // Holds the lock for as long as it lives, which is why it has a scope of its own. Declared
    // after other, it is destroyed before the processor it refers to.
    CExtDictionaryUpdate holder(*other);
    EXPECT_TRUE(files.folder().Exists("English.zml"));
    refused("a replacement in this process");
  }
  EXPECT_FALSE(files.folder().Exists("English.zml")) << "removed by its holder";

  // flock(1) in another process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Puts the child into a process group of its own, so that one kill below also reaches the
    // shell and the sleep that flock starts.
    setpgid(0, 0);
    // With -o the command does not inherit the locked descriptor, so the lock lives and dies with
    // the flock process itself.
    execlp("flock", "flock", "-x", "-o", files.Path(".zml").c_str(), "-c", "sleep 30", static_cast<char*>(0));
    // Reached only if execlp fails. _exit ends the child without running the test program's exit
    // handlers or the rest of the tests a second time.
    _exit(127);
  }
  bool locked = false;
  // Waits up to 500 times 10 ms, about 5 seconds, for the child to start and take the lock.
  for (int i = 0; i < 500 && !locked; ++i) {
    // Opened without O_CREAT, so it fails until flock has created the file and the probe never
    // makes one itself.
    int fd = open(files.Path(".zml").c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      // A refused lock means that the child has it. If the probe gets the lock instead, the close
      // below releases it, and the waiting flock can go on.
      locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
      close(fd);
    }
    if (!locked) usleep(10000);
  }
  EXPECT_TRUE(locked) << "flock did not take the lock";
  if (locked) refused("flock in another process");
  // The negative number addresses the whole process group.
  kill(-child, SIGKILL);
  // Once the child has been reaped its lock is gone, so the replacement below cannot run into it.
  waitpid(child, 0, 0);
  // flock(1) leaves its lock file behind, unlike the holder in this process, which removes its
  // own.
  unlink(files.Path(".zml").c_str());

  Add(*processor, Stems({u"dog"}));
  EXPECT_EQ((std::vector<std::u16string>{u"cat", u"dog"}), ExtensionTexts(*processor));

  // A folder that does not exist has no room for the lock.
  Zent::CPtr<CLanguageDictionaries> lost(new CLanguageDictionaries(
      files.Wide(".zmm"), files.Wide(".zmd"), files.Wide(".missing/English.zme"), StandardDictionaryType, false,
      English));
  lost->load();
  EXPECT_EQ(&ERR_MX_CANT_ACCESS_EXTENSION_DICTIONARY, CheckErrorOf([&] { Add(*lost, Stems({u"dog"})); }));
}

TEST_F(ExtFile, Cleanup) {
  {
    Zent::CPtr<CLanguageDictionaries> processor = Processor();
    Add(*processor, Stems({u"cat"}));
    Add(*processor, Stems({u"dog"}));
    processor->ClearExtDictionary();
    // Three rewrites have each been remapped by now, so a single file shows that earlier copies
    // and intermediate files were deleted along the way.
    EXPECT_EQ(1u, temporary.Files().size()) << "the working copy only";
    // Analysis goes on after base.zme is deleted behind its back.
    Add(*processor, Stems({u"eel"}));
    files.Remove(".zme");
    // The clear dropped cat and dog, so eel is the only stem, read from the working copy.
    EXPECT_EQ(1, CountStems(*processor, DT_Extension));
  }
  EXPECT_EQ(std::vector<std::string>(), temporary.Files()) << "working copy, streams and new files";
  EXPECT_FALSE(files.folder().Exists("English.zml"));
  // Checked after the scope has destroyed the processor, because a living one keeps its working
  // copy registered.
  EXPECT_EQ(0, Zent::CTempFile::GetRegisteredCount());
}

// The library's shutdown deletes every registered temporary file, the
// working copy of a processor that the process-wide cache keeps included.
TEST_F(ExtFile, AProcessorOutlivingTheTemporaryFiles) {
  files.Write(".zme", DictionaryFile(ExtensionDictionary(English, ToyModel().modelId)));
  // Started before the processor exists, so that a complaint about a file already deleted is
  // caught, including one from the destructor. Any record fails the test at the end.
  platform::LogCapture log;
  {
    Zent::CPtr<CLanguageDictionaries> processor = Processor();
    // Taken before the deletion, because the replacement further down gives the processor another
    // copy.
    const Zent::CUnicodeString before = processor->GetExtensionCopyPath();
    Zent::DeleteAllTempFiles();
    EXPECT_FALSE(Zent::CTempFile::IsRegistered(before));
    // On POSIX systems a mapping stays readable after its file is unlinked, until it is unmapped.
    EXPECT_EQ((std::vector<std::u16string>{u"ab", u"abc"}), ExtensionTexts(*processor)) << "still mapped";
    // A remap takes a new registered copy instead of a name it lost.
    Add(*processor, Stems({u"cat"}));
    EXPECT_TRUE(Zent::CTempFile::IsRegistered(processor->GetExtensionCopyPath()));
    EXPECT_EQ((std::vector<std::u16string>{u"ab", u"abc", u"cat"}), ExtensionTexts(*processor));
    // Deletes the new copy as well, so the processor's destructor, which runs next, finds its file
    // already gone and must stay quiet about it.
    Zent::DeleteAllTempFiles();
  }
  for (const platform::LogRecord& record : log.records()) ADD_FAILURE() << record.tag << ": " << record.text;
  EXPECT_EQ(std::vector<std::string>(), temporary.Files());
}

namespace {

// Takes the place of the rename that puts the finished file over the old one, so everything before
// that step has already run when it throws.
void failingRename(const Zent::CUnicodeString&, const Zent::CUnicodeString& to) {
  Zent::ThrowFileException(Zent::CFileException::DiskFull, to);
}

}  // namespace

TEST_F(ExtFile, AFailedReplacementLeavesTheOldFile) {
  Zent::CPtr<CLanguageDictionaries> processor = Processor();
  Add(*processor, Stems({u"cat"}));
  const std::string before = Extension();
  // Lists which of the three files exist, in a fixed order, so a lost one shows as a shorter list.
  auto folderFiles = [&] {
    std::vector<std::string> names;
    for (const char* name : {"English.zmm", "English.zmd", "English.zme"})
      if (files.folder().Exists(name)) names.push_back(name);
    return names;
  };
  const std::vector<std::string> expected = {"English.zmm", "English.zmd", "English.zme"};

  // The last step fails: base.zme stays whole and in place.
  CRenameStep previous = SetExtensionRenameStep(failingRename);
  bool thrown = false;
  try {
    Add(*processor, Stems({u"dog"}));
  } catch (Zent::CFileException* error) {
    thrown = true;
    // The exception is thrown as a pointer, so the handler has to free it.
    error->Delete();
  }
  SetExtensionRenameStep(previous);
  EXPECT_TRUE(thrown);
  EXPECT_EQ(before, Extension());
  EXPECT_EQ(expected, folderFiles());
  EXPECT_FALSE(files.folder().Exists("English.zml"));
  // The processor still answers from its old mapping, so a failed replacement costs it nothing.
  EXPECT_EQ((std::vector<std::u16string>{u"cat"}), ExtensionTexts(*processor));
  EXPECT_EQ(1u, temporary.Files().size()) << "the working copy only";

  // A full disk while the new file is written: the same.
  std::vector<CStem> many;
  // Writes i in base 26 with the lowest digit first, which gives 2000 different words: 0 is waaa
  // and 1999 is wxyc, from 23, 24 and 2.
  for (int i = 0; i < 2000; ++i) many.push_back(StemOf(u"w" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                                          std::u16string(1, static_cast<char16_t>(u'a' + i / 26 % 26)) +
                                                          std::u16string(1, static_cast<char16_t>(u'a' + i / 676)),
                                                      [](CStemAttributes& a) { a.gClass = 5; }));
  // The limit is 4096 bytes above the size of the old file: enough for a file like the present
  // one, but too small once 2000 stems are added.
  EXPECT_TRUE(ZentTest::RunLimited(
      [&] {
        try {
          Add(*processor, many);
          // A replacement that gets through under the limit is the failure here. The wanted path
          // leaves through the catch and goes on to the checks below it.
          return false;
        } catch (Zent::CFileException* error) {
          error->Delete();
        }
        return Extension() == before && !files.folder().Exists("English.zml") && temporary.Files().size() == 1;
      },
      false, static_cast<long>(before.size()) + 4096));
  EXPECT_EQ(before, Extension());
}
