package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.CRect;
import com.zorim.mobile.android.tavimo.engine.internal.CCardBlock.ICardBlockNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardData.ICardDataNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardDocument.ICardDocumentNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardWord.ICardWordNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionary.IDictionaryNative;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleCardParameters;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.IObject;
import java.nio.file.Path;

/**
 * Card documents and their cards over the writer's dictionaries A and B
 * (English to Russian, folder -Dtavimo.collection.fixtures).
 */
public final class CardTest {
    static CSimpleCardParameters request(String word, boolean fullView) {
        return new CSimpleCardParameters(word, 1033, 1049, "", fullView, -1);
    }

    static String rect(CRect r) {
        return r.Left + "," + r.Top + "," + r.Right + "," + r.Bottom;
    }

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path root = EngineFolders.startWithTwoDictionaries("jni-card");
        Path d = root.resolve("d");
        long engine = ITavimoEngineNative.GetEngineObject();
        long c = ITavimoEngineNative.Dictionaries(engine);

        checks.run("documents: the shared one borrowed, new ones owned", () -> {
            long shared = ITavimoEngineNative.SharedCardDocument(engine);
            eq("same shared", shared, ITavimoEngineNative.SharedCardDocument(engine));
            NativeErrors.raised("the shared one is not released", () -> IObject.JavaObjectReleased(shared));
            long first = ITavimoEngineNative.CreateCardDocument(engine);
            long second = ITavimoEngineNative.CreateCardDocument(engine);
            isTrue("two", first != second && first != shared);
            IObject.JavaObjectReleased(first);
            IObject.JavaObjectReleased(second);
            NativeErrors.raised("a released document", () -> ICardDocumentNative.IsEmpty(first));
        });

        checks.run("parameters: changed or not, read back field by field", () -> {
            long doc = ITavimoEngineNative.CreateCardDocument(engine);
            isTrue("changed", ICardDocumentNative.SetParameters(doc, request("apple", true)));
            isTrue("equal values change nothing", !ICardDocumentNative.SetParameters(doc, request("apple", true)));
            isTrue("the full-view flag alone", ICardDocumentNative.SetParameters(doc, request("apple", false)));
            eq("back", "CSimpleCardParameters(apple, 1033, 1049, , false, -1)",
                    ICardDocumentNative.GetParameters(doc).toString());
            eq("name", "apple", ICardDocumentNative.Name(doc));
            eq("direction", new CSimpleLangPair(1033, 1049), ICardDocumentNative.Direction(doc));
            eq("full view", false, ICardDocumentNative.IsFullView(doc));
            eq("length", -1, ICardDocumentNative.MaxCardTextLength(doc));
            CSimpleCardParameters wide = new CSimpleCardParameters("x", 0x10409, 0x20419, "B", true, 5);
            ICardDocumentNative.SetParameters(doc, wide);
            eq("languages from the low 16 bits", new CSimpleLangPair(1033, 1049), ICardDocumentNative.Direction(doc));
            NativeErrors.raised("null parameters", () -> ICardDocumentNative.SetParameters(doc, null));
            NativeErrors.raised("a null name inside",
                    () -> ICardDocumentNative.SetParameters(doc, new CSimpleCardParameters(null, 1033, 1049, "", true, -1)));
            eq("unchanged by the refused ones", "x", ICardDocumentNative.Name(doc));
            IObject.JavaObjectReleased(doc);
        });

