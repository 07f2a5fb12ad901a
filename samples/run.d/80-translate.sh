#!/usr/bin/env bash
# Translates a word as the application does when the user types it in the
# edit line: the sample dictionaries are loaded into the engine's collection
# and the translator looks the text up across the current language pair's
# group. Prints the results with their short translations (or the spelling
# suggestions, or the message) and writes the card of the first result as
# HTML beside them. The words come
# from the main job's command line (bash scripts/run-sample.sh WORD...);
# "apple" when none is given.
set -euo pipefail
build="$1"
shift
tool="$build/tools/translate/translate"
if [[ ! -x "$tool" ]]; then
  echo "MISSING translation sample (tools/translate not built)"; exit 1
fi
tmp="$(mktemp -d /tmp/translate-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/dictionaries"
cp "$build/samples/EnRu-sample.tsd" "$build/samples/EnRu-sample.tud" "$build/samples/EnRu-sample.zdx" "$tmp/dictionaries/"
out="$build/samples/translation"
mkdir -p "$out"
rm -f "$out/card.html"
given=$#
[[ $# -gt 0 ]] || set -- apple
printed="$(cd "$tmp" && "$tool" --html "$out/card.html" "$tmp/dictionaries" "$@")" || {
  echo "$printed"; echo "WRONG   translation: the translate tool failed"; exit 1; }
echo "$printed"
[[ -f "$out/card.html" ]] && echo "card: $out/card.html"
if [[ $given -gt 0 ]]; then
  echo "ok      translation: \"$*\" looked up"; exit 0
fi
status=0
check() {  # check LABEL PATTERN TEXT
  if grep -qE "$2" <<<"$3"; then echo "ok      translation: $1"; else echo "WRONG   translation: $1"; status=1; fi
}
check "one result for apple from both sample dictionaries" '^results for "apple" in 1033-1049 \(English-Russian\): 1$' "$printed"
check "the result is the heading" '^result 0: apple$' "$printed"
check "its short translation" '^short translation 0: яблоко$' "$printed"
if grep -q 'яблоко' "$out/card.html" 2>/dev/null; then
  echo "ok      translation: the card's HTML holds the translation"
else
  echo "WRONG   translation: the card's HTML holds the translation"; status=1
fi
exit $status
