package jnitest;

import static jnitest.Checks.eq;
import static jnitest.Checks.isTrue;

import com.zorim.mobile.android.tavimo.engine.internal.CSoundEngine.CSoundEngineNative;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * The sound natives over the writer's archives: "words" (Hello, Left,
 * Right) and "bad_signature", in the folder given by -Dtavimo.sound.fixtures.
 */
public final class SoundTest {
    static String ascii(byte[] bytes, int from, int count) {
        return new String(bytes, from, count, StandardCharsets.US_ASCII);
    }

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        String fixtures = System.getProperty("tavimo.sound.fixtures");
        Path out = Files.createTempDirectory("jni-sound");

        // Must stay the first case: the first call makes the engine.
        checks.run("the first call makes an engine without folders", () -> {
            eq("HasSoundArchive", false, CSoundEngineNative.HasSoundArchive("x"));
            NativeErrors.raised("opening without folders", () -> CSoundEngineNative.OpenSoundArchive("words"));
        });

        checks.run("opening: 1 not found, 2 not an archive, 0 open now and again", () -> {
            CSoundEngineNative.SetSoundPathes(new String[] {out.toString(), fixtures});
            eq("missing", 1, CSoundEngineNative.OpenSoundArchive("missing"));
            eq("bad signature", 2, CSoundEngineNative.OpenSoundArchive("bad_signature"));
            eq("not opened", false, CSoundEngineNative.IsSoundArchiveOpened("words"));
            eq("valid", 0, CSoundEngineNative.OpenSoundArchive("words"));
            eq("valid again", 0, CSoundEngineNative.OpenSoundArchive("words"));
            eq("opened", true, CSoundEngineNative.IsSoundArchiveOpened("words"));
            eq("has it", true, CSoundEngineNative.HasSoundArchive("words"));
            eq("a name outside the folders", false, CSoundEngineNative.HasSoundArchive("../fixtures/words"));
        });

        checks.run("a word's WAV: equal arrays from the cache, the same bytes in a file", () -> {
            eq("has Hello", true, CSoundEngineNative.HasSound("Hello", "words"));
            eq("no Nope", false, CSoundEngineNative.HasSound("Nope", "words"));
            byte[] first = CSoundEngineNative.GetWavFile("Hello", "words");
            byte[] second = CSoundEngineNative.GetWavFile("Hello", "words");
            isTrue("two arrays", first != second);
            eq("equal", first, second);
            eq("RIFF", "RIFF", ascii(first, 0, 4));
            eq("WAVE", "WAVE", ascii(first, 8, 4));
            byte[] left = CSoundEngineNative.GetWavFile("Left", "words");
            isTrue("another word, another sound", !Arrays.equals(first, left));
            Path wav = out.resolve("hello.wav");
            CSoundEngineNative.SaveWavFile("Hello", "words", wav.toString());
            eq("file", first, Files.readAllBytes(wav));
        });

        checks.run("engine errors and null values reach Java as exceptions", () -> {
            NativeErrors.raised("no sound for the word", () -> CSoundEngineNative.GetWavFile("Nope", "words"));
            NativeErrors.raised("archive not open", () -> CSoundEngineNative.HasSound("Hello", "bad_signature"));
            NativeErrors.raised("null word", () -> CSoundEngineNative.GetWavFile(null, "words"));
            NativeErrors.raised("null archive", () -> CSoundEngineNative.OpenSoundArchive(null));
            NativeErrors.raised("null path", () -> CSoundEngineNative.SaveWavFile("Hello", "words", null));
            NativeErrors.raised("null folders", () -> CSoundEngineNative.SetSoundPathes(null));
            NativeErrors.raised("a null folder",
                    () -> CSoundEngineNative.SetSoundPathes(new String[] {out.toString(), null}));
            eq("the folders stay as they were", true, CSoundEngineNative.HasSoundArchive("words"));
            NativeErrors.raised("a file that cannot be written",
                    () -> CSoundEngineNative.SaveWavFile("Hello", "words", out.resolve("no/such/dir.wav").toString()));
        });

        checks.run("Reset forgets the folders and the open archives", () -> {
            CSoundEngineNative.Reset();
            eq("HasSoundArchive", false, CSoundEngineNative.HasSoundArchive("words"));
            eq("IsSoundArchiveOpened", false, CSoundEngineNative.IsSoundArchiveOpened("words"));
        });

        EngineFolders.delete(out);
        checks.finish();
    }
}
