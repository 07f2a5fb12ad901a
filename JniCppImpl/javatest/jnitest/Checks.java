package jnitest;

import java.util.Arrays;

/** A small test runner: named cases, equality checks, a closing count line. */
final class Checks {
    interface Case {
        void run() throws Exception;
    }

    private int passed;
    private int failed;

    void run(String name, Case c) {
        try {
            c.run();
            passed++;
        } catch (Throwable t) {
            failed++;
            System.out.println("FAILED " + name + ": " + t);
            t.printStackTrace(System.out);
        }
    }

    static void eq(String what, Object expected, Object actual) {
        boolean same = expected == null ? actual == null : Arrays.deepEquals(new Object[] {expected}, new Object[] {actual});
        if (!same) throw new AssertionError(what + ": expected <" + show(expected) + "> but was <" + show(actual) + ">");
    }

    static void isTrue(String what, boolean value) {
        if (!value) throw new AssertionError(what);
    }

    /** The throwable of the given class that c threw; anything else fails. */
    static <T extends Throwable> T expect(Class<T> kind, String what, Case c) {
        try {
            c.run();
        } catch (Throwable t) {
            if (kind.isInstance(t)) return kind.cast(t);
            throw new AssertionError(what + ": expected " + kind.getSimpleName() + " but got " + t, t);
        }
        throw new AssertionError(what + ": expected " + kind.getSimpleName() + ", nothing thrown");
    }

    private static String show(Object o) {
        String s = o instanceof Object[] ? Arrays.deepToString((Object[]) o)
                : o instanceof int[] ? Arrays.toString((int[]) o)
                : o instanceof boolean[] ? Arrays.toString((boolean[]) o)
                : o instanceof byte[] ? Arrays.toString((byte[]) o) : String.valueOf(o);
        return s.length() > 400 ? s.substring(0, 400) + "..." : s;
    }

    /** Prints "N passed, N failed" and ends the program with its verdict. */
    void finish() {
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
