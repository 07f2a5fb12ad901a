package com.vexadevices.veridian;

/** The back screen's utility service; the natives live in libvexadevices_veridian_jni. */
public final class Utils {
    private Utils() {}

    public static native int setActiveApplication(int first, int second);
    public static native int enableGestures(int value);
}
