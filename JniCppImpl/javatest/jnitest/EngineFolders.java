package jnitest;

import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.stream.Stream;

/** Temporary folders of the tests. */
final class EngineFolders {
    private EngineFolders() {}

    /**
     * A fresh folder holding the writer's dictionaries (from
     * -Dtavimo.collection.fixtures; "fixture:name" copies under another name)
     * in d/, the engine started on it and the dictionaries loaded.
     */
    static Path startWithDictionaries(String prefix, String... files) throws IOException {
        Path fixtures = Path.of(System.getProperty("tavimo.collection.fixtures"));
        Path root = Files.createTempDirectory(prefix);
        Path d = Files.createDirectories(root.resolve("d"));
        for (String f : files) {
            String[] names = f.split(":");
            Files.copy(fixtures.resolve(names[0]), d.resolve(names[names.length - 1]));
        }
        if (!ITavimoEngineNative.Initialize(null, "", root.toString())) throw new IllegalStateException("no start");
        long engine = ITavimoEngineNative.GetEngineObject();
        IDictionariesNative.LoadFromFolders(ITavimoEngineNative.Dictionaries(engine), new String[] {d.toString()});
        return root;
    }

    /** The dictionaries A and B, English to Russian. */
    static Path startWithTwoDictionaries(String prefix) throws IOException {
        return startWithDictionaries(prefix, "A_small.tsd:A.tsd", "B.tsd");
    }

    static void delete(Path folder) throws IOException {
        try (Stream<Path> all = Files.walk(folder)) {
            all.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }
}
