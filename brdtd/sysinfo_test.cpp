// Identity data through the daemon's socket: write-once files under a
// private /persist, the track id in its file and in the modem, NV items,
// eMMC registers and the build id.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <dirent.h>
#include <set>
#include <unistd.h>

#include "brdt/sl_dev.h"
#include "brdt/sl_nv.h"
#include "brdt/sl_out.h"
#include "brdt/sl_prop.h"
#include "brdtd_testutil.h"
#include "identity_file.h"
#include "test_driver.h"

using namespace brdt_test;

namespace {

// 32-bit glibc: plain readdir fails on file systems with 64-bit inodes.
#if defined(__GLIBC__) && !defined(__LP64__)
struct dirent64* listEntry(DIR* dir) { return readdir64(dir); }
// Uses stat64 for the same reason as readdir64 above: plain 32-bit stat fails when an inode number
// does not fit.
mode_t modeOf(const std::string& path) {
  struct stat64 st;
  return stat64(path.c_str(), &st) == 0 ? st.st_mode : 0;
}
#else
struct dirent* listEntry(DIR* dir) { return readdir(dir); }
// Gives 0 when stat fails, which no existing file has, so a missing file shows up as a wrong mode.
// The result includes the file type bits, so callers mask it with 0777 before comparing
// permissions.
mode_t modeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}
#endif


// The 8 header bytes of a 0x20 answer (the length travels in host order).
std::string header(uint8_t status, uint16_t length, bool data) { return replyHeader(0x20, status, length, data); }
std::string ok() { return header(0, 0, false); }
// A refusal with text carries the text as data, and its length counts characters, not hex digits:
// "SN Already Present" gives length 18 followed by 36 digits.
std::string failed(uint8_t status, const std::string& text) {
  return header(status, static_cast<uint16_t>(text.size()), true) + textHex(text);
}
// Takes the data as hex, two digits to a byte, so the length is half the string: the 20 digits of
// kSn give length 10.
std::string answered(const std::string& dataHex) {
  return header(0, static_cast<uint16_t>(dataHex.size() / 2), true) + dataHex;
}

// A daemon over a tree with an empty /persist and a fresh NV store.
struct SysInfo : ::testing::Test {
  // The NV store and the properties are shared by the whole process, so they are cleared both
  // before and after each test. The member d is built before this body runs, so /persist appears
  // only after the daemon object exists.
  SysInfo() {
    sl::nv::reset();
    sl::prop::reset();
    mkdir(d.tree().path("/persist").c_str(), 0755);
  }
  ~SysInfo() override {
    sl::nv::reset();
    sl::prop::reset();
  }
  // The body starts with the action byte, and the item, if there is one, follows it. The whole raw
  // reply comes back as hex, so one comparison covers status, length, data flag and data.
  std::string send(const std::string& body) { return hex(d.send(0x0020, unhex(body)).raw); }
  // A missing file gives the same empty string as an empty one; use exists() where the difference
  // matters.
  std::string file(const char* phonePath) const {
    std::ifstream in(d.tree().path(phonePath), std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return hex(Bytes(s.begin(), s.end()));
  }
  bool exists(const char* phonePath) const {
    return access(d.tree().path(phonePath).c_str(), F_OK) == 0;
  }
  void put(const char* phonePath, const std::string& bytesHex) const {
    Bytes b = unhex(bytesHex);
    d.tree().writeFile(phonePath, std::string(b.begin(), b.end()));
  }
  // Every name in /persist, to see that no temporary file is left behind.
  std::string persistListing() const {
    // The set sorts the names, so the result does not depend on directory order. Each name is
    // followed by a space: one file gives "sn.bin " and an empty folder gives "".
    std::set<std::string> names;
    DIR* dir = opendir(d.tree().path("/persist").c_str());
    // Keeps a missing folder distinct from an empty one, which gives an empty string.
    if (!dir) return "(none)";
    while (auto* e = listEntry(dir)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.insert(n);
    }
    closedir(dir);
    std::string all;
    for (const std::string& n : names) all += n + " ";
    return all;
  }
  TestDaemon d;
};

const std::string kSn = "31323334353637383930";  // "1234567890"

}  // namespace

