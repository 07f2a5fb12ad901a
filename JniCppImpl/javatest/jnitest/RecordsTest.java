package jnitest;

import static jnitest.Checks.eq;

import com.zorim.mobile.android.tavimo.engine.CCardEntry;
import com.zorim.mobile.android.tavimo.engine.CCardsParameters;
import com.zorim.mobile.android.tavimo.engine.CHistoryEntry;
import com.zorim.mobile.android.tavimo.engine.CLanguagePair;
import com.zorim.mobile.android.tavimo.engine.CMinicard;
import com.zorim.mobile.android.tavimo.engine.CMinicardParameters;
import com.zorim.mobile.android.tavimo.engine.CShortCard;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleCardEntry;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleHistoryEntry;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLanguageWord;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** The engine's value records across JNI: every field, in order, and nulls refused. */
public final class RecordsTest {
    private static final int LONG_LIST = 3000;
    private static final String RU = "\u0441\u043b\u043e\u0432\u043e";

    private static CSimpleHistoryEntry history(int i) {
        return new CSimpleHistoryEntry("word " + i, "Dict " + (i % 7), 1033 + i % 3, 1049);
    }

    private static CShortCard card(int i) {
        return new CShortCard("Dict " + i, new CLanguagePair(1033, 1049 + i % 2), "name " + i, "[b]h" + i + "[/b]",
                "tr " + RU, "Sounds.tsa", "s" + i + ".wav");
    }

