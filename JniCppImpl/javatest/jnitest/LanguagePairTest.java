package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.LANGID;
import com.zorim.mobile.android.tavimo.engine.internal.CLanguagePairNativeSupport;
import com.zorim.mobile.android.tavimo.engine.internal.CSimpleLangPair;
import com.zorim.mobile.android.tavimo.engine.internal.CTavimoEngine.ITavimoEngineNative;
import java.nio.file.Files;
import java.nio.file.Path;

/** The language-pair natives and a language's short name. */
public final class LanguagePairTest {
    static CSimpleLangPair pair(int h, int c) {
        return new CSimpleLangPair(h, c);
    }

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        Path folder = Files.createTempDirectory("jni-pairs");
        isTrue("initialized", ITavimoEngineNative.Initialize(null, "", folder.toString()));
        CSimpleLangPair enRu = pair(1033, 1049);

        checks.run("hash key, text form and back", () -> {
            eq("hash", 34105, CLanguagePairNativeSupport.hashKey(enRu));
            eq("hash of the unsigned halves", (0xFFFF << 5) ^ 0x8001,
                    CLanguagePairNativeSupport.hashKey(pair(-1, 0x18001)));
            eq("str", "1033-1049", CLanguagePairNativeSupport.str(enRu));
            eq("value", enRu, CLanguagePairNativeSupport.value("1033-1049"));
            eq("the value is a new CSimpleLangPair", CSimpleLangPair.class,
                    CLanguagePairNativeSupport.value("1049-1033").getClass());
        });

        checks.run("texts that do not parse give null", () -> {
            for (String text : new String[] {"", "1033", "1033-", "x-y", "1033-1049-7", "1033-9999"})
                eq("value(" + text + ")", null, CLanguagePairNativeSupport.value(text));
            eq("unknown name", null, CLanguagePairNativeSupport.valueFromName("Klingon-English"));
        });

        checks.run("a null text or pair is an engine error", () -> {
            NativeErrors.raised("value", () -> CLanguagePairNativeSupport.value(null));
            NativeErrors.raised("valueFromName", () -> CLanguagePairNativeSupport.valueFromName(null));
            NativeErrors.raised("valueFromShortName", () -> CLanguagePairNativeSupport.valueFromShortName(null));
            NativeErrors.raised("str", () -> CLanguagePairNativeSupport.str(null));
            NativeErrors.raised("hashKey", () -> CLanguagePairNativeSupport.hashKey(null));
            NativeErrors.raised("isSupported", () -> CLanguagePairNativeSupport.isSupported(null));
        });

        checks.run("names and short names go both ways", () -> {
            String name = CLanguagePairNativeSupport.name(enRu);
            eq("name", "English-Russian", name);
            eq("from the name", enRu, CLanguagePairNativeSupport.valueFromName(name));
            String shortName = CLanguagePairNativeSupport.shortName(enRu);
            isTrue("short name " + shortName, shortName.contains("-") && shortName.length() > 2);
            eq("from the short name", enRu, CLanguagePairNativeSupport.valueFromShortName(shortName));
        });

        checks.run("a language's short name from the low 16 bits of the id", () -> {
            String en = LANGID.nativeGetShortName(1033);
            isTrue("not empty", !en.isEmpty());
            eq("66569 is 1033", en, LANGID.nativeGetShortName(66569));
            isTrue("another language", !en.equals(LANGID.nativeGetShortName(1049)));
        });

        checks.run("support, old and new numbering", () -> {
            isTrue("supported", CLanguagePairNativeSupport.isSupported(enRu));
            isTrue("0-0 not supported", !CLanguagePairNativeSupport.isSupported(pair(0, 0)));
            isTrue("new", CLanguagePairNativeSupport.isNew(enRu));
            CSimpleLangPair old = CLanguagePairNativeSupport.convertToOld(enRu);
            isTrue("old " + old, CLanguagePairNativeSupport.isOld(old) && !old.equals(enRu));
            eq("back to new", enRu, CLanguagePairNativeSupport.convertToNew(old));
            eq("made from the old numbers", enRu, CLanguagePairNativeSupport.createLanguagePair(old.HeadingsId, old.ContentsId));
            NativeErrors.raised("numbers outside the list", () -> CLanguagePairNativeSupport.createLanguagePair(1000, 1));
        });

        checks.run("default pair variants: the count, then an array of exactly that length", () -> {
            for (boolean different : new boolean[] {false, true}) {
                int count = CLanguagePairNativeSupport.getDefaultLanguagePairVariantsCount(enRu, different);
                isTrue("some variants", count > 0);
                CSimpleLangPair[] out = new CSimpleLangPair[count];
                isTrue("found", CLanguagePairNativeSupport.getDefaultLanguagePairVariants(out, enRu, different));
                for (CSimpleLangPair p : out) isTrue("filled", p != null && CLanguagePairNativeSupport.isSupported(p));
                CSimpleLangPair[] wrong = new CSimpleLangPair[count + 1];
                NativeErrors.raised("longer array",
                        () -> CLanguagePairNativeSupport.getDefaultLanguagePairVariants(wrong, enRu, different));
                eq("left untouched", new CSimpleLangPair[count + 1], wrong);
                NativeErrors.raised("no array",
                        () -> CLanguagePairNativeSupport.getDefaultLanguagePairVariants(null, enRu, different));
            }
            CSimpleLangPair chosen = CLanguagePairNativeSupport.defaultLanguagePair(enRu, true);
            isTrue("a default pair", chosen != null && chosen.HeadingsId != chosen.ContentsId);
        });

        ITavimoEngineNative.Deinitialize();
        EngineFolders.delete(folder);
        checks.finish();
    }
}