// An unknown action answers status 2 with text, while a known action with too short an item
// answers status 1 without any. Action numbers use only decimal digits in their hex form, so 0a
// and 0f fall in the gap between 09 and 10, and 47 is one past the last action, 46.
TEST_F(SysInfo, ValidatesTheActionAndTheBodyLength) {
  struct Case {
    std::string body;
    std::string reply;
  } cases[] = {
      {"", failed(8, "SysInfo: No Action specified")},
      {"0a", failed(2, "SysInfo: Incorrect Action")},
      {"0f", failed(2, "SysInfo: Incorrect Action")},
      {"2a", failed(2, "SysInfo: Incorrect Action")},
      {"47", failed(2, "SysInfo: Incorrect Action")},
      {"ff", failed(2, "SysInfo: Incorrect Action")},
      // Too short for the item: status 1 and no text.
      {"19" "313233343536373839", header(1, 0, false)},
      {"03" "3132333435363738", header(1, 0, false)},
      {"13" "31323334353637383930", header(1, 0, false)},
      {"25" "3132333435363738", header(1, 0, false)},
      {"35" "31323334353637383930", header(1, 0, false)},
      {"05" "01", header(1, 0, false)},
      {"27", header(1, 0, false)},
  };
  for (const Case& c : cases) EXPECT_EQ(send(c.body), c.reply) << c.body;
  // A rejected request must leave no trace, neither a file nor an NV write.
  EXPECT_EQ(persistListing(), "");
  EXPECT_TRUE(sl::nv::writes().empty());
}

TEST_F(SysInfo, IdentityFilesAreWrittenOnceUntilReset) {
  EXPECT_EQ(send("19" + kSn), ok());
  EXPECT_EQ(file("/persist/sn.bin"), kSn);
  EXPECT_EQ(send("20"), answered(kSn));

  // A second write never replaces the serial number.
  EXPECT_EQ(send("19" "41414141414141414141"), failed(18, "SN Already Present"));
  EXPECT_EQ(file("/persist/sn.bin"), kSn);

  // Reset overwrites the item with zero bytes and keeps the file. Zeros count as blank, which is
  // what lets the next write through.
  EXPECT_EQ(send("21"), ok());
  EXPECT_EQ(file("/persist/sn.bin"), "00000000000000000000");
  EXPECT_EQ(send("19" "41414141414141414141"), ok());
  EXPECT_EQ(file("/persist/sn.bin"), "41414141414141414141");
  // Bytes after the item are not written.
  EXPECT_EQ(send("21"), ok());
  EXPECT_EQ(send("19" "4242424242424242424299"), ok());
  EXPECT_EQ(file("/persist/sn.bin"), "42424242424242424242");
  EXPECT_EQ(persistListing(), "sn.bin ");
}

TEST_F(SysInfo, EveryIdentityFileHasItsActionsSizeAndText) {
  // The size is the item's length in bytes without the action byte. Each item has its own refusal
  // text, compared letter for letter.
  struct Case {
    const char* path;
    uint8_t write, read, reset;
    int size;
    const char* presentText;
  } cases[] = {
      {"/persist/hardwareid.bin", 0x03, 0x04, 0x08, 9, "Board Id Already Present"},
      {"/persist/phoneid.bin", 0x10, 0x11, 0x12, 9, "Phone Id Already Present"},
      {"/persist/boardmodel.bin", 0x13, 0x14, 0x15, 11, "Board Model Already Present"},
      {"/persist/phonemodel.bin", 0x16, 0x17, 0x18, 11, "Phone Model Already Present"},
      {"/persist/sn.bin", 0x19, 0x20, 0x21, 10, "SN Already Present"},
      {"/persist/salesmodel.bin", 0x22, 0x23, 0x24, 10, "Sales Model Already Present"},
  };
  // Turns a byte into the two hex digits that send() expects; the third character of the buffer is
  // the terminator.
  auto act = [](uint8_t a) {
    char h[3];
    snprintf(h, sizeof(h), "%02x", a);
    return std::string(h);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string data;
    // The bytes rise from 0x61, so a shifted or cut item is noticed: size 9 gives 61 to 69. None
    // is zero, so the file counts as written afterwards.
    for (int i = 0; i < c.size; ++i) data += act(static_cast<uint8_t>(0x61 + i));
    std::string zeros(static_cast<size_t>(2 * c.size), '0');

    // This has to come before the first write, while the file is still missing.
    EXPECT_EQ(send(act(c.read)), failed(4, "SysInfo:File to be read not present"));
    EXPECT_EQ(send(act(c.reset)), ok());  // a missing file needs no reset
    EXPECT_FALSE(exists(c.path));

    EXPECT_EQ(send(act(c.write) + data), ok());
    EXPECT_EQ(send(act(c.read)), answered(data));
    // Even identical data is refused, since the rule looks at what the file holds and not at
    // whether the new value differs.
    EXPECT_EQ(send(act(c.write) + data), failed(18, c.presentText));
    EXPECT_EQ(send(act(c.reset)), ok());
    EXPECT_EQ(file(c.path), zeros);
    // A reset file is still readable: the zeros come back as a normal answer, not as a missing
    // file.
    EXPECT_EQ(send(act(c.read)), answered(zeros));
  }
}

