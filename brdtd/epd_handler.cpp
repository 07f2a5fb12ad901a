// Opcode 0x12: the e-ink back panel behind /dev/graphics/fb3 and its
// S1D13522 controller: registers, an image file, the built-in test images
// and the thermistors.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <vector>

#include <linux/fb.h>

#include "brdt/display_ioctls.h"
#include "brdt/sl_clock.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "eink_images.h"
#include "handler.h"

using namespace brdt;

namespace {

const char kEpdDevice[] = "/dev/graphics/fb3";
const uint16_t kRefreshMode = 51;
const uint16_t kRefreshWaveform = 2;
const uint32_t kTestImageSeconds = 2;

// The request's action byte. acceptsAction relies on the values running from 0 without gaps and on
// kTemperature being the last.
enum EpdAction : uint8_t {
  kRegisterRead = 0,
  kRegisterWrite = 1,
  kImageFile = 2,
  kTestImages = 3,
  kTemperature = 4,
};

// The "EPD Data" parameter classes; a body too short is status 1, no text.
class EpdRegisterData : public HandlerData {
 public:
  // withValue tells a write from a read: a write carries the register and a value, 4 bytes, a read
  // only the register, 2 bytes.
  EpdRegisterData(CommandRequest* request, bool withValue) : HandlerData(request), m_withValue(withValue) {}
  bool ValidateHandlerData(ValidationResult* result) override {
    // The whole length is checked before the first read, so a write with only 3 bytes is refused
    // with neither field set.
    if (!m_request->has(m_withValue ? 4 : 2)) {
      *result = {BRDT_STATUS_FAILURE, nullptr};
      return false;
    }
    m_register = m_request->readU16();
    if (m_withValue) m_value = m_request->readU16();
    return true;
  }
  uint16_t reg() const { return m_register; }
  uint16_t value() const { return m_value; }

 private:
  bool m_withValue;
  uint16_t m_register = 0;
  uint16_t m_value = 0;
};

class EpdFileData : public HandlerData {
 public:
  using HandlerData::HandlerData;
  bool ValidateHandlerData(ValidationResult* result) override {
    // The name must lie inside the body.
    if (!m_request->has(1)) {
      *result = {BRDT_STATUS_FAILURE, nullptr};
      return false;
    }
    m_length = m_request->readU8();
    if (!m_request->has(m_length)) {
      *result = {BRDT_STATUS_FAILURE, nullptr};
      return false;
    }
    // Keeps the pointer, not a copy, so it holds only while the memory behind it lives. The name
    // has no terminating zero, which is why length() must go with it.
    m_name = m_request->current();
    m_request->advance(m_length);
    return true;
  }
  // An empty name is given as null, because m_name then points at no byte of the name.
  const uint8_t* name() const { return m_length ? m_name : nullptr; }
  uint8_t length() const { return m_length; }

 private:
  const uint8_t* m_name = nullptr;
  uint8_t m_length = 0;
};

class EpdTemperatureData : public HandlerData {
 public:
  using HandlerData::HandlerData;
  bool ValidateHandlerData(ValidationResult* result) override {
    if (!m_request->has(1)) {
      *result = {BRDT_STATUS_FAILURE, nullptr};
      return false;
    }
    m_selector = m_request->readU8();
    // The byte is present but out of range, so this answers with another status than a body that
    // is too short.
    if (m_selector < 1 || m_selector > 3) {
      *result = {BRDT_STATUS_INVALID_PARAMETER, nullptr};
      return false;
    }
    return true;
  }
  uint8_t selector() const { return m_selector; }

 private:
  uint8_t m_selector = 0;
};

// Runs one action on the panel. Each public method opens the panel itself and the destructor
// closes it, so an object serves a single action: a second openPanel would replace m_fd while the
// first descriptor is still open. The response and the data are borrowed and not freed here.
class EpdDriver {
 public:
  EpdDriver(CommandResponse* response, HandlerData* data) : m_response(response), m_data(data) {}
  ~EpdDriver() { closePanel(); }

  // Each answers status 0 on success and 18, without a text, on failure.
  void readRegister() {
    // fail() returns void, so this sets the status and leaves in one statement.
    if (!openPanel()) return fail();
    ioc::EpdRegister r{data<EpdRegisterData>()->reg(), 0};
    if (sl::dev::ioctl(m_fd, ioc::kEpdRegisterRead, &r) < 0) {
      sl::out::printf("\nEPD read err = %d", errno);
      return fail();
    }
    // The driver puts its answer into r; only the low 16 bits are sent, so 0x00012345 is answered
    // as 0x2345.
    m_response->writeU16(static_cast<uint16_t>(r.value & 0xFFFF));
  }

