package jnitest;

import com.zorim.mobile.android.tavimo.engine.internal.CCardData.ICardDataNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardDocument.ICardDocumentNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardWord.ICardWordNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionariesWordList.IDictionariesWordListNative;
import com.zorim.mobile.android.tavimo.engine.internal.CLanguagePairNativeSupport;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleCardParameters;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * What the Java application sees of the engine: SampleClient FOLDER WORD
 * loads the dictionaries of FOLDER, shows the window word list at the
 * beginning of WORD and opens WORD's card, all through the natives.
 */
public final class SampleClient {
    public static void main(String[] args) {
        String folder = args[0];
        String word = args[1];
        if (!ITavimoEngineNative.Initialize(null, "", folder)) throw new IllegalStateException("no start");
        long engine = ITavimoEngineNative.GetEngineObject();
        long collection = ITavimoEngineNative.Dictionaries(engine);
        IDictionariesNative.LoadFromFolders(collection, new String[] {folder});
        String[] names = new String[IDictionariesNative.GetDictionaryNamesCount(collection)];
        IDictionariesNative.GetDictionaryNames(collection, names);
        Arrays.sort(names);
        System.out.println("dictionaries: " + String.join(", ", names));
        CSimpleLangPair pair = IDictionariesNative.GetCurrentLanguagePair(collection);
        System.out.println("current pair: " + CLanguagePairNativeSupport.str(pair) + " ("
                + CLanguagePairNativeSupport.name(pair) + ")");

        long list = ITavimoEngineNative.WindowWordList(engine);
        String start = word.substring(0, Math.min(3, word.length()));
        IDictionariesWordListNative.SetSearchString(list, start);
        List<String> items = new ArrayList<>();
        int count = IDictionariesWordListNative.Count(list);
        for (int i = 0; i < Math.min(5, count); i++) items.add(IDictionariesWordListNative.Item(list, i));
        System.out.println("word list at \"" + start + "\": " + String.join(", ", items));

        long document = ITavimoEngineNative.CreateCardDocument(engine);
        ICardDocumentNative.SetParameters(document,
                new CSimpleCardParameters(word, pair.HeadingsId, pair.ContentsId, "", true, -1));
        System.out.println("card of \"" + word + "\": " + ICardDocumentNative.DictionaryCount(document)
                + " dictionaries, shown from " + ICardDocumentNative.ActiveDictionaryName(document));
        long card = ICardDocumentNative.GetCardContent(document);
        List<String> words = new ArrayList<>();
        for (int i = 0; i < ICardDataNative.WordCount(card); i++)
            words.add(ICardWordNative.Text(ICardDataNative.Word(card, i)));
        System.out.println("card words: " + String.join(" ", words));
        System.out.println("card blocks: " + ICardDataNative.BlockCount(card));
        System.out.println("html: " + ICardDocumentNative.GetArticleAsHtml(document, true, false).length() + " characters");
        com.zorim.mobile.android.tavimo.engine.internal.IObject.JavaObjectReleased(document);
        ITavimoEngineNative.Reset(engine);
        ITavimoEngineNative.Deinitialize();
    }
}
