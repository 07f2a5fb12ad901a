package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.IDictionary;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionariesGroup.IDictionariesGroupNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionariesWordList.IDictionariesWordListNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionary;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionary.IDictionaryNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionaryState.IDictionaryStateNative;
import com.zorim.mobile.android.tavimo.engine.internal.CGroupStatistics.IGroupStatisticsNative;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.IObject;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The collection, group, dictionary and word-list natives over the writer's
 * dictionaries (folder -Dtavimo.collection.fixtures): A, B and D English to
 * Russian, RuEn Russian to English.
 */
public final class CollectionTest {
    static final CSimpleLangPair EN_RU = new CSimpleLangPair(1033, 1049);
    static final CSimpleLangPair RU_EN = new CSimpleLangPair(1049, 1033);

    static String[] names(long c) {
        String[] out = new String[IDictionariesNative.GetDictionaryNamesCount(c)];
        IDictionariesNative.GetDictionaryNames(c, out);
        Arrays.sort(out);
        return out;
    }

    static List<String> members(long g) {
        List<String> out = new ArrayList<>();
        IDictionariesGroupNative.GetAllDictionaryNames(g, out);
        return out;
    }

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path fixtures = Path.of(System.getProperty("tavimo.collection.fixtures"));
        Path root = Files.createTempDirectory("jni-collection");
        Path d = Files.createDirectories(root.resolve("d"));
        String[][] files = {{"A_small.tsd", "A.tsd"}, {"B.tsd", "B.tsd"}, {"D.tsd", "D.tsd"},
                {"RuEn.tsd", "RuEn.tsd"}};
        for (String[] f : files) Files.copy(fixtures.resolve(f[0]), d.resolve(f[1]));
        isTrue("initialized", ITavimoEngineNative.Initialize(null, "", root.toString()));
        long engine = ITavimoEngineNative.GetEngineObject();
        long c = ITavimoEngineNative.Dictionaries(engine);
        CallbackBridgeTest.Recorder recorder = new CallbackBridgeTest.Recorder();

        checks.run("loading reports every new dictionary as an owned wrapper", () -> {
            IDictionariesNative.SetCallback(c, recorder);
            IDictionariesNative.LoadFromFolders(c, new String[] {d.toString()});
            List<String> installed = new ArrayList<>();
            for (IDictionary dictionary : recorder.installed) {
                installed.add(IDictionaryNative.Name(dictionary.handle()));
                ((CDictionary) dictionary).release();
            }
            installed.sort(null);
            eq("installed", List.of("A", "B", "D", "RuEn"), installed);
            eq("names", new String[] {"A", "B", "D", "RuEn"}, names(c));
            NativeErrors.raised("an array of another length",
                    () -> IDictionariesNative.GetDictionaryNames(c, new String[3]));
        });

        checks.run("languages: 66569 is 1033, identifiers without sign, arrays no longer than the list", () -> {
            eq("enabled alike", IDictionariesNative.IsLanguageEnabled(c, 1033),
                    IDictionariesNative.IsLanguageEnabled(c, 66569));
            int n = IDictionariesNative.GetEnabledHeadingsLanguagesCount(c);
            int[] headings = new int[n];
            isTrue("filled", IDictionariesNative.GetEnabledHeadingsLanguages(c, headings));
            Arrays.sort(headings);
            eq("headings", new int[] {1033, 1049}, headings);
            NativeErrors.raised("longer than the list",
                    () -> IDictionariesNative.GetEnabledHeadingsLanguages(c, new int[n + 1]));
            int m = IDictionariesNative.GetEnabledContentsLanguagesForHeadingsLanguageCount(c, 66569);
            int[] contents = new int[m];
            IDictionariesNative.GetEnabledContentsLanguagesForHeadingsLanguage(c, 1033, contents);
            Arrays.sort(contents);
            eq("contents of English", new int[] {1049}, contents);
            CSimpleLangPair[] all = new CSimpleLangPair[IDictionariesNative.GetAllLanguagesCount(c)];
            isTrue("all", IDictionariesNative.GetAllLanguages(c, all));
            eq("two pairs", 2, all.length);
            CSimpleLangPair[] active = new CSimpleLangPair[IDictionariesNative.GetActiveLanguagesCount(c)];
            IDictionariesNative.GetActiveLanguages(c, active);
            CSimpleLangPair[] enabled = new CSimpleLangPair[IDictionariesNative.GetEnabledLanguagesCount(c)];
            IDictionariesNative.GetEnabledLanguages(c, enabled);
            NativeErrors.raised("pairs into a short array",
                    () -> IDictionariesNative.GetAllLanguages(c, new CSimpleLangPair[1]));
        });

