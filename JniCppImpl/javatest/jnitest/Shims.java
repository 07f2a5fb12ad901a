package jnitest;

import com.zorim.mobile.android.tavimo.engine.CCardEntry;
import com.zorim.mobile.android.tavimo.engine.CCardsParameters;
import com.zorim.mobile.android.tavimo.engine.CHistoryEntry;
import com.zorim.mobile.android.tavimo.engine.CLanguagePair;
import com.zorim.mobile.android.tavimo.engine.CMinicard;
import com.zorim.mobile.android.tavimo.engine.CMinicardParameters;
import com.zorim.mobile.android.tavimo.engine.CRect;
import com.zorim.mobile.android.tavimo.engine.CShortCard;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleCardEntry;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleHistoryEntry;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLanguageWord;
import java.util.ArrayList;
import java.util.List;

/**
 * Natives over the engine library's JNI frame, handle store and converters
 * (javatest/Shims.cpp). No reference to CNativeErrorException here, so that
 * a test can run without that class.
 */
final class Shims {
    static {
        System.loadLibrary("TavimoEngineDyn");
        System.loadLibrary("TavimoEngineJniShims");
    }

    private Shims() {}

    // Frames.
    static native int innerFrame();
    static native int nest(Runnable inner);
    static native int depthOutsideNatives();
    static native int onFreshThread();

    // Engine exceptions with the given text, by return type.
    static native long throwLong(String message);
    static native int throwInt(String message);
    static native boolean throwBoolean(String message);
    static native Object throwObject(String message);
    static native void throwVoid(String message);
    static native long passLong(long value);
    static native boolean throwForeign(int kind);
    static native void failAssertion();

    static native void callMissingMethod(Object o);
    static native int readMissingField(Object o);
    static native void useMissingClass();
    static native int onLoadAgain();
    static native boolean vmRecorded();

    // Handle store.
    static native long newCounted(int value);
    static native void storeAgain(long handle);
    static native void storeSynthetic(long handle);
    static native int countedValue(long handle);
    static native int otherInterfaceOf(long handle);
    static native int destroyedCount();
    static native int storeCount();

    // Conversions.
    static native int[] unicodeUnits(String text);
    static native String javaString(int[] units);
    static native void fillStringArray(String[] items, String[] out);
    static native void fillStringList(String[] items, List<String> list);
    static native ArrayList<Object> newArrayList(Object element);
    static native boolean[] createBoolArray(int[] members, int size);
    static native void fillBoolArray(int[] members, boolean[] out);
    static native void fillByteArray(byte[] bytes, byte[] out);
    static native void fillIntArray(int[] values, int[] out, int count);
    static native CRect rect(int left, int top, int right, int bottom);
    static native int toNativeLangPair(CSimpleLangPair pair);
    static native CSimpleLangPair toSimpleLangPair(int value);
    static native CLanguagePair toLanguagePair(int value);
    static native int[] nativeLangPairs(CSimpleLangPair[] pairs);
    static native void fillSimpleLangPairs(int[] values, CSimpleLangPair[] out);
    static native void fillDictionaryHandles(String[] names, long[] out);
    static native String dictionaryName(long handle);

    // Records.
    static native CHistoryEntry historyEntry(CSimpleHistoryEntry entry);
    static native CSimpleHistoryEntry simpleHistoryEntry(CSimpleHistoryEntry entry);
    static native void fillHistoryList(CSimpleHistoryEntry[] entries, List<Object> list);
    static native void fillSimpleHistoryArray(CSimpleHistoryEntry[] entries, CSimpleHistoryEntry[] out);
    static native void cardEntries(CSimpleCardEntry[] entries, CCardEntry[] out);
    static native CSimpleLanguageWord languageWord(CSimpleLanguageWord word);
    static native void shortCards(CShortCard[] cards, CShortCard[] out);
    static native void fillShortCard(CShortCard card, CShortCard out);
    static native int cardsParameters(CCardsParameters parameters);
    static native int minicardParameters(CMinicardParameters parameters);
    static native CMinicard minicard(CSimpleCardEntry entry, CShortCard[] cards, CSimpleCardEntry[] variants,
            boolean suggestions);
}
