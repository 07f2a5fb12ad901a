// Opcode 0x04: the key seen last. Events are gathered from event0 to event3
// without blocking, and the newest one with a key code is kept for the
// process.
#include "key_driver.h"

#include <cstdio>
#include <fcntl.h>
#include <mutex>

#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "handler.h"

namespace {
const char* const kInputFolder = "/dev/input";
const uint16_t kNoKey = 0xFFFF;

struct LastEvent {
  uint16_t key = kNoKey;
  sl::input::Event event;  // code 0: none yet
  int device = -1;
};

// Shared by every connection: the table of open devices and the record.
std::mutex g_mutex;
int g_slots[KeyDriver::SLOT_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1};
bool g_open = false;
LastEvent g_last;

void closeAll() {
  for (int& fd : g_slots) {
    if (fd >= 0) sl::dev::close(fd);
    fd = -1;
  }
  g_open = false;
}

// All four devices or none: a device that cannot be opened now is tried
// again by the next request.
bool openDevices() {
  if (g_open) return true;
  for (int i = 0; i < KeyDriver::DEVICE_COUNT; ++i) {
    char name[32];
    snprintf(name, sizeof name, "%s/event%d", kInputFolder, i);
    int fd = sl::dev::open(name, O_RDWR | O_NONBLOCK);
    if (fd < 0) {
      closeAll();
      return false;
    }
    g_slots[i] = fd;
  }
  g_open = true;
  return true;
}

// 1 when lhs is later than rhs, -1 when earlier, 0 at the same time.
int compareTimes(const sl::input::Event& lhs, const sl::input::Event& rhs) {
  int ret = 0;
  if (lhs.sec != rhs.sec)
    ret = lhs.sec > rhs.sec ? 1 : -1;
  else if (lhs.usec != rhs.usec)
    ret = lhs.usec > rhs.usec ? 1 : -1;
  sl::out::printf(
      "\nret: %d---lhs->time.tv_sec:%d----rhs->time.tv_sec:%d---lhs->time.tv_usec:%d"
      "--rhs->time.tv_usec:%d\n",
      ret, static_cast<int>(lhs.sec), static_cast<int>(rhs.sec), static_cast<int>(lhs.usec),
      static_cast<int>(rhs.usec));
  return ret;
}

void updateLastEvent(const sl::input::Event& e, int device) {
  if (e.code == 0) return;
  if (compareTimes(e, g_last.event) <= 0) return;
  sl::out::printf("\n**************updating KeyDriver::updateLastEvent**********");
  g_last.event = e;
  // The key is the event's own code (the record's key field was never set
  // from the event before).
  g_last.key = e.code;
  g_last.device = device;
}

// One whole event from the first device in slot order that has one.
bool readOne(sl::input::Event* e, int* device) {
  for (int i = 0; i < KeyDriver::SLOT_COUNT; ++i) {
    if (g_slots[i] < 0) continue;
    uint8_t record[sl::input::EVENT_SIZE];
    if (sl::dev::read(g_slots[i], record, sizeof record) ==
        static_cast<ssize_t>(sizeof record)) {
      *e = sl::input::decode(record);
      *device = i;
      return true;
    }
  }
  return false;
}

void gatherEvents() {
  if (!openDevices()) {
    sl::out::printf("failed to get event handlers");
    return;
  }
  sl::input::Event e;
  int device = -1;
  while (readOne(&e, &device)) updateLastEvent(e, device);
}
}  // namespace

void KeyDriver::getLastKey(CommandResponse* response) {
  std::lock_guard<std::mutex> lock(g_mutex);
  response->setStatus(BRDT_STATUS_SUCCESS);
  gatherEvents();
  if (g_last.event.code == 0) {
    response->writeU8(0xFF);
    response->writeU8(0xFF);
    return;
  }
  sl::out::printf("mBrCmnKeyLastEvent.mSysEvent.value:%0x\n",
                  static_cast<unsigned>(g_last.event.value));
  sl::out::printf("mBrCmnKeyLastEvent.mSysEvent.code:%0x\n", g_last.event.code);
  if (g_last.key == kNoKey) {
    response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Invalid key code");
    return;
  }
  response->writeU8(static_cast<uint8_t>(g_last.key & 0xFF));
  response->writeU8(g_last.event.value == 1 ? 0 : 1);
}

void KeyDriver::reset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  closeAll();
  g_last = LastEvent();
}

namespace {
enum { BRDT_KEY_GET_LAST_KEY = 0 };

class KeyHandler : public ActionHandler {
 public:
  KeyHandler() : ActionHandler(kActionNotGivenText, kWrongActionText) {}

  bool validateAndParseBody() override {
    sl::out::printf("\nKeyHandler:: validateAndParseBody");
    return ActionHandler::validateAndParseBody();
  }

 protected:
  bool acceptsAction(uint8_t a) const override { return a == BRDT_KEY_GET_LAST_KEY; }
  void execute() override {
    sl::out::printf("KeyHandler:: execute");
    sl::out::printf("\nBRDT_KEY_GET_LAST_KEY");
    KeyDriver::getLastKey(m_response);
  }
};
}  // namespace

BRDT_REGISTER_HANDLER(0x04, KeyHandler);
