#!/usr/bin/env bash
# What a user sees when a typed word is inflected or misspelled: the
# translator asks the English morphology for the word's lemmas, and for
# spelling suggestions when it has none, and shows the headings of the
# sample dictionaries among them. The morphology is the English model that
# the build converts from Debian's hunspell-en-us (tools/hunspellmorph); a
# few verbs beside the sample dictionary (samples/dictionaries/EnRu-verbs.txt)
# give the lemmas headings.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tool="$build/tools/translate/translate"
model="$build/models/en"
if [[ ! -x "$tool" ]]; then
  echo "MISSING morphology sample (tools/translate not built)"; exit 1
fi
if [[ ! -f "$model/English.zmm" ]]; then
  echo "MISSING morphology sample (no English model: hunspell-en-us is not installed)"; exit 1
fi
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
tmp="$(mktemp -d /tmp/suggest-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/dictionaries"
cp "$build/samples/EnRu-sample.tsd" "$build/samples/EnRu-sample.tud" "$build/samples/EnRu-sample.zdx" "$tmp/dictionaries/"
"$python" -B "$here/../tools/dictwriter" tsd "$here/dictionaries/EnRu-verbs.txt" -o "$tmp/dictionaries/EnRu-verbs.tsd"
status=0
check() {  # check LABEL PATTERN TEXT
  if grep -qE "$2" <<<"$3"; then echo "ok      morphology: $1"; else echo "WRONG   morphology: $1"; status=1; fi
}
translate() {
  local printed
  printed="$(cd "$tmp" && "$tool" --morphology "$model" "$tmp/dictionaries" "$1")" || {
    echo "$printed"; echo "WRONG   morphology: the translate tool failed on \"$1\""; exit 1; }
  echo "$printed"
}
for pair in hoping:hope cities:city stopped:stop carried:carry; do
  word="${pair%%:*}" lemma="${pair#*:}"
  printed="$(translate "$word")"
  echo "$printed"
  check "\"$word\" is found as \"$lemma\"" "^result [0-9]+: $lemma$" "$printed"
done
# Misspellings as people type them, whose words are headings of the samples.
for pair in aple:apple anser:answer afternon:afternoon freind:friend libary:library; do
  word="${pair%%:*}" right="${pair#*:}"
  printed="$(translate "$word")"
  echo "$printed"
  check "\"$right\" suggested for \"$word\"" "^suggestion [0-9]+: $right$" "$printed"
done
exit $status
