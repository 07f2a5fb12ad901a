// The camera driver (see camera_driver.h).
#include "camera_driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "brdt/sl_out.h"
#include "brdt/sl_root.h"
#include "camera_interface.h"
#include "display_driver.h"
#include "handler.h"
#include "i2c_bus_driver.h"
#include "test_driver.h"

namespace camera_yuv {

namespace {

// The row loops below are plain code that the compiler runs on vector units;
// on x86 it also builds an AVX2 copy of them (picked at load time), whose
// byte shuffles let it store the three bytes of each pixel in vector steps.
#if defined(__x86_64__) || defined(__i386__)
#define CAMERA_ROW_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define CAMERA_ROW_LOOP
#endif

// The chroma terms of a row of V/U pairs, once per pixel (both pixels of a
// pair get the same terms). With V' = V - 128, V' >> k is (V >> k) - (128 >> k)
// for k <= 7, so the shifts of the formula become shifts of the unsigned
// bytes plus one constant per term: R' = V' + V'/4 + V'/8 + V'/32,
// G' = -(U'/4 + U'/16 + U'/32) - (V'/2 + V'/8 + V'/32),
// B' = U' + U'/2 + U'/4 + U'/64.
CAMERA_ROW_LOOP void chromaRow(const uint8_t* __restrict vu, int pairs, int16_t* __restrict tr,
                               int16_t* __restrict tg, int16_t* __restrict tb) {
  // Both bytes at 128 mean no colour, and all three terms come out 0. With V = 228, so V' = 100, r
  // is 228 + 57 + 28 + 7 - 180 = 140, the same as 100 + 25 + 12 + 3. The terms stay between -226
  // and 222, well inside int16_t.
  for (int i = 0; i < pairs; ++i) {
    const int v = vu[2 * i], u = vu[2 * i + 1];
    const int16_t r = static_cast<int16_t>(v + (v >> 2) + (v >> 3) + (v >> 5) - (128 + 32 + 16 + 4));
    const int16_t g = static_cast<int16_t>((32 + 8 + 4) + (64 + 16 + 4) - (u >> 2) - (u >> 4) - (u >> 5) -
                                           (v >> 1) - (v >> 3) - (v >> 5));
    const int16_t b = static_cast<int16_t>(u + (u >> 1) + (u >> 2) + (u >> 6) - (128 + 64 + 32 + 2));
    tr[2 * i] = tr[2 * i + 1] = r;
    tg[2 * i] = tg[2 * i + 1] = g;
    tb[2 * i] = tb[2 * i + 1] = b;
  }
}

// Luma plus a term can run from -226 to 477, so the sum must be clamped as an int; a plain cast to
// a byte would wrap bright pixels to dark ones.
inline uint8_t clampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// One row of pixels: luma plus the terms, clamped.
CAMERA_ROW_LOOP void pixelRow(const uint8_t* __restrict luma, int width, const int16_t* __restrict tr,
                              const int16_t* __restrict tg, const int16_t* __restrict tb,
                              uint8_t* __restrict out) {
  // The term arrays hold one entry per pixel, so the loop needs no pair arithmetic. The __restrict
  // pointers promise that the output overlaps none of the inputs.
  for (int x = 0; x < width; ++x) {
    const int y = luma[x];
    out[3 * x] = clampByte(y + tr[x]);
    out[3 * x + 1] = clampByte(y + tg[x]);
    out[3 * x + 2] = clampByte(y + tb[x]);
  }
}

}  // namespace

// Expects width * height luma bytes, followed by the chroma rows, each as long as a luma row and
// with V before U. The output takes three bytes per pixel with no padding between rows: a 4 x 2
// picture reads 8 luma and 4 chroma bytes and writes 24.
void nv21ToRgb(const uint8_t* nv21, int width, int height, uint8_t* rgb) {
  const uint8_t* chroma = nv21 + static_cast<size_t>(width) * height;
  // A row of chroma pairs serves two rows of pixels. An odd width ends with
  // a V byte whose U byte comes after the row.
  const int pairs = (width + 1) / 2;
  // One block holds the three term rows, used again for each chroma row. For width 1280 there are
  // 640 pairs and 3840 values, with tr at 0, tg at 1280 and tb at 2560. Rounding the pairs up
  // leaves room for the second term of the last pair when the width is odd.
  std::vector<int16_t> terms(static_cast<size_t>(pairs) * 2 * 3);
  int16_t* tr = terms.data();
  int16_t* tg = tr + 2 * pairs;
  int16_t* tb = tg + 2 * pairs;
  for (int y = 0; y < height; y += 2) {
    chromaRow(chroma + static_cast<size_t>(y / 2) * width, pairs, tr, tg, tb);
    // With an odd height the last chroma row serves a single pixel row; a second one would be
    // written past the end of rgb.
    const int rows = y + 1 < height ? 2 : 1;
    for (int row = 0; row < rows; ++row)
      pixelRow(nv21 + static_cast<size_t>(y + row) * width, width, tr, tg, tb,
               rgb + static_cast<size_t>(y + row) * width * 3);
  }
}

// Turns the picture a quarter clockwise, so the output is height pixels wide and width pixels
// high. In a 3 x 2 source, output row 0 starts with the pixel at column 0 of source row 1, then
// takes column 0 of row 0: the top left corner ends up at the top right. The two buffers must not
// overlap.
void rotateToRgba(const uint8_t* rgb, int width, int height, uint8_t* rgba) {
  // Row x of the output is column x of the source, read bottom-up. Done in
  // tiles, so that the source rows and output rows of a tile stay in cache.
  // A pixel is read as one 32-bit word whose fourth byte (the next pixel's)
  // becomes the alpha; the last column reads its bytes one at a time, as its
  // last pixel ends the buffer.
  const int tile = 16;
  // Tiles are 16 source columns by 64 source rows; those at the right and bottom edges are cut to
  // what is left.
  const int ctile = 64;
  // Steps from a pixel to the one above it, three bytes per pixel back over one row.
  const ptrdiff_t up = -static_cast<ptrdiff_t>(width) * 3;
  static const uint8_t kColourBytes[4] = {255, 255, 255, 0};
  static const uint8_t kAlphaBytes[4] = {0, 0, 0, 255};
  uint32_t colour, alpha;
  // Built from bytes in memory order, so the masks pick the fourth byte whatever the machine's
  // byte order.
  std::memcpy(&colour, kColourBytes, 4);
  std::memcpy(&alpha, kAlphaBytes, 4);
  for (int x0 = 0; x0 < width; x0 += tile) {
    const int x1 = x0 + tile < width ? x0 + tile : width;
    for (int c0 = 0; c0 < height; c0 += ctile) {
      const int c1 = c0 + ctile < height ? c0 + ctile : height;
      for (int x = x0; x < x1; ++x) {
        uint8_t* out = rgba + (static_cast<size_t>(x) * height + c0) * 4;
        // Output column c0 comes from source row height - 1 - c0, so a tile starts at its lowest
        // source row and climbs.
        const uint8_t* in = rgb + (static_cast<size_t>(height - 1 - c0) * width + x) * 3;
        if (x + 1 < width) {
          for (int col = c0; col < c1; ++col) {
            uint32_t pixel;
            // memcpy because a pixel starts at any multiple of three, where a direct 32-bit read
            // could be misaligned.
            std::memcpy(&pixel, in, 4);
            pixel = (pixel & colour) | alpha;
            std::memcpy(out, &pixel, 4);
            out += 4;
            in += up;
          }
        } else {
          for (int col = c0; col < c1; ++col) {
            const uint8_t pixel[4] = {in[0], in[1], in[2], 255};
            std::memcpy(out, pixel, 4);
            out += 4;
            in += up;
          }
        }
      }
    }
  }
}

}  // namespace camera_yuv

