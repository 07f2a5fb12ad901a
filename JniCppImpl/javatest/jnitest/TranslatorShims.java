package jnitest;

/** The translator's morphology and message display as the tests need them (javatest/TranslatorShims.cpp). */
final class TranslatorShims {
    static {
        System.loadLibrary("TavimoEngineDyn");
        System.loadLibrary("TavimoEngineJniShims");
    }

    private TranslatorShims() {}

    /** English suggests the corrections, in order, for every word; its processor fails when failing. */
    static native void useSuggestingEnglish(String[] corrections, boolean failing);
    static native void restoreMorphology();
    /** Messages the engine shows are kept (on) or shown as before (off). */
    static native void recordMessages(boolean on);
    /** The messages kept since the last call. */
    static native String[] messages();
}
