package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.expect;
import static jnitest.Checks.isTrue;

/** The frame of every native: nesting, the exception mapping, lookups the VM fails. */
public final class FrameTest {
    private static final String UNEXPECTED = "Unexpected error in the native engine";

    private interface Thrower {
        Object call(String message);
    }

    public static void main(String[] args) {
        Checks checks = new Checks();

        checks.run("a native called back from Java runs in the innermost frame", () -> {
            int[] inner = new int[2];
            int outer = Shims.nest(() -> {
                inner[0] = Shims.nest(() -> inner[1] = Shims.innerFrame());
            });
            eq("outermost: one frame, its own again afterwards", 11, outer);
            eq("middle: two frames, its own again afterwards", 21, inner[0]);
            eq("innermost: three frames, its own on top", 31, inner[1]);
            eq("no frame left after the calls", 0, Shims.depthOutsideNatives());
        });

        checks.run("a thread the VM never called has no frame", () -> {
            eq("GetEnvOrNull null and GetEnv an internal error", 3, Shims.onFreshThread());
        });

        String[] texts = {"Dictionary not found", "caf\u00e9", "\u0421\u043b\u043e\u0432\u0430\u0440\u044c \u043d\u0435 \u043d\u0430\u0439\u0434\u0435\u043d",
                "\u8f9e\u66f8 a\uD83D\uDE00b", "", "lone \uD800 half"};
        Thrower[] throwers = {Shims::throwLong, Shims::throwInt, Shims::throwBoolean, Shims::throwObject,
                m -> { Shims.throwVoid(m); return null; }};
        String[] kinds = {"long", "int", "boolean", "object", "void"};
        for (int k = 0; k < throwers.length; k++) {
            Thrower t = throwers[k];
            checks.run("an engine exception in a " + kinds[k] + " native reaches Java with its text", () -> {
                for (String text : texts) eq("message", text, NativeErrors.message(text, () -> t.call(text)));
                eq("frames after the failures", 0, Shims.depthOutsideNatives());
            });
        }

        checks.run("a native that does not fail returns its value", () -> {
            for (long v : new long[] {0, -1, Long.MIN_VALUE, Long.MAX_VALUE, 0x7FFF12345678L}) eq("value", v, Shims.passLong(v));
        });

        checks.run("exceptions that are not the engine's get a fixed text", () -> {
            for (int kind = 0; kind < 3; kind++) {
                int k = kind;
                eq("kind " + k, UNEXPECTED, NativeErrors.message("kind " + k, () -> Shims.throwForeign(k)));
            }
        });

        checks.run("a failed assertion reaches Java as its internal-error text", () -> {
            String m = NativeErrors.message("assertion", Shims::failAssertion);
            isTrue("names the source by its path in the sources: " + m,
                    m.contains("JniCppImpl/javatest/Shims.cpp, ") && !m.contains("/JniCppImpl/"));
        });

        checks.run("a missing method leaves the VM's error pending, every time", () -> {
            for (int i = 0; i < 2; i++) expect(NoSuchMethodError.class, "call " + i, () -> Shims.callMissingMethod(new Object()));
            expect(NoSuchFieldError.class, "field", () -> Shims.readMissingField(new Object()));
            expect(NoClassDefFoundError.class, "class", Shims::useMissingClass);
            eq("frames after the failures", 0, Shims.depthOutsideNatives());
        });

        checks.run("the load hook records the VM and asks for JNI 1.6", () -> {
            eq("JNI_OnLoad", 0x00010006, Shims.onLoadAgain());
            isTrue("GetJniEnv gives the caller's environment", Shims.vmRecorded());
        });

        checks.finish();
    }
}