namespace {

const char kNoYuvData[] = "Failed to set pointers to YUYV data";
const char kSensorFolder[] = "/sys/bus/i2c/drivers/imx135";

// Has two locks with separate jobs: mutex covers the state machine and the request waiting on it,
// frameMutex the preview buffers and the display. The code below never takes one while holding the
// other, and new code should keep to that so the two can't deadlock.
struct DriverState {
  std::mutex mutex;  // the state value and what callbacks touch
  std::condition_variable cond;
  int state = BRDT_CAMERA_STATE_IDLE;
  // Points into a live request, so it is set only for the length of a wait and cleared under the
  // mutex by waitFor, or by setState when the HAL call fails. Callbacks must test it for null.
  CommandResponse* waiting = nullptr;  // the request waiting on the state
  bool waitFailed = false;
  bool previewFrames = false;  // preview messages on
  // The same camera as the shared pointer below, as a plain pointer that callbacks read under the
  // mutex. It is cleared before the camera is let go.
  CameraBRInterface* callbackCamera = nullptr;
  std::string captureName;  // a phone path
  uint8_t imageFormat = 0;

  // The handler side (one request at a time uses the camera).
  std::shared_ptr<CameraBRInterface> camera;
  int cameraId = -1;
  bool viewfinderOpen = false;
  sl::CameraParameters params;
  DisplayDriver* display = nullptr;

  // Held for the whole conversion of a frame, so the buffers, their sizes and the display can't
  // change or go away in the middle of one.
  std::mutex frameMutex;
  int previewWidth = 0;
  int previewHeight = 0;
  uint8_t* rgb = nullptr;
  uint8_t* rgba = nullptr;
  size_t rgbaBytes = 0;

