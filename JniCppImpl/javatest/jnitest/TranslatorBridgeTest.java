package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.CCardEntry;
import com.zorim.mobile.android.tavimo.engine.CCardsParameters;
import com.zorim.mobile.android.tavimo.engine.CLanguagePair;
import com.zorim.mobile.android.tavimo.engine.CMinicard;
import com.zorim.mobile.android.tavimo.engine.CMinicardParameters;
import com.zorim.mobile.android.tavimo.engine.CShortCard;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionaries.IDictionariesNative;
import com.zorim.mobile.android.tavimo.engine.internal.CDictionariesWordList.IDictionariesWordListNative;
import com.zorim.mobile.android.tavimo.engine.internal.CHistory.IHistoryNative;
import com.zorim.mobile.android.tavimo.engine.internal.CLanguageWordsArray.ILanguageWordsArrayNative;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleCardEntry;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleHistoryEntry;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLanguageWord;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import com.zorim.mobile.android.tavimo.engine.internal.CTranslator.ITranslatorNative;
import com.zorim.mobile.android.tavimo.engine.internal.IObject;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The engine's translator reporting through the bridge, its natives and
 * the language words arrays handed to it, over the writer's dictionaries A
 * and B, English to Russian (folder -Dtavimo.collection.fixtures).
 */
public final class TranslatorBridgeTest {
    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path root = EngineFolders.startWithTwoDictionaries("jni-translator");
        long engine = ITavimoEngineNative.GetEngineObject();
        long c = ITavimoEngineNative.Dictionaries(engine);
        IDictionariesNative.SetCurrentLanguagePair(c, new CSimpleLangPair(1033, 1049));