    public static void main(String[] args) {
        Checks checks = new Checks();

        checks.run("history entries both ways", () -> {
            CSimpleHistoryEntry e = new CSimpleHistoryEntry(RU + "\uD83D\uDE00", "Dict", 1049, 1033);
            eq("to CHistoryEntry", "CHistoryEntry(" + RU + "\uD83D\uDE00, CLanguagePair(1049-1033), Dict)", Shims.historyEntry(e).toString());
            eq("to CSimpleHistoryEntry", e.toString(), Shims.simpleHistoryEntry(e).toString());
            CSimpleHistoryEntry[] many = new CSimpleHistoryEntry[LONG_LIST];
            for (int i = 0; i < LONG_LIST; i++) many[i] = history(i);
            List<Object> list = new ArrayList<>(Arrays.asList("old"));
            Shims.fillHistoryList(many, list);
            eq("list length", LONG_LIST, list.size());
            eq("last of the list", "CHistoryEntry(word 2999, CLanguagePair(1035-1049), Dict 3)", list.get(LONG_LIST - 1).toString());
            CSimpleHistoryEntry[] out = new CSimpleHistoryEntry[LONG_LIST];
            Shims.fillSimpleHistoryArray(many, out);
            eq("array", Arrays.toString(many), Arrays.toString(out));
        });

        checks.run("card entries both ways", () -> {
            CSimpleCardEntry[] in = new CSimpleCardEntry[LONG_LIST];
            for (int i = 0; i < LONG_LIST; i++) in[i] = new CSimpleCardEntry("h" + i, i % 2 == 0 ? new CSimpleLangPair(1033, 1049) : new CLanguagePair(1049, 1033));
            CCardEntry[] out = new CCardEntry[LONG_LIST];
            Shims.cardEntries(in, out);
            eq("first", "CCardEntry(h0, CLanguagePair(1033-1049))", out[0].toString());
            eq("last", "CCardEntry(h2999, CLanguagePair(1049-1033))", out[LONG_LIST - 1].toString());
            NativeErrors.raised("short out", () -> Shims.cardEntries(in, new CCardEntry[1]));
        });

        checks.run("language words: the id's low 16 bits", () -> {
            eq("word", "CSimpleLanguageWord(" + RU + ", 1049)", Shims.languageWord(new CSimpleLanguageWord(RU, 1049)).toString());
            eq("masked", "CSimpleLanguageWord(x, 65535)", Shims.languageWord(new CSimpleLanguageWord("x", -1)).toString());
        });

        checks.run("short cards: all seven fields, read and filled in place", () -> {
            CShortCard[] in = new CShortCard[LONG_LIST];
            for (int i = 0; i < LONG_LIST; i++) in[i] = card(i);
            CShortCard[] out = new CShortCard[LONG_LIST];
            Shims.shortCards(in, out);
            eq("array", Arrays.toString(in), Arrays.toString(out));
            CShortCard target = new CShortCard();
            Shims.fillShortCard(card(5), target);
            eq("filled", card(5).toString(), target.toString());
            isPublicPair(target.Languages);
        });

        checks.run("mini-cards: the suggestion flag only with variants", () -> {
            CSimpleCardEntry entry = new CSimpleCardEntry(RU, new CSimpleLangPair(1049, 1033));
            CSimpleCardEntry[] two = {new CSimpleCardEntry("v1", new CSimpleLangPair(1049, 1033)),
                new CSimpleCardEntry("v2", new CLanguagePair(1049, 1033))};
            Object[][] cases = {
                // short cards, variants, flag given, flag Java sees
                {new CShortCard[] {card(1), card(2)}, two, true, true},
                {new CShortCard[] {card(1)}, two, false, false},
                {new CShortCard[0], new CSimpleCardEntry[0], true, false},
                {new CShortCard[0], new CSimpleCardEntry[0], false, false},
            };
            for (Object[] c : cases) {
                CShortCard[] cards = (CShortCard[]) c[0];
                CSimpleCardEntry[] variants = (CSimpleCardEntry[]) c[1];
                CMinicard m = Shims.minicard(entry, cards, variants, (Boolean) c[2]);
                String what = cards.length + " cards, " + variants.length + " variants, " + c[2];
                eq(what + ": entry", "CCardEntry(" + RU + ", CLanguagePair(1049-1033))", m.Entry.toString());
                eq(what + ": cards", Arrays.toString(cards), Arrays.toString(m.ShortCards));
                eq(what + ": variants", variants.length, m.Variants.length);
                eq(what + ": flag", c[3], m.IsSuggestion);
            }
            CShortCard[] many = new CShortCard[LONG_LIST];
            for (int i = 0; i < LONG_LIST; i++) many[i] = card(i);
            eq("many cards", LONG_LIST, Shims.minicard(entry, many, two, false).ShortCards.length);
        });

        checks.run("parameters: every flag on its own", () -> {
            String[] cardsFlags = {"EnableLemmasAlways", "EnablePrefixVariantsForLastWord", "EnableSuggestions", "DetectLanguageDirection"};
            for (int bit = 0; bit < 6; bit++) {
                CCardsParameters cards = new CCardsParameters();
                CMinicardParameters mini = new CMinicardParameters();
                mini.CardsParameters = cards;
                if (bit < 4) CCardsParameters.class.getField(cardsFlags[bit]).setBoolean(cards, true);
                else if (bit == 4) mini.TranslateVariants = true;
                else mini.TranslateSuggestions = true;
                if (bit < 4) eq("cards bit " + bit, 1 << bit, Shims.cardsParameters(cards));
                eq("minicard bit " + bit, 1 << bit, Shims.minicardParameters(mini));
            }
        });

        checks.run("a null record, or a null field inside one, is an engine error", () -> {
            NativeErrors.raised("history", () -> Shims.historyEntry(null));
            NativeErrors.raised("history heading", () -> Shims.historyEntry(new CSimpleHistoryEntry(null, "D", 1, 2)));
            CSimpleHistoryEntry noPair = history(1);
            noPair.Language = null;
            NativeErrors.raised("history pair", () -> Shims.historyEntry(noPair));
            NativeErrors.raised("card entry", () -> Shims.cardEntries(new CSimpleCardEntry[] {null}, new CCardEntry[1]));
            NativeErrors.raised("card entry pair", () -> Shims.cardEntries(new CSimpleCardEntry[] {new CSimpleCardEntry("h", null)}, new CCardEntry[1]));
            NativeErrors.raised("word", () -> Shims.languageWord(null));
            NativeErrors.raised("word text", () -> Shims.languageWord(new CSimpleLanguageWord(null, 1)));
            CShortCard partial = card(1);
            partial.SoundName = null;
            NativeErrors.raised("short card field", () -> Shims.fillShortCard(partial, new CShortCard()));
            NativeErrors.raised("short card target", () -> Shims.fillShortCard(card(1), null));
            NativeErrors.raised("cards parameters", () -> Shims.cardsParameters(null));
            NativeErrors.raised("minicard parameters", () -> Shims.minicardParameters(new CMinicardParameters()));
        });

        checks.finish();
    }

    private static void isPublicPair(Object pair) {
        eq("class", CLanguagePair.class, pair.getClass());
    }
}