  uint32_t previewWaitMs = CameraDriver::kPreviewWaitMs;
  uint32_t pictureWaitMs = CameraDriver::kPictureWaitMs;
};

// The one camera of the process, shared by requests and HAL callbacks.
DriverState& driverState() {
  // Never deleted, so HAL threads still running at process exit don't meet a destroyed mutex.
  static DriverState* s = new DriverState();
  return *s;
}

// Changes the three fields in one step, so a callback never sees a new state with an old waiter.
// Call it before the HAL call that causes the callback: an answer that arrives while the state is
// not yet the waiting one is ignored, and the wait would then run out. It wakes nobody itself.
void setState(int state, CommandResponse* waiting) {
  DriverState& s = driverState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.state = state;
  s.waiting = waiting;
  s.waitFailed = false;
}

// Compares whole items, so "on" is found in "off,on,auto" as the second item but would not match
// part of a longer word. A null list holds nothing.
bool listed(const char* values, const char* wanted) {
  if (!values) return false;
  const std::string list = values;
  size_t at = 0;
  while (at <= list.size()) {
    size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    if (list.compare(at, end - at, wanted) == 0) return true;
    at = end + 1;
  }
  return false;
}

void onPreviewFrame(const CameraData& data) {
  DriverState& s = driverState();
  bool converted = false;
  {
    std::lock_guard<std::mutex> frame(s.frameMutex);
    // Luma plus half as much chroma: 1280 x 720 needs 921600 * 3 / 2 = 1382400 bytes. A smaller
    // frame would make the conversion read past its end, so it is refused.
    const size_t needed = static_cast<size_t>(s.previewWidth) * s.previewHeight * 3 / 2;
    if (data.data && s.rgb && data.size >= needed) {
      camera_yuv::nv21ToRgb(data.data, s.previewWidth, s.previewHeight, s.rgb);
      camera_yuv::rotateToRgba(s.rgb, s.previewWidth, s.previewHeight, s.rgba);
      // Still under frameMutex, so releaseViewfinder can't delete the display during the call.
      if (s.display)
        s.display->cameraFrame(s.rgba);
      else
        sl::out::printf("mDisplayDriver is NULL");
      // Set without a display too: a frame that converts counts as a preview that runs.
      converted = true;
    } else {
      sl::out::printf("%s", kNoYuvData);
    }
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!converted) {
    // The waiter learns why its wait may not end; the state stays.
    const bool waitingOnPreview = s.state == BRDT_CAMERA_STATE_VIEWFINDER_START_WAIT ||
                                  s.state == BRDT_CAMERA_STATE_LAST_PREVIEW_COMPLETE_WAIT;
    // Only the first bad frame of a wait writes the error. A later good frame can still end the
    // wait, but the failed status stays in the response, which is why viewfinderOn checks the
    // status again at its end.
    if (waitingOnPreview && s.waiting && !s.waitFailed) {
      s.waiting->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, kNoYuvData);
      s.waitFailed = true;
    }
    return;
  }
  // The first good frame is what proves that the preview runs; startViewfinder waits for this
  // change.
  if (s.state == BRDT_CAMERA_STATE_VIEWFINDER_START_WAIT) {
    s.state = BRDT_CAMERA_STATE_VIEWFINDER_RUNNING;
    sl::out::printf("1st Preview callback ack, is_success");
  } else if (s.state == BRDT_CAMERA_STATE_LAST_PREVIEW_COMPLETE_WAIT) {
    // Messages are switched off here, on a frame that has been fully handled, and previewFrames is
    // changed with them so that the next stopPreviewFrames knows that no frame will come.
    if (s.callbackCamera) s.callbackCamera->disableMsgType(CAMERA_MSG_PREVIEW_FRAME);
    s.previewFrames = false;
    s.state = BRDT_CAMERA_STATE_PREVIEW_STOPPED;
    sl::out::printf("Last Preview callback ack, is_success");
  }
  s.cond.notify_all();
}

void onPicture(const CameraData& data) {
  DriverState& s = driverState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The state says which kind of picture was asked for. Outside the two picture waits the data is
  // dropped. A wait that ran out leaves its state behind with no waiter, so a late picture can
  // still be written without touching a finished response.
  const bool jpeg = s.state == BRDT_CAMERA_STATE_JPG_COMPLETE_WAIT;
  if (!jpeg && s.state != BRDT_CAMERA_STATE_RAW_COMPLETE_WAIT) return;
  const int ok = jpeg ? BRDT_CAMERA_STATE_JPG_COMPLETE_SUCCESS : BRDT_CAMERA_STATE_RAW_COMPLETE_SUCCESS;
  const int bad = jpeg ? BRDT_CAMERA_STATE_JPG_COMPLETE_ERROR : BRDT_CAMERA_STATE_RAW_COMPLETE_ERROR;
  // The name was checked to stay under the capture folder; a link put in
  // its place is not followed.
  const int fd = s.captureName.empty()
                     ? -1
                     : open(sl::path(s.captureName.c_str()).c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0660);
  if (fd < 0) {
    s.state = bad;
    if (s.waiting) s.waiting->setStatusAndText(BRDT_STATUS_FAILURE, "Error opening file");
  } else {
    // Missing data and a short write both count as failure. The file is written and closed with
    // the mutex held and before the state changes, so when the waiter wakes up the file is
    // finished.
    const ssize_t n = data.data ? write(fd, data.data, data.size) : -1;
    close(fd);
    if (n < 0 || static_cast<size_t>(n) != data.size) {
      s.state = bad;
      if (s.waiting) s.waiting->setStatusAndText(BRDT_STATUS_FAILURE, "Couldn't write entire file");
    } else {
      s.state = ok;
    }
  }
  s.cond.notify_all();
}