TEST_F(SysInfo, TheWriteOnceRuleLooksAtTheWholeFile) {
  // A file of zeros (any length) may be written; one non-zero byte anywhere,
  // even past the item's size, protects it.
  put("/persist/phoneid.bin", "000000000000000000000000");
  EXPECT_EQ(send("10" "010203040506070809"), ok());
  // The 12 old bytes give way to exactly 9, so no tail of the longer file survives the write.
  EXPECT_EQ(file("/persist/phoneid.bin"), "010203040506070809");

  // The first 9 bytes, all that a hardware id covers, are zero here; only the 13th is set, and
  // that is enough to refuse the write.
  put("/persist/hardwareid.bin", "00000000000000000000000001");
  EXPECT_EQ(send("03" "010203040506070809"), failed(18, "Board Id Already Present"));
  EXPECT_EQ(file("/persist/hardwareid.bin"), "00000000000000000000000001");

  // An empty file has no non-zero byte, so it counts as blank too.
  put("/persist/boardmodel.bin", "");
  EXPECT_EQ(send("13" "0102030405060708090a0b"), ok());
  EXPECT_EQ(file("/persist/boardmodel.bin"), "0102030405060708090a0b");
  // A short file is answered as it stands.
  put("/persist/salesmodel.bin", "4142");
  EXPECT_EQ(send("23"), answered("4142"));
}

TEST_F(SysInfo, FailuresNeverLoseTheOldContentOrAnswerSuccess) {
  // No /persist at all: nothing can be created.
  std::string persist = d.tree().path("/persist");
  // rmdir works only on an empty folder, which holds here because the fixture has just created it.
  ASSERT_EQ(rmdir(persist.c_str()), 0);
  EXPECT_EQ(send("19" + kSn), failed(18, "File Open Error"));
  // Setting a track id flag normally creates a missing file, as TrackIdFileFlags shows. Without
  // the folder that fails, and the answer is status 4 rather than success.
  EXPECT_EQ(send("05" "0100"), failed(4, "SysInfo:File to be read not present"));
  ASSERT_EQ(mkdir(persist.c_str(), 0755), 0);

  // The file is a folder: it cannot be read, so it is not overwritten.
  ASSERT_EQ(mkdir(d.tree().path("/persist/sn.bin").c_str(), 0755), 0);
  EXPECT_EQ(send("19" + kSn), failed(18, "File Open Error"));
  EXPECT_EQ(send("20"), failed(18, "File Open Error"));
  // The reset text differs from the write text in its lower-case letters, and the comparison is
  // exact.
  EXPECT_EQ(send("21"), failed(18, "File open error"));
  ASSERT_EQ(rmdir(d.tree().path("/persist/sn.bin").c_str()), 0);
  // With a folder in place of the track id, reset answers status 18 but setting a flag answers
  // status 4, with two spaces in its text.
  ASSERT_EQ(mkdir(d.tree().path("/persist/trackid.bin").c_str(), 0755), 0);
  EXPECT_EQ(send("07"), failed(18, "File open error"));
  EXPECT_EQ(send("05" "0100"), failed(4, "SysInfo:File  not present"));
  ASSERT_EQ(rmdir(d.tree().path("/persist/trackid.bin").c_str()), 0);
  // Both folders were removed by the test itself, so anything listed now would be a leftover of a
  // failed write.
  EXPECT_EQ(persistListing(), "");
}