        checks.run("pairs, the current pair and the enabled dictionaries", () -> {
            isTrue("has en-ru", IDictionariesNative.HasLanguagePair(c, EN_RU));
            isTrue("no de-en", !IDictionariesNative.HasLanguagePair(c, new CSimpleLangPair(1031, 1033)));
            CSimpleLangPair other = EN_RU.equals(IDictionariesNative.GetCurrentLanguagePair(c)) ? RU_EN : EN_RU;
            isTrue("set", IDictionariesNative.SetCurrentLanguagePair(c, other));
            eq("current", other, IDictionariesNative.GetCurrentLanguagePair(c));
            IDictionariesNative.SetCurrentLanguagePair(c, EN_RU);
            eq("current again", EN_RU, IDictionariesNative.GetCurrentLanguagePair(c));
            isTrue("enabled", IDictionariesNative.IsCurrentLanguageEnabled(c));
            isTrue("some group has enabled dictionaries", IDictionariesNative.HasEnabledDictionaries(c));
            isTrue("en-ru has", IDictionariesNative.HasEnabledDictionaries(c, EN_RU));
            isTrue("a pair without a group has none",
                    !IDictionariesNative.HasEnabledDictionaries(c, new CSimpleLangPair(1031, 1033)));
            isTrue("active and enabled", IDictionariesNative.HasActiveAndEnabledDictionaries(c, RU_EN));
            eq("best by headings", EN_RU,
                    IDictionariesNative.GetBestEnabledLanguagePairByHeadingsLanguage(c, EN_RU, 66569));
            NativeErrors.raised("null pair", () -> IDictionariesNative.HasLanguagePair(c, null));
            isTrue("icon name, never null",
                    IDictionariesNative.GetIconCommonNameForNonInstalledDictionary(c, "X (2)") != null);
        });

        checks.run("a dictionary handle outlives the dictionary's removal from the collection", () -> {
            NativeErrors.raised("missing", () -> IDictionariesNative.Dictionary(c, "missing"));
            NativeErrors.raised("null name", () -> IDictionariesNative.Dictionary(c, null));
            long h = IDictionariesNative.Dictionary(c, "D");
            eq("name", "D", IDictionaryNative.Name(h));
            eq("pair", EN_RU, IDictionaryNative.LanguagePair(h));
            eq("annotation 66569 as 1033", IDictionaryNative.GetAnnotation(h, 1033), IDictionaryNative.GetAnnotation(h, 66569));
            isTrue("strings, never null", IDictionaryNative.IconPath(h) != null && IDictionaryNative.SoundArchiveName(h) != null
                    && IDictionaryNative.GetMorphologyDictionaryFileName(h) != null);
            String path = IDictionaryNative.Path(h);
            isTrue("path " + path, path.endsWith("D.tsd"));
            IDictionariesNative.DeleteDictionaries(c, new String[] {"D"});
            isTrue("gone from the collection", !IDictionariesNative.HasDictionary(c, "D"));
            eq("still named", "D", IDictionaryNative.Name(h));
            eq("still its path", path, IDictionaryNative.Path(h));
            IObject.JavaObjectReleased(h);
            NativeErrors.raised("after its release", () -> IDictionaryNative.Name(h));
        });

        checks.run("a group: names, moves, activity and the shared statistics", () -> {
            long g = IDictionariesNative.Group(c, EN_RU);
            long other = IDictionariesNative.Group(c, RU_EN);
            eq("pair", EN_RU, IDictionariesGroupNative.LanguagePair(g));
            List<String> list = new ArrayList<>(List.of("stale", "strings"));
            eq("count", 2, IDictionariesGroupNative.GetAllDictionaryNames(g, list));
            list.sort(null);
            eq("exactly the group's names", List.of("A", "B"), list);
            IDictionariesGroupNative.MoveDictionary(g, "B", "");
            eq("moved to the front", "B", members(g).get(0));
            IDictionariesGroupNative.MoveDictionary(g, 1, 0);
            eq("moved by index", "A", members(g).get(0));
            NativeErrors.raised("index outside", () -> IDictionariesGroupNative.MoveDictionary(g, 0, 2));
            NativeErrors.raised("negative index", () -> IDictionariesGroupNative.MoveDictionary(g, -1, 0));
            NativeErrors.raised("a name not in the group", () -> IDictionariesGroupNative.IsDictionaryActive(g, "RuEn"));
            isTrue("deactivated", IDictionariesGroupNative.SetDictionaryActive(g, "B", false));
            isTrue("unchanged", !IDictionariesGroupNative.SetDictionaryActive(g, "B", false));
            isTrue("enabling the enabled group changes nothing", !IDictionariesGroupNative.Enable(g, true));

            long s = IDictionariesGroupNative.Statistics(g);
            eq("total", 2, IGroupStatisticsNative.TotalCount(s));
            eq("enabled", 2, IGroupStatisticsNative.EnabledCount(s));
            eq("active", 1, IGroupStatisticsNative.ActiveCount(s));
            long s2 = IDictionariesGroupNative.Statistics(other);
            eq("one object", s, s2);
            eq("the counts of the last group asked", 1, IGroupStatisticsNative.TotalCount(s));
            NativeErrors.raised("a group handle is no statistics", () -> IGroupStatisticsNative.TotalCount(g));

            IObject.JavaObjectReleased(other);
            IObject.JavaObjectReleased(g);
        });

