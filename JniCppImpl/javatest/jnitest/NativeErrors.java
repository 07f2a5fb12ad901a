package jnitest;

import com.zorim.mobile.android.tavimo.engine.internal.CNativeErrorException;

/** Expectations of the engine's Java exception. */
final class NativeErrors {
    private NativeErrors() {}

    /** The message of the CNativeErrorException that c raised. */
    static String message(String what, Checks.Case c) {
        return Checks.expect(CNativeErrorException.class, what, c).getMessage();
    }

    /** c raised CNativeErrorException with a non-empty message. */
    static void raised(String what, Checks.Case c) {
        String m = message(what, c);
        Checks.isTrue(what + ": empty message", m != null && !m.isEmpty());
    }
}