void notifyCallback(int32_t msgType, int32_t, int32_t, void*) {
  DriverState& s = driverState();
  if (msgType == CAMERA_MSG_SHUTTER) {
    sl::out::printf("Shutter callback");
    return;
  }
  if (msgType != CAMERA_MSG_FOCUS) return;
  std::lock_guard<std::mutex> lock(s.mutex);
  // Moves on only from the focus wait, so a stray focus message can't disturb a preview or a
  // picture. The other arguments are not looked at: FOCUS_DONE says that the run has ended, not
  // how well.
  if (s.state == BRDT_CAMERA_STATE_FOCUS_WAIT) s.state = BRDT_CAMERA_STATE_FOCUS_DONE;
  s.cond.notify_all();
}

void dataCallback(int32_t msgType, const CameraData& data, void*) {
  // Raw captures also end through CAMERA_MSG_COMPRESSED_IMAGE, and onPicture tells the kinds apart
  // by state. Other messages that openCamera enables carry data that is not used here.
  if (msgType == CAMERA_MSG_PREVIEW_FRAME) onPreviewFrame(data);
  else if (msgType == CAMERA_MSG_COMPRESSED_IMAGE) onPicture(data);
}

void dataTimestampCallback(int64_t, int32_t msgType, const CameraData& data, void* user) {
  dataCallback(msgType, data, user);
}

// Everything the viewfinder holds, in the order it was taken.
void releaseViewfinder() {
  // Works from any stage of a half-finished setup: each part is tested for null or can be freed as
  // null, so viewfinderOn uses it for cleaning up and viewfinderOff may call it with nothing open.
  DriverState& s = driverState();
  std::shared_ptr<CameraBRInterface> camera = s.camera;
  if (camera) camera->stopPreview();  // no frames after this
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Done before the camera references are dropped, so a callback that takes the mutex later
    // finds null and not a camera that is gone.
    s.callbackCamera = nullptr;
    s.captureName.clear();
    s.state = BRDT_CAMERA_STATE_IDLE;
    s.waiting = nullptr;
    s.viewfinderOpen = false;
    s.previewFrames = false;
  }
  // Both references held here, the shared one and the local copy, go before the device is closed.
  s.camera.reset();
  camera.reset();
  CameraBRInterface::releaseCurrent();  // closes the device
  s.cameraId = -1;
  DisplayDriver* display;
  {
    // Waits for a frame still being converted; later ones find null buffers and are refused.
    std::lock_guard<std::mutex> frame(s.frameMutex);
    free(s.rgb);
    free(s.rgba);
    s.rgb = s.rgba = nullptr;
    s.rgbaBytes = 0;
    display = s.display;
    s.display = nullptr;
  }
  // The pointer was taken out under the lock, so no frame can use the display now and it is shut
  // down without holding up the callbacks.
  if (display) {
    display->overlayOff();
    delete display;
  }
}

}  // namespace

int CameraDriver::state() {
  std::lock_guard<std::mutex> lock(driverState().mutex);
  return driverState().state;
}

bool CameraDriver::viewfinderOpen() { return driverState().viewfinderOpen; }

void CameraDriver::setWaitLimits(uint32_t previewMs, uint32_t pictureMs) {
  // Zero brings back the default for that limit, here and for the picture limit.
  driverState().previewWaitMs = previewMs ? previewMs : kPreviewWaitMs;
  driverState().pictureWaitMs = pictureMs ? pictureMs : kPictureWaitMs;
}

void CameraDriver::releaseAll() {
  releaseViewfinder();
  CameraBRInterface::releaseAll();
}

// The state is tested before sleeping and after each wake-up, so an answer that came before this
// call is not lost and frames that change nothing don't end the wait. Callers with a single goal
// pass it twice. True means only that a or b was reached: shoot still has to ask which, and a
// callback may have failed the response meanwhile.
bool CameraDriver::waitFor(int a, int b, uint32_t ms) {
  DriverState& s = driverState();
  std::unique_lock<std::mutex> lock(s.mutex);
  const bool reached = s.cond.wait_for(lock, std::chrono::milliseconds(ms),
                                       [&]() { return s.state == a || s.state == b; });
  // Cleared under the same lock on both outcomes; the response may be gone soon after this
  // returns, and no callback may write to it then.
  s.waiting = nullptr;
  if (!reached) {
    sl::out::printf("\nTimed out waiting for camera state %d (state %d)", a, s.state);
    m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
  }
  return reached;
}

void CameraDriver::enablePreviewFrames() {
  DriverState& s = driverState();
  s.camera->enableMsgType(CAMERA_MSG_PREVIEW_FRAME);
  std::lock_guard<std::mutex> lock(s.mutex);
  s.previewFrames = true;
}

