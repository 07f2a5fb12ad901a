package jnitest;

import static jnitest.Checks.expect;
import static jnitest.Checks.isTrue;

/** Run without CNativeErrorException on the class path: the VM's own error stays. */
public final class MissingExceptionClassTest {
    public static void main(String[] args) {
        Checks checks = new Checks();
        checks.run("an engine error without the exception class leaves NoClassDefFoundError", () -> {
            NoClassDefFoundError e = expect(NoClassDefFoundError.class, "throwLong", () -> Shims.throwLong("x"));
            isTrue("names the class: " + e.getMessage(), String.valueOf(e.getMessage()).contains("CNativeErrorException"));
            expect(NoClassDefFoundError.class, "again", () -> Shims.throwVoid("y"));
        });
        checks.finish();
    }
}
