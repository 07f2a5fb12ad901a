package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;

/**
 * The engine's translator reporting through the bridge, installed as its
 * SetCallback native will install it, over the writer's dictionaries A and
 * B (folder -Dtavimo.collection.fixtures).
 */
public final class TranslatorBridgeTest {
    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path root = EngineFolders.startWithTwoDictionaries("jni-translator");
        long engine = ITavimoEngineNative.GetEngineObject();
        long c = ITavimoEngineNative.Dictionaries(engine);
        IDictionariesNative.SetCurrentLanguagePair(c, new CSimpleLangPair(1033, 1049));

        checks.run("a silent bridge: an empty edit line gives false and calls no Java", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            BridgeShims.setTranslationCallback(r);
            BridgeShims.setTranslatorCallback(null);
            eq("result", false, BridgeShims.translateEditLine(""));
            eq("calls", List.of(), r.calls);
        });

        checks.run("an empty edit line: the edit text selected and the message shown", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            BridgeShims.setTranslatorCallback(r);
            eq("result", false, BridgeShims.translateEditLine("   "));
            eq("calls", List.of("SelectEditText(true)"), r.calls);
            String[] shown = BridgeShims.lastMessages();
            isTrue("message " + Arrays.toString(shown),
                    shown.length == 1 && shown[0].contains("MSG_TV_TRANSLATION_WORD_IS_EMPTY"));
        });

        checks.run("a word both dictionaries hold reaches Java as card entries", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            BridgeShims.setTranslatorCallback(r);
            isTrue("found", BridgeShims.translateEditLine("apple"));
            isTrue("results shown " + r.calls, r.entries != null && r.entries.length >= 1);
            eq("the word", "apple", r.entries[0].Heading);
            eq("its pair", "CLanguagePair(1033-1049)", String.valueOf(r.entries[0].Language));
            eq("the edit text selected first", "SelectEditText(true)", r.calls.get(0));
        });

        checks.run("a Java exception in the translator's callback ends the lookup", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            r.toThrow = new IllegalStateException("ui gone");
            BridgeShims.setTranslatorCallback(r);
            IllegalStateException e = Checks.expect(IllegalStateException.class, "lookup",
                    () -> BridgeShims.translateEditLine("apple"));
            eq("its own message", "ui gone", e.getMessage());
            eq("nothing after the first call", List.of("SelectEditText(true)"), r.calls);
            r.toThrow = null;
            isTrue("the next lookup works", BridgeShims.translateEditLine("apple"));
            BridgeShims.setTranslatorCallback(null);
        });

        ITavimoEngineNative.Reset(engine);
        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(root);
        checks.finish();
    }
}