        checks.run("states: checked indexes, and refused once their group's list changed", () -> {
            long g = IDictionariesNative.Group(c, EN_RU);
            int count = IDictionariesGroupNative.Count(g);
            NativeErrors.raised("index = count", () -> IDictionariesGroupNative.GetState(g, count));
            NativeErrors.raised("index -1", () -> IDictionariesGroupNative.GetState(g, -1));
            long first = IDictionariesGroupNative.GetState(g, 0);
            String name = IDictionaryStateNative.Name(first);
            isTrue("enabled", IDictionaryStateNative.IsEnabled(first));
            IDictionaryStateNative.SetActive(first, false);
            isTrue("seen by the group", !IDictionariesGroupNative.IsDictionaryActive(g, name));
            IDictionaryStateNative.SetPriority(first, 7);
            eq("priority", 7, IDictionaryStateNative.Priority(first));
            long dictionary = IDictionaryStateNative.Dictionary(first);
            eq("its dictionary, owned", name, IDictionaryNative.Name(dictionary));
            IObject.JavaObjectReleased(dictionary);

            IDictionariesGroupNative.RemoveDictionary(g, name);
            isTrue("removed", !members(g).contains(name));
            NativeErrors.raised("a state of a removed member", () -> IDictionaryStateNative.Name(first));
            NativeErrors.raised("a forged state", () -> IDictionaryStateNative.IsActive(first + 8));
            NativeErrors.raised("a group handle as a state", () -> IDictionaryStateNative.IsActive(g));
            IObject.JavaObjectReleased(g);
        });

        checks.run("the window word list follows the current pair", () -> {
            long w = ITavimoEngineNative.WindowWordList(engine);
            IDictionariesNative.SetCurrentLanguagePair(c, EN_RU);
            eq("language", 1033, IDictionariesWordListNative.Language(w));
            eq("direction", EN_RU, IDictionariesWordListNative.Direction(w));
            eq("no selection, no word", "", IDictionariesWordListNative.GetSelectedWord(w));
            eq("already 30", false, IDictionariesWordListNative.SetBufferedItemCount(w));
            eq("1 is refused", false, IDictionariesWordListNative.SetBufferedItemCount(w, 1));
            eq("count kept", 30, IDictionariesWordListNative.BufferedItemCount(w));
            isTrue("search string", IDictionariesWordListNative.SetSearchString(w, "a"));
            eq("search string back", "a", IDictionariesWordListNative.SearchString(w));
            NativeErrors.raised("null search string", () -> IDictionariesWordListNative.SetSearchString(w, null));
            eq("empty alike", IDictionariesWordListNative.Count(w) == 0, IDictionariesWordListNative.IsEmpty(w));
            if (IDictionariesWordListNative.Count(w) > 0) {
                isTrue("selected", IDictionariesWordListNative.SelectItem(w, 0));
                eq("the selected word", IDictionariesWordListNative.Item(w, 0), IDictionariesWordListNative.GetSelectedWord(w));
            }
            NativeErrors.raised("negative index", () -> IDictionariesWordListNative.Item(w, -1));
        });

        checks.run("handles of another kind are refused by every family", () -> {
            long g = IDictionariesNative.Group(c, RU_EN);
            long w = ITavimoEngineNative.WindowWordList(engine);
            NativeErrors.raised("engine as collection", () -> IDictionariesNative.HasDictionary(c + 8, "A"));
            NativeErrors.raised("word list as collection", () -> IDictionariesNative.GetDictionaryNamesCount(w));
            NativeErrors.raised("collection as word list", () -> IDictionariesWordListNative.Count(c));
            NativeErrors.raised("collection as group", () -> IDictionariesGroupNative.Count(c));
            NativeErrors.raised("group as dictionary", () -> IDictionaryNative.Name(g));
            NativeErrors.raised("0", () -> IDictionariesGroupNative.Count(0));
            java.util.Random random = new java.util.Random(59);
            for (int i = 0; i < 500; i++) {
                long f = i % 2 == 0 ? random.nextLong() : random.nextInt();
                NativeErrors.raised("state " + f, () -> IDictionaryStateNative.IsActive(f));
                NativeErrors.raised("statistics " + f, () -> IGroupStatisticsNative.TotalCount(f));
                NativeErrors.raised("word list " + f, () -> IDictionariesWordListNative.Count(f));
                NativeErrors.raised("group " + f, () -> IDictionariesGroupNative.Count(f));
                NativeErrors.raised("dictionary " + f, () -> IDictionaryNative.Name(f));
                NativeErrors.raised("collection " + f, () -> IDictionariesNative.HasDictionary(f, "A"));
            }
            IObject.JavaObjectReleased(g);
        });

        checks.run("a cleared callback hears nothing more", () -> {
            IDictionariesNative.SetCallback(c, null);
            int before = recorder.calls.size();
            IDictionariesNative.SetCurrentLanguagePair(c, RU_EN);
            IDictionariesNative.LoadFromFolders(c, new String[] {d.toString()});
            eq("no calls", before, recorder.calls.size());
        });

        ITavimoEngineNative.Reset(engine);
        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(root);
        checks.finish();
    }
}