        checks.run("a silent bridge: an empty edit line gives false and calls no Java", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            BridgeShims.setTranslationCallback(r);
            BridgeShims.setTranslatorCallback(null);
            eq("result", false, BridgeShims.translateEditLine(""));
            eq("calls", List.of(), r.calls);
        });

        checks.run("an empty edit line: the edit text selected and the message shown", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            BridgeShims.setTranslatorCallback(r);
            eq("result", false, BridgeShims.translateEditLine("   "));
            eq("calls", List.of("SelectEditText(true)"), r.calls);
            String[] shown = BridgeShims.lastMessages();
            isTrue("message " + Arrays.toString(shown),
                    shown.length == 1 && shown[0].contains("MSG_TV_TRANSLATION_WORD_IS_EMPTY"));
        });

        checks.run("a word both dictionaries hold reaches Java as card entries", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            BridgeShims.setTranslatorCallback(r);
            isTrue("found", BridgeShims.translateEditLine("apple"));
            isTrue("results shown " + r.calls, r.entries != null && r.entries.length >= 1);
            eq("the word", "apple", r.entries[0].Heading);
            eq("its pair", "CLanguagePair(1033-1049)", String.valueOf(r.entries[0].Language));
            eq("the edit text selected first", "SelectEditText(true)", r.calls.get(0));
        });

        checks.run("a Java exception in the translator's callback ends the lookup", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            r.toThrow = new IllegalStateException("ui gone");
            BridgeShims.setTranslatorCallback(r);
            IllegalStateException e = Checks.expect(IllegalStateException.class, "lookup",
                    () -> BridgeShims.translateEditLine("apple"));
            eq("its own message", "ui gone", e.getMessage());
            eq("nothing after the first call", List.of("SelectEditText(true)"), r.calls);
            r.toThrow = null;
            isTrue("the next lookup works", BridgeShims.translateEditLine("apple"));
            BridgeShims.setTranslatorCallback(null);
        });

        long t = ITavimoEngineNative.Translator(engine);
        long list = ITavimoEngineNative.WindowWordList(engine);
        CSimpleLangPair enRu = new CSimpleLangPair(1033, 1049);
        CSimpleHistoryEntry apple = new CSimpleHistoryEntry("apple", "A", 1033, 1049);

        checks.run("the edit line looked up through the natives, the empty one with its message", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            ITranslatorNative.SetCallback(t, r);
            IDictionariesWordListNative.SetSearchString(list, "apple");
            isTrue("can", ITranslatorNative.CanTranslateEditLine(t));
            isTrue("found", ITranslatorNative.TranslateEditLine(t));
            eq("the word", "apple", r.entries[0].Heading);
            IDictionariesWordListNative.SetSearchString(list, "   ");
            TranslatorShims.recordMessages(true);
            try {
                eq("an empty edit line", false, ITranslatorNative.TranslateEditLine(t));
                String[] shown = TranslatorShims.messages();
                isTrue("message " + Arrays.toString(shown),
                        shown.length == 1 && shown[0].contains("MSG_TV_TRANSLATION_WORD_IS_EMPTY"));
            } finally {
                TranslatorShims.recordMessages(false);
            }
        });

        checks.run("before any morphology: no suggestions, no internal error", () -> {
            List<String> results = new ArrayList<>(List.of("old"));
            ITranslatorNative.GetSuggestResults(t, "aple", enRu, results);
            eq("emptied", List.of(), results);
            eq("nothing to show", false, ITranslatorNative.CanShowSuggest(t, "aple", enRu));
        });

        checks.run("suggestions: 0 after the warning for an empty word or two words, 6 when shown", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            ITranslatorNative.SetCallback(t, r);
            TranslatorShims.useSuggestingEnglish(new String[] {"apple", "apply"}, false);
            TranslatorShims.recordMessages(true);
            try {
                eq("an empty word", 0, ITranslatorNative.ShowSuggest(t, "", enRu));
                eq("two words", 0, ITranslatorNative.ShowSuggest(t, "red apple", enRu, true));
                eq("two warnings", 2, TranslatorShims.messages().length);
                eq("no list shown", List.of(), r.calls);
                isTrue("can", ITranslatorNative.CanShowSuggest(t, "aple", enRu));
                eq("shown", 6, ITranslatorNative.ShowSuggest(t, "aple", enRu));
                eq("the list", new String[] {"apple", "apply"}, r.words);
                eq("the flag changes nothing", 6, ITranslatorNative.ShowSuggest(t, "aple", enRu, true));
                List<String> results = new ArrayList<>(List.of("old"));
                ITranslatorNative.GetSuggestResults(t, "aple", enRu, results);
                eq("the list replaced", List.of("apple", "apply"), results);
                IDictionariesWordListNative.SetSearchString(list, "aple");
                isTrue("can for the edit line", ITranslatorNative.CanShowSuggestEditLine(t));
                eq("the edit line", 6, ITranslatorNative.ShowSuggestEditLine(t));
                NativeErrors.raised("a null word", () -> ITranslatorNative.ShowSuggest(t, null, enRu));
                NativeErrors.raised("a null pair", () -> ITranslatorNative.ShowSuggest(t, "aple", null));
                NativeErrors.raised("a null list", () -> ITranslatorNative.GetSuggestResults(t, "aple", enRu, null));
            } finally {
                TranslatorShims.recordMessages(false);
                TranslatorShims.restoreMorphology();
            }
        });

        checks.run("GetCards: only the new entries, in order; an empty list when nothing is found", () -> {
            List<Object> cards = new ArrayList<>(List.of("x", "y", "z"));
            CCardsParameters p = new CCardsParameters();
            eq("one result", 5, ITranslatorNative.GetCards(t, "apple", enRu, p, cards));
            eq("entries", "[CCardEntry(apple, CLanguagePair(1033-1049))]", cards.toString());
            isTrue("a Java CCardEntry", cards.get(0) instanceof CCardEntry);
            isTrue("nothing", ITranslatorNative.GetCards(t, "zzzz", enRu, p, cards) != 5);
            eq("emptied", List.of(), cards);
            List<Object> kept = new ArrayList<>(List.of("kept"));
            NativeErrors.raised("null parameters", () -> ITranslatorNative.GetCards(t, "apple", enRu, null, kept));
            eq("a list the call did not reach", List.of("kept"), kept);
        });

        checks.run("short cards and translations; a pair the collection lacks leaves the card empty", () -> {
            CShortCard card = new CShortCard("d", new CLanguagePair(1, 2), "n", "h", "t", "s", "w");
            isTrue("found", ITranslatorNative.GetShortCard(t, apple, card));
            eq("its translation", "яблоко", card.Translation);
            eq("its dictionary", "A", card.DictionaryName);
            eq("its pair", "CLanguagePair(1033-1049)", String.valueOf(card.Languages));
            CShortCard other = new CShortCard("d", new CLanguagePair(1, 2), "n", "h", "t", "s", "w");
            isTrue("not found", !ITranslatorNative.GetShortCard(t, new CSimpleHistoryEntry("apple", "A", 1031, 1036), other));
            eq("emptied", "CShortCard(, CLanguagePair(0-0), , , , , )", other.toString());
            eq("a short translation", "яблоко", ITranslatorNative.GetShortTranslation(t, apple));
            List<String> translations = new ArrayList<>(List.of("old"));
            isTrue("translations", ITranslatorNative.GetShortTranslations(t,
                    new CSimpleCardEntry[] {new CSimpleCardEntry("apple", enRu), new CSimpleCardEntry("lemon", enRu)}, translations));
            eq("replaced, in order", List.of("яблоко", "лимон"), translations);
            NativeErrors.raised("a null card", () -> ITranslatorNative.GetShortCard(t, apple, null));
            NativeErrors.raised("a null entry", () -> ITranslatorNative.GetShortTranslation(t, null));
            NativeErrors.raised("a null element", () -> ITranslatorNative.GetShortTranslations(t,
                    new CSimpleCardEntry[] {null}, translations));
        });

        checks.run("mini cards: a null text as an empty one; an engine error is the Java exception", () -> {
            CMinicardParameters p = new CMinicardParameters();
            p.CardsParameters = new CCardsParameters();
            CSimpleHistoryEntry missing = new CSimpleHistoryEntry("zzzz", "A", 1033, 1049);
            eq("null text", ITranslatorNative.GetMinicardAsHtml(t, missing, p, ""),
                    ITranslatorNative.GetMinicardAsHtml(t, missing, p, null));
            isTrue("with the word", ITranslatorNative.GetMinicardAsHtml(t, apple, p, null).contains("яблоко"));
            CMinicard m = ITranslatorNative.GetMinicard(t, apple, p);
            eq("its entry", "apple", m.Entry.Heading);
            eq("one short card", 1, m.ShortCards.length);
            eq("its translation", "яблоко", m.ShortCards[0].Translation);
            TranslatorShims.useSuggestingEnglish(new String[0], true);
            try {
                p.CardsParameters.EnableLemmasAlways = true;
                NativeErrors.raised("a processor that cannot be made",
                        () -> ITranslatorNative.GetMinicard(t, new CSimpleHistoryEntry("apples", "A", 1033, 1049), p));
            } finally {
                TranslatorShims.restoreMorphology();
            }
            NativeErrors.raised("null parameters", () -> ITranslatorNative.GetMinicard(t, apple, null));
        });

        checks.run("references without a pair as with the zero pair; entries of cards and the history", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            ITranslatorNative.SetCallback(t, r);
            boolean withoutPair = ITranslatorNative.TranslateReference(t, "lemon", "A");
            List<String> first = new ArrayList<>(r.calls);
            r.calls.clear();
            eq("the same", withoutPair, ITranslatorNative.TranslateReference(t, "lemon", "A", new CSimpleLangPair(0, 0)));
            eq("the same calls", first, r.calls);
            isTrue("found " + first, withoutPair);
            isTrue("the card " + first, first.contains("CreateCard(lemon,CLanguagePair(1033-1049),A,true)"));
            isTrue("a card entry", ITranslatorNative.TranslateCardEntry(t, new CSimpleCardEntry("plum", enRu)));
            isTrue("a history entry", ITranslatorNative.TranslateHistoryEntry(t, apple));
            eq("no abbreviation", "", ITranslatorNative.TranslateAbbreviation(t, "zz.", "A"));
            NativeErrors.raised("a null dictionary name", () -> ITranslatorNative.TranslateReference(t, "apple", null));
            NativeErrors.raised("a null entry", () -> ITranslatorNative.TranslateCardEntry(t, null));
        });

        checks.run("messages, paradigms and the morphology start", () -> {
            eq("no pair is the zero pair", ITranslatorNative.GetNoDictionariesMessage(t, new CSimpleLangPair(0, 0)),
                    ITranslatorNative.GetNoDictionariesMessage(t));
            isTrue("a pair without dictionaries is named",
                    !ITranslatorNative.GetNoDictionariesMessage(t, new CSimpleLangPair(1031, 1036)).isEmpty());
            isTrue("no paradigms", !ITranslatorNative.HasParadigms(t, "apple", 1033));
            List<String> names = new ArrayList<>(List.of("n"));
            List<String> pages = new ArrayList<>(List.of("p"));
            isTrue("none", !ITranslatorNative.GetParadigmsAsHtml(t, "apple", 0x10000 | 1033, names, pages));
            eq("names untouched", List.of("n"), names);
            eq("pages untouched", List.of("p"), pages);
            eq("a language in the low 16 bits", ITranslatorNative.GetMorphologyDictionaryFileName(t, 1033),
                    ITranslatorNative.GetMorphologyDictionaryFileName(t, 0x70000 | 1033));
            NativeErrors.raised("null folders", () -> ITranslatorNative.InitMorphologyEngine(t, null));
            NativeErrors.raised("a null folder", () -> ITranslatorNative.InitMorphologyEngine(t, new String[] {null}));
            ITranslatorNative.InitMorphologyEngine(t, new String[0]);
        });

        checks.run("the word list's lookups, a word from a card, a suggestion, the history's word", () -> {
            CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
            ITranslatorNative.SetCallback(t, r);
            IDictionariesWordListNative.SetSearchString(list, "cherry");
            int cherry = 0;
            while (!IDictionariesWordListNative.Item(list, cherry).equals("cherry")) cherry++;
            isTrue("selected", IDictionariesWordListNative.SelectItem(list, cherry));
            ITranslatorNative.TranslateSelectedWord(t);
            eq("the selected word's card", List.of("SelectEditText(true)", "CreateCard(cherry,CLanguagePair(1033-1049),,true)"), r.calls);
            r.calls.clear();
            ITranslatorNative.TranslateTextFromWordList(t);
            isTrue("the list's text " + r.calls, r.calls.toString().contains("cherry")
                    || (r.calls.toString().contains("ShowTranslationResults(1,") && r.entries[0].Heading.equals("cherry")));
            eq("the current direction is already the best", false, ITranslatorNative.SetBestDirectionForEditLine(t));
            r.calls.clear();
            ITranslatorNative.TranslateWordFromCard(t, new CSimpleLanguageWord("mango", 1033), enRu);
            isTrue("a word from a card " + r.calls, r.calls.toString().contains("mango")
                    || (r.entries != null && r.entries[0].Heading.equals("mango")));
            r.calls.clear();
            isTrue("a suggestion", ITranslatorNative.TranslateSuggestion(t, new CSimpleCardEntry("grape", enRu)));
            isTrue("its card " + r.calls, r.calls.toString().contains("CreateCard(grape,"));
            long h = ITavimoEngineNative.History(engine);
            IHistoryNative.Append(h, new CSimpleHistoryEntry("plum", "A", 1033, 1049));
            r.calls.clear();
            isTrue("the history's word", ITranslatorNative.TranslateHistoryEntryFromCard(t));
            isTrue("its card " + r.calls, r.calls.toString().contains("CreateCard(plum,"));
            IHistoryNative.DeleteAll(h);
            NativeErrors.raised("no history word", () -> ITranslatorNative.TranslateHistoryEntryFromCard(t));
            NativeErrors.raised("a null word", () -> ITranslatorNative.TranslateWordFromCard(t, null, enRu));
        });

        checks.run("handles: only the translator's, and only language words arrays the store holds", () -> {
            NativeErrors.raised("no handle", () -> ITranslatorNative.TranslateEditLine(0));
            NativeErrors.raised("the history's handle", () -> ITranslatorNative.TranslateEditLine(ITavimoEngineNative.History(engine)));
            NativeErrors.raised("an address", () -> ITranslatorNative.TranslateTextFromCard(t, t));
            NativeErrors.raised("a null callback's bad handle", () -> ITranslatorNative.SetCallback(12345, null));
        });

        checks.run("language words: sets as boolean arrays, spaces, copies, and indexes checked", () -> {
            long w = ITavimoEngineNative.CreateLanguageWords(engine);
            long source = ITavimoEngineNative.CreateLanguageWords(engine);
            try {
                eq("an empty union", 0, ILanguageWordsArrayNative.GetLanguagesUnion(w).length);
                NativeErrors.raised("First of no words", () -> ILanguageWordsArrayNative.First(w));
                ILanguageWordsArrayNative.Add(w, new CSimpleLanguageWord("яблоко", 1049), true);
                isTrue("a space after it", ILanguageWordsArrayNative.HasSpace(w, 0));
                isTrue("none beyond the words", !ILanguageWordsArrayNative.HasSpace(w, 1) && !ILanguageWordsArrayNative.HasSpace(w, -1));
                boolean[] union = ILanguageWordsArrayNative.GetLanguagesUnion(w);
                eq("up to the highest language", 1050, union.length);
                int members = 0;
                for (boolean b : union) members += b ? 1 : 0;
                isTrue("only 1049", union[1049] && members == 1);
                NativeErrors.raised("GetAt(Size())", () -> ILanguageWordsArrayNative.GetAt(w, ILanguageWordsArrayNative.Size(w)));
                NativeErrors.raised("GetAt(-1)", () -> ILanguageWordsArrayNative.GetAt(w, -1));
                NativeErrors.raised("SetWord past the end", () -> ILanguageWordsArrayNative.SetWord(w, 1, new CSimpleLanguageWord("x", 1033)));
                NativeErrors.raised("SetWordLanguage past the end", () -> ILanguageWordsArrayNative.SetWordLanguage(w, 1, 1033));
                ILanguageWordsArrayNative.SetWordLanguage(w, 0, 0x10000 | 1033);
                eq("cut to 16 bits", 1033, ILanguageWordsArrayNative.First(w).LangId);

                ILanguageWordsArrayNative.Add(source, new CSimpleLanguageWord("red", 1033), true);
                ILanguageWordsArrayNative.Add(source, new CSimpleLanguageWord("apple", 1033), false);
                ILanguageWordsArrayNative.Add(source, new CSimpleLanguageWord("яблоко", 1049), false);
                ILanguageWordsArrayNative.SetMainLanguage(source, enRu);
                ILanguageWordsArrayNative.Copy(w, source);
                eq("the words", "[CSimpleLanguageWord(red, 1033), CSimpleLanguageWord(apple, 1033), CSimpleLanguageWord(яблоко, 1049)]",
                        words(w).toString());
                eq("the separators", List.of(true, false, false), List.of(ILanguageWordsArrayNative.HasSpace(w, 0),
                        ILanguageWordsArrayNative.HasSpace(w, 1), ILanguageWordsArrayNative.HasSpace(w, 2)));
                eq("the main pair", enRu, ILanguageWordsArrayNative.GetMainLanguage(w));
                boolean[] best = ILanguageWordsArrayNative.GetBestLanguages(w);
                eq("the most frequent language", 1034, best.length);
                isTrue("English only", best[1033] && !best[0]);
                eq("English only", "red apple", ILanguageWordsArrayNative.GetText(w, 1033));
                isTrue("all words", ILanguageWordsArrayNative.GetText(w, 0).startsWith("red apple"));
                ILanguageWordsArrayNative.SetWord(w, 2, new CSimpleLanguageWord("pear", 1033));
                eq("one word set", "pear", ILanguageWordsArrayNative.GetAt(w, 2).Text);
                NativeErrors.raised("a copy from no array", () -> ILanguageWordsArrayNative.Copy(w, t));
                NativeErrors.raised("a null word", () -> ILanguageWordsArrayNative.Add(w, null, false));
                NativeErrors.raised("a null text", () -> ILanguageWordsArrayNative.SetText(w, null, enRu));
                isTrue("a text", ILanguageWordsArrayNative.SetText(w, "green apple", enRu));
                eq("its words", 2, ILanguageWordsArrayNative.Size(w));
                ILanguageWordsArrayNative.Add(w, new CSimpleLanguageWord("", 1033), false);
                ILanguageWordsArrayNative.DeleteEmptyWords(w);
                eq("the empty word gone", 2, ILanguageWordsArrayNative.Size(w));

                CallbackBridgeTest.Recorder r = new CallbackBridgeTest.Recorder();
                ITranslatorNative.SetCallback(t, r);
                ILanguageWordsArrayNative.DeleteAll(w);
                TranslatorShims.recordMessages(true);
                try {
                    ITranslatorNative.TranslateTextFromCard(t, w);
                    String[] shown = TranslatorShims.messages();
                    isTrue("message " + Arrays.toString(shown),
                            shown.length == 1 && shown[0].contains("MSG_TV_TRANSLATION_WORD_IS_EMPTY"));
                } finally {
                    TranslatorShims.recordMessages(false);
                }
                ILanguageWordsArrayNative.Add(w, new CSimpleLanguageWord("lemon", 1033), false);
                ILanguageWordsArrayNative.SetMainLanguage(w, enRu);
                ITranslatorNative.TranslateTextFromCard(t, w);
                isTrue("looked up " + r.calls, r.calls.stream().anyMatch(call -> call.startsWith("CreateCard(lemon,")));
            } finally {
                IObject.JavaObjectReleased(w);
                IObject.JavaObjectReleased(source);
            }
            NativeErrors.raised("a released array", () -> ILanguageWordsArrayNative.Size(w));
        });

        ITranslatorNative.SetCallback(t, null);
        checks.run("after Reset the old translator handle is refused; the new one reads the abbreviations", () -> {
            Files.copy(Path.of(System.getProperty("tavimo.collection.fixtures"), "abbrev.tsd"), root.resolve("Abbrev.tsd"));
            ITavimoEngineNative.Reset(engine);
            NativeErrors.raised("old handle", () -> ITranslatorNative.CanTranslateEditLine(t));
            long fresh = ITavimoEngineNative.Translator(engine);
            eq("nothing to look up", false, ITranslatorNative.CanTranslateEditLine(fresh));
            eq("the resource folder's abbreviation", "noun", ITranslatorNative.TranslateAbbreviation(fresh, "n", ""));
        });

        ITavimoEngineNative.Reset(engine);
        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(root);
        checks.finish();
    }

    private static List<CSimpleLanguageWord> words(long w) {
        List<CSimpleLanguageWord> all = new ArrayList<>();
        for (int i = 0; i < ILanguageWordsArrayNative.Size(w); i++) all.add(ILanguageWordsArrayNative.GetAt(w, i));
        return all;
    }
}
