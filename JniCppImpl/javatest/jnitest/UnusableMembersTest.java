package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionariesGroup.IDictionariesGroupNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionariesWordList.IDictionariesWordListNative;
import com.zorim.mobile.android.tavimo.engine.internal.CGroupStatistics.IGroupStatisticsNative;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.IObject;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Members whose files went after loading: A, B and D English to Russian
 * with D's file removed, RuEn alone in Russian to English with its file
 * removed; opening the groups (through the window word list) finds them
 * unusable.
 */
public final class UnusableMembersTest {
    static final CSimpleLangPair EN_RU = new CSimpleLangPair(1033, 1049);
    static final CSimpleLangPair RU_EN = new CSimpleLangPair(1049, 1033);

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path root = EngineFolders.startWithDictionaries("jni-unusable", "A_small.tsd:A.tsd", "B.tsd", "D.tsd", "RuEn.tsd");
        long engine = ITavimoEngineNative.GetEngineObject();
        long c = ITavimoEngineNative.Dictionaries(engine);
        Files.delete(root.resolve("d/D.tsd"));
        Files.delete(root.resolve("d/RuEn.tsd"));
        long w = ITavimoEngineNative.WindowWordList(engine);
        for (CSimpleLangPair pair : new CSimpleLangPair[] {RU_EN, EN_RU}) {
            IDictionariesNative.SetCurrentLanguagePair(c, pair);
            IDictionariesWordListNative.SetSearchString(w, "b");
            IDictionariesWordListNative.Count(w);
        }

        checks.run("a group of three, two enabled and one active", () -> {
            long g = IDictionariesNative.Group(c, EN_RU);
            isTrue("D's file went", !IDictionariesGroupNative.IsDictionaryEnable(g, "D"));
            IDictionariesGroupNative.SetDictionaryActive(g, "B", false);
            long s = IDictionariesGroupNative.Statistics(g);
            eq("total", 3, IGroupStatisticsNative.TotalCount(s));
            eq("enabled", 2, IGroupStatisticsNative.EnabledCount(s));
            eq("active", 1, IGroupStatisticsNative.ActiveCount(s));
            IObject.JavaObjectReleased(g);
        });

        checks.run("a group of unusable members only has no enabled dictionaries", () -> {
            isTrue("ru-en has none", !IDictionariesNative.HasEnabledDictionaries(c, RU_EN));
            isTrue("the collection has some", IDictionariesNative.HasEnabledDictionaries(c));
            isTrue("en-ru has some", IDictionariesNative.HasEnabledDictionaries(c, EN_RU));
        });

        ITavimoEngineNative.Reset(engine);
        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(root);
        checks.finish();
    }
}
