package backscreentest;

import java.util.Arrays;
import java.util.List;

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
        boolean same = expected instanceof Object[] && actual instanceof Object[]
                ? Arrays.deepEquals((Object[]) expected, (Object[]) actual)
                : expected == null ? actual == null : expected.equals(actual);
        if (!same) {
            throw new AssertionError(what + ": expected <" + show(expected) + "> but was <" + show(actual) + ">");
        }
    }

    static void isTrue(String what, boolean value) {
        if (!value) throw new AssertionError(what);
    }

    static List<String> lines(String[] a) {
        return Arrays.asList(a);
    }

    private static String show(Object o) {
        String s = o instanceof Object[] ? Arrays.deepToString((Object[]) o) : String.valueOf(o);
        return s.length() > 400 ? s.substring(0, 400) + "..." : s;
    }

    /** Prints "N passed, N failed" and ends the program with its verdict. */
    void finish() {
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
