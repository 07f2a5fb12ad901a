package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CShortLangsList.IShortLangsListNative;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * The recently used pairs and the short list through their natives, over
 * the writer's dictionaries of five pairs: English to Russian, German and
 * English, Russian and German to English (folder -Dtavimo.collection.fixtures).
 */
public final class ShortLangsListTest {
    static final CSimpleLangPair[] PAIRS = {
        new CSimpleLangPair(1033, 1049), new CSimpleLangPair(1049, 1033), new CSimpleLangPair(1033, 1031),
        new CSimpleLangPair(1031, 1033), new CSimpleLangPair(1033, 1033),
    };

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path root = EngineFolders.startWithDictionaries("jni-short-langs", "A_small.tsd:A.tsd", "RuEn.tsd", "EnDe.tsd",
                "DeEn.tsd", "Mono.tsd");
        long engine = ITavimoEngineNative.GetEngineObject();
        // A new list, on an empty collection.
        ITavimoEngineNative.Reset(engine);
        long s = ITavimoEngineNative.ShortLangsList(engine);

        checks.run("a new list: no recent pairs, and none recorded for a zero current pair", () -> {
            eq("count", 0, IShortLangsListNative.GetMostRecentlyUsedLanguagesCount(s));
            IShortLangsListNative.GetMostRecentlyUsedLanguages(s, new CSimpleLangPair[0]);
            eq("nothing recorded", false, IShortLangsListNative.SetLanguagePair(s));
            eq("still none", 0, IShortLangsListNative.GetMostRecentlyUsedLanguagesCount(s));
        });

        long c = ITavimoEngineNative.Dictionaries(engine);
        IDictionariesNative.LoadFromFolders(c, new String[] {root.resolve("d").toString()});

        checks.run("recent pairs newest first; the short list from them; limits cut both", () -> {
            IShortLangsListNative.SetLimits(s, 10, 4);
            for (int i = PAIRS.length - 1; i >= 0; i--) {
                IDictionariesNative.SetCurrentLanguagePair(c, PAIRS[i]);
                isTrue("recorded " + PAIRS[i], IShortLangsListNative.SetLanguagePair(s));
            }
            CSimpleLangPair[] recent = new CSimpleLangPair[IShortLangsListNative.GetMostRecentlyUsedLanguagesCount(s)];
            IShortLangsListNative.GetMostRecentlyUsedLanguages(s, recent);
            eq("recent", PAIRS, recent);
            isTrue("update", IShortLangsListNative.Update(s));
            eq("short", 4, IShortLangsListNative.Count(s));
            eq("the current pair first", PAIRS[0], IShortLangsListNative.LanguagePair(s, 0));
            eq("then its inverse", PAIRS[1], IShortLangsListNative.LanguagePair(s, 1));
            isTrue("an inverse in place", IShortLangsListNative.HasActiveInvertedLanguagePair(s));
            isTrue("not all pairs", !IShortLangsListNative.IsFull(s));
            IShortLangsListNative.SetLimits(s, 3, 2);
            eq("recent cut", 3, IShortLangsListNative.GetMostRecentlyUsedLanguagesCount(s));
            eq("short cut", 2, IShortLangsListNative.Count(s));
        });

        checks.run("a place of the short list made current; places outside it refused", () -> {
            isTrue("second place", IShortLangsListNative.SetLanguagePair(s, 1));
            eq("current", PAIRS[1], IDictionariesNative.GetCurrentLanguagePair(c));
            isTrue("above 0 without asking", IShortLangsListNative.HasActiveAndEnabledDictionaries(s, 1));
            isTrue("the current pair has them", IShortLangsListNative.HasActiveAndEnabledDictionaries(s, 0));
            int count = IShortLangsListNative.Count(s);
            NativeErrors.raised("LanguagePair(Count)", () -> IShortLangsListNative.LanguagePair(s, count));
            NativeErrors.raised("LanguagePair(-1)", () -> IShortLangsListNative.LanguagePair(s, -1));
            NativeErrors.raised("HasActiveAndEnabledDictionaries(Count)",
                    () -> IShortLangsListNative.HasActiveAndEnabledDictionaries(s, count));
            NativeErrors.raised("an array of another length",
                    () -> IShortLangsListNative.GetMostRecentlyUsedLanguages(s, new CSimpleLangPair[1]));
            NativeErrors.raised("a null array", () -> IShortLangsListNative.GetMostRecentlyUsedLanguages(s, null));
            NativeErrors.raised("negative limits", () -> IShortLangsListNative.SetLimits(s, -1, 2));
        });

        checks.run("the recent pairs saved and read again", () -> {
            CSimpleLangPair[] before = new CSimpleLangPair[IShortLangsListNative.GetMostRecentlyUsedLanguagesCount(s)];
            IShortLangsListNative.GetMostRecentlyUsedLanguages(s, before);
            IShortLangsListNative.SaveConfiguration(s);
            IShortLangsListNative.SetLimits(s, 0, 2);
            eq("emptied", 0, IShortLangsListNative.GetMostRecentlyUsedLanguagesCount(s));
            IShortLangsListNative.SetLimits(s, 10, 6);
            isTrue("loaded", IShortLangsListNative.LoadConfiguration(s));
            CSimpleLangPair[] after = new CSimpleLangPair[IShortLangsListNative.GetMostRecentlyUsedLanguagesCount(s)];
            IShortLangsListNative.GetMostRecentlyUsedLanguages(s, after);
            eq("the same " + Arrays.toString(after), before, after);
        });

        checks.run("after Reset the old list handle is refused", () -> {
            ITavimoEngineNative.Reset(engine);
            NativeErrors.raised("old handle", () -> IShortLangsListNative.Count(s));
            NativeErrors.raised("no handle", () -> IShortLangsListNative.Count(0));
            eq("the new list", 0, IShortLangsListNative.Count(ITavimoEngineNative.ShortLangsList(engine)));
        });

        ITavimoEngineNative.Reset(engine);
        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(root);
        checks.finish();
    }
}
