package jnitest;

import static jnitest.Checks.eq;

import com.zorim.mobile.android.tavimo.engine.CLanguagePair;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;

/** Strings, arrays, lists and language pairs across JNI, and what Java may pass wrongly. */
public final class ConvertTest {
    /** Long enough that kept local references would overflow the VM's table. */
    private static final int LONG_LIST = 5000;

    private static String randomString(Random random) {
        char[] units = new char[random.nextInt(30)];
        char[] interesting = {0, 'a', '\u00e9', '\u0436', '\uD7FF', '\uD800', '\uDBFF', '\uDC00', '\uDFFF', '\uFFFF'};
        for (int i = 0; i < units.length; i++) {
            units[i] = random.nextInt(3) == 0 ? interesting[random.nextInt(interesting.length)] : (char) random.nextInt(0x10000);
        }
        return new String(units);
    }

    private static String[] numbered(int n) {
        String[] items = new String[n];
        for (int i = 0; i < n; i++) items[i] = "item " + i + " \u0436";
        return items;
    }

    public static void main(String[] args) {
        Checks checks = new Checks();

        checks.run("Java strings arrive unit by unit, surrogates as two units", () -> {
            Object[][] cases = {
                {"", new int[] {}},
                {"a\uD83D\uDE00", new int[] {0x61, 0xD83D, 0xDE00}},
                {"\uDE00x\uD800", new int[] {0xDE00, 0x78, 0xD800}},
                {"\u0416\u00e9", new int[] {0x416, 0xE9}},
            };
            for (Object[] c : cases) eq((String) c[0], c[1], Shims.unicodeUnits((String) c[0]));
        });

        checks.run("engine text reaches Java with supplementary characters as pairs", () -> {
            Object[][] cases = {
                {new int[] {}, ""},
                {new int[] {0x61, 0x1F600}, "a\uD83D\uDE00"},
                {new int[] {0x10000, 0x10FFFF}, "\uD800\uDC00\uDBFF\uDFFF"},
                {new int[] {0xD83D, 0xDE00}, "\uD83D\uDE00"},
                {new int[] {0xDC00}, "\uDC00"},
                {new int[] {0x110041}, "A"},
            };
            for (Object[] c : cases) eq(Arrays.toString((int[]) c[0]), c[1], Shims.javaString((int[]) c[0]));
        });

        checks.run("any Java string comes back as it went, alone and in arrays", () -> {
            Random random = new Random(103);
            for (int round = 0; round < 300; round++) {
                String[] items = new String[random.nextInt(6)];
                for (int i = 0; i < items.length; i++) items[i] = randomString(random);
                for (String s : items) eq("round trip", s, Shims.javaString(Shims.unicodeUnits(s)));
                String[] out = new String[items.length];
                Shims.fillStringArray(items, out);
                eq("array round trip", items, out);
            }
        });

        checks.run("null strings and arrays of the wrong length are engine errors", () -> {
            NativeErrors.raised("null string", () -> Shims.unicodeUnits(null));
            NativeErrors.raised("null element", () -> Shims.fillStringArray(new String[] {"a", null}, new String[2]));
            NativeErrors.raised("null items", () -> Shims.fillStringArray(null, new String[0]));
            NativeErrors.raised("null out", () -> Shims.fillStringArray(new String[] {"a"}, null));
            for (int length : new int[] {0, 1, 3}) {
                String[] out = new String[length];
                NativeErrors.raised("length " + length, () -> Shims.fillStringArray(new String[] {"a", "b"}, out));
                eq("untouched", new String[length], out);
            }
        });

        checks.run("long arrays and lists keep no local reference per element", () -> {
            String[] items = numbered(LONG_LIST);
            String[] out = new String[LONG_LIST];
            Shims.fillStringArray(items, out);
            eq("strings", items, out);
            List<String> list = new ArrayList<>();
            Shims.fillStringList(items, list);
            eq("list", Arrays.asList(items), list);
            int[] values = new int[LONG_LIST];
            CSimpleLangPair[] pairs = new CSimpleLangPair[LONG_LIST];
            for (int i = 0; i < LONG_LIST; i++) {
                values[i] = (i << 16) | (i + 1);
                pairs[i] = i % 2 == 0 ? new CSimpleLangPair(i + 1, i) : new CLanguagePair(i + 1, i);
            }
            eq("pairs from Java", values, Shims.nativeLangPairs(pairs));
            CSimpleLangPair[] filled = new CSimpleLangPair[LONG_LIST];
            Shims.fillSimpleLangPairs(values, filled);
            eq("pair " + (LONG_LIST - 1), new CSimpleLangPair(LONG_LIST, LONG_LIST - 1), filled[LONG_LIST - 1]);
        });

        checks.run("lists are cleared before they are filled", () -> {
            List<String> list = new ArrayList<>(Arrays.asList("old", "older"));
            Shims.fillStringList(new String[] {"x", "\u00e9"}, list);
            eq("list", Arrays.asList("x", "\u00e9"), list);
            Shims.fillStringList(new String[0], list);
            eq("emptied", new ArrayList<String>(), list);
            eq("new list", Arrays.asList((Object) "e"), Shims.newArrayList("e"));
            NativeErrors.raised("null list", () -> Shims.fillStringList(new String[] {"x"}, null));
        });

        checks.run("boolean arrays from language sets", () -> {
            boolean[] set1049 = Shims.createBoolArray(new int[] {1049}, 0);
            eq("length", 1050, set1049.length);
            for (int i = 0; i < set1049.length; i++) eq("index " + i, i == 1049, set1049[i]);
            eq("empty set", 0, Shims.createBoolArray(new int[] {}, 0).length);
            eq("highest id", 65536, Shims.createBoolArray(new int[] {65535}, 0).length);
            eq("given size", new boolean[] {false, true, false, false}, Shims.createBoolArray(new int[] {1, 200}, 4));
            boolean[] filled = new boolean[5];
            Shims.fillBoolArray(new int[] {0, 2, 4, 9}, filled);
            eq("filled", new boolean[] {true, false, true, false, true}, filled);
            NativeErrors.raised("negative size", () -> Shims.createBoolArray(new int[] {1}, -1));
            NativeErrors.raised("null array", () -> Shims.fillBoolArray(new int[] {1}, null));
        });

        checks.run("byte arrays are filled whole, and only when the lengths agree", () -> {
            byte[] out = new byte[3];
            Shims.fillByteArray(new byte[] {1, (byte) 0xFF, 0}, out);
            eq("bytes", new byte[] {1, (byte) 0xFF, 0}, out);
            Shims.fillByteArray(new byte[0], new byte[0]);
            byte[] longer = {9, 9};
            NativeErrors.raised("empty into two", () -> Shims.fillByteArray(new byte[0], longer));
            eq("untouched", new byte[] {9, 9}, longer);
            NativeErrors.raised("null", () -> Shims.fillByteArray(new byte[] {1}, null));
        });

        checks.run("int arrays of language ids: never more than either array holds", () -> {
            Object[][] cases = {
                // native ids, Java length, count, expected (null: engine error, array untouched)
                {new int[] {1033, 1049, 0xFFFF}, 3, 0, new int[] {1033, 1049, 65535}},
                {new int[] {1, 2, 3}, 2, 0, new int[] {1, 2}},
                {new int[] {1, 2, 3}, 3, 2, new int[] {1, 2, -7}},
                {new int[] {}, 0, 0, new int[] {}},
                {new int[] {1}, 3, 0, null},
                {new int[] {1, 2, 3}, 3, 4, null},
                {new int[] {1, 2, 3, 4}, 3, 4, null},
                {new int[] {1, 2}, 2, -1, null},
            };
            for (Object[] c : cases) {
                int[] out = new int[(Integer) c[1]];
                Arrays.fill(out, -7);
                String what = Arrays.toString((int[]) c[0]) + " into " + out.length + " count " + c[2];
                if (c[3] == null) {
                    NativeErrors.raised(what, () -> Shims.fillIntArray((int[]) c[0], out, (Integer) c[2]));
                    int[] untouched = new int[out.length];
                    Arrays.fill(untouched, -7);
                    eq(what + ": untouched", untouched, out);
                } else {
                    Shims.fillIntArray((int[]) c[0], out, (Integer) c[2]);
                    eq(what, c[3], out);
                }
            }
        });

        checks.run("rectangles keep their four coordinates in order", () -> {
            eq("rect", "CRect(-1, 2, 2147483647, -2147483648)", Shims.rect(-1, 2, Integer.MAX_VALUE, Integer.MIN_VALUE).toString());
        });

        checks.run("language pairs both ways", () -> {
            eq("simple pair", 68748297, Shims.toNativeLangPair(new CSimpleLangPair(1033, 1049)));
            eq("public pair through the same fields", 68748297, Shims.toNativeLangPair(new CLanguagePair(1033, 1049)));
            eq("headings masked to 16 bits", 0x0001FFFF, Shims.toNativeLangPair(new CSimpleLangPair(0x1FFFF, 0x10001)));
            eq("to simple", new CSimpleLangPair(1033, 1049), Shims.toSimpleLangPair(68748297));
            eq("to public", new CLanguagePair(1033, 1049), Shims.toLanguagePair(68748297));
            eq("halves without sign", new CLanguagePair(1, 0xFFFF), Shims.toLanguagePair(0xFFFF0001));
            eq("empty pair", new CSimpleLangPair(0, 0), Shims.toSimpleLangPair(0));
            NativeErrors.raised("null pair", () -> Shims.toNativeLangPair(null));
            NativeErrors.raised("null element", () -> Shims.nativeLangPairs(new CSimpleLangPair[] {new CSimpleLangPair(1, 2), null}));
            NativeErrors.raised("short array", () -> Shims.fillSimpleLangPairs(new int[] {1, 2}, new CSimpleLangPair[1]));
            eq("empty arrays", new int[0], Shims.nativeLangPairs(new CSimpleLangPair[0]));
        });

        checks.finish();
    }
}
