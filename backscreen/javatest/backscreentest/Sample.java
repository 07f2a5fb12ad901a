package backscreentest;

import android.graphics.Bitmap;
import com.vexadevices.veridian.EInk;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;

/**
 * The back screen's main road on the stand-ins: a 360 x 640 gradient is
 * dithered to 16 grays and drawn through the fake e-ink service; the packed
 * image it received is written out as a PGM (argument: the file).
 */
public final class Sample {
    public static void main(String[] args) throws IOException {
        System.loadLibrary("vexadevices_veridian_jni");
        Platform.startLog();
        Platform.publish(Platform.EINK, 0, 0, -1);
        Bitmap frame = Bitmap.createBitmap(360, 640, Bitmap.Config.ARGB_8888);
        for (int y = 0; y < 640; y++) {
            for (int x = 0; x < 360; x++) {
                int g = (x * 255 / 359 + y * 255 / 639) / 2;
                frame.setRaw(x, y, 0xFF000000 | g << 16 | g << 8 | g);
            }
        }
        int reply = EInk.drawBitmap(0, 0, frame, 0, 2);
        String[] sent = Platform.transactions(Platform.EINK);
        byte[] packed = sent.length == 1 ? Platform.heap(Platform.EINK, 0) : new byte[0];
        boolean[] used = new boolean[16];
        try (OutputStream out = new FileOutputStream(args[0])) {
            out.write(("P5\n360 640\n255\n").getBytes("US-ASCII"));
            for (byte b : packed) {
                int lo = b & 0x0F, hi = (b >> 4) & 0x0F;
                used[lo] = used[hi] = true;
                out.write(17 * lo);
                out.write(17 * hi);
            }
        }
        int levels = 0;
        for (boolean u : used) if (u) levels++;
        boolean ok = reply == 0 && packed.length == 115200 && levels == 16 && Platform.log().length == 0;
        System.out.println((ok ? "ok      " : "FAILED  ") + "back screen: 360 x 640 gradient dithered to "
                + levels + " gray levels, " + packed.length + " bytes sent to the e-ink service ("
                + args[0] + ")");
        System.exit(ok ? 0 : 1);
    }
}