TEST_F(SysInfo, ReplacingKeepsTheModeAndLeavesNoTemporaryFile) {
  // Zeros make the file blank, so the write below is allowed although the file already exists.
  put("/persist/sn.bin", "00000000000000000000");
  std::string sn = d.tree().path("/persist/sn.bin");
  // A replacement made through a temporary file would take on that file's mode unless the old one
  // is carried over; 0640 makes the loss visible.
  ASSERT_EQ(chmod(sn.c_str(), 0640), 0);
  EXPECT_EQ(send("19" + kSn), ok());
  EXPECT_EQ(modeOf(sn) & 0777, 0640u);

  int error = 0;
  // Calls the helper directly to see that the cause of a failure reaches the caller through the
  // last argument: the folder is missing, so it is ENOENT.
  EXPECT_FALSE(identity::replaceFile(d.tree().path("/nofolder/x.bin"), "ab", 2, &error));
  EXPECT_EQ(error, ENOENT);

  identity::Content c = identity::readFile(sn);
  EXPECT_TRUE(c.exists && c.read);
  EXPECT_EQ(hex(c.bytes), kSn);
  EXPECT_EQ(persistListing(), "sn.bin ");
}

// The track id is 8 bytes seen as 16 hex digits, and position 1 is the leftmost digit. The body is
// 05, position, value, and the chosen digit becomes 0 or 1. For 050301, position 3 is the high
// half of the second byte, so ffff becomes ff1f; for 050401 it is the low half, so 0000 becomes
// 0001. A missing file starts out as all f.
TEST_F(SysInfo, TrackIdFileFlags) {
  struct Case {
    const char* before;  // "" = no file
    std::string body;
    const char* after;
  } cases[] = {
      {"", "050100", "0fffffffffffffff"},
      {"", "050200", "f0ffffffffffffff"},
      {"", "051000", "fffffffffffffff0"},
      {"", "050f00", "ffffffffffffff0f"},
      {"ffffffffffffffff", "050301", "ff1fffffffffffff"},
      {"0000000000000000", "050401", "0001000000000000"},
      {"0000000000000000", "050d01", "0000000000001000"},
      // Values other than 0 and 1, positions outside 1..16: no change.
      {"ffffffffffffffff", "050102", "ffffffffffffffff"},
      {"ffffffffffffffff", "050000", "ffffffffffffffff"},
      {"ffffffffffffffff", "051100", "ffffffffffffffff"},
      {"", "05ff00", "ffffffffffffffff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The result is ignored on purpose, since there is no file yet in the first round.
    unlink(d.tree().path("/persist/trackid.bin").c_str());
    if (*c.before) put("/persist/trackid.bin", c.before);
    EXPECT_EQ(send(c.body), ok());
    // Even a request that changes no digit leaves a file behind: 05ff00 without a file creates one
    // of all f.
    EXPECT_EQ(file("/persist/trackid.bin"), c.after);
    EXPECT_EQ(send("06"), answered(c.after));
  }
  // Flags accumulate.
  EXPECT_EQ(send("07"), ok());
  EXPECT_EQ(send("050100"), ok());
  EXPECT_EQ(send("050200"), ok());
  EXPECT_EQ(send("050800"), ok());
  // Positions 1, 2 and 8 are cleared, and each request kept the digits set by the ones before.
  EXPECT_EQ(file("/persist/trackid.bin"), "00fffff0ffffffff");

  // Here reset means all f, not the zeros used for the identity files.
  EXPECT_EQ(send("07"), ok());
  EXPECT_EQ(file("/persist/trackid.bin"), "ffffffffffffffff");
  unlink(d.tree().path("/persist/trackid.bin").c_str());
  // Unlike the identity files, a missing track id makes reset an error, and the reset does not
  // create the file.
  EXPECT_EQ(send("07"), failed(4, "SysInfo:File to be reset is not present"));
  EXPECT_EQ(send("06"), failed(4, "SysInfo:File to be read not present"));
  EXPECT_FALSE(exists("/persist/trackid.bin"));
}

TEST_F(SysInfo, NvItemsAreWrittenReadAndReset) {
  // The item column is the NV item number, which does not follow the order of the actions.
  struct Case {
    uint8_t write, read, reset;
    int item, size;
  } cases[] = {
      {0x25, 0x26, 0x30, 0, 9},  {0x32, 0x33, 0x34, 2, 9},  {0x35, 0x36, 0x37, 1, 11},
      {0x38, 0x39, 0x40, 3, 11}, {0x41, 0x42, 0x43, 6, 10}, {0x44, 0x45, 0x46, 4, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Clears the log of writes and the failures set at the end of the previous round, so the count
    // of one below belongs to this case alone.
    sl::nv::reset();
    char a[3];
    auto act = [&a](uint8_t v) {
      snprintf(a, sizeof(a), "%02x", v);
      return std::string(a);
    };
    std::string data;
    for (int i = 0; i < c.size; ++i) data += act(static_cast<uint8_t>(0xA0 + i));
    // The extra byte ee lies past the item and must not reach the store, as the logged write
    // shows.
    EXPECT_EQ(send(act(c.write) + data + "ee"), ok());
    ASSERT_EQ(sl::nv::writes().size(), 1u);
    EXPECT_EQ(sl::nv::writes()[0].first, c.item);
    EXPECT_EQ(hex(sl::nv::writes()[0].second), data);
    EXPECT_EQ(send(act(c.read)), answered(data));

    // The reset value is ASCII zeros.
    EXPECT_EQ(send(act(c.reset)), ok());
    std::string asciiZeros;
    for (int i = 0; i < c.size; ++i) asciiZeros += "30";
    EXPECT_EQ(hex(sl::nv::get(c.item)), asciiZeros);

    // From here on writes to this item fail. Both write and reset must report it, and the stored
    // value must stay as the last good reset left it.
    sl::nv::setWriteResult(c.item, -1);
    EXPECT_EQ(send(act(c.write) + data), failed(1, "SysInfo:NV Write error"));
    EXPECT_EQ(send(act(c.reset)), failed(1, "SysInfo:NV Write error"));
    EXPECT_EQ(hex(sl::nv::get(c.item)), asciiZeros);
    sl::nv::failReads(c.item, true);
    EXPECT_EQ(send(act(c.read)), failed(1, "SysInfo:NV Read error"));
  }
}

// The log mixes number formats: identity bytes appear in hex without padding (01 as 1, ff as ff),
// while the action appears in decimal, so 0x25 is logged as 37. The odd spelling is part of the
// expected text.
TEST_F(SysInfo, NvWriteEchoesTheIdentityBytes) {
  sl::out::startRecording();
  EXPECT_EQ(send("25" "0102030405060708ff"), ok());
  std::string out = sl::out::recorded();
  sl::out::stopRecording();
  EXPECT_NE(out.find("mID entred is 1\n"), std::string::npos);
  EXPECT_NE(out.find("mID entred is ff\n"), std::string::npos);
  EXPECT_NE(out.find("Action is 37\n"), std::string::npos);
  EXPECT_NE(out.find("after switch in execute"), std::string::npos);
}

TEST_F(SysInfo, TrackIdInTheModem) {
  // Seeds item 5 directly; this does not count as a write, since the log below holds only the four
  // requests.
  sl::nv::put(5, unhex("ffffffffffffffff"));
  EXPECT_EQ(send("270100"), ok());
  EXPECT_EQ(send("270601"), ok());
  EXPECT_EQ(send("270700"), ok());
  EXPECT_EQ(send("270305"), ok());  // not a flag value
  // Position 1 became 0, position 6 became 1 and position 7 became 0, with the same numbering as
  // in the file. Position 3 kept its f because 5 is no flag value.
  EXPECT_EQ(hex(sl::nv::get(5)), "0ffff10fffffffff");
  EXPECT_EQ(send("28"), answered("0ffff10fffffffff"));
  // The request with the invalid value is among the four: it changes nothing but still writes the
  // item back.
  ASSERT_EQ(sl::nv::writes().size(), 4u);
  EXPECT_EQ(sl::nv::writes()[0].first, 5);

  EXPECT_EQ(send("29"), ok());
  EXPECT_EQ(hex(sl::nv::get(5)), "ffffffffffffffff");

  sl::nv::setWriteResult(5, -3);
  EXPECT_EQ(send("270100"), failed(1, "SysInfo:NV Write error"));
  EXPECT_EQ(send("29"), failed(1, "SysInfo:NV Write error"));
  sl::nv::failReads(5, true);
  // With reads and writes both failing, changing a flag answers with the write text, and only the
  // plain read answers with the read text.
  EXPECT_EQ(send("270100"), failed(1, "SysInfo:NV Write error"));
  EXPECT_EQ(send("28"), failed(1, "SysInfo:NV Read error"));
  EXPECT_EQ(hex(sl::nv::get(5)), "ffffffffffffffff");
}

// A register is answered as 16 bytes, read from 32 hex digits. The csd text has only 31, and its
// last group 8000000 comes back as 08000000: the missing zero is put in front of the last group of
// eight, not at the end of the string.
TEST_F(SysInfo, EmmcRegistersAndBuildId) {
  d.tree().writeFile("/sys/class/mmc_host/mmc0/mmc0:0001/cid", "0123456789abcdef0011223344556677\n");
  d.tree().writeFile("/sys/class/mmc_host/mmc0/mmc0:0001/csd", "ffffffff00000001d00dfeed8000000");
  EXPECT_EQ(send("00"), answered("0123456789abcdef0011223344556677"));
  EXPECT_EQ(send("01"), answered("ffffffff00000001d00dfeed08000000"));
  unlink(d.tree().path("/sys/class/mmc_host/mmc0/mmc0:0001/cid").c_str());
  EXPECT_EQ(send("00"), failed(18, "failed to open id file"));

  // The build id always fills 90 bytes: 3 for ABC and 87 zero bytes. Actions 09 and 31 give the
  // same answer.
  std::string padded90 = textHex("ABC") + std::string(2 * 87, '0');
  sl::prop::put("ro.build.display.id", "ABC");
  EXPECT_EQ(send("09"), answered(padded90));
  EXPECT_EQ(send("31"), answered(padded90));
  sl::prop::reset();
  // An unset property is no error; it gives 90 zero bytes, which are 180 hex digits.
  EXPECT_EQ(send("09"), answered(std::string(180, '0')));
  // One character more than fits: the id is cut to 90 characters, with no terminator in the
  // answer.
  std::string longId(91, 'x');
  sl::prop::put("ro.build.display.id", longId);
  EXPECT_EQ(send("09"), answered(textHex(std::string(90, 'x'))));
}

TEST_F(SysInfo, ExtCsdThroughTheTestDriver) {
  auto node = std::make_shared<sl::dev::FakeNode>();
  // Stands in for the driver node while it is in scope, so it must be in place before the request
  // is sent.
  sl::dev::ScopedFake fake(brdt_driver::NODE, node);
  sl::dev::FakeNode::Reply reply;
  reply.out.resize(512);
  // The cast wraps at 256, so index 37 holds 259 - 256 = 3. Neighbouring bytes differ, which
  // exposes shifted data.
  for (size_t i = 0; i < 512; ++i) reply.out[i] = static_cast<uint8_t>(i * 7);
  node->queueReply(brdt_driver::EMMC_EXT_CSD, reply);
  Reply r = d.send(0x0020, unhex("02"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.data, reply.out);
  ASSERT_EQ(node->ioctls(brdt_driver::EMMC_EXT_CSD).size(), 1u);
  EXPECT_EQ(node->ioctls(brdt_driver::EMMC_EXT_CSD)[0].bytes.size(), 512u);
  // The request is over, so no descriptor of the node may still be open.
  EXPECT_EQ(node->openCount(), 0);

  sl::dev::FakeNode::Reply eio;
  eio.error = EIO;
  node->queueReply(brdt_driver::EMMC_EXT_CSD, eio);
  EXPECT_EQ(send("02"), failed(18, "\nioctl failed, errno = 5 (Input/output error)"));
}

// Eight clients race to write a blank serial number. Checking for a blank file and writing it must
// act as one step, or two of them could both be told they succeeded.
TEST_F(SysInfo, ConcurrentWritesLeaveOneSerialNumber) {
  const int kWriters = 8;
  // Sized before the threads start: each one fills only its own slot, so no lock is needed and
  // nothing moves.
  std::vector<std::string> replies(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([this, i, &replies] {
      char data[21];
      // Twenty decimal digits are also valid hex for the 10 bytes of a serial number. Counting
      // from i + 1 keeps each value non-zero, since an all-zero number would leave the file blank
      // and let a second writer in.
      snprintf(data, sizeof(data), "%020d", i + 1);
      replies[static_cast<size_t>(i)] = send("19" + std::string(data));
    });
  }
  for (std::thread& t : writers) t.join();
  int written = -1;
  for (int i = 0; i < kWriters; ++i) {
    if (replies[static_cast<size_t>(i)] == ok()) {
      EXPECT_EQ(written, -1) << "two writers succeeded";
      written = i;
    } else {
      EXPECT_EQ(replies[static_cast<size_t>(i)], failed(18, "SN Already Present"));
    }
  }
  // Stops here if nobody succeeded, because the number below is derived from the winner's index.
  ASSERT_GE(written, 0);
  char data[21];
  snprintf(data, sizeof(data), "%020d", written + 1);
  // The file must hold the winner's number in full, not a mix of several writers.
  EXPECT_EQ(file("/persist/sn.bin"), data);
  EXPECT_EQ(persistListing(), "sn.bin ");
}

// A daemon killed during a write leaves ".<file>.XXXXXX" beside the file; the
// next start removes those of its own files, unless a write still holds one.
TEST(IdentityTemporaries, StartUpRemovesOnlyUnheldTemporariesOfItsOwnFiles) {
  // Declared outside the lambda so that the descriptor, and with it the lock, outlives the
  // preparation and lasts through start-up.
  int held = -1;
  // Handed to the daemon's constructor so that the files are there before its start-up cleaning
  // runs.
  auto prepare = [&](const TempRoot& t) {
    t.writeFile("/persist/sn.bin", "0123456789");
    // The first three names are to be removed. The others stay: one is locked, suffixes of five or
    // seven characters or with a dash do not fit the pattern, other.bin is not one of the daemon's
    // files, and the last but one has no leading dot.
    for (const char* name : {".sn.bin.AbC123", ".trackid.bin.zz9ZZ9", ".phoneid.bin.000000",
                             ".sn.bin.Held01", ".sn.bin.abc12", ".sn.bin.ab-123", ".other.bin.abc123",
                             "sn.bin.abc123", ".sn.bin.abc1234"})
      t.writeFile((std::string("/persist/") + name).c_str(), "half");
    held = open(t.path("/persist/.sn.bin.Held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock belongs to the open file, not to the process, so the daemon's own open of this file
    // meets the lock even within the same process.
    ASSERT_EQ(flock(held, LOCK_EX), 0);  // as a write in progress holds it
    // The name fits the pattern, but it is a folder, and those are left alone.
    ASSERT_EQ(mkdir(t.path("/persist/.sn.bin.dir123").c_str(), 0755), 0);
  };
  TestDaemon d(ServerLimits(), prepare);
  std::set<std::string> names;
  DIR* dir = opendir(d.tree().path("/persist").c_str());
  ASSERT_NE(dir, nullptr);
  while (auto* e = listEntry(dir)) names.insert(e->d_name);
  closedir(dir);
  // Closing gives up the lock, so it waits until the folder has been listed.
  close(held);
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "sn.bin", ".sn.bin.Held01", ".sn.bin.abc12",
                                          ".sn.bin.ab-123", ".other.bin.abc123", "sn.bin.abc123",
                                          ".sn.bin.abc1234", ".sn.bin.dir123"}));
}
