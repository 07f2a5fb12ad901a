package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.CCardEntry;
import com.zorim.mobile.android.tavimo.engine.CLanguagePair;
import com.zorim.mobile.android.tavimo.engine.IDictionariesCallback;
import com.zorim.mobile.android.tavimo.engine.IDictionariesGroup;
import com.zorim.mobile.android.tavimo.engine.IDictionary;
import com.zorim.mobile.android.tavimo.engine.IHistoryCallback;
import com.zorim.mobile.android.tavimo.engine.ITranslationCallback;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionariesGroup;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionary;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.IObject;
import java.lang.ref.WeakReference;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** The three callback bridges: what reaches Java, what comes back, and when nothing is called. */
public final class CallbackBridgeTest {
    /** Every call as "Name(arguments)", the thread it came on, and answers to give. */
    static final class Recorder implements ITranslationCallback, IDictionariesCallback, IHistoryCallback {
        final List<String> calls = new ArrayList<>();
        final List<Thread> threads = new ArrayList<>();
        final List<IDictionariesGroup> groups = new ArrayList<>();
        final List<IDictionary> installed = new ArrayList<>();
        CCardEntry[] entries;
        String[] words;
        boolean answer = true;
        RuntimeException toThrow;

        private void record(String call) {
            calls.add(call);
            threads.add(Thread.currentThread());
            if (toThrow != null) throw toThrow;
        }

        public boolean CreateCard(String word, CLanguagePair pair, String dictionaryName, boolean flag) {
            record("CreateCard(" + word + "," + pair + "," + dictionaryName + "," + flag + ")");
            return answer;
        }
        public void CloseCard(boolean flag) { record("CloseCard(" + flag + ")"); }
        public boolean IsCardOpen() { record("IsCardOpen()"); return answer; }
        public void SelectEditText(boolean flag) { record("SelectEditText(" + flag + ")"); }
        public void ShowTranslationResults(CCardEntry[] e, CLanguagePair pair, String text, boolean flag) {
            entries = e;
            record("ShowTranslationResults(" + e.length + "," + pair + "," + text + "," + flag + ")");
        }
        public void ShowSuggestResults(String[] w, CLanguagePair pair, String text) {
            words = w;
            record("ShowSuggestResults(" + w.length + "," + pair + "," + text + ")");
        }
        public void CloseResultDialogs() { record("CloseResultDialogs()"); }
        public boolean HasResultDialogs() { record("HasResultDialogs()"); return answer; }

        public void OnCurrentLanguageChange() { record("OnCurrentLanguageChange()"); }
        public void OnDictionariesGroupChange(IDictionariesGroup group) {
            groups.add(group);
            record("OnDictionariesGroupChange()");
        }
        public void ShowInstallationResults(ArrayList<IDictionary> dictionaries, ArrayList<String> names) {
            installed.addAll(dictionaries);
            record("ShowInstallationResults(" + dictionaries.size() + "," + names + ")");
        }

        public void OnHistoryChange() { record("OnHistoryChange()"); }
    }

    /** Raises every event of the three bridges once. */
    static void raiseAll() {
        BridgeShims.createCard("w", 1033, 1049, "D", true);
        BridgeShims.closeCard(true);
        BridgeShims.isCardOpen();
        BridgeShims.selectEditText(false);
        BridgeShims.showTranslationResults(new String[] {"a"}, 1033, 1049, "t", false);
        BridgeShims.showSuggestResults(new String[] {"s"}, 1033, 1049, "t");
        BridgeShims.closeResultDialogs();
        BridgeShims.hasResultDialogs();
        BridgeShims.currentLanguageChange();
        BridgeShims.historyChange();
    }

    static void setAll(Recorder r) {
        BridgeShims.setTranslationCallback(r);
        BridgeShims.setDictionariesCallback(r);
        BridgeShims.setHistoryCallback(r);
    }

    /** Runs the collector until ref is cleared; false when it stays. */
    static boolean collected(WeakReference<?> ref) throws InterruptedException {
        for (int i = 0; i < 50 && ref.get() != null; i++) {
            System.gc();
            Thread.sleep(10);
        }
        return ref.get() == null;
    }

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();

        checks.run("without a Java callback nothing is called and the questions answer false", () -> {
            Recorder r = new Recorder();
            setAll(r);
            setAll(null);
            eq("CreateCard", false, BridgeShims.createCard("w", 1033, 1049, "D", true));
            eq("IsCardOpen", false, BridgeShims.isCardOpen());
            eq("HasResultDialogs", false, BridgeShims.hasResultDialogs());
            int stored = Shims.storeCount();
            raiseAll();
            BridgeShims.groupChange();
            BridgeShims.installationResults(new String[] {"A"}, new String[] {});
            eq("calls", List.of(), r.calls);
            eq("nothing stored for a silent bridge", stored, Shims.storeCount());
        });

