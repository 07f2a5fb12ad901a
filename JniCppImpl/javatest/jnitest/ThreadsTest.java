package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.CCardsParameters;
import com.zorim.mobile.android.tavimo.engine.internal.CCardData.ICardDataNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardDocument.ICardDocumentNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardWord.ICardWordNative;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleCardParameters;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleHistoryEntry;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CSoundEngine.CSoundEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.CTranslator.ITranslatorNative;
import com.zorim.mobile.android.tavimo.engine.internal.IObject;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.atomic.AtomicReference;

/**
 * Eight Java threads using the engine at once, each with its own card
 * documents, over the writer's dictionaries A and B: every answer must be
 * the one a single thread gets. -Dtavimo.threads.seconds sets how long they
 * run (default 3).
 */
public final class ThreadsTest {
    static final String[] WORDS = {"apple", "apply", "banana", "cherry", "grape", "lemon", "mango", "plum", "zzzz", "app"};
    static final String[] KINDS = {"cards", "html", "short", "words", "sound"};
    static final CSimpleLangPair EN_RU = new CSimpleLangPair(1033, 1049);

    /** One lookup, in its text form; doc is the calling thread's own document. */
    static String answer(String kind, String word, long translator, long doc) {
        switch (kind) {
            case "cards": {
                List<Object> cards = new ArrayList<>();
                int result = ITranslatorNative.GetCards(translator, word, EN_RU, new CCardsParameters(), cards);
                return result + " " + cards;
            }
            case "html":
                ICardDocumentNative.SetParameters(doc, new CSimpleCardParameters(word, 1033, 1049, "", true, -1));
                return ICardDocumentNative.GetArticleAsHtml(doc, true, false);
            case "short":
                return ITranslatorNative.GetShortTranslation(translator, new CSimpleHistoryEntry(word, "A", 1033, 1049));
            case "words": {
                ICardDocumentNative.SetParameters(doc, new CSimpleCardParameters(word, 1033, 1049, "B", false, -1));
                if (ICardDocumentNative.DictionaryCount(doc) == 0) return "no card";
                long card = ICardDocumentNative.GetCardContent(doc);
                StringBuilder text = new StringBuilder();
                for (int i = 0; i < ICardDataNative.WordCount(card); i++)
                    text.append(ICardWordNative.Text(ICardDataNative.Word(card, i))).append('|');
                return text.toString();
            }
            default:
                return CSoundEngineNative.HasSoundArchive(word) + " " + CSoundEngineNative.IsSoundArchiveOpened(word);
        }
    }

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path root = EngineFolders.startWithTwoDictionaries("jni-threads");
        long engine = ITavimoEngineNative.GetEngineObject();
        long translator = ITavimoEngineNative.Translator(engine);
        long seconds = Long.getLong("tavimo.threads.seconds", 3);

        Map<String, String> expected = new HashMap<>();
        long single = ITavimoEngineNative.CreateCardDocument(engine);
        for (String kind : KINDS)
            for (String word : WORDS) {
                try {
                    expected.put(kind + " " + word, answer(kind, word, translator, single));
                } catch (RuntimeException e) {
                    throw new IllegalStateException(kind + " " + word, e);
                }
            }
        IObject.JavaObjectReleased(single);

        checks.run("the single thread's answers are lookups, not failures", () -> {
            eq("apple in A", "яблоко", expected.get("short apple"));
            isTrue("a card entry for apple", expected.get("cards apple").contains("apple"));
            isTrue("an article", expected.get("html lemon").contains("лимон"));
            isTrue("card words", expected.get("words plum").contains("слива"));
        });

        checks.run("8 threads for " + seconds + " s: every answer equal to one thread's", () -> {
            int threads = 8;
            AtomicLong answers = new AtomicLong();
            AtomicReference<String> firstWrong = new AtomicReference<>();
            CountDownLatch start = new CountDownLatch(1);
            long end = System.nanoTime() + seconds * 1_000_000_000L;
            List<Thread> running = new ArrayList<>();
            for (int n = 0; n < threads; n++) {
                final int me = n;
                Thread thread = new Thread(() -> {
                    long doc = ITavimoEngineNative.CreateCardDocument(engine);
                    try {
                        start.await();
                        for (long i = me; System.nanoTime() < end && firstWrong.get() == null; i++) {
                            String kind = KINDS[(int) ((i + me) % KINDS.length)];
                            String word = WORDS[(int) ((i / KINDS.length + me) % WORDS.length)];
                            String got = answer(kind, word, translator, doc);
                            String want = expected.get(kind + " " + word);
                            if (!want.equals(got))
                                firstWrong.compareAndSet(null, kind + " " + word + ": <" + got + "> instead of <" + want + ">");
                            answers.incrementAndGet();
                        }
                    } catch (Throwable t) {
                        firstWrong.compareAndSet(null, "thread " + me + ": " + t);
                    } finally {
                        IObject.JavaObjectReleased(doc);
                    }
                });
                running.add(thread);
                thread.start();
            }
            start.countDown();
            for (Thread thread : running) thread.join();
            System.out.println(answers.get() + " answers of " + threads + " threads");
            eq("wrong answers", null, firstWrong.get());
            isTrue("every thread answered", answers.get() >= threads);
        });

        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(root);
        checks.finish();
    }
}
