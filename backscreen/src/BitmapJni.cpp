/*
 * Connects Java bitmaps to the pixel routines: an operation checks the bitmap's info, locks the
 * pixels, hands them to packGray4, quantise or sharpen, and unlocks them. Packing needs an even
 * width but sets no size limit, while dithering and sharpening refuse anything beyond 360 x 640.
 * DitherBitmapInPlace calls DitherBitmap first and then locks again to write the levels back.
 * Failures are logged, and reported by return code except from DitherBitmapInPlace, which returns
 * nothing.
 */
#include "BitmapJni.h"

#include <vector>

#include "GrayImage.h"
#include "VeridianLog.h"

using namespace VeridianAPI;

namespace {

// Each side is tested on its own, so a 640 x 360 bitmap is refused although it has as many pixels
// as the screen.
bool fitsScreen(const AndroidBitmapInfo& info) {
  return info.width <= kScreenWidth && info.height <= kScreenHeight;
}

}  // namespace

namespace VeridianAPI {

int CheckPackable(const AndroidBitmapInfo& info) {
  // Pixels are paired within a row: an odd width would read past the row.
  if (info.width % 2 == 0) return 0;
  VLOGE("Incorrect image size: %d x %d", int(info.width), int(info.height));
  return 1;
}

}  // namespace VeridianAPI

int PackBitmapGray4(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info,
                    android::sp<android::MemoryHeapBase>& heap) {
  int result = AndroidBitmap_getInfo(env, bitmap, info);
  if (result < 0) {
    VLOGE("AndroidBitmap_getInfo() failed ! error=%d", result);
    return result;
  }
  if (CheckPackable(*info) != 0) return 1;
  void* pixels = nullptr;
  result = AndroidBitmap_lockPixels(env, bitmap, &pixels);
  if (result < 0) {
    VLOGE("AndroidBitmap_lockPixels() failed ! error=%d", result);
    return result;
  }
  // This test comes after the lock, so its exit has to unlock; DitherBitmap and SharpenBitmap test
  // the format before locking.
  if (bytesPerPixel(info->format) == 0) {
    VLOGE("Image format is not supported by Veridian API: %d", info->format);
    AndroidBitmap_unlockPixels(env, bitmap);
    return 1;
  }
  // Four bits per pixel: 360 x 640 needs 115200 bytes.
  const size_t size = (size_t(info->width) * info->height) >> 1;
  heap = new android::MemoryHeapBase(size, 0, "VeridianAPI");
  // An empty bitmap needs no memory, so a null base is accepted for it; packGray4 then writes
  // nothing.
  if (size > 0 && !heap->getBase()) {
    VLOGE("Unable to create a heap of %u bytes", unsigned(size));
    // The caller must not be left holding a heap that has no memory behind it.
    heap.clear();
    AndroidBitmap_unlockPixels(env, bitmap);
    return 1;
  }
  packGray4(*info, pixels, static_cast<uint8_t*>(heap->getBase()));
  AndroidBitmap_unlockPixels(env, bitmap);
  return 0;
}

extern "C" int DitherBitmap(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info,
                            unsigned char* levels, int type) {
  int result = AndroidBitmap_getInfo(env, bitmap, info);
  if (result < 0) {
    VLOGE("AndroidBitmap_getInfo() failed ! error=%d", result);
    return 1;
  }
  if (bytesPerPixel(info->format) == 0) {
    VLOGE("Image format is not supported by Veridian API: %d", info->format);
    return 1;
  }
  // levels comes without a length, so this check is what keeps quantise within the 230400 bytes
  // the caller provides.
  if (!fitsScreen(*info)) {
    VLOGE("Incorrect image size: %d x %d", int(info->width), int(info->height));
    return 1;
  }
  void* pixels = nullptr;
  result = AndroidBitmap_lockPixels(env, bitmap, &pixels);
  if (result < 0) {
    VLOGE("AndroidBitmap_lockPixels() failed ! error=%d", result);
    return 1;
  }
  quantise(*info, pixels, type, levels);
  AndroidBitmap_unlockPixels(env, bitmap);
  return 0;
}

extern "C" int SharpenBitmap(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info, float amount) {
  if (bytesPerPixel(info->format) == 0) {
    VLOGE("Image format is not supported by Veridian API: %d", info->format);
    return 1;
  }
  if (!fitsScreen(*info)) {
    VLOGE("Incorrect image size: %d x %d", int(info->width), int(info->height));
    return 2;
  }
  void* pixels = nullptr;
  int result = AndroidBitmap_lockPixels(env, bitmap, &pixels);
  if (result < 0) {
    VLOGE("AndroidBitmap_lockPixels() failed ! error=%d", result);
    return 3;
  }
  sharpen(*info, pixels, amount);
  AndroidBitmap_unlockPixels(env, bitmap);
  return 0;
}

namespace VeridianAPI {

void DitherBitmapInPlace(JNIEnv* env, jobject bitmap, int type) {
  AndroidBitmapInfo info;
  int result = AndroidBitmap_getInfo(env, bitmap, &info);
  if (result < 0) {
    VLOGE("AndroidBitmap_getInfo() failed ! error=%d", result);
    return;
  }
  std::vector<unsigned char> levels(size_t(kScreenWidth) * kScreenHeight);
  // DitherBitmap locks and unlocks the pixels itself, so the lock for writing is taken only
  // afterwards. If it fails, the bitmap is unchanged.
  if (DitherBitmap(env, bitmap, &info, levels.data(), type) != 0) return;
  void* pixels = nullptr;
  result = AndroidBitmap_lockPixels(env, bitmap, &pixels);
  if (result < 0) {
    VLOGE("AndroidBitmap_lockPixels() failed ! error=%d", result);
    return;
  }
  writeLevels(info, pixels, levels.data());
  AndroidBitmap_unlockPixels(env, bitmap);
}

}  // namespace VeridianAPI