  void writeRegister() {
    if (!openPanel()) return fail();
    const EpdRegisterData* d = data<EpdRegisterData>();
    ioc::EpdRegister r{d->reg(), d->value()};
    if (sl::dev::ioctl(m_fd, ioc::kEpdRegisterWrite, &r) < 0) {
      sl::out::printf("\nEPD write err = %d", errno);
      fail();
    }
  }

  void showFile() {
    const EpdFileData* d = data<EpdFileData>();
    char* path = fullPathFromName(d->name(), d->length());
    if (!path) {
      sl::out::printf("\nNo file name returned");
      return fail();
    }
    sl::out::printf("\nEPD File Name : %s", path);
    // Sized to one frame, which also caps the reading: bytes of a longer file past 115,200 are not
    // read.
    std::vector<uint8_t> file(kEinkFrameBytes);
    const int fd = sl::dev::open(path, O_RDONLY);
    // The path belongs to this method and was last needed by the open, so it is released before
    // either outcome is handled.
    free(path);
    if (fd < 0) {
      sl::out::printf("\nFile opening error \n");
      return fail();
    }
    size_t got = 0;
    // A read may return fewer bytes than asked for, so each round continues at got. An interrupted
    // read is simply repeated.
    while (got < file.size()) {
      const ssize_t n = sl::dev::read(fd, file.data() + got, file.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    sl::dev::close(fd);
    // A short file leaves the rest of the frame white.
    std::vector<uint8_t> frame(kEinkFrameBytes);
    einkFrameFromFile(file.data(), got, frame.data());

    // The panel is opened only after the file has been read, so a missing file or name does not
    // wake the controller.
    if (!openPanel()) return fail();
    const ssize_t written = sl::dev::pwrite(m_fd, frame.data(), frame.size(), 0);
    sl::out::printf("Bytes written to %s: %d\n", kEpdDevice, static_cast<int>(written));
    // A partial write counts as a failure, and no refresh is sent for it.
    if (written != static_cast<ssize_t>(frame.size())) return fail();
    if (!refresh()) {
      sl::out::printf("Error: ioctl S1D13522_VFUF_REFRESH.");
      return fail();
    }
    sl::out::printf("Image updated successfully \n");
  }

  void showTestImages() {
    if (!openPanel()) return fail();
    for (int i = 0; i < kEinkTestImageCount; ++i) {
      const EinkImage image = einkTestImage(i);
      // The length comes from the image, since the first one is shorter than a frame. The refresh
      // runs only if the whole image was written.
      if (sl::dev::pwrite(m_fd, image.data, image.size, 0) != static_cast<ssize_t>(image.size) ||
          !refresh()) {
        sl::out::printf("Error in display pattern");
        return fail();
      }
      // The wait follows the last image too, so it also stays up for its time before the
      // destructor sends the sleep call.
      if (!sl::clock::sleepSeconds(kTestImageSeconds)) return fail();
    }
  }

  void readTemperature() {
    if (!openPanel()) return fail();
    const uint8_t selector = data<EpdTemperatureData>()->selector();
    // openPanel has already started the controller, and m_fd stays open to send it to sleep later.
    // The measurement uses this second descriptor, which is closed here on both paths.
    const int fd = sl::dev::open(kEpdDevice, O_RDWR);
    // The controller numbers the third thermistor 4.
    ioc::EpdTemperatures t{static_cast<uint16_t>(selector == 3 ? 4 : selector), 0, 0, 0};
    // The open is tested first, so no ioctl is made on a bad descriptor. Both failures share this
    // branch, hence the second test before the close.
    if (fd < 0 || sl::dev::ioctl(fd, ioc::kEpdTemperatures, &t) < 0) {
      sl::out::printf("\n Failed ioctl S1D13522_GET_TEMP ");
      if (fd >= 0) sl::dev::close(fd);
      return fail();
    }
    sl::dev::close(fd);
    sl::out::printf("\n Thermistor values :  t1:%d t2:%d t3:%d \n", t.t1, t.t2, t.t3);
    // The choice goes by the selector of the request, not by the number sent: 3 went out as 4 and
    // is answered with t3.
    m_response->writeU16(selector == 1 ? t.t1 : selector == 2 ? t.t2 : t.t3);
  }

 private:
  template <typename T>
  const T* data() const {
    // The cast is unchecked: T must be the class that createData builds for the running action. It
    // builds none for kTestImages, so showTestImages does not call this.
    return static_cast<const T*>(m_data);
  }

  void fail() { m_response->setStatus(BRDT_STATUS_DRIVER_ERROR); }

  // Opens the device, reads both framebuffer descriptions and starts the controller. When it
  // returns false, m_fd is negative, so the destructor's closePanel has nothing to do.
  bool openPanel() {
    m_fd = sl::dev::open(kEpdDevice, O_RDWR);
    if (m_fd < 0) {
      sl::out::printf("\nError: cannot open EPD device \"%s\".\n", kEpdDevice);
      return false;
    }
    std::memset(&m_fix, 0, sizeof m_fix);
    std::memset(&m_var, 0, sizeof m_var);
    if (sl::dev::ioctl(m_fd, FBIOGET_FSCREENINFO, &m_fix) < 0) {
      sl::out::printf("\nError reading EPD fixed information.");
      closePanel();
      return false;
    }
    if (sl::dev::ioctl(m_fd, FBIOGET_VSCREENINFO, &m_var) < 0) {
      sl::out::printf("\nError reading EDP variable information.");
      closePanel();
      return false;
    }
    sl::out::printf("\n%dx%d, %dbpp, xoffset:%x, yoffset:%x\n", m_var.xres, m_var.yres,
                    m_var.bits_per_pixel, m_var.xoffset, m_var.yoffset);
    // A failed start is only printed; the action goes on and may still succeed.
    if (sl::dev::ioctl(m_fd, ioc::kEpdRun, nullptr) < 0) sl::out::printf("failed ioctl S1D13522_RUN_SYS");
    return true;
  }

  // Every action ends with the controller asleep.
  void closePanel() {
    // Makes a second call harmless: openPanel closes after a failed query, and the destructor
    // calls this again.
    if (m_fd < 0) return;
    // The sleep call needs the open descriptor, so it must come before the close. Its failure does
    // not change the status.
    if (sl::dev::ioctl(m_fd, ioc::kEpdSleep, nullptr) < 0) sl::out::printf("failed ioctl S1D13522_SLP.");
    sl::dev::close(m_fd);
    m_fd = -1;
  }

  bool refresh() {
    ioc::EpdRefresh r{kRefreshMode, kRefreshWaveform};
    return sl::dev::ioctl(m_fd, ioc::kEpdRefresh, &r) >= 0;
  }

  CommandResponse* m_response;
  HandlerData* m_data;
  int m_fd = -1;
  fb_fix_screeninfo m_fix;
  fb_var_screeninfo m_var;
};

class EPDHandler : public ActionHandler {
 public:
  EPDHandler() : ActionHandler("", "") {}

  void execute() override {
    // Success is set up front; the driver's methods touch the status only when they fail.
    m_response->setStatus(BRDT_STATUS_SUCCESS);
    EpdDriver* driver = new (std::nothrow) EpdDriver(m_response, m_data);
    if (!driver) {
      m_response->setStatusAndText(BRDT_STATUS_NO_MEMORY, "");
      return;
    }
    switch (m_action) {
      case kRegisterRead:
        driver->readRegister();
        break;
      case kRegisterWrite:
        driver->writeRegister();
        break;
      case kImageFile:
        driver->showFile();
        break;
      case kTestImages:
        driver->showTestImages();
        break;
      case kTemperature:
        driver->readTemperature();
        break;
      default:
        break;
    }
    // Deleting the driver closes the panel, so the sleep call is made before execute returns.
    delete driver;
  }

 protected:
  // The action is unsigned, so one comparison accepts exactly 0 to 4.
  bool acceptsAction(uint8_t action) const override { return action <= kTemperature; }

  // Picks the class that parses the action's body. True means that the action has such a class,
  // but *data can still be null when memory runs out. kTestImages takes no parameters and ends in
  // the default case.
  bool createData(uint8_t action, HandlerData** data, const char** className) override {
    switch (action) {
      case kRegisterRead:
      case kRegisterWrite:
        *data = new (std::nothrow) EpdRegisterData(m_request, action == kRegisterWrite);
        *className = "EpdRegisterData";
        return true;
      case kImageFile:
        *data = new (std::nothrow) EpdFileData(m_request);
        *className = "EpdFileData";
        return true;
      case kTemperature:
        *data = new (std::nothrow) EpdTemperatureData(m_request);
        *className = "EpdTemperatureData";
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

BRDT_REGISTER_HANDLER(0x12, EPDHandler);
