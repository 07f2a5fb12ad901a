package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.IObject;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Random;
import java.util.Set;

/** Start and stop of the engine, the root's handles, configuration and the content manager. */
public final class EngineRootTest {
    static boolean settingsIn(Path folder) {
        return Files.exists(folder.resolve("Settings.xml"));
    }

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path a = Files.createTempDirectory("jni-root-a");
        Path b = Files.createTempDirectory("jni-root-b");
        Object context = new Object();

        checks.run("a null string is refused before anything is started", () -> {
            NativeErrors.raised("first null", () -> ITavimoEngineNative.Initialize(context, null, a.toString()));
            NativeErrors.raised("second null", () -> ITavimoEngineNative.Initialize(context, "", null));
        });

        checks.run("folders that cannot be used answer false, keep nothing, and a good one starts afresh", () -> {
            Path file = Files.writeString(a.resolve("file"), "x");
            for (String folder : new String[] {file.toString(), a.resolve("missing").toString(), ""}) {
                eq("refused: " + folder, false, ITavimoEngineNative.Initialize(context, "", folder));
                ITavimoEngineNative.Deinitialize();
            }
            Path good = Files.createTempDirectory("jni-root-good");
            isTrue("a good folder after them", ITavimoEngineNative.Initialize(context, "", good.toString()));
            ITavimoEngineNative.Deinitialize();
            eq("a file after a good start", false, ITavimoEngineNative.Initialize(context, "", file.toString()));
            Files.delete(file);
            EngineFolders.delete(good);
        });

        checks.run("a second start changes nothing; after the stop the folder given then is used", () -> {
            isTrue("first", ITavimoEngineNative.Initialize(context, "", a.toString()));
            isTrue("second", ITavimoEngineNative.Initialize(context, "", b.toString()));
            long engine = ITavimoEngineNative.GetEngineObject();
            ITavimoEngineNative.SaveConfiguration(engine);
            isTrue("saved into the first folder", settingsIn(a));
            isTrue("nothing in the second", !settingsIn(b));
            ITavimoEngineNative.Deinitialize();
            isTrue("again", ITavimoEngineNative.Initialize(null, "", b.toString()));
            ITavimoEngineNative.SaveConfiguration(engine);
            isTrue("saved into the folder of the new start", settingsIn(b));
            ITavimoEngineNative.LoadConfiguration(engine);
        });

        checks.run("the root and its members are borrowed: the same handle each time, never released", () -> {
            long engine = ITavimoEngineNative.GetEngineObject();
            eq("root", engine, ITavimoEngineNative.GetEngineObject());
            int stored = Shims.storeCount();
            long[] members = {
                ITavimoEngineNative.Dictionaries(engine), ITavimoEngineNative.Translator(engine),
                ITavimoEngineNative.WindowWordList(engine), ITavimoEngineNative.History(engine),
                ITavimoEngineNative.ShortLangsList(engine)};
            long[] again = {
                ITavimoEngineNative.Dictionaries(engine), ITavimoEngineNative.Translator(engine),
                ITavimoEngineNative.WindowWordList(engine), ITavimoEngineNative.History(engine),
                ITavimoEngineNative.ShortLangsList(engine)};
            eq("same handles", members, again);
            Set<Long> distinct = new HashSet<>();
            for (long m : members) {
                isTrue("not 0", m != 0);
                distinct.add(m);
                NativeErrors.raised("release of a borrowed handle", () -> IObject.JavaObjectReleased(m));
            }
            eq("distinct", members.length, distinct.size());
            eq("nothing stored", stored, Shims.storeCount());
        });

        checks.run("new language-word arrays are owned: a handle each, released once", () -> {
            long engine = ITavimoEngineNative.GetEngineObject();
            int stored = Shims.storeCount();
            long first = ITavimoEngineNative.CreateLanguageWords(engine);
            long second = ITavimoEngineNative.CreateLanguageWords(engine);
            isTrue("two objects", first != second && first != 0 && second != 0);
            eq("both stored", stored + 2, Shims.storeCount());
            IObject.JavaObjectReleased(first);
            IObject.JavaObjectReleased(second);
            eq("both gone", stored, Shims.storeCount());
            NativeErrors.raised("second release", () -> IObject.JavaObjectReleased(first));
        });

        checks.run("the content manager: none gives handle 0, a set one comes back owned", () -> {
            long engine = ITavimoEngineNative.GetEngineObject();
            eq("none yet", 0L, ITavimoEngineNative.GetContentManager(engine));
            IObject.JavaObjectReleased(0);
            NativeErrors.raised("0 released twice", () -> IObject.JavaObjectReleased(0));

            long made = BridgeShims.newContentManager();
            ITavimoEngineNative.SetContentManager(engine, made);
            IObject.JavaObjectReleased(made);
            eq("the engine keeps it", 1, BridgeShims.contentManagersAlive());
            long got = ITavimoEngineNative.GetContentManager(engine);
            eq("the same object", made, got);
            ITavimoEngineNative.SetContentManager(engine, 0);
            eq("Java's handle keeps it", 1, BridgeShims.contentManagersAlive());
            IObject.JavaObjectReleased(got);
            eq("gone with the last reference", 0, BridgeShims.contentManagersAlive());

            long kept = BridgeShims.newContentManager();
            ITavimoEngineNative.SetContentManager(engine, kept);
            for (long forged : new long[] {kept + 8, 12345L, ITavimoEngineNative.Dictionaries(engine), engine})
                NativeErrors.raised("not a content manager " + forged,
                        () -> ITavimoEngineNative.SetContentManager(engine, forged));
            long still = ITavimoEngineNative.GetContentManager(engine);
            eq("unchanged by the refused ones", kept, still);
            IObject.JavaObjectReleased(still);
            ITavimoEngineNative.SetContentManager(engine, 0);
            IObject.JavaObjectReleased(kept);
            eq("none left", 0, BridgeShims.contentManagersAlive());
        });

        checks.run("handles that are not the root are refused by every root native", () -> {
            long engine = ITavimoEngineNative.GetEngineObject();
            List<Long> forged = new ArrayList<>();
            forged.add(0L);
            forged.add(engine + 8);
            forged.add(engine ^ (1L << 32));
            forged.add(ITavimoEngineNative.Dictionaries(engine));
            Random random = new Random(58);
            for (int i = 0; i < 200; i++) forged.add(random.nextLong());
            for (long f : forged) {
                NativeErrors.raised("Dictionaries " + f, () -> ITavimoEngineNative.Dictionaries(f));
                NativeErrors.raised("Reset " + f, () -> ITavimoEngineNative.Reset(f));
                NativeErrors.raised("Save " + f, () -> ITavimoEngineNative.SaveConfiguration(f));
                NativeErrors.raised("CreateLanguageWords " + f, () -> ITavimoEngineNative.CreateLanguageWords(f));
                NativeErrors.raised("GetContentManager " + f, () -> ITavimoEngineNative.GetContentManager(f));
            }
        });

        checks.run("Reset keeps the root's handle and hands out the rebuilt members", () -> {
            long engine = ITavimoEngineNative.GetEngineObject();
            ITavimoEngineNative.Reset(engine);
            long dictionaries = ITavimoEngineNative.Dictionaries(engine);
            isTrue("members again", dictionaries != 0);
            eq("the root stays", engine, ITavimoEngineNative.GetEngineObject());
            ITavimoEngineNative.SaveConfiguration(engine);
        });

        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(a);
        EngineFolders.delete(b);
        checks.finish();
    }
}