        checks.run("every translator event reaches Java with its values", () -> {
            Recorder r = new Recorder();
            BridgeShims.setTranslationCallback(r);
            eq("CreateCard answer", true,
                    BridgeShims.createCard("\u0441\u043b\u043e\u0432\u043e", 1033, 1049, "Dict", true));
            r.answer = false;
            eq("CreateCard false", false, BridgeShims.createCard("w", 1049, 1033, "", false));
            eq("IsCardOpen", false, BridgeShims.isCardOpen());
            r.answer = true;
            eq("HasResultDialogs", true, BridgeShims.hasResultDialogs());
            BridgeShims.closeCard(false);
            BridgeShims.selectEditText(true);
            BridgeShims.closeResultDialogs();
            BridgeShims.showTranslationResults(new String[] {"one", "two"}, 1033, 1049, "text", true);
            eq("entries", "[CCardEntry(one, CLanguagePair(1033-1049)), CCardEntry(two, CLanguagePair(1033-1049))]",
                    java.util.Arrays.toString(r.entries));
            BridgeShims.showSuggestResults(new String[] {"x", "\ud83d\ude00"}, 1049, 1033, "");
            eq("words", new String[] {"x", "\ud83d\ude00"}, r.words);
            eq("calls", List.of(
                    "CreateCard(\u0441\u043b\u043e\u0432\u043e,CLanguagePair(1033-1049),Dict,true)",
                    "CreateCard(w,CLanguagePair(1049-1033),,false)",
                    "IsCardOpen()", "HasResultDialogs()", "CloseCard(false)", "SelectEditText(true)",
                    "CloseResultDialogs()", "ShowTranslationResults(2,CLanguagePair(1033-1049),text,true)",
                    "ShowSuggestResults(2,CLanguagePair(1049-1033),)"), r.calls);
            BridgeShims.setTranslationCallback(null);
        });

        checks.run("no results and no suggestions reach Java as empty arrays", () -> {
            Recorder r = new Recorder();
            BridgeShims.setTranslationCallback(r);
            BridgeShims.showTranslationResults(new String[] {}, 1033, 1049, "", false);
            eq("entries", new CCardEntry[0], r.entries);
            BridgeShims.showSuggestResults(new String[] {}, 1033, 1049, "");
            eq("words", new String[0], r.words);
            BridgeShims.setTranslationCallback(null);
        });

        // Many results in one call, many calls in one native: the bridge's
        // local references go as it returns.
        checks.run("long result arrays and many events in one native call stay within the local references", () -> {
            Recorder r = new Recorder();
            BridgeShims.setTranslationCallback(r);
            String[] many = new String[5000];
            for (int i = 0; i < many.length; i++) many[i] = "h" + i;
            BridgeShims.showTranslationResults(many, 1033, 1049, "t", false);
            eq("count", 5000, r.entries.length);
            eq("last", "h4999", r.entries[4999].Heading);
            BridgeShims.setTranslationCallback(null);
        });

        checks.run("a group handed over twice is stored twice and lives until the second release", () -> {
            Recorder r = new Recorder();
            BridgeShims.setDictionariesCallback(r);
            int stored = Shims.storeCount();
            BridgeShims.groupChange();
            BridgeShims.groupChange();
            eq("wrappers", 2, r.groups.size());
            long h = r.groups.get(0).handle();
            eq("the group's own address", BridgeShims.groupAddress(), h);
            eq("same handle", h, r.groups.get(1).handle());
            isTrue("a CDictionariesGroup", r.groups.get(0) instanceof CDictionariesGroup);
            eq("two entries", stored + 2, Shims.storeCount());
            eq("two references", 2, BridgeShims.groupReferences());
            ((CDictionariesGroup) r.groups.get(0)).release();
            eq("one reference left", 1, BridgeShims.groupReferences());
            ((CDictionariesGroup) r.groups.get(1)).release();
            eq("none left", 0, BridgeShims.groupReferences());
            NativeErrors.raised("third release", () -> IObject.JavaObjectReleased(h));
            BridgeShims.setDictionariesCallback(null);
        });

