package backscreentest;

import static backscreentest.Checks.eq;
import static backscreentest.Checks.isTrue;

import android.graphics.Bitmap;
import com.vexadevices.veridian.EInk;
import com.vexadevices.veridian.Utils;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/** The ten natives on the real JVM, over the fake services and bitmaps. */
public final class NativesTest {
    private static final int NO_SERVICE = -2;
    private static final int DEAD_OBJECT = -32;
    private static final String WAIT_EINK = "5 VeridianAPI: com.vexadevices.veridian.eink not published, waiting...";
    private static final String WAIT_UTILS = "5 VeridianAPI: com.vexadevices.veridian.utils not published, waiting...";
    private static final String NO_EINK = "6 VeridianAPI: Unable to get proxy for EInk service";

    private static Bitmap bitmap(Bitmap.Config config, int w, int h, int... raw) {
        Bitmap b = Bitmap.createBitmap(w, h, config);
        for (int i = 0; i < raw.length; i++) b.setRaw(i % w, i / w, raw[i]);
        return b;
    }

    private static Bitmap rgba(int w, int h, int... words) {
        return bitmap(Bitmap.Config.ARGB_8888, w, h, words);
    }

    private static Bitmap rgb565(int w, int h, int... values) {
        return bitmap(Bitmap.Config.RGB_565, w, h, values);
    }

    private static int gray(int g) {
        return 0xFF000000 | g << 16 | g << 8 | g;
    }

    private static Bitmap grays(int w, int h, int g) {
        Bitmap b = Bitmap.createBitmap(w, h, Bitmap.Config.ARGB_8888);
        for (int y = 0; y < h; y++) for (int x = 0; x < w; x++) b.setRaw(x, y, gray(g));
        return b;
    }

    private static void fresh() {
        Platform.clearServices();
        Platform.startLog();
        Platform.startSleeps();
    }

    private static List<String> log() {
        return Checks.lines(Platform.log());
    }

    private static List<String> sent(String service) {
        return Checks.lines(Platform.transactions(service));
    }

    private static List<Integer> heap(String service, int index) {
        List<Integer> out = new ArrayList<>();
        for (byte b : Platform.heap(service, index)) out.add(b & 0xFF);
        return out;
    }

    private static List<Integer> raws(Bitmap b) {
        List<Integer> out = new ArrayList<>();
        for (int y = 0; y < b.getHeight(); y++) for (int x = 0; x < b.getWidth(); x++) out.add(b.getRaw(x, y));
        return out;
    }

    private static void unlocked(Bitmap... bitmaps) {
        for (Bitmap b : bitmaps) if (b != null) eq("locks left", 0, b.lockCount());
    }

    private static List<String> times(int n, String line) {
        return new ArrayList<>(Collections.nCopies(n, line));
    }

    private static List<String> concat(List<String> a, String... more) {
        List<String> out = new ArrayList<>(a);
        out.addAll(Arrays.asList(more));
        return out;
    }

