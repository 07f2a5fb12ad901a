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
     * A fresh folder holding the writer's dictionaries A and B (English to
     * Russian, from -Dtavimo.collection.fixtures) in d/, the engine started
     * on it and the two loaded.
     */
    static Path startWithTwoDictionaries(String prefix) throws IOException {
        Path fixtures = Path.of(System.getProperty("tavimo.collection.fixtures"));
        Path root = Files.createTempDirectory(prefix);
        Path d = Files.createDirectories(root.resolve("d"));
        Files.copy(fixtures.resolve("A_small.tsd"), d.resolve("A.tsd"));
        Files.copy(fixtures.resolve("B.tsd"), d.resolve("B.tsd"));
        if (!ITavimoEngineNative.Initialize(null, "", root.toString())) throw new IllegalStateException("no start");
        long engine = ITavimoEngineNative.GetEngineObject();
        IDictionariesNative.LoadFromFolders(ITavimoEngineNative.Dictionaries(engine), new String[] {d.toString()});
        return root;
    }

    static void delete(Path folder) throws IOException {
        try (Stream<Path> all = Files.walk(folder)) {
            all.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }
}