        checks.run("installation results: one stored dictionary per element, and the names", () -> {
            Recorder r = new Recorder();
            BridgeShims.setDictionariesCallback(r);
            int stored = Shims.storeCount();
            BridgeShims.installationResults(new String[] {}, new String[] {"/x/bad.tsd"});
            eq("empty first list", "ShowInstallationResults(0,[/x/bad.tsd])", r.calls.get(0));
            BridgeShims.installationResults(new String[] {"A", "\u0411"}, new String[] {});
            eq("call", "ShowInstallationResults(2,[])", r.calls.get(1));
            eq("stored", stored + 2, Shims.storeCount());
            eq("first", "A", BridgeShims.dictionaryName(r.installed.get(0).handle()));
            eq("second", "\u0411", BridgeShims.dictionaryName(r.installed.get(1).handle()));
            for (IDictionary d : r.installed) ((CDictionary) d).release();
            eq("all released", stored, Shims.storeCount());
            NativeErrors.raised("released dictionary", () -> BridgeShims.dictionaryName(r.installed.get(0).handle()));
            BridgeShims.currentLanguageChange();
            eq("language change", "OnCurrentLanguageChange()", r.calls.get(2));
            BridgeShims.setDictionariesCallback(null);
        });

        checks.run("a Java exception in a callback ends the engine operation and reaches the caller", () -> {
            Recorder r = new Recorder();
            r.toThrow = new IllegalStateException("from the callback");
            BridgeShims.setTranslationCallback(r);
            IllegalStateException e = Checks.expect(IllegalStateException.class, "selectThenClose",
                    () -> BridgeShims.selectThenClose());
            eq("the callback's own exception", "from the callback", e.getMessage());
            eq("the second question was not asked", List.of("SelectEditText(true)"), r.calls);
            Checks.expect(IllegalStateException.class, "boolean callback", () -> BridgeShims.isCardOpen());
            r.toThrow = null;
            eq("the engine answers again afterwards", 7, BridgeShims.selectThenClose());
            BridgeShims.setTranslationCallback(null);

            Recorder d = new Recorder();
            d.toThrow = new IllegalArgumentException("group");
            BridgeShims.setDictionariesCallback(d);
            Checks.expect(IllegalArgumentException.class, "group change", () -> BridgeShims.groupChange());
            eq("the wrapper Java got still holds its reference", 1, BridgeShims.groupReferences());
            ((CDictionariesGroup) d.groups.get(0)).release();
            BridgeShims.setDictionariesCallback(null);
        });

        checks.run("replacing or clearing a callback drops the old one", () -> {
            Recorder first = new Recorder();
            WeakReference<Recorder> ref = new WeakReference<>(first);
            BridgeShims.setTranslationCallback(first);
            first = null;
            Recorder second = new Recorder();
            BridgeShims.setTranslationCallback(second);
            isTrue("the first callback is free to go", collected(ref));
            BridgeShims.selectEditText(true);
            eq("the last one set gets the events", List.of("SelectEditText(true)"), second.calls);
            WeakReference<Recorder> ref2 = new WeakReference<>(second);
            second = null;
            BridgeShims.setTranslationCallback(null);
            isTrue("a cleared callback is free to go", collected(ref2));
        });

        checks.run("a callback runs on the thread of the native call that raised it", () -> {
            Recorder r = new Recorder();
            BridgeShims.setHistoryCallback(r);
            Thread other = new Thread(BridgeShims::historyChange, "second");
            other.start();
            other.join();
            BridgeShims.historyChange();
            eq("calls", List.of("OnHistoryChange()", "OnHistoryChange()"), r.calls);
            eq("on the second thread", other, r.threads.get(0));
            eq("on this thread", Thread.currentThread(), r.threads.get(1));
            eq("a thread outside every native call is refused", 1, BridgeShims.historyChangeOnNativeThread());
            eq("and Java was not called", 2, r.calls.size());
            BridgeShims.setHistoryCallback(null);
        });

        checks.run("the engine's history reports through the bridge", () -> {
            Path folder = Files.createTempDirectory("jni-bridges");
            try {
                isTrue("initialized", ITavimoEngineNative.Initialize(null, "", folder.toString()));
                Recorder r = new Recorder();
                BridgeShims.setHistoryCallback(r);
                isTrue("appended", BridgeShims.appendToEngineHistory("word"));
                isTrue("told", r.calls.contains("OnHistoryChange()"));
                BridgeShims.setHistoryCallback(null);
                int before = r.calls.size();
                BridgeShims.appendToEngineHistory("other");
                eq("a silent bridge stays installed and calls nothing", before, r.calls.size());
                ITavimoEngineNative.Reset(ITavimoEngineNative.GetEngineObject());
                ITavimoEngineNative.Deinitialize();
            } finally {
                EngineFolders.delete(folder);
            }
        });

        checks.finish();
    }
}