bool CameraDriver::startViewfinder() {
  DriverState& s = driverState();
  // Set first because the first frame can arrive on a HAL thread before startPreview returns.
  setState(BRDT_CAMERA_STATE_VIEWFINDER_START_WAIT, m_response);
  if (s.camera->startPreview() != 0) {
    setState(BRDT_CAMERA_STATE_IDLE, nullptr);
    m_response->setStatusAndText(BRDT_STATUS_WRONG_ACTION, "Failed to start preview");
    return false;
  }
  return waitFor(BRDT_CAMERA_STATE_VIEWFINDER_RUNNING, BRDT_CAMERA_STATE_VIEWFINDER_RUNNING, s.previewWaitMs);
}

namespace {

// The first camera facing the asked way (1 back, 2 front); -1 when none does.
int findCamera(uint8_t facingState) {
  // Any value other than 1 asks for the front camera.
  const int wanted = facingState == 1 ? CAMERA_FACING_BACK : CAMERA_FACING_FRONT;
  const int count = CameraBRInterface::numberOfCameras();
  for (int i = 0; i < count; ++i) {
    camera_info info;
    // A camera whose details can't be read is passed over, and the lowest matching id wins.
    if (CameraBRInterface::cameraInfo(i, &info) == 0 && info.facing == wanted) return i;
  }
  return -1;
}

}  // namespace

bool CameraDriver::openCamera(int id) {
  DriverState& s = driverState();
  std::shared_ptr<CameraBRInterface> camera = CameraBRInterface::openCamera(id);
  if (!camera) {
    m_response->setStatusAndText(BRDT_STATUS_WRONG_ACTION, "Failed to open camera hardware");
    return false;
  }
  s.camera = camera;
  s.cameraId = id;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Set before the callbacks are registered, so the first one already finds it.
    s.callbackCamera = camera.get();
  }
  camera->setCallbacks(&notifyCallback, &dataCallback, &dataTimestampCallback, &s);
  static const int32_t kMessages[] = {CAMERA_MSG_FOCUS,         CAMERA_MSG_PREVIEW_FRAME,
                                      CAMERA_MSG_COMPRESSED_IMAGE, CAMERA_MSG_RAW_IMAGE,
                                      CAMERA_MSG_POSTVIEW_FRAME, CAMERA_MSG_SHUTTER};
  for (int32_t m : kMessages) camera->enableMsgType(m);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Matches the CAMERA_MSG_PREVIEW_FRAME just enabled in the loop above.
    s.previewFrames = true;
  }
  sl::CameraParameters params = camera->getParameters();
  params.setPreviewSize(1280, 720);
  params.setPreviewFormat("yuv420sp");
  if (camera->setParameters(params) != 0) sl::out::printf("set parameters before setImageResolution fails");
  // Read back from the camera, so the buffers are sized by what it really uses, even when it
  // refused 1280 x 720 and that was only logged.
  s.params = camera->getParameters();
  return true;
}

bool CameraDriver::allocatePreviewBuffers() {
  DriverState& s = driverState();
  int w = 0, h = 0;
  s.params.getPreviewSize(&w, &h);
  // The limit keeps the products small: 8192 x 8192 at four bytes is 268435456, which fits a
  // 32-bit size_t.
  bool ok = w > 0 && h > 0 && w <= 8192 && h <= 8192;
  {
    std::lock_guard<std::mutex> frame(s.frameMutex);
    s.previewWidth = ok ? w : 0;
    s.previewHeight = ok ? h : 0;
    // The display takes a full camera frame whatever the preview size.
    const size_t pixels = static_cast<size_t>(s.previewWidth) * s.previewHeight;
    // A 1280 x 720 preview needs 3686400 bytes for rgba, or kCameraFrameBytes when that is more.
    // calloc leaves the part beyond a smaller picture zero.
    s.rgbaBytes = pixels * 4 > DisplayDriver::kCameraFrameBytes ? pixels * 4 : DisplayDriver::kCameraFrameBytes;
    s.rgb = ok ? static_cast<uint8_t*>(malloc(pixels * 3)) : nullptr;
    s.rgba = ok ? static_cast<uint8_t*>(calloc(s.rgbaBytes, 1)) : nullptr;
    // When one of the two allocations fails the other stays in place, and viewfinderOn frees it
    // through releaseViewfinder. The old buffers must already be gone when this method runs.
    ok = s.rgb && s.rgba;
  }
  if (!ok) m_response->setStatusAndText(BRDT_STATUS_NO_MEMORY, "Failed to allocate memory for preview buffer");
  return ok;
}

bool CameraDriver::attachDisplay() {
  DriverState& s = driverState();
  // A short-lived driver that carries the response, so that a failed selection can be reported to
  // the request.
  DisplayDriver select(m_response, false);
  if (select.selectDisplay(0) != 0) {
    sl::out::printf("getStatusCode mDisplayDriver select failed");
    // Makes sure that a failed selection never leaves a success status, as viewfinderOn decides by
    // the status whether to clean up.
    if (m_response->status() == BRDT_STATUS_SUCCESS) m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
    return false;
  }
  // Frames are shown from the HAL's threads, after this request is
  // answered: that driver carries no response.
  DisplayDriver* display = new (std::nothrow) DisplayDriver(nullptr, false);
  std::lock_guard<std::mutex> frame(s.frameMutex);
  // May be null when memory is short; onPreviewFrame then logs each frame instead of showing it.
  s.display = display;
  return true;
}

