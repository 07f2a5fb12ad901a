package com.vexadevices.veridian;

import android.graphics.Bitmap;

/** Drawing on the e-ink back screen; the natives live in libvexadevices_veridian_jni. */
public final class EInk {
    private EInk() {}

    public static native int drawBitmap(int x, int y, Bitmap bitmap, int mode);
    public static native int drawBitmap(int x, int y, Bitmap bitmap, int mode, int ditherType);
    public static native void ditherBitmap(Bitmap bitmap, int ditherType);
    public static native int sharpenBitmap(Bitmap bitmap, float amount);
    public static native int drawPIP(int x, int y, Bitmap bitmap, int unused);
    public static native int movePIP(int x, int y, int unused);
    public static native int removePIP(int unused);
    public static native Bitmap captureScreenshot();
}
