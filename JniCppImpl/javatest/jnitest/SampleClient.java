package jnitest;

import com.zorim.mobile.android.tavimo.engine.CCardEntry;
import com.zorim.mobile.android.tavimo.engine.CLanguagePair;
import com.zorim.mobile.android.tavimo.engine.CShortCard;
import com.zorim.mobile.android.tavimo.engine.ITranslationCallback;
import com.zorim.mobile.android.tavimo.engine.internal.CCardData.ICardDataNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardDocument.ICardDocumentNative;
import com.zorim.mobile.android.tavimo.engine.internal.CCardWord.ICardWordNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionariesWordList.IDictionariesWordListNative;
import com.zorim.mobile.android.tavimo.engine.internal.CHistory.IHistoryNative;
import com.zorim.mobile.android.tavimo.engine.internal.CLanguagePairNativeSupport;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleCardEntry;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleCardParameters;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleHistoryEntry;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CSoundEngine.CSoundEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.CTranslator.ITranslatorNative;
import com.zorim.mobile.android.tavimo.engine.internal.IObject;
import java.io.File;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * What the Java application sees of the engine, all through the natives:
 * SampleClient FOLDER WORD [INFLECTED BASE MORPHOLOGY WAV] loads the
 * dictionaries of FOLDER, shows the window word list at the beginning of
 * WORD and opens WORD's card; with the rest it starts the morphology on the
 * folder MORPHOLOGY, looks INFLECTED up as the user types it in the edit
 * line, picks BASE among the results, opens its card, prints its HTML and
 * the history, and writes the word's pronunciation from the sound archives
 * of FOLDER to WAV.
 */
public final class SampleClient {
    /** The application's window: results are picked, cards opened and remembered. */
    static final class Window implements ITranslationCallback {
        final long engine;
        final List<CCardEntry> results = new ArrayList<>();
        final List<CSimpleHistoryEntry> opened = new ArrayList<>();
        String html;

        Window(long engine) {
            this.engine = engine;
        }

        public boolean CreateCard(String word, CLanguagePair pair, String dictionaryName, boolean flag) {
            long document = ITavimoEngineNative.CreateCardDocument(engine);
            try {
                ICardDocumentNative.SetParameters(document,
                        new CSimpleCardParameters(word, pair.HeadingsId, pair.ContentsId, dictionaryName, true, -1));
                String shownFrom = ICardDocumentNative.ActiveDictionaryName(document);
                html = ICardDocumentNative.GetArticleAsHtml(document, true, false);
                CSimpleHistoryEntry entry = new CSimpleHistoryEntry(word, shownFrom, pair.HeadingsId, pair.ContentsId);
                opened.add(entry);
                IHistoryNative.Append(ITavimoEngineNative.History(engine), entry);
                return true;
            } finally {
                IObject.JavaObjectReleased(document);
            }
        }
        public void CloseCard(boolean flag) {}
        public boolean IsCardOpen() { return html != null; }
        public void SelectEditText(boolean flag) {}
        public void ShowTranslationResults(CCardEntry[] entries, CLanguagePair pair, String text, boolean flag) {
            results.addAll(Arrays.asList(entries));
        }
        public void ShowSuggestResults(String[] words, CLanguagePair pair, String text) {
            System.out.println("suggestions for \"" + text + "\": " + String.join(", ", words));
        }
        public void CloseResultDialogs() {}
        public boolean HasResultDialogs() { return false; }
    }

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
        IObject.JavaObjectReleased(document);

        if (args.length >= 6) lookUp(engine, pair, args[2], args[3], args[4], args[5], folder);
        CSoundEngineNative.Reset();
        ITavimoEngineNative.Reset(engine);
        ITavimoEngineNative.Deinitialize();
    }

    /** The edit line's lookup, the card of its result, the history and the pronunciation. */
    static void lookUp(long engine, CSimpleLangPair pair, String inflected, String base, String morphology, String wav,
            String sounds) {
        long translator = ITavimoEngineNative.Translator(engine);
        ITranslatorNative.InitMorphologyEngine(translator, new String[] {morphology});
        System.out.println("morphology of " + pair.HeadingsId + ": "
                + ITranslatorNative.GetMorphologyDictionaryFileName(translator, pair.HeadingsId));
        Window window = new Window(engine);
        ITranslatorNative.SetCallback(translator, window);
        long history = ITavimoEngineNative.History(engine);
        IHistoryNative.SetLanguagePair(history, pair);
        editLine(engine, translator, window, inflected);
        // The user picks the base form among the results.
        CCardEntry picked = pick(window.results, base);
        if (picked == null) {
            ITranslatorNative.SetCallback(translator, null);
            return;
        }
        ITranslatorNative.TranslateCardEntry(translator,
                new CSimpleCardEntry(picked.Heading, new CSimpleLangPair(picked.Language.HeadingsId, picked.Language.ContentsId)));
        ITranslatorNative.SetCallback(translator, null);
        if (window.opened.isEmpty()) {
            System.out.println("no card opened for \"" + picked.Heading + "\"");
            return;
        }
        CSimpleHistoryEntry entry = window.opened.get(0);
        System.out.println("card html of \"" + entry.Heading + "\" from " + entry.DictName + ":");
        System.out.println(window.html);
        System.out.println("short translation: " + ITranslatorNative.GetShortTranslation(translator, entry));

        List<Object> last = new ArrayList<>();
        IHistoryNative.GetLastEntriesForDirection(history, pair, last);
        System.out.println("history: " + last);

        CShortCard shortCard = new CShortCard();
        ITranslatorNative.GetShortCard(translator, entry, shortCard);
        if (shortCard.SoundArchive.isEmpty()) {
            System.out.println("pronunciation: " + entry.DictName + " names no sound archive");
            return;
        }
        CSoundEngineNative.SetSoundPathes(new String[] {sounds});
        int opened = CSoundEngineNative.OpenSoundArchive(shortCard.SoundArchive);
        if (opened != 0) {
            System.out.println("pronunciation: the sound archive " + shortCard.SoundArchive + " not opened (" + opened + ")");
            return;
        }
        if (!CSoundEngineNative.HasSound(entry.Heading, shortCard.SoundArchive)) {
            System.out.println("pronunciation: no sound of \"" + entry.Heading + "\" in " + shortCard.SoundArchive);
            return;
        }
        CSoundEngineNative.SaveWavFile(entry.Heading, shortCard.SoundArchive, wav);
        System.out.println("pronunciation of \"" + entry.Heading + "\" from " + shortCard.SoundArchive + ": " + wav + " ("
                + new File(wav).length() + " bytes)");
    }

    static CCardEntry pick(List<CCardEntry> results, String heading) {
        for (CCardEntry e : results)
            if (e.Heading.equals(heading)) return e;
        return null;
    }

    /** The text typed in the edit line and looked up; the results as the window received them. */
    static void editLine(long engine, long translator, Window window, String text) {
        IDictionariesWordListNative.SetSearchString(ITavimoEngineNative.WindowWordList(engine), text);
        boolean found = ITranslatorNative.TranslateEditLine(translator);
        List<String> headings = new ArrayList<>();
        for (CCardEntry e : window.results) headings.add(e.Heading);
        System.out.println("lookup of \"" + text + "\": " + (found ? String.join(", ", headings) : "nothing found"));
    }
}