void CameraDriver::viewfinderOn(uint8_t facingState) {
  DriverState& s = driverState();
  m_response->setStatus(BRDT_STATUS_SUCCESS);
  // A second "on" starts over rather than leaking the open camera.
  if (s.camera) releaseViewfinder();
  const int id = findCamera(facingState);
  if (id < 0) {
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Camera Id not found");
    return;
  }
  // The order matters: the buffers need the parameters read in openCamera, and both buffers and
  // display must be there before the first frame. Each step that fails has put its error in the
  // response, and the rest are skipped.
  if (openCamera(id) && allocatePreviewBuffers() && attachDisplay() && startViewfinder()) {
    s.viewfinderOpen = true;
    sl::out::printf("Successfully started viewfinder");
  }
  // A callback may also have failed the request while the preview started.
  if (m_response->status() == BRDT_STATUS_SUCCESS) return;
  sl::out::printf("viewfinder failed");
  releaseViewfinder();
}

void CameraDriver::viewfinderOff() {
  m_response->setStatus(BRDT_STATUS_SUCCESS);
  releaseViewfinder();
}

namespace {

// The size a capture asks for: 255 x 255 the largest listed, 0 x 0 the
// smallest, anything else only when listed. False: status 5 and text set.
bool choosePictureSize(const char* values, int width, int height, int* outW, int* outH, CommandResponse* r) {
  if (!values) {
    r->setStatusAndText(BRDT_STATUS_INVALID_RESOLUTION, "Failed to query list of supported resolutions");
    return false;
  }
  // 255 x 255 and 0 x 0 are requests and not sizes, so they are never looked up in the list.
  const bool largest = width == 255 && height == 255;
  const bool smallest = width == 0 && height == 0;
  int bestW = largest ? 50000 : 1, bestH = bestW;
  bool found = false;
  const std::string list = values;
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(at, end - at);
    at = end + 1;
    int w, h;
    char tail;
    // Exactly two fields must match: "1280x720" gives 2, while "1280x720p" fills tail as well,
    // gives 3 and is skipped. So are sizes that are zero or negative.
    if (sscanf(item.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0) continue;
    const uint64_t area = static_cast<uint64_t>(w) * h;
    const uint64_t best = static_cast<uint64_t>(bestW) * bestH;
    // From "640x480,1920x1080,1280x720" the areas are 307200, 2073600 and 921600, so the largest
    // is 1920x1080 and the smallest 640x480. The first valid item is always taken, and of equal
    // areas the earlier one stays.
    if ((largest && (!found || area > best)) || (smallest && (!found || area < best))) {
      bestW = w;
      bestH = h;
      found = true;
    } else if (!largest && !smallest && w == width && h == height) {
      bestW = w;
      bestH = h;
      found = true;
    }
  }
  if (!largest && !smallest && !found) {
    r->setStatusAndText(BRDT_STATUS_INVALID_RESOLUTION, "Image resolution invalid");
    return false;
  }
  *outW = bestW;
  *outH = bestH;
  return true;
}

}  // namespace

bool CameraDriver::stopPreviewFrames() {
  DriverState& s = driverState();
  // After a failed capture the preview messages are already off: no frame
  // would end the wait.
  bool framesOn;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    framesOn = s.previewFrames;
  }
  if (!framesOn) {
    setState(BRDT_CAMERA_STATE_PREVIEW_STOPPED, nullptr);
    return true;
  }
  // From here on the next good frame does the work: onPreviewFrame switches the messages off and
  // sets PREVIEW_STOPPED. The camera's preview itself keeps running.
  setState(BRDT_CAMERA_STATE_LAST_PREVIEW_COMPLETE_WAIT, m_response);
  return waitFor(BRDT_CAMERA_STATE_PREVIEW_STOPPED, BRDT_CAMERA_STATE_PREVIEW_STOPPED, s.previewWaitMs);
}

bool CameraDriver::applyPictureSize(uint16_t width, uint16_t height) {
  DriverState& s = driverState();
  int w = 0, h = 0;
  if (!choosePictureSize(s.params.get("picture-size-values"), width, height, &w, &h, m_response)) return false;
  s.params.setPictureSize(w, h);
  // s.params also carries the focus and flash settings, so those are sent along with the new size.
  if (s.camera->setParameters(s.params) == 0) return true;
  m_response->setStatusAndText(BRDT_STATUS_INVALID_RESOLUTION, "Failed to set pic size");
  return false;
}

bool CameraDriver::prepareShot() {
  DriverState& s = driverState();
  // Mode 0 leaves the focus mode as it is and only runs the autofocus, unless the mode is
  // infinity.
  focus(0);
  // Other focus failures return true here but stay in the response; capture sees them there and
  // doesn't shoot.
  if (m_response->status() == BRDT_STATUS_DRIVER_ERROR) return false;  // a wait ran out
  s.params.set("rotation", 0);
  if (s.camera->setParameters(s.params) != 0) sl::out::printf("Failed to set Rotation to 180");
  return true;
}

