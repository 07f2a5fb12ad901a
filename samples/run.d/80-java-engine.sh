#!/usr/bin/env bash
# The engine as the Java application sees it: a small Java client on the
# real VM (with JNI checking) loads the sample dictionaries, lists them,
# shows the window word list and opens a card, all through the natives.
set -euo pipefail
build="$1"
jars="$build/JniCppImpl/jni-javatests.jar:$build/JniCppImpl/tavimo-engine-fixtures.jar:$build/JniCppImpl/tavimo-engine-exception.jar"
if ! command -v java >/dev/null || [[ ! -f "$build/JniCppImpl/jni-javatests.jar" ]]; then
  echo "pending Java engine sample (no JDK or Java tests not built)"; exit 0
fi
tmp="$(mktemp -d /tmp/java-engine-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
cp "$build/samples/EnRu-sample.tsd" "$build/samples/EnRu-sample.tud" "$build/samples/EnRu-sample.zdx" "$tmp/"
status=0
check() {  # check LABEL PATTERN TEXT
  if grep -qE "$2" <<<"$3"; then echo "ok      Java engine: $1"; else echo "WRONG   Java engine: $1"; status=1; fi
}
out="$(cd "$tmp" && java -Xcheck:jni -Djava.library.path="$build" -cp "$jars" jnitest.SampleClient "$tmp" afternoon 2>&1)" \
  || { echo "$out"; echo "WRONG   Java engine client failed"; exit 1; }
echo "$out"
if grep -q "in native method" <<<"$out"; then
  echo "WRONG   Java engine: the JNI checker complained"; status=1
else
  echo "ok      Java engine: no complaint of the JNI checker"
fi
check "both sample dictionaries loaded" "^dictionaries: English-Russian Sample Dictionary, English-Russian Sample User Dictionary$" "$out"
check "the current pair" "^current pair: 1033-1049 \(English-Russian\)$" "$out"
check "the word list at the search string" "^word list at \"aft\": .*afternoon" "$out"
check "the card from both dictionaries" "^card of \"afternoon\": 2 dictionaries, shown from English-Russian Sample Dictionary$" "$out"
check "the card's words hold the translation" "^card words: .*день" "$out"
check "the card's HTML" "^html: [1-9][0-9]* characters$" "$out"
exit $status
