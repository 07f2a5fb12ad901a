package jnitest;

import com.zorim.mobile.android.tavimo.engine.IDictionariesCallback;
import com.zorim.mobile.android.tavimo.engine.IHistoryCallback;
import com.zorim.mobile.android.tavimo.engine.ITranslationCallback;

/** Engine events raised through the callback bridges (javatest/BridgeShims.cpp). */
final class BridgeShims {
    static {
        System.loadLibrary("TavimoEngineDyn");
        System.loadLibrary("TavimoEngineJniShims");
    }

    private BridgeShims() {}

    static native void setTranslationCallback(ITranslationCallback callback);
    static native void setDictionariesCallback(IDictionariesCallback callback);
    static native void setHistoryCallback(IHistoryCallback callback);

    static native boolean createCard(String word, int headings, int contents, String dictionary, boolean flag);
    static native void closeCard(boolean flag);
    static native boolean isCardOpen();
    static native void selectEditText(boolean flag);
    static native void showTranslationResults(String[] headings, int h, int c, String text, boolean flag);
    static native void showSuggestResults(String[] words, int h, int c, String text);
    static native void closeResultDialogs();
    static native boolean hasResultDialogs();
    static native int selectThenClose();

    static native void currentLanguageChange();
    static native void groupChange();
    static native int groupReferences();
    static native long groupAddress();
    static native void installationResults(String[] names, String[] failed);
    static native String dictionaryName(long handle);

    static native void historyChange();
    static native int historyChangeOnNativeThread();
    static native boolean appendToEngineHistory(String heading);

    static native void setTranslatorCallback(ITranslationCallback callback);
    static native boolean translateEditLine(String search);
    static native String[] lastMessages();

    static native long newContentManager();
    static native int contentManagersAlive();
}
