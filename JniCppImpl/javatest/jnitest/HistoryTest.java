package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CHistory.IHistoryNative;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleHistoryEntry;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The history through its natives over the writer's dictionaries A and B,
 * English to Russian (folder -Dtavimo.collection.fixtures).
 */
public final class HistoryTest {
    static CSimpleHistoryEntry entry(String heading) {
        return new CSimpleHistoryEntry(heading, "A", 1033, 1049);
    }

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path root = EngineFolders.startWithTwoDictionaries("jni-history");
        long engine = ITavimoEngineNative.GetEngineObject();
        IDictionariesNative.SetCurrentLanguagePair(ITavimoEngineNative.Dictionaries(engine), new CSimpleLangPair(1033, 1049));
        long h = ITavimoEngineNative.History(engine);
        CSimpleLangPair enRu = new CSimpleLangPair(1033, 1049);
        CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
        IHistoryNative.SetCallback(h, r);
        IHistoryNative.SetLanguagePair(h, enRu);

        checks.run("Append: incomplete entries refused and nothing changed", () -> {
            CSimpleHistoryEntry[] incomplete = {
                new CSimpleHistoryEntry("", "A", 1033, 1049), new CSimpleHistoryEntry("apple", "", 1033, 1049),
                new CSimpleHistoryEntry("apple", "A", 0, 1049), new CSimpleHistoryEntry("apple", "A", 1033, 0),
            };
            for (CSimpleHistoryEntry e : incomplete) eq("refused " + e, false, IHistoryNative.Append(h, e));
            eq("still empty", -1, IHistoryNative.GetIndex(h));
            eq("not told", List.of(), r.calls);
            NativeErrors.raised("a null entry", () -> IHistoryNative.Append(h, null));
        });

        checks.run("Append of an entry already there: false, moved to the newest place, Java told", () -> {
            for (String w : new String[] {"apple", "banana", "cherry"}) isTrue(w, IHistoryNative.Append(h, entry(w)));
            r.calls.clear();
            eq("again", false, IHistoryNative.Append(h, entry("apple")));
            eq("told", List.of("OnHistoryChange()"), r.calls);
            eq("the newest", 0, IHistoryNative.GetIndex(h));
            eq("current", "apple", IHistoryNative.GetCurrentWord(h).Heading);
            List<Object> last = new ArrayList<>(List.of("old"));
            isTrue("the direction's entries", IHistoryNative.GetLastEntriesForDirection(h, enRu, last));
            eq("newest first",
                    "[CHistoryEntry(apple, CLanguagePair(1033-1049), A), CHistoryEntry(cherry, CLanguagePair(1033-1049), A),"
                    + " CHistoryEntry(banana, CLanguagePair(1033-1049), A)]", last.toString());
        });

        checks.run("moving back and forward; SetIndex checked against the entries", () -> {
            isTrue("back", IHistoryNative.CanBack(h));
            eq("previous", "cherry", IHistoryNative.GetPreviousWord(h).Heading);
            IHistoryNative.GoBack(h);
            eq("index", 1, IHistoryNative.GetIndex(h));
            isTrue("forward", IHistoryNative.CanForward(h));
            eq("next", "apple", IHistoryNative.GetNextWord(h).Heading);
            IHistoryNative.GoForward(h);
            NativeErrors.raised("GoForward with no place to go", () -> IHistoryNative.GoForward(h));
            eq("nothing after the newest", "", IHistoryNative.GetNextWord(h).Heading);
            IHistoryNative.SetIndex(h, 2);
            eq("the oldest", "banana", IHistoryNative.GetCurrentWord(h).Heading);
            NativeErrors.raised("SetIndex(count)", () -> IHistoryNative.SetIndex(h, 3));
            NativeErrors.raised("SetIndex(-1)", () -> IHistoryNative.SetIndex(h, -1));
            eq("unchanged", 2, IHistoryNative.GetIndex(h));
            isTrue("by entry", IHistoryNative.SetIndex(h, entry("cherry")));
            eq("found", 1, IHistoryNative.GetIndex(h));
            isTrue("replaced", IHistoryNative.SetCurrentWord(h, entry("grape")));
            eq("the current word", "grape", IHistoryNative.GetCurrentWord(h).Heading);
            eq("no card marked", false, IHistoryNative.CanGotoCurrentCard(h));
            IHistoryNative.GotoWordlist(h);
            eq("the word list's place: the current word again as the newest", 0, IHistoryNative.GetIndex(h));
            eq("a card before it", true, IHistoryNative.CanGotoPrevCard(h) || IHistoryNative.CanBack(h));
        });

        checks.run("languages: an empty direction empties the list; the group asked with and without a pair", () -> {
            List<Object> last = new ArrayList<>(List.of("old"));
            CSimpleLangPair deRu = new CSimpleLangPair(1031, 1049);
            eq("none", false, IHistoryNative.GetLastEntriesForDirection(h, deRu, last));
            eq("emptied", List.of(), last);
            eq("the pair", enRu, IHistoryNative.LanguagePair(h));
            eq("group without a pair", IHistoryNative.HasGroupLanguages(h, IHistoryNative.LanguagePair(h)),
                    IHistoryNative.HasGroupLanguages(h));
            isTrue("has the group", IHistoryNative.HasGroupLanguages(h));
            isTrue("has the language", IHistoryNative.HasLanguage(h, enRu));
            eq("no group of German", false, IHistoryNative.DeleteGroup(h, deRu));
            isTrue("the group's entries", IHistoryNative.GetLastEntriesForGroupLanguages(h, enRu, last));
            eq("three", 3, last.size());
            isTrue("the language's entries", IHistoryNative.GetLastEntriesForLanguage(h, enRu, last));
            IHistoryNative.SetMaxEntryCountInLangsGroup(h, 2);
            eq("limit", 2, IHistoryNative.GetMaxEntryCountInLangsGroup(h));
            isTrue("cut", IHistoryNative.GetLastEntriesForLanguage(h, enRu, last));
            eq("to the limit", 2, last.size());
            NativeErrors.raised("a null list", () -> IHistoryNative.GetLastEntriesForLanguage(h, enRu, null));
            NativeErrors.raised("a null pair", () -> IHistoryNative.HasLanguage(h, null));
        });

        checks.run("saved and read again; deleting; a cleared callback no longer told", () -> {
            IHistoryNative.SaveConfiguration(h);
            IHistoryNative.DeleteAll(h);
            eq("gone", false, IHistoryNative.HasLanguage(h, enRu));
            IHistoryNative.LoadConfiguration(h);
            isTrue("back", IHistoryNative.HasLanguage(h, enRu));
            isTrue("a direction deleted", IHistoryNative.DeleteDirection(h, enRu));
            eq("none left", false, IHistoryNative.DeleteLanguage(h, enRu));
            IHistoryNative.SetCallback(h, null);
            r.calls.clear();
            isTrue("appended", IHistoryNative.Append(h, entry("plum")));
            eq("not told", List.of(), r.calls);
        });

        checks.run("after Reset the old history handle is refused", () -> {
            ITavimoEngineNative.Reset(engine);
            NativeErrors.raised("old handle", () -> IHistoryNative.GetIndex(h));
            NativeErrors.raised("no handle", () -> IHistoryNative.CanBack(0));
            NativeErrors.raised("a bad handle keeps the bridge", () -> IHistoryNative.SetCallback(h, r));
            eq("the new history", -1, IHistoryNative.GetIndex(ITavimoEngineNative.History(engine)));
        });

        ITavimoEngineNative.Reset(engine);
        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(root);
        checks.finish();
    }
}