        checks.run("dictionaries of a document: names, stored handles, checked selection", () -> {
            long doc = ITavimoEngineNative.CreateCardDocument(engine);
            ICardDocumentNative.SetParameters(doc, request("apple", true));
            int count = ICardDocumentNative.DictionaryCount(doc);
            eq("A and B hold apple", 2, count);
            String[] names = new String[ICardDocumentNative.DictionaryNamesCount(doc)];
            isTrue("names", ICardDocumentNative.GetDictionaryNames(doc, names));
            long[] handles = new long[count];
            isTrue("dictionaries", ICardDocumentNative.GetDictionaries(doc, handles));
            for (int i = 0; i < count; i++) {
                eq("in the order of the names", names[i], IDictionaryNative.Name(handles[i]));
                IObject.JavaObjectReleased(handles[i]);
            }
            NativeErrors.raised("long array of another length", () -> ICardDocumentNative.GetDictionaries(doc, new long[3]));
            NativeErrors.raised("index = count", () -> ICardDocumentNative.SelectDictionary(doc, count));
            NativeErrors.raised("index -1", () -> ICardDocumentNative.SelectDictionary(doc, -1));
            isTrue("select the second", ICardDocumentNative.SelectDictionary(doc, 1));
            eq("index", 1, ICardDocumentNative.DictionaryIndex(doc));
            eq("its name", names[1], ICardDocumentNative.ActiveDictionaryName(doc));
            isTrue("DSL article", !ICardDocumentNative.GetDslArticle(doc).isEmpty());
            isTrue("HTML", !ICardDocumentNative.GetArticleAsHtml(doc, true, false).isEmpty());
            long active = ICardDocumentNative.GetActiveDictionary(doc);
            eq("the selected one", names[1], IDictionaryNative.Name(active));
            IObject.JavaObjectReleased(active);

            IDictionariesNative.DeleteDictionaries(c, new String[] {names[1]});
            eq("a selected name the collection lost", 0L, ICardDocumentNative.GetActiveDictionary(doc));
            IObject.JavaObjectReleased(0);
            IObject.JavaObjectReleased(doc);
            IDictionariesNative.LoadFromFolders(c, new String[] {d.toString()});
        });

        checks.run("a document without dictionaries answers empty, never out of range", () -> {
            long doc = ITavimoEngineNative.CreateCardDocument(engine);
            ICardDocumentNative.SetParameters(doc, request("nosuchword", true));
            eq("no dictionaries", 0, ICardDocumentNative.DictionaryCount(doc));
            eq("index", -1, ICardDocumentNative.DictionaryIndex(doc));
            eq("name", "", ICardDocumentNative.ActiveDictionaryName(doc));
            eq("dictionary", 0L, ICardDocumentNative.GetActiveDictionary(doc));
            IObject.JavaObjectReleased(0);
            eq("HTML", "", ICardDocumentNative.GetArticleAsHtml(doc, false, false));
            isTrue("empty", ICardDocumentNative.IsEmpty(doc));
            isTrue("no names", !ICardDocumentNative.GetDictionaryNames(doc, new String[0]));
            IObject.JavaObjectReleased(doc);
        });

