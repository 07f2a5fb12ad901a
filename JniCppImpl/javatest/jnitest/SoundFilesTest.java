package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * The collection's sound archives and settings: the writer's dictionaries
 * Sound and Sound2 (English to Russian) name the archive "En", A names none.
 */
public final class SoundFilesTest {
    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path root = EngineFolders.startWithDictionaries("jni-sound-files", "Sound.tsd", "Sound2.tsd", "A_small.tsd:A.tsd");
        long c = ITavimoEngineNative.Dictionaries(ITavimoEngineNative.GetEngineObject());

        checks.run("the archives in use and the dictionaries using one", () -> {
            String[] used = new String[IDictionariesNative.GetUsedSoundFileNamesCount(c)];
            isTrue("some", IDictionariesNative.GetUsedSoundFileNames(c, used));
            eq("used", new String[] {"En"}, used);
            String[] users = new String[IDictionariesNative.GetDictionariesBeingUsedSoundFileCount(c, "En")];
            isTrue("users", IDictionariesNative.GetDictionariesBeingUsedSoundFile(c, "En", users));
            Arrays.sort(users);
            eq("users", new String[] {"Sound", "Sound2"}, users);
            eq("an archive nobody uses", 0, IDictionariesNative.GetDictionariesBeingUsedSoundFileCount(c, "Fr"));
            isTrue("none into an empty array", !IDictionariesNative.GetDictionariesBeingUsedSoundFile(c, "Fr", new String[0]));
            NativeErrors.raised("an array of another length", () -> IDictionariesNative.GetUsedSoundFileNames(c, new String[2]));
            NativeErrors.raised("a null name", () -> IDictionariesNative.GetDictionariesBeingUsedSoundFileCount(c, null));
        });

        checks.run("archives nobody uses are deleted from a folder, the others stay", () -> {
            Path sounds = Files.createDirectories(root.resolve("sounds"));
            for (String f : new String[] {"En.tsa", "Fr.tsa", "notes.txt"}) Files.writeString(sounds.resolve(f), "x");
            IDictionariesNative.DeleteUnusedSoundFilesFromFolder(c, sounds.toString());
            isTrue("in use", Files.exists(sounds.resolve("En.tsa")));
            isTrue("unused", !Files.exists(sounds.resolve("Fr.tsa")));
            isTrue("not an archive", Files.exists(sounds.resolve("notes.txt")));
            NativeErrors.raised("a null folder", () -> IDictionariesNative.DeleteUnusedSoundFilesFromFolder(c, null));
        });

        checks.run("languages switched by the low 16 bits of the id; the settings saved and read again", () -> {
            IDictionariesNative.EnableLanguage(c, 1031, false);
            isTrue("off", !IDictionariesNative.IsLanguageEnabled(c, 1031));
            IDictionariesNative.EnableLanguage(c, 0x10407, true);
            isTrue("on again through 66567", IDictionariesNative.IsLanguageEnabled(c, 1031));
            isTrue("a default pair", IDictionariesNative.SetDefaultActiveLanguagePair(c));
            IDictionariesNative.SaveConfiguration(c);
            NativeErrors.raised("a loaded collection is not loaded again", () -> IDictionariesNative.LoadConfiguration(c));
            long engine = ITavimoEngineNative.GetEngineObject();
            ITavimoEngineNative.Reset(engine);
            long fresh = ITavimoEngineNative.Dictionaries(engine);
            isTrue("empty after Reset", !IDictionariesNative.HasDictionary(fresh, "Sound2"));
            IDictionariesNative.LoadConfiguration(fresh);
            isTrue("read back from the settings", IDictionariesNative.HasDictionary(fresh, "Sound2"));
            isTrue("German still on", IDictionariesNative.IsLanguageEnabled(fresh, 1031));
        });

        ITavimoEngineNative.Reset(ITavimoEngineNative.GetEngineObject());
        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(root);
        checks.finish();
    }
}
