// The pixel operations on Java bitmaps: each takes the bitmap's info, locks
// its pixels for the work and unlocks them on every path.
#ifndef BACKSCREEN_BITMAPJNI_H
#define BACKSCREEN_BITMAPJNI_H

#include <android/bitmap.h>
#include <binder/MemoryHeapBase.h>
#include <jni.h>

// 0 with info filled and heap holding the packed image; the negative platform
// code when the info or the lock fails; 1 for an unsupported format or an
// odd width.
int PackBitmapGray4(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info,
                    android::sp<android::MemoryHeapBase>& heap);

extern "C" {

// 0 with info filled and one level index per pixel in levels (room for
// 360 x 640); 1 on any failure. Type 1 and 2 diffuse the error.
int DitherBitmap(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info, unsigned char* levels,
                 int type);

// info comes filled by the caller. 0 done; 1 unsupported format; 2 larger
// than the screen; 3 the pixels could not be locked.
int SharpenBitmap(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info, float amount);

}  // extern "C"

namespace VeridianAPI {

// Replaces every pixel by the gray of its dithered level.
void DitherBitmapInPlace(JNIEnv* env, jobject bitmap, int type);

// Logs and gives 1 for a width the two-pixels-per-byte packing cannot take.
int CheckPackable(const AndroidBitmapInfo& info);

}  // namespace VeridianAPI

#endif