bool CameraDriver::shoot(uint8_t format, const char* path, bool* waitRanOut) {
  DriverState& s = driverState();
  sl::out::printf("img format is %d\n", format);
  // Format 0 is JPEG, and every other value is taken as raw.
  const bool jpeg = format == 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.imageFormat = format;
    // Must be in place before the state allows a picture, since onPicture opens the file by this
    // name.
    s.captureName = path;
  }
  if (!jpeg) {
    s.params.setPictureFormat("raw");
    if (s.camera->setParameters(s.params) != 0) {
      m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Failed to set parameters for raw image");
      return false;
    }
  }
  // Set before takePicture, as the picture may be delivered before that call returns.
  setState(jpeg ? BRDT_CAMERA_STATE_JPG_COMPLETE_WAIT : BRDT_CAMERA_STATE_RAW_COMPLETE_WAIT, m_response);
  if (!jpeg) s.camera->enableMsgType(CAMERA_MSG_RAW_IMAGE);
  if (s.camera->takePicture() != 0) {
    setState(BRDT_CAMERA_STATE_PREVIEW_STOPPED, nullptr);
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, jpeg ? "Failed to take JPEG picture" : "Failed to take RAW picture");
    return false;
  }
  const int ok = jpeg ? BRDT_CAMERA_STATE_JPG_COMPLETE_SUCCESS : BRDT_CAMERA_STATE_RAW_COMPLETE_SUCCESS;
  const int bad = jpeg ? BRDT_CAMERA_STATE_JPG_COMPLETE_ERROR : BRDT_CAMERA_STATE_RAW_COMPLETE_ERROR;
  // The error state ends the wait too, so a file that can't be written is reported at once and not
  // after the time limit.
  if (!waitFor(ok, bad, s.pictureWaitMs)) {
    *waitRanOut = true;
    return false;
  }
  return state() == ok;
}

void CameraDriver::capture(uint8_t format, uint16_t width, uint16_t height, const char* path) {
  DriverState& s = driverState();
  if (!s.camera) {
    m_response->setStatusAndText(BRDT_STATUS_WRONG_ACTION, "View Finder is not open");
    return;
  }
  // A wait that runs out answers status 18 as it is; every other failure
  // ends as "Camera Capture Failed".
  if (!stopPreviewFrames()) return;
  sl::out::printf("Stopped preview callbacks");
  // A refused size skips the preparation but doesn't return: its error is in the response, so the
  // next test keeps the shot from being taken and the common failure answer follows.
  if (applyPictureSize(width, height) && !prepareShot()) return;
  bool waitRanOut = false;
  // Needs a response that came in with the success status, as nothing before this line sets it.
  const bool captured = m_response->status() == BRDT_STATUS_SUCCESS && shoot(format, path, &waitRanOut);
  if (waitRanOut) return;
  if (captured) {
    sl::out::printf("Inside %s", "BRDT_DRV_CAMERA_CAPTURE_SUCCESS");
    m_response->setStatus(BRDT_STATUS_SUCCESS);
    s.camera->stopPreview();
    // stopPreviewFrames switched the messages off, and without them startViewfinder would wait for
    // a frame that can't come. If the restart fails, that error replaces the success set above
    // although the picture has been written.
    enablePreviewFrames();
    startViewfinder();
  } else {
    sl::out::printf("Inside %s", "BRDT_DRV_CAMERA_CAPTURE_FAILED");
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Camera Capture Failed");
  }
}

bool CameraDriver::focusExecute() {
  DriverState& s = driverState();
  const char* mode = s.params.get("focus-mode");
  // A lens fixed at infinity has nothing to search for, so this counts as focused.
  if (mode && strcmp(mode, "infinity") == 0) return true;
  // Ends at FOCUS_DONE and not at VIEWFINDER_RUNNING; stopPreviewFrames goes by previewFrames, so
  // a capture after a focus still works.
  setState(BRDT_CAMERA_STATE_FOCUS_WAIT, m_response);
  if (s.camera->autoFocus() != 0) {
    setState(BRDT_CAMERA_STATE_IDLE, nullptr);
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Executing auto focus failed");
    return false;
  }
  return waitFor(BRDT_CAMERA_STATE_FOCUS_DONE, BRDT_CAMERA_STATE_FOCUS_DONE, s.previewWaitMs);
}