        checks.run("the card: words and blocks by checked index", () -> {
            long doc = ITavimoEngineNative.CreateCardDocument(engine);
            ICardDocumentNative.SetParameters(doc, request("plum", true));
            eq("switched off", true, ICardDocumentNative.SetIsCardContentUsed(doc, false));
            NativeErrors.raised("no card content", () -> ICardDocumentNative.GetCardContent(doc));
            eq("switched on", true, ICardDocumentNative.SetIsCardContentUsed(doc, true));
            eq("already on", false, ICardDocumentNative.SetIsCardContentUsed(doc, true));
            long card = ICardDocumentNative.GetCardContent(doc);
            int words = ICardDataNative.WordCount(card);
            int blocks = ICardDataNative.BlockCount(card);
            isTrue("words and blocks", words > 0 && blocks >= words);
            NativeErrors.raised("word = count", () -> ICardDataNative.Word(card, words));
            NativeErrors.raised("word -1", () -> ICardDataNative.Word(card, -1));
            NativeErrors.raised("block = count", () -> ICardDataNative.Block(card, blocks));
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < words; i++) {
                long w = ICardDataNative.Word(card, i);
                int first = ICardWordNative.FirstBlock(w);
                int n = ICardWordNative.BlockCount(w);
                isTrue("blocks inside the card", first >= 0 && n >= 0 && first + n <= blocks);
                text.append(ICardWordNative.Text(w)).append(' ');
                ICardWordNative.Rect(w);
            }
            isTrue("the word's translation among the words: " + text, text.toString().contains("\u0441\u043b\u0438\u0432\u0430"));
            for (int i = 0; i < blocks; i++) {
                long b = ICardDataNative.Block(card, i);
                int attributes = ICardBlockNative.Attributes(b);
                eq("any attribute", attributes != 0, ICardBlockNative.HasAnyAttribute(b));
                int language = ICardBlockNative.Language(b);
                isTrue("language without sign", language >= 0 && language <= 0xFFFF);
                if ((attributes & (1 << 10)) == 0) {
                    eq("no colour", 0, ICardBlockNative.Color(b));
                    eq("white background", 16777215, ICardBlockNative.BackgroundColor(b));
                }
                isTrue("string info", ICardBlockNative.StringInfo(b) != null);
                ICardBlockNative.GetNewAttributes(b);
                ICardBlockNative.Length(b);
                ICardBlockNative.Margin(b);
            }
            long b = ICardDataNative.Block(card, 0);
            for (int attribute : new int[] {-1, 32, 1000})
                NativeErrors.raised("attribute " + attribute, () -> ICardBlockNative.IsNewAttribute(b, attribute));
            ICardBlockNative.IsNewAttribute(b, 31);
            CRect r = ICardBlockNative.Rect(b);
            ICardBlockNative.SetBackgroundLeftOffset(b, 5);
            eq("offset", 5, ICardBlockNative.BackgroundLeftOffset(b));
            eq("moved right", (r.Left + 5) + "," + r.Top + "," + r.Right + "," + r.Bottom, rect(ICardBlockNative.BackgroundRect(b)));
            eq("the block's own rectangle unchanged", rect(r), rect(ICardBlockNative.Rect(b)));
            ICardBlockNative.SetBackgroundLeftOffset(b, -3);
            eq("moved left", (r.Left - 3) + "," + r.Top + "," + r.Right + "," + r.Bottom, rect(ICardBlockNative.BackgroundRect(b)));

            long w0 = ICardDataNative.Word(card, 0);
            NativeErrors.raised("a forged block", () -> ICardBlockNative.Attributes(b + 1));
            NativeErrors.raised("a word as a block", () -> ICardBlockNative.Attributes(w0));
            NativeErrors.raised("a block as card data", () -> ICardDataNative.WordCount(b));
            ICardDocumentNative.SetIsCardContentUsed(doc, false);
            NativeErrors.raised("card data of a document without card content", () -> ICardDataNative.WordCount(card));
            NativeErrors.raised("its blocks too", () -> ICardBlockNative.Attributes(b));
            ICardDocumentNative.SetIsCardContentUsed(doc, true);
            long again = ICardDocumentNative.GetCardContent(doc);
            long b2 = ICardDataNative.Block(again, 0);
            IObject.JavaObjectReleased(doc);
            NativeErrors.raised("card data of a released document", () -> ICardDataNative.WordCount(again));
            NativeErrors.raised("a block of a released document", () -> ICardBlockNative.Attributes(b2));
        });

        // Made-up handles near real ones and anywhere: refused every time.
        checks.run("forged view handles are refused, never followed", () -> {
            long doc = ITavimoEngineNative.CreateCardDocument(engine);
            ICardDocumentNative.SetParameters(doc, request("plum", true));
            long card = ICardDocumentNative.GetCardContent(doc);
            long block = ICardDataNative.Block(card, 0);
            long word = ICardDataNative.Word(card, 0);
            java.util.Random random = new java.util.Random(59);
            java.util.List<Long> forged = new java.util.ArrayList<>();
            for (long delta : new long[] {1, -1, 2, 3, -8, 1L << 32}) {
                forged.add(block + delta);
                forged.add(word + delta);
                forged.add(card + delta);
            }
            for (int i = 0; i < 1000; i++) forged.add(random.nextLong());
            for (int i = 0; i < 200; i++) forged.add((long) random.nextInt());
            for (long f : forged) {
                if (f == block || f == word || f == card || f == doc) continue;
                NativeErrors.raised("block " + f, () -> ICardBlockNative.Attributes(f));
                NativeErrors.raised("word " + f, () -> ICardWordNative.Text(f));
                NativeErrors.raised("card " + f, () -> ICardDataNative.WordCount(f));
                NativeErrors.raised("document " + f, () -> ICardDocumentNative.IsEmpty(f));
            }
            ICardBlockNative.Attributes(block);
            IObject.JavaObjectReleased(doc);
        });

        // A new card is built at the addresses of the old one: the old
        // handles are refused instead of reading the new card.
        checks.run("handles of a card built again are refused", () -> {
            long doc = ITavimoEngineNative.CreateCardDocument(engine);
            ICardDocumentNative.SetParameters(doc, request("plum", true));
            long card = ICardDocumentNative.GetCardContent(doc);
            eq("the same card, the same handle", card, ICardDocumentNative.GetCardContent(doc));
            long word = ICardDataNative.Word(card, 0);
            long block = ICardDataNative.Block(card, 0);
            eq("the same word, the same handle", word, ICardDataNative.Word(card, 0));
            eq("plum's first word", "plum", ICardWordNative.Text(word));
            ICardDocumentNative.SetParameters(doc, request("apple", true));
            long fresh = ICardDocumentNative.GetCardContent(doc);
            isTrue("a new card handle", fresh != card);
            eq("the old word",
                    "Refused: card word handle 0x" + Long.toHexString(word) + " is unknown or no longer valid",
                    NativeErrors.message("old word", () -> ICardWordNative.Text(word)));
            NativeErrors.raised("the old block", () -> ICardBlockNative.Attributes(block));
            NativeErrors.raised("the old card", () -> ICardDataNative.WordCount(card));
            NativeErrors.raised("a word of the old card", () -> ICardDataNative.Word(card, 0));
            eq("the new card's first word", "apple", ICardWordNative.Text(ICardDataNative.Word(fresh, 0)));
            ICardDocumentNative.Update(doc);
            NativeErrors.raised("a card built again for the same word", () -> ICardDataNative.WordCount(fresh));
            IObject.JavaObjectReleased(doc);
        });

        checks.run("multimedia types by file name", () -> {
            long doc = ITavimoEngineNative.SharedCardDocument(engine);
            ICardDocumentNative.SetParameters(doc, request("apple", true));
            ICardDocumentNative.SetIsCardContentUsed(doc, true);
            long card = ICardDocumentNative.GetCardContent(doc);
            String[][] cases = {{"A.JPG", "1"}, {"x.wav", "0"}, {"m.avi", "2"}, {"noext", "3"}, {"p.bmp", "1"},
                    {"dir.wav/file", "3"}, {"", "3"}};
            for (String[] t : cases)
                eq(t[0], Integer.parseInt(t[1]), ICardDataNative.GetMultimediaType(card, t[0]));
            NativeErrors.raised("null name", () -> ICardDataNative.GetMultimediaType(card, null));
        });

        checks.run("after Reset the old shared document and its card are refused", () -> {
            long doc = ITavimoEngineNative.SharedCardDocument(engine);
            long card = ICardDocumentNative.GetCardContent(doc);
            ITavimoEngineNative.Reset(engine);
            NativeErrors.raised("old shared document", () -> ICardDocumentNative.IsEmpty(doc));
            NativeErrors.raised("its card", () -> ICardDataNative.WordCount(card));
            long fresh = ITavimoEngineNative.SharedCardDocument(engine);
            ICardDocumentNative.IsEmpty(fresh);
        });

        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(root);
        checks.finish();
    }
}
