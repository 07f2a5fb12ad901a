// The daemon's handle on one camera of the camera module: device set-up,
// the device operations the camera driver uses, and the factory operations
// (debug attributes, self tests, AWB and lens-shading calibration written to
// the calibration data file) reached through the module's vendor entry.
#ifndef BRDTD_CAMERA_INTERFACE_H
#define BRDTD_CAMERA_INTERFACE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "brdt/sl_hal_camera.h"

// Vendor commands of the module's extension entry.
enum CameraVendorCommand : int {
  kVendorSharpening = 0,
  kVendorGamma = 1,
  kVendorLensCorrection = 2,
  kVendorExposureCompensation = 3,
  kVendorTargetExposure = 5,
  kVendorSetLensPosition = 8,
  kVendorGetLensPosition = 9,
  kVendorStrobePower = 10,
  kVendorLensMode = 12,
  kVendorResetMipiCounters = 13,
  kVendorGetMipiCounters = 14,
  kVendorApplyLscTable = 15,
  kVendorReadCalibration = 16,
  kVendorDebugValue18 = 17,
  kVendorCheckAwbRatios = 18,
  kVendorModuleSerial = 19,
  kVendorGetBg = 20,
  kVendorGetRg = 21,
  kVendorModuleInfo = 22,
};

// The calibration data file: 2,663 little-endian words.
constexpr size_t kCalibrationWords = 2663;
constexpr size_t kCalibrationBytes = kCalibrationWords * 4;  // 10,652
constexpr size_t kLscTableWords = 885;                       // 3,540 bytes
constexpr size_t kModuleInfoBytes = 63;
constexpr const char* kCalibrationFile = "/pds/camera/calibration.Z";

// The raw image of the lens-shading calibration: 10-bit pixels, six in
// each little-endian 64-bit group.
constexpr int kRawWidth = 3264;
constexpr int kRawHeight = 2448;
constexpr size_t kRawImageBytes = static_cast<size_t>(kRawWidth) * kRawHeight / 6 * 8;  // 10,653,696

struct CameraAwbRatios {
  uint32_t rg;
  uint32_t bg;
};

// What a data callback hands on: the buffer's bytes, or null data for a
// frame that carries none.
struct CameraData {
  const uint8_t* data;
  size_t size;
};

typedef void (*CameraNotifyFn)(int32_t msgType, int32_t ext1, int32_t ext2, void* user);
typedef void (*CameraDataFn)(int32_t msgType, const CameraData& data, void* user);
typedef void (*CameraDataTimestampFn)(int64_t timestamp, int32_t msgType, const CameraData& data, void* user);

// The abstract factory test interface.
class CameraBrdtInterface {
 public:
  virtual int InitBR() = 0;
  virtual void SetBRFlag(uint32_t flag) = 0;
  virtual int PerformCameraTest(int test, int subTest, uint32_t* value) = 0;
  virtual int GetCameraVendorString(char* str) = 0;
  virtual int PerformCalibration(int type, int illuminant, bool keepFile, const char* rawImagePath) = 0;
  virtual int GetCameraModuleQueryString(char* buffer, size_t size) = 0;
  virtual int GetDebugAttrib(int attrib, uint32_t* value) = 0;
  virtual int SetDebugAttrib(int attrib, uint32_t value) = 0;
  virtual ~CameraBrdtInterface();
};

// Pure steps of the calibration, open for tests.
namespace camera_calibration {
// The 8 most significant bits of each 10-bit pixel of the packed raw image
// (pixels = a multiple of 6; out holds pixels bytes).
void convert10BitTo8Bit(const uint8_t* packed, size_t pixels, uint8_t* out);
// The module identification string of a module information block.
std::string moduleQueryString(const uint8_t block[kModuleInfoBytes]);
}  // namespace camera_calibration

class CameraBRInterface : public CameraBrdtInterface {
 public:
  static constexpr int MAX_CAMERAS = 2;
  static constexpr int kPreviewSurfaceWidth = 1280;
  static constexpr int kPreviewSurfaceHeight = 720;

  // The module ("camera"), loaded once; 0 or a negative errno.
  static int loadModule();
  static int numberOfCameras();      // -1 without a module
  static int cameraInfo(int id, camera_info* info);  // 0 or negative
  // Opens the camera and makes it the current object (the previous one is
  // released); null on failure.
  static std::shared_ptr<CameraBRInterface> openCamera(int id);
  static std::shared_ptr<CameraBRInterface> current();
  // Drops the current object (its device is closed when the last holder lets go).
  static void releaseCurrent();
  // Drops the current object and forgets the module and surfaces (tests).
  static void releaseAll();

  ~CameraBRInterface() override;

  const char* name() const { return m_name.c_str(); }

  // Device operations.
  void setCallbacks(CameraNotifyFn notify, CameraDataFn data, CameraDataTimestampFn dataTimestamp, void* user);
  void enableMsgType(int32_t msgType);
  void disableMsgType(int32_t msgType);
  int startPreview();
  void stopPreview();
  int takePicture();
  int autoFocus();
  int cancelAutoFocus();
  int setParameters(const sl::CameraParameters& params);
  sl::CameraParameters getParameters();
  int getSharpness();

  // Factory operations; 0 on success, -1 on failure.
  int InitBR() override;
  void SetBRFlag(uint32_t flag) override { m_brFlag = flag; }
  int PerformCameraTest(int test, int subTest, uint32_t* value) override;
  int GetCameraVendorString(char* str) override;
  int PerformCalibration(int type, int illuminant, bool keepFile, const char* rawImagePath) override;
  int GetCameraModuleQueryString(char* buffer, size_t size) override;
  int GetDebugAttrib(int attrib, uint32_t* value) override;
  int SetDebugAttrib(int attrib, uint32_t value) override;

  // Calibration steps (public for tests).
  int PerformAwbCalibration();
  int PerformLscCalibration(int illuminant, const char* rawImagePath);
  // type 0: AWB ratios; type 1: a lens-shading table for illuminant 0-2.
  int UpdateCalibrationData(int type, int illuminant, const void* data);

  // Heap callbacks and window operations reach these.
  struct Heap;
  struct Window;
  static void notifyCb(int32_t msgType, int32_t ext1, int32_t ext2, void* user);
  static void dataCb(int32_t msgType, const camera_memory_t* data, unsigned int index, void* user);
  static void dataTimestampCb(int64_t ts, int32_t msgType, const camera_memory_t* data, unsigned int index,
                              void* user);
  static camera_memory_t* requestMemory(int fd, size_t bufferSize, unsigned int count, void* user);

 private:
  explicit CameraBRInterface(const std::string& name);
  int initialize(const hw_module_t* module);
  int initBRPreviewWindow();
  int vendor(int command, void* arg);
  void setTestPattern(uint32_t flags);
  static CameraData dataOf(const camera_memory_t* data, unsigned int index);

  sl::CameraParameters m_parameters;
  std::shared_ptr<sl::gui::Surface> m_surface;
  Window* m_halPreviewWindow = nullptr;
  camera_device_t* m_device = nullptr;
  std::string m_name;
  uint32_t m_lensMode = 0;
  uint32_t m_testPattern = 0;
  uint32_t m_exposureCompensation = 0;
  uint32_t m_brFlag = 0;
  CameraNotifyFn m_notifyFn = nullptr;
  CameraDataFn m_dataFn = nullptr;
  CameraDataTimestampFn m_dataTimestampFn = nullptr;
  void* m_user = nullptr;
};

#endif