void CameraDriver::focus(uint8_t mode) {
  DriverState& s = driverState();
  if (!s.camera) {
    m_response->setStatusAndText(BRDT_STATUS_WRONG_ACTION, "Failed to open camera hardware");
    return;
  }
  const char* values = s.params.get("focus-mode-values");
  if (!values) {
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Unable to get support af modes");
    return;
  }
  // Modes 1 and 3 change nothing when the camera doesn't list them, while 2 is left for
  // setParameters to accept or refuse. Any other value keeps the current mode.
  if (mode == 1 && listed(values, "auto")) s.params.set("focus-mode", "auto");
  if (mode == 2) s.params.set("focus-mode", "macro");
  if (mode == 3 && listed(values, "infinity")) s.params.set("focus-mode", "infinity");
  if (s.camera->setParameters(s.params) != 0) {
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Failed setting AF state");
    return;
  }
  // Infinity needs no focus run, only an end to one that may still be going.
  if (mode == 3) {
    if (s.camera->cancelAutoFocus() != 0)
      m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Failed to cancel autofocus, status");
    return;
  }
  // The result is not needed here, because a failed run has already put its error in the response.
  focusExecute();
}

void CameraDriver::sharpness() {
  DriverState& s = driverState();
  if (!s.camera) {
    m_response->setStatusAndText(BRDT_STATUS_WRONG_ACTION, "Failed to open camera hardware");
    return;
  }
  if (!focusExecute()) {
    // A wait that ran out keeps its own status; any other failure is replaced by the general text.
    if (m_response->status() != BRDT_STATUS_DRIVER_ERROR)
      m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Focus execute failed");
    return;
  }
  // Read only after the focus run has ended, and a negative value stands for failure.
  const int value = s.camera->getSharpness();
  if (value < 0) {
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Fetch Shapness Failed");
    return;
  }
  m_response->writeU16(static_cast<uint16_t>(value));
}

// Goes to the sensor over I2C and not through the open camera, so no viewfinder is needed. The
// bytes sent are the register and then the value, high byte first: 06 00 00 02 for on, 06 00 00 00
// for off.
void CameraDriver::testPattern(uint8_t on) {
  int bus = -1;
  uint16_t address = 0;
  if (!I2cBusDriver::findDevice(kSensorFolder, &bus, &address)) {
    sl::out::printf("Device not found");
    return;
  }
  // Register 0x0600, 16-bit value: 2 colour bar, 0 normal picture.
  const uint8_t bytes[4] = {0x06, 0x00, 0x00, static_cast<uint8_t>(on ? 0x02 : 0x00)};
  if (!I2cBusDriver::write(bus, address, sizeof bytes, bytes))
    m_response->setStatusAndText(BRDT_STATUS_ERROR, "Test Pattern returned Failure");
}

void CameraDriver::flash(uint8_t mode) {
  DriverState& s = driverState();
  if (!s.camera) {
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, "ViewFinder is not open");
    return;
  }
  // Modes 0 to 2 are flash modes of the camera, 3 lights the torch and anything above puts it out.
  if (mode <= 2) {
    static const char* const kModes[3] = {"off", "on", "auto"};
    // A camera that gives no list supports none of the three modes.
    if (listed(s.params.get("flash-mode-values"), kModes[mode])) {
      s.params.set("flash-mode", kModes[mode]);
    } else {
      m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Failed to set flash mode");
      if (mode != 1) return;
    }
  } else if (mode == 3) {
    brdt_driver::torchOn(m_response);
  } else {
    brdt_driver::torchOff(m_response);
  }
  if (s.camera->setParameters(s.params) != 0)
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Failed to set parameters");
}

void CameraDriver::setParameter(const char* key, const char* value, const char* failText) {
  DriverState& s = driverState();
  if (!s.camera) {
    sl::out::printf("cameraInstancePtr is NULL");
    return;
  }
  // Starts from what the camera holds now, so the other settings go back unchanged. The copy in
  // s.params is not updated.
  sl::CameraParameters params = s.camera->getParameters();
  params.set(key, value);
  if (s.camera->setParameters(params) != 0) m_response->setStatusAndText(BRDT_STATUS_FAILURE, failText);
}

void CameraDriver::setSharpness(uint8_t value) {
  // Values above 30 are cut, so 200 is sent as "30".
  const std::string v = std::to_string(value > 30 ? 30 : value);
  setParameter("sharpness", v.c_str(), "Failed to set Sharpness parameters");
}

void CameraDriver::setGamma(uint8_t value) {
  // The temporary string lives until the call has returned, so its c_str stays valid throughout.
  // Gamma has no upper cut here.
  setParameter("gamma", std::to_string(value).c_str(), "Failed to set Gamma parameters");
}

void CameraDriver::setExposureCompensation(uint16_t value) {
  // Cut at 12, so 40 is sent as "12"; the value is unsigned and needs no lower limit.
  const std::string v = std::to_string(value > 12 ? 12 : value);
  setParameter("exposure-compensation", v.c_str(), "Failed to set AE parameters");
}

void CameraDriver::setLensShade(uint8_t enable) {
  setParameter("lensshade", enable ? "enable" : "disable", "Failed to set Lens Shade parameters");
}

void CameraDriver::setIso(uint8_t value) {
  static const char* const kIso[7] = {"auto", "ISO_HJR", "ISO100", "ISO200", "ISO400", "ISO800", "ISO1600"};
  // The value is the index into the table, 4 for "ISO400"; anything past the end is ignored and
  // the response stays as it was.
  if (value >= 7) return;
  setParameter("iso", kIso[value], "Failed to set ISO parameters");
}