    public static void main(String[] args) {
        Platform.startLog();
        System.loadLibrary("vexadevices_veridian_jni");
        Checks checks = new Checks();

        checks.run("the library loads without a message; JNI_OnLoad asks for JNI 1.4", () -> {
            eq("log", List.of(), log());
            eq("JNI_OnLoad", 0x10004, Platform.onLoadAgain());
            eq("log", List.of(), log());
        });

        checks.run("drawBitmap packs two gray levels per byte and gives the service's reply", () -> {
            fresh();
            Platform.publish(Platform.EINK, 42, 0, -1);
            Bitmap a = rgba(2, 1, 0xFFFFFFFF, 0xFFFF0000);  // bytes (0, 0, 255, 255): level 4
            Bitmap b = rgb565(2, 1, 0xFFFF, 0x0000);
            Bitmap padded = Bitmap.createPadded(4, 2, Bitmap.Config.ARGB_8888, 24);
            for (int i = 0; i < 24 * 2; i += 4) padded.pixels().putInt(i, 0xEEEEEEEE);
            for (int i = 0; i < 8; i++) padded.setRaw(i % 4, i / 4, gray(16 * (i + 1)));
            eq("reply", 42, EInk.drawBitmap(7, -8, a, 3));
            eq("reply", 42, EInk.drawBitmap(0, 0, b, 0));
            eq("reply", 42, EInk.drawBitmap(0, 0, padded, 0, 0));
            eq("sent", List.of(
                    "code 1 flags 0: token IEInk, int32 7, int32 -8, int32 2, int32 1, int32 3, heap 1 \"VeridianAPI\"",
                    "code 1 flags 0: token IEInk, int32 0, int32 0, int32 2, int32 1, int32 0, heap 1 \"VeridianAPI\"",
                    "code 1 flags 0: token IEInk, int32 0, int32 0, int32 4, int32 2, int32 0, heap 4 \"VeridianAPI\""),
                    sent(Platform.EINK));
            eq("rgba", List.of(0x4F), heap(Platform.EINK, 0));
            eq("rgb565", List.of(0x0F), heap(Platform.EINK, 1));
            eq("rows by stride", List.of(0x21, 0x43, 0x65, 0x87), heap(Platform.EINK, 2));
            eq("log", List.of(), log());
            unlocked(a, b, padded);
        });

        checks.run("dithered drawBitmap of a full screen sends 115200 bytes of levels", () -> {
            fresh();
            Platform.publish(Platform.EINK, 9, 0, -1);
            // Black and white columns lie exactly on levels: no error to diffuse.
            Bitmap screen = grays(360, 640, 0);
            for (int y = 0; y < 640; y++) for (int x = 1; x < 360; x += 2) screen.setRaw(x, y, gray(255));
            for (int type : new int[] {1, 2, 7}) {
                eq("reply", 9, EInk.drawBitmap(10, 20, screen, 5, type));
            }
            List<String> line = List.of(
                    "code 1 flags 0: token IEInk, int32 10, int32 20, int32 360, int32 640, int32 5, heap 115200 \"VeridianAPI\"");
            eq("sent", concat(concat(line, line.get(0)), line.get(0)), sent(Platform.EINK));
            for (int i = 0; i < 3; i++) {
                eq("levels", Collections.nCopies(115200, 0xF0), heap(Platform.EINK, i));
            }
            unlocked(screen);
        });

        checks.run("dithering levels reach the service", () -> {
            fresh();
            Platform.publish(Platform.EINK, 0, 0, -1);
            // Floyd-Steinberg on uniform gray 8: 0, 1, 0, 1 along the row and
            // the first row's errors pushing the second to 0, 1, 0, 0.
            EInk.drawBitmap(0, 0, grays(4, 2, 8), 0, 2);
            eq("type 2", List.of(0x10, 0x10, 0x10, 0x00), heap(Platform.EINK, 0));
            // Six neighbours, an eighth of the error each, on uniform gray 9.
            EInk.drawBitmap(0, 0, grays(4, 3, 9), 0, 1);
            eq("type 1", List.of(0x01, 0x11, 0x01, 0x00, 0x10, 0x00), heap(Platform.EINK, 1));
        });

        checks.run("drawBitmap refuses bitmaps it cannot pack, without the service", () -> {
            Bitmap alpha = Bitmap.createBitmap(2, 2, Bitmap.Config.ALPHA_8);
            Bitmap locked = rgba(2, 1, 0, 0);
            locked.failLocks(-3);
            Object[][] cases = {
                // bitmap, dither type (-1: the four-argument form), the log line
                {grays(400, 10, 0), 1, "Incorrect image size: 400 x 10"},
                {grays(362, 2, 0), 2, "Incorrect image size: 362 x 2"},
                {grays(2, 641, 0), 2, "Incorrect image size: 2 x 641"},
                {grays(3, 1, 0), -1, "Incorrect image size: 3 x 1"},
                {grays(3, 2, 0), 2, "Incorrect image size: 3 x 2"},
                {alpha, -1, "Image format is not supported by Veridian API: 8"},
                {alpha, 1, "Image format is not supported by Veridian API: 8"},
                {locked, -1, "AndroidBitmap_lockPixels() failed ! error=-3"},
                {locked, 2, "AndroidBitmap_lockPixels() failed ! error=-3"},
                {null, -1, "AndroidBitmap_getInfo() failed ! error=-1"},
                {null, 1, "AndroidBitmap_getInfo() failed ! error=-1"},
            };
            for (Object[] c : cases) {
                fresh();
                Platform.publish(Platform.EINK, 0, 0, -1);
                Bitmap b = (Bitmap) c[0];
                int type = (Integer) c[1];
                int result = type < 0 ? EInk.drawBitmap(0, 0, b, 0) : EInk.drawBitmap(0, 0, b, 0, type);
                eq(c[2] + ": result", 1, result);
                eq(c[2] + ": log", List.of("6 VeridianAPI: " + c[2]), log());
                eq(c[2] + ": service asked", 0, Platform.lookups(Platform.EINK));
                unlocked(b);
            }
        });

        checks.run("drawBitmap with dither type 0 has no size limit", () -> {
            fresh();
            Platform.publish(Platform.EINK, 1234, 0, -1);
            eq("reply", 1234, EInk.drawBitmap(1, 2, grays(400, 10, 255), 6, 0));
            eq("sent", List.of("code 1 flags 0: token IEInk, int32 1, int32 2, int32 400, int32 10, int32 6, heap 2000 \"VeridianAPI\""),
                    sent(Platform.EINK));
            eq("levels", Collections.nCopies(2000, 0xFF), heap(Platform.EINK, 0));
        });

        checks.run("ditherBitmap writes the levels back as opaque grays", () -> {
            fresh();
            Bitmap b565 = rgb565(2, 1, 0xFFFF, 0x8C51);
            EInk.ditherBitmap(b565, 0);
            eq("rgb565", List.of(0xF79E, 0x8410), raws(b565));

            Bitmap padded = Bitmap.createPadded(2, 2, Bitmap.Config.ARGB_8888, 12);
            for (int i = 0; i < 24; i++) padded.pixels().put(i, (byte) 0x5A);
            padded.setRaw(0, 0, 0x00FFFFFF);  // white, fully transparent
            padded.setRaw(1, 0, 0x80000000);
            padded.setRaw(0, 1, gray(136));
            padded.setRaw(1, 1, gray(17));
            EInk.ditherBitmap(padded, 0);
            eq("rgba", List.of(0xFFF0F0F0, 0xFF000000, 0xFF808080, 0xFF101010), raws(padded));
            eq("padding", 0x5A5A5A5A, padded.pixels().getInt(8));
            eq("padding", 0x5A5A5A5A, padded.pixels().getInt(20));

            Bitmap column = grays(1, 8, 8);
            EInk.ditherBitmap(column, 2);  // 5/16 of each error straight down
            List<Integer> expected = new ArrayList<>();
            for (int i = 0; i < 8; i++) expected.add(i % 2 == 0 ? 0xFF000000 : 0xFF101010);
            eq("column", expected, raws(column));
            eq("log", List.of(), log());
            unlocked(b565, padded, column);
        });

        checks.run("ditherBitmap leaves bitmaps it refuses alone", () -> {
            fresh();
            Bitmap big = grays(400, 10, 9);
            EInk.ditherBitmap(big, 1);
            EInk.ditherBitmap(null, 1);
            Bitmap locked = grays(2, 2, 9);
            locked.failLocks(-7);
            EInk.ditherBitmap(locked, 2);
            eq("log", List.of("6 VeridianAPI: Incorrect image size: 400 x 10",
                    "6 VeridianAPI: AndroidBitmap_getInfo() failed ! error=-1",
                    "6 VeridianAPI: AndroidBitmap_lockPixels() failed ! error=-7"), log());
            eq("unchanged", Collections.nCopies(4000, gray(9)), raws(big));
            unlocked(big, locked);
        });

        checks.run("sharpenBitmap filters inner pixels and keeps alpha", () -> {
            fresh();
            Bitmap same = rgba(3, 3, 0x10203040, 0x7F112233, 0, 0xFFFFFFFF, 0x01020304, 0x80808080, 5, 6, 7);
            List<Integer> before = raws(same);
            eq("amount 0", 0, EInk.sharpenBitmap(same, 0f));
            eq("unchanged", before, raws(same));

            Bitmap b = grays(3, 3, 80);
            b.setRaw(1, 1, 0x7F646464);  // 100, half transparent
            eq("amount 0.25", 0, EInk.sharpenBitmap(b, 0.25f));
            eq("centre", 0x7F8C8C8C, b.getRaw(1, 1));  // 3 x 100 - 0.25 x 640 = 140
            eq("border", gray(80), b.getRaw(0, 1));

            Bitmap b565 = rgb565(3, 3, 0, 0, 0, 0, 0x8410, 0, 0, 0, 0);
            eq("rgb565", 0, EInk.sharpenBitmap(b565, 0.25f));
            eq("rgb565 centre", 0xFFFF, b565.getRaw(1, 1));
            eq("log", List.of(), log());
            unlocked(same, b, b565);
        });

        checks.run("sharpenBitmap failures", () -> {
            Bitmap locked = grays(3, 3, 1);
            locked.failLocks(-3);
            Object[][] cases = {
                {grays(361, 10, 0), 1, "Incorrect image size: 361 x 10"},
                {grays(10, 641, 0), 1, "Incorrect image size: 10 x 641"},
                {Bitmap.createBitmap(4, 4, Bitmap.Config.ALPHA_8), 1, "Image format is not supported by Veridian API: 8"},
                {Bitmap.createBitmap(4, 4, Bitmap.Config.ARGB_4444), 1, "Image format is not supported by Veridian API: 7"},
                {locked, 1, "AndroidBitmap_lockPixels() failed ! error=-3"},
            };
            for (Object[] c : cases) {
                fresh();
                eq(c[2] + ": result", c[1], EInk.sharpenBitmap((Bitmap) c[0], 1f));
                eq(c[2] + ": log", List.of("6 VeridianAPI: " + c[2], "6 VeridianAPI: SharpenBitmap() failed! error=1"), log());
                unlocked((Bitmap) c[0]);
            }
            fresh();
            eq("null", -1, EInk.sharpenBitmap(null, 1f));
            eq("null log", List.of("6 VeridianAPI: AndroidBitmap_getInfo() failed ! error=-1"), log());
        });

        checks.run("the exported SharpenBitmap tells its failures apart", () -> {
            Bitmap locked = grays(3, 3, 1);
            locked.failLocks(-3);
            Bitmap ok = grays(3, 3, 50);
            Object[][] cases = {
                {ok, 0, null},
                {grays(361, 10, 0), 2, "Incorrect image size: 361 x 10"},
                {Bitmap.createBitmap(2, 2, Bitmap.Config.ALPHA_8), 1, "Image format is not supported by Veridian API: 8"},
                {locked, 3, "AndroidBitmap_lockPixels() failed ! error=-3"},
            };
            for (Object[] c : cases) {
                fresh();
                eq(c[2] + ": result", c[1], Platform.sharpenExported((Bitmap) c[0], 1f));
                eq(c[2] + ": log", c[2] == null ? List.of() : List.of("6 VeridianAPI: " + c[2]), log());
                unlocked((Bitmap) c[0]);
            }
            eq("uniform stays", Collections.nCopies(9, gray(50)), raws(ok));
        });

        checks.run("the exported DitherBitmap fills levels and only reads the bitmap", () -> {
            fresh();
            Bitmap b = grays(4, 3, 9);
            byte[] levels = new byte[12];
            eq("result", 0, Platform.ditherExported(b, 1, levels));
            eq("levels", "[1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0]", Arrays.toString(levels));
            eq("bitmap unchanged", Collections.nCopies(12, gray(9)), raws(b));
            eq("too big", 1, Platform.ditherExported(grays(400, 10, 0), 2, levels));
            eq("null", 1, Platform.ditherExported(null, 2, levels));
            eq("log", List.of("6 VeridianAPI: Incorrect image size: 400 x 10",
                    "6 VeridianAPI: AndroidBitmap_getInfo() failed ! error=-1"), log());
            unlocked(b);
        });

        checks.run("picture-in-picture calls", () -> {
            fresh();
            Platform.publish(Platform.EINK, 5, 0, -1);
            Bitmap b = rgba(2, 1, 0xFFFFFFFF, 0);
            eq("drawPIP", 5, EInk.drawPIP(1, 2, b, 99));
            eq("movePIP", 5, EInk.movePIP(3, 4, 5));
            eq("removePIP", 5, EInk.removePIP(6));
            eq("odd width", 1, EInk.drawPIP(1, 2, grays(3, 1, 0), 0));
            eq("sent", List.of(
                    "code 2 flags 0: token IEInk, int32 1, int32 2, int32 2, int32 1, heap 1 \"VeridianAPI\"",
                    "code 3 flags 0: token IEInk, int32 3, int32 4",
                    "code 4 flags 0: token IEInk"), sent(Platform.EINK));
            eq("heap", List.of(0x0F), heap(Platform.EINK, 0));
            eq("log", List.of("6 VeridianAPI: Incorrect image size: 3 x 1"), log());
            unlocked(b);
        });

        checks.run("a missing e-ink service is waited for, then no call is made", () -> {
            Checks.Case[] calls = {
                () -> eq("drawBitmap", NO_SERVICE, EInk.drawBitmap(0, 0, rgba(2, 1, 0, 0), 0)),
                () -> eq("drawBitmap dithered", NO_SERVICE, EInk.drawBitmap(0, 0, rgba(2, 1, 0, 0), 0, 2)),
                () -> eq("drawPIP", NO_SERVICE, EInk.drawPIP(0, 0, null, 0)),  // the service comes first
                () -> eq("movePIP", NO_SERVICE, EInk.movePIP(0, 0, 0)),
                () -> eq("removePIP", NO_SERVICE, EInk.removePIP(0)),
            };
            for (Checks.Case call : calls) {
                fresh();
                Platform.publish(Platform.UTILS, 0, 0, -1);
                call.run();
                eq("log", concat(times(3, WAIT_EINK), NO_EINK), log());
                eq("sleeps", "[500000, 500000, 500000]", Arrays.toString(Platform.sleeps()));
                eq("look-ups", 3, Platform.lookups(Platform.EINK));
                eq("nothing sent", List.of(), sent(Platform.UTILS));
            }
        });

        checks.run("utility calls", () -> {
            fresh();
            Platform.publish(Platform.UTILS, 17, 0, -1);
            eq("setActiveApplication", 17, Utils.setActiveApplication(4, 5));
            eq("enableGestures", 17, Utils.enableGestures(1));
            eq("sent", List.of("code 1 flags 0: token IVeridianUtils, int32 4, int32 5",
                    "code 3 flags 0: token IVeridianUtils, int32 1"), sent(Platform.UTILS));
            eq("log", times(2, "5 VeridianAPI: getVeridianUtils"), log());

            fresh();
            eq("missing", NO_SERVICE, Utils.enableGestures(1));
            eq("missing log", concat(concat(List.of("5 VeridianAPI: getVeridianUtils"), WAIT_UTILS, WAIT_UTILS, WAIT_UTILS),
                    "6 VeridianAPI: Unable to get proxy for Utils service"), log());
            eq("sleeps", 3, Platform.sleeps().length);
        });

        checks.run("captureScreenshot unpacks the captured levels", () -> {
            fresh();
            Platform.publish(Platform.UTILS, 0, 0, 0x10);
            Bitmap shot = EInk.captureScreenshot();
            isTrue("a bitmap", shot != null);
            eq("size", "360 x 640, 720 bytes a row", shot.getWidth() + " x " + shot.getHeight() + ", " + shot.getRowBytes() + " bytes a row");
            eq("config", Bitmap.Config.RGB_565, shot.getConfig());
            eq("pixel 0", 0x0000, shot.getRaw(0, 0));
            eq("pixel 1", 0x1082, shot.getRaw(1, 0));
            eq("last pixel", 0x1082, shot.getRaw(359, 639));
            eq("second row", 0x0000, shot.getRaw(0, 1));
            eq("sent", List.of("code 2 flags 0: token IVeridianUtils, heap 115200 \"VeridianAPI\""), sent(Platform.UTILS));
            unlocked(shot);
        });

        checks.run("captureScreenshot gives null when no screen was captured", () -> {
            Object[][] cases = {
                // reply, status, expected log after getVeridianUtils
                {3, 0, "6 VeridianAPI: captureScreen() failed ! error=3"},
                {0, DEAD_OBJECT, "6 VeridianAPI: captureScreen: transaction failed, status -32"},
                {-1, 0, "6 VeridianAPI: captureScreen() failed ! error=-1"},
            };
            for (Object[] c : cases) {
                fresh();
                Platform.publish(Platform.UTILS, (Integer) c[0], (Integer) c[1], 0x10);
                eq("bitmap", null, EInk.captureScreenshot());
                isTrue("logged " + c[2] + " in " + log(), log().contains(c[2]));
            }
            fresh();
            eq("missing service", null, EInk.captureScreenshot());
            eq("nothing found", 3, Platform.lookups(Platform.UTILS));
        });

        checks.run("a failed transaction reaches Java as its status", () -> {
            fresh();
            Platform.publish(Platform.EINK, 3, DEAD_OBJECT, -1);
            eq("drawBitmap", DEAD_OBJECT, EInk.drawBitmap(0, 0, rgba(2, 1, 0, 0), 0));
            eq("removePIP", DEAD_OBJECT, EInk.removePIP(0));
            eq("log", List.of("6 VeridianAPI: drawBitmap: transaction failed, status -32",
                    "6 VeridianAPI: removePIP: transaction failed, status -32"), log());
        });

        checks.finish();
    }
}
