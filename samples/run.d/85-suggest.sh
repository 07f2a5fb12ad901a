#!/usr/bin/env bash
# What a user sees when a typed word is not found: the translator asks the
# English morphology for spelling suggestions and shows those that the
# sample dictionaries hold. The morphology is English as the project's own
# writers build it from Debian's wamerican word list (test data:
# tools/suggestcheck/english.py through the fixture kit's minimorph).
set -euo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tool="$build/tools/translate/translate"
minimorph="$build/tools/minimorph/minimorph"
if [[ ! -x "$tool" || ! -x "$minimorph" ]]; then
  echo "MISSING suggestions sample (tools/translate or tools/minimorph not built)"; exit 1
fi
if [[ ! -f /usr/share/dict/american-english ]]; then
  echo "MISSING suggestions sample (wamerican is not installed)"; exit 1
fi
tmp="$(mktemp -d /tmp/suggest-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/dictionaries" "$tmp/morphology"
cp "$build/samples/EnRu-sample.tsd" "$build/samples/EnRu-sample.tud" "$build/samples/EnRu-sample.zdx" "$tmp/dictionaries/"
python3 -B "$here/../tools/suggestcheck/english.py" > "$tmp/english.txt"
"$minimorph" "$tmp/english.txt" "$tmp/morphology" English
status=0
check() {  # check LABEL PATTERN TEXT
  if grep -qE "$2" <<<"$3"; then echo "ok      suggestions: $1"; else echo "WRONG   suggestions: $1"; status=1; fi
}
for word in aple anser afternon; do
  printed="$(cd "$tmp" && "$tool" --morphology "$tmp/morphology" "$tmp/dictionaries" "$word")" || {
    echo "$printed"; echo "WRONG   suggestions: the translate tool failed on \"$word\""; exit 1; }
  echo "$printed"
done
printed="$(cd "$tmp" && "$tool" --morphology "$tmp/morphology" "$tmp/dictionaries" aple)"
check "\"aple\" is not a heading: suggestions instead" '^suggestions for "aple" in 1033-1049 \(English-Russian\): [1-9]' "$printed"
check "\"apple\" among them" '^suggestion [0-9]+: apple$' "$printed"
printed="$(cd "$tmp" && "$tool" --morphology "$tmp/morphology" "$tmp/dictionaries" anser)"
check "\"answer\" for \"anser\"" '^suggestion [0-9]+: answer$' "$printed"
exit $status
