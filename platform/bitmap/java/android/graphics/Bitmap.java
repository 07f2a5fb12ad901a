package android.graphics;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * The part of Android's Bitmap that the back-screen library reaches: size,
 * row stride, configuration and a pixel buffer that native code locks. The
 * fields are read by the native stand-ins of libjnigraphics.
 */
public final class Bitmap {
    public enum Config {
        ALPHA_8(8, 1),
        RGB_565(4, 2),
        ARGB_4444(7, 2),
        ARGB_8888(1, 4);

        final int nativeFormat;
        final int bytesPerPixel;

        Config(int nativeFormat, int bytesPerPixel) {
            this.nativeFormat = nativeFormat;
            this.bytesPerPixel = bytesPerPixel;
        }
    }

    private final int mWidth;
    private final int mHeight;
    private final int mStride;
    private final Config mConfig;
    private final ByteBuffer mBuffer;
    private int mLockCount;
    private int mLockError;

    private Bitmap(int width, int height, Config config, int stride) {
        if (width <= 0 || height <= 0 || stride < width * config.bytesPerPixel) {
            throw new IllegalArgumentException("bad bitmap size");
        }
        mWidth = width;
        mHeight = height;
        mStride = stride;
        mConfig = config;
        mBuffer = ByteBuffer.allocateDirect(stride * height).order(ByteOrder.LITTLE_ENDIAN);
    }

    public static Bitmap createBitmap(int width, int height, Config config) {
        return new Bitmap(width, height, config, width * config.bytesPerPixel);
    }

    /** A bitmap whose rows lie stride bytes apart, with padding after each row. */
    public static Bitmap createPadded(int width, int height, Config config, int stride) {
        return new Bitmap(width, height, config, stride);
    }

    public int getWidth() { return mWidth; }
    public int getHeight() { return mHeight; }
    public int getRowBytes() { return mStride; }
    public Config getConfig() { return mConfig; }

    /** The pixel memory, little-endian, rows getRowBytes() apart. */
    public ByteBuffer pixels() { return mBuffer; }

    /** The raw 32-bit word (ARGB_8888) or 16-bit value (RGB_565, ARGB_4444) of a pixel. */
    public int getRaw(int x, int y) {
        int at = y * mStride + x * mConfig.bytesPerPixel;
        switch (mConfig.bytesPerPixel) {
            case 4: return mBuffer.getInt(at);
            case 2: return mBuffer.getShort(at) & 0xFFFF;
            default: return mBuffer.get(at) & 0xFF;
        }
    }

    public void setRaw(int x, int y, int value) {
        int at = y * mStride + x * mConfig.bytesPerPixel;
        switch (mConfig.bytesPerPixel) {
            case 4: mBuffer.putInt(at, value); break;
            case 2: mBuffer.putShort(at, (short) value); break;
            default: mBuffer.put(at, (byte) value); break;
        }
    }

    /** How many locks of the pixels are not yet undone. */
    public int lockCount() { return mLockCount; }

    /** Makes every later lock of the pixels fail with this code (0: succeed again). */
    public void failLocks(int code) { mLockError = code; }
}
