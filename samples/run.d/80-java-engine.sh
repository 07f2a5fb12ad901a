#!/usr/bin/env bash
# The engine as the Java application runs it: a small Java client on the
# real VM (with JNI checking) loads the sample dictionaries, lists them,
# shows the window word list and opens a card; then it starts the
# morphology on the English model that the build converts from
# hunspell-en-us, looks an inflected word up as the user types it in the edit line,
# opens the card of its base
# form, prints its HTML and the history, and writes the word's
# pronunciation from the dictionary's sound archive to a WAV file, all
# through the natives.
# The same run is the CTest test jni_java_sample_client.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jars="$build/JniCppImpl/jni-javatests.jar:$build/JniCppImpl/tavimo-engine-fixtures.jar:$build/JniCppImpl/tavimo-engine-exception.jar"
if ! command -v java >/dev/null || [[ ! -f "$build/JniCppImpl/jni-javatests.jar" ]]; then
  echo "MISSING Java engine sample (no JDK or Java tests not built)"; exit 1
fi
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
tmp="$(mktemp -d /tmp/java-engine-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
out="$build/samples/java-engine"
rm -rf "$out" && mkdir -p "$out"
# The sample dictionaries; the compiled one names its sound archive.
bash "$here/make-dictionaries.sh" "$tmp/dictionaries" >/dev/null
rm -f "$tmp/dictionaries/EnRu-sample.ann"
"$python" -B "$here/../tools/dictwriter" tsd "$here/dictionaries/EnRu-sample.txt" \
  -o "$tmp/dictionaries/EnRu-sample.tsd" --sound-archive EnRu-sample
# The archive holds the word the lookup opens, spoken by espeak-ng (a
# recorded theme sound where espeak-ng is missing).
english="$build/models/en"
if [[ ! -f "$english/English.zmm" ]]; then
  echo "MISSING Java engine sample (no English model: hunspell-en-us is not installed)"; exit 1
fi
word=city inflected=cities translation="город"
voice=audio-channel-front-center
if command -v espeak-ng >/dev/null; then
  espeak-ng -v en -w "$tmp/voice.wav" "$word" && voice="$tmp/voice.wav"
fi
"$python" -B "$here/../tools/soundwriter" stream -o "$tmp/stream" --rate 16000 --channels 1 --no-reference "$word=$voice"
"$python" -B "$here/../tools/soundwriter" tsa -o "$tmp/dictionaries/EnRu-sample.tsa" --stream "$tmp/stream"
# The English model with its tables.
mkdir -p "$tmp/morphology"
cp "$english"/English.zm* "$tmp/morphology/"

status=0
check() {  # check LABEL PATTERN TEXT
  if grep -qE "$2" <<<"$3"; then echo "ok      Java engine: $1"; else echo "WRONG   Java engine: $1"; status=1; fi
}
wav="$out/$word.wav"
printed="$(cd "$tmp" && java -Xcheck:jni -Djava.library.path="$build" -cp "$jars" jnitest.SampleClient \
  "$tmp/dictionaries" afternoon "$inflected" "$word" "$tmp/morphology" "$wav" 2>&1)" \
  || { echo "$printed"; echo "WRONG   Java engine client failed"; exit 1; }
echo "$printed"
if grep -q "in native method" <<<"$printed"; then
  echo "WRONG   Java engine: the JNI checker complained"; status=1
else
  echo "ok      Java engine: no complaint of the JNI checker"
fi
if grep -q "native assert" <<<"$printed"; then
  echo "WRONG   Java engine: the engine reported an internal error"; status=1
else
  echo "ok      Java engine: no internal error reported"
fi
check "both sample dictionaries loaded" "^dictionaries: English-Russian Sample Dictionary, English-Russian Sample User Dictionary$" "$printed"
check "the current pair" "^current pair: 1033-1049 \(English-Russian\)$" "$printed"
check "the word list at the search string" "^word list at \"aft\": .*afternoon" "$printed"
check "the card from both dictionaries" "^card of \"afternoon\": 2 dictionaries, shown from English-Russian Sample Dictionary$" "$printed"
check "the card's words hold the translation" "^card words: .*день" "$printed"
check "the card's HTML" "^html: [1-9][0-9]* characters$" "$printed"
check "the morphology of English started" "^morphology of 1033: English$" "$printed"
check "\"$inflected\" found as \"$word\" through the morphology" "^lookup of \"$inflected\": (.*, )?$word(, .*)?\$" "$printed"
check "the result's card as HTML" "^<div class=\"heading no-click\">$word</div>$" "$printed"
check "its translation in the HTML" "$translation" "$printed"
check "the history holds the word" "^history: \[CHistoryEntry\($word, CLanguagePair\(1033-1049\), English-Russian Sample Dictionary\)\]$" "$printed"
info="$(soxi "$wav" 2>&1 || true)"
if grep -q "Channels *: 1" <<<"$info" && grep -q "Sample Rate *: 16000" <<<"$info" && grep -q "Precision *: 16-bit" <<<"$info"; then
  echo "ok      Java engine: pronunciation of \"$word\" written to $wav (soxi: mono, 16000 Hz, 16-bit)"
else
  echo "WRONG   Java engine: no pronunciation of \"$word\" in $wav: $info"; status=1
fi
exit $status
