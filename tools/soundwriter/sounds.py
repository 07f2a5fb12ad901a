"""Test sound from Debian's sound-theme-freedesktop: each sound decoded and
converted by sox to 16-bit PCM of one rate and channel count, the words put
back to back, encoded by oggenc as one Ogg Vorbis stream (the archive holds
one stream: concatenated Ogg files would make a chained one), and decoded
again by oggdec (the float decoder) as the reference PCM."""

import os
import subprocess
import tempfile
import wave

SOUND_FOLDER = "/usr/share/sounds/freedesktop/stereo"


def _run(*args):
    subprocess.run(args, check=True, stdin=subprocess.DEVNULL)


def _pcm_of(path):
    with wave.open(path, "rb") as w:
        return w.getnchannels(), w.getframerate(), w.getnframes(), w.readframes(w.getnframes())


def converted_pcm(sound, rate, channels, folder):
    """The sound as raw 16-bit little-endian PCM frames; sox does the
    decoding, the rate and the channel conversion."""
    source = sound if os.path.isabs(sound) else os.path.join(SOUND_FOLDER, sound + ".oga")
    target = os.path.join(folder, "one.wav")
    # -R: repeatable dither, so that a fixture comes out the same each build.
    _run("sox", "-q", "-R", source, "-b", "16", "-e", "signed-integer", "-r", str(rate), "-c", str(channels), target)
    got_channels, got_rate, frames, data = _pcm_of(target)
    assert (got_channels, got_rate) == (channels, rate), (got_channels, got_rate)
    return frames, data


def make_stream(words, rate, channels, output_folder, quality=None, reference=True, serial=1219):
    """words: (name, sound) pairs, a sound named by its theme name or a path.
    Writes stream.ogg, reference.raw (oggdec's PCM of the whole stream) and
    words.txt (name TAB sample count, in stream order)."""
    os.makedirs(output_folder, exist_ok=True)
    cache = {}
    with tempfile.TemporaryDirectory() as tmp:
        # Written word by word: a long stream need not fit in memory.
        lines = []
        frames = 0
        joined = os.path.join(tmp, "words.wav")
        with wave.open(joined, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(rate)
            for name, sound in words:
                if sound not in cache:
                    cache[sound] = converted_pcm(sound, rate, channels, tmp)
                count, data = cache[sound]
                w.writeframes(data)
                frames += count
                lines.append("%s\t%d\n" % (name, count))
        stream = os.path.join(output_folder, "stream.ogg")
        args = ["oggenc", "-Q", "--serial", str(serial), "-o", stream]
        if quality is not None:
            args += ["-q", str(quality)]
        _run(*(args + [joined]))
        if reference:
            decoded = os.path.join(tmp, "full.wav")
            _run("oggdec", "-Q", "-o", decoded, stream)
            got_channels, got_rate, frames, data = _pcm_of(decoded)
            assert (got_channels, got_rate) == (channels, rate)
            with open(os.path.join(output_folder, "reference.raw"), "wb") as f:
                f.write(data)
    with open(os.path.join(output_folder, "words.txt"), "w", encoding="utf-8") as f:
        f.writelines(lines)
    return frames


def read_words(path):
    result = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, count = line.rstrip("\n").split("\t")
            result.append((name, int(count)))
    return result
