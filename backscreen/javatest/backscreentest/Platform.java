package backscreentest;

/** Test control of the platform stand-ins the back-screen library runs on. */
final class Platform {
    static {
        System.loadLibrary("backscreen_javatest");
    }

    private Platform() {}

    static final String EINK = "com.vexadevices.veridian.eink";
    static final String UTILS = "com.vexadevices.veridian.utils";

    /** Records log lines from now on, each as "priority tag: text". */
    static native void startLog();
    static native String[] log();

    /** Records sleeps from now on instead of sleeping. */
    static native void startSleeps();
    static native int[] sleeps();

    static native void clearServices();
    /** A fake service that answers reply, or fails with a non-zero status; heapFill -1 leaves heaps alone. */
    static native void publish(String name, int reply, int status, int heapFill);
    /** Each request as "code C flags F: token ..., int32 ..., heap SIZE". */
    static native String[] transactions(String name);
    /** The heap of a request as the service received it. */
    static native byte[] heap(String name, int index);
    static native int lookups(String name);

    /** The library's JNI_OnLoad run once more; its result. */
    static native int onLoadAgain();

    /** The library's exported SharpenBitmap and DitherBitmap, found by name; -100 if not exported. */
    static native int sharpenExported(android.graphics.Bitmap bitmap, float amount);
    static native int ditherExported(android.graphics.Bitmap bitmap, int type, byte[] levels);
}
