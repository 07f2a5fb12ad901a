package com.zorim.mobile.android.tavimo.engine.internal;

/** An engine failure, with the engine's message text. */
public class CNativeErrorException extends RuntimeException {
    public CNativeErrorException(String message) {
        super(message);
    }
}
