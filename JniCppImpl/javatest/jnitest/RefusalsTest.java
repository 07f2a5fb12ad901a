package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.internal.CCardData.ICardDataNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardDocument.ICardDocumentNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardWord.ICardWordNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CLanguageWordsArray.ILanguageWordsArrayNative;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleCardParameters;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.CTranslator.ITranslatorNative;
import com.zorim.mobile.android.tavimo.engine.internal.IObject;
import java.nio.file.Path;

/**
 * What the engine's Java face says when it refuses a call: the argument
 * that was null, the kind of handle it does not know, the index outside
 * what it indexes; never a source position of the build machine
 * (-Dtavimo.source.root), over the writer's dictionaries A and B.
 */
public final class RefusalsTest {
    static String hex(long handle) {
        return "0x" + Long.toHexString(handle);
    }

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path root = EngineFolders.startWithTwoDictionaries("jni-refusals");
        long engine = ITavimoEngineNative.GetEngineObject();
        long c = ITavimoEngineNative.Dictionaries(engine);
        long t = ITavimoEngineNative.Translator(engine);
        String sourceRoot = System.getProperty("tavimo.source.root");

        checks.run("each refusal names what was refused", () -> {
            long doc = ITavimoEngineNative.CreateCardDocument(engine);
            ICardDocumentNative.SetParameters(doc, new CSimpleCardParameters("apple", 1033, 1049, "", true, -1));
            long words = ITavimoEngineNative.CreateLanguageWords(engine);
            long released = ITavimoEngineNative.CreateCardDocument(engine);
            IObject.JavaObjectReleased(released);
            long forged = doc + 8;
            Object[][] cases = {
                {"Refused: a null String", (Checks.Case) () -> IDictionariesNative.HasDictionary(c, null)},
                {"Refused: a null CSimpleLangPair", (Checks.Case) () -> ITranslatorNative.ShowSuggest(t, "x", null)},
                {"Refused: a null list", (Checks.Case) () -> ITranslatorNative.GetSuggestResults(t, "x",
                        new com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair(1033, 1049), null)},
                {"Refused: a null array", (Checks.Case) () -> ICardDocumentNative.GetDictionaryNames(doc, null)},
                {"Refused: an array of 3 elements where 2 are needed",
                        (Checks.Case) () -> ICardDocumentNative.GetDictionaryNames(doc, new String[3])},
                {"Refused: ICardDocument handle " + hex(released) + " is unknown or no longer valid",
                        (Checks.Case) () -> ICardDocumentNative.IsEmpty(released)},
                {"Refused: ICardDocument handle " + hex(forged) + " is unknown or no longer valid",
                        (Checks.Case) () -> ICardDocumentNative.IsEmpty(forged)},
                {"Refused: IDictionaries handle " + hex(t) + " is unknown or no longer valid",
                        (Checks.Case) () -> IDictionariesNative.HasDictionary(t, "A")},
                {"Refused: release of handle " + hex(c) + ", which is not held for Java",
                        (Checks.Case) () -> IObject.JavaObjectReleased(c)},
                {"Refused: card word handle 0x5 is unknown or no longer valid",
                        (Checks.Case) () -> ICardWordNative.Text(5)},
                {"Refused: index 2 outside 0..1 of the document's dictionaries",
                        (Checks.Case) () -> ICardDocumentNative.SelectDictionary(doc, 2)},
                {"Refused: index -1 of the array's words, which are none",
                        (Checks.Case) () -> ILanguageWordsArrayNative.GetAt(words, -1)},
                {"Refused: no dictionary named \"Z\" in the collection",
                        (Checks.Case) () -> IDictionariesNative.Dictionary(c, "Z")},
            };
            for (Object[] row : cases) {
                String message = NativeErrors.message((String) row[0], (Checks.Case) row[1]);
                eq("message", row[0], message);
            }
            IObject.JavaObjectReleased(words);
            IObject.JavaObjectReleased(doc);
        });

        checks.run("an index refused on a card: the card's own count", () -> {
            long doc = ITavimoEngineNative.CreateCardDocument(engine);
            ICardDocumentNative.SetParameters(doc, new CSimpleCardParameters("apple", 1033, 1049, "", true, -1));
            long card = ICardDocumentNative.GetCardContent(doc);
            int n = ICardDataNative.WordCount(card);
            eq("word", "Refused: index " + n + " outside 0.." + (n - 1) + " of the card's words",
                    NativeErrors.message("word", () -> ICardDataNative.Word(card, n)));
            IObject.JavaObjectReleased(doc);
        });

        checks.run("no refusal names a folder of the build machine", () -> {
            isTrue("the source root is given", sourceRoot != null && !sourceRoot.isEmpty());
            String[] messages = {
                NativeErrors.message("stale document", () -> ICardDocumentNative.IsEmpty(12345)),
                NativeErrors.message("null", () -> IDictionariesNative.HasDictionary(c, null)),
                NativeErrors.message("release", () -> IObject.JavaObjectReleased(98765)),
            };
            for (String m : messages)
                isTrue("no source path in <" + m + ">", !m.contains(sourceRoot) && !m.contains(".cpp") && !m.contains(".h,"));
        });

        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(root);
        checks.finish();
    }
}
