package jnitest;

import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.CTranslator.ITranslatorNative;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * Messages the engine shows with no application handler: a second VM runs
 * the engine with its standard output in a regular file (where text used to
 * arrive as UTF-16 with a mark), and the messages must be UTF-8 log lines.
 */
public final class MessagesTest {
    static final String WORD = "\u044f\u0431\u043b\u043a\u043e";

    /** The second VM: two messages of the translator, one with a Russian word. */
    static void child(Path folder) {
        if (!ITavimoEngineNative.Initialize(null, "", folder.toString())) throw new IllegalStateException("no start");
        long t = ITavimoEngineNative.Translator(ITavimoEngineNative.GetEngineObject());
        CSimpleLangPair enRu = new CSimpleLangPair(1033, 1049);
        ITranslatorNative.ShowSuggest(t, "", enRu);
        ITranslatorNative.ShowSuggest(t, WORD, enRu);
        ITavimoEngineNative.Deinitialize();
        System.out.println("child done");
    }

    public static void main(String[] args) throws Exception {
        if (args.length == 2 && args[0].equals("child")) {
            child(Path.of(args[1]));
            return;
        }
        Checks checks = new Checks();
        Path root = Files.createTempDirectory("jni-messages");
        checks.run("messages with no handler go to the log as UTF-8, nothing to standard output", () -> {
            File out = root.resolve("out").toFile();
            File err = root.resolve("err").toFile();
            Process p = new ProcessBuilder(List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                    "-Xcheck:jni", "-Djava.library.path=" + System.getProperty("java.library.path"),
                    "-cp", System.getProperty("java.class.path"), MessagesTest.class.getName(), "child", root.toString()))
                    .redirectOutput(out).redirectError(err).start();
            isTrue("child ended", p.waitFor() == 0);
            String stdout = Files.readString(out.toPath(), StandardCharsets.UTF_8);
            String stderr = Files.readString(err.toPath(), StandardCharsets.UTF_8);
            Checks.eq("standard output", "child done\n", stdout);
            isTrue("a warning line in the log: " + stderr, stderr.contains("W/TavimoEngine: "));
            isTrue("the word in UTF-8: " + stderr, stderr.contains(WORD));
        });
        EngineFolders.delete(root);
        checks.finish();
    }
}
