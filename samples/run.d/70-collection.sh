#!/usr/bin/env bash
# Loads a folder of dictionaries into the engine's collection as the
# application does at start-up and prints what the user would see: the
# dictionaries installed, the files that could not be used, the groups per
# language pair and the current pair. Run twice over saved settings: the
# second run finds nothing new and keeps the groups. Then the window word
# list for a typed prefix.
set -euo pipefail
build="$1"
tool="$build/tools/collection/collection"
if [[ ! -x "$tool" ]]; then
  echo "MISSING collection sample (tools/collection not built)"; exit 1
fi
tmp="$(mktemp -d /tmp/collection-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/dictionaries" "$tmp/more" "$tmp/settings"
cp "$build/samples/EnRu-sample.tsd" "$tmp/dictionaries/"
cp "$build/samples/EnRu-sample.tud" "$build/samples/EnRu-sample.zdx" "$tmp/dictionaries/"
head -c 100 "$build/samples/EnRu-sample.tsd" > "$tmp/dictionaries/broken.tsd"
# The same dictionary again under another name, in a second folder.
cp "$build/samples/EnRu-sample.tsd" "$tmp/more/EnRu-copy.tsd"
status=0
check() {  # check LABEL PATTERN TEXT
  if grep -qE "$2" <<<"$3"; then echo "ok      collection: $1"; else echo "WRONG   collection: $1"; status=1; fi
}
first="$("$tool" --settings "$tmp/settings" "$tmp/dictionaries" "$tmp/more")" || { echo "WRONG   collection tool failed"; exit 1; }
echo "$first"
check "the sample dictionaries installed" "^installed: English-Russian Sample Dictionary  1033-1049" "$first"
check "the user dictionary installed" "^installed: English-Russian Sample User Dictionary  1033-1049" "$first"
check "the damaged file reported" "^failed: +.*/broken.tsd$" "$first"
check "the copy of the same name black-listed, not reported" "^black-listed: .*/more/EnRu-copy.tsd  as English-Russian Sample Dictionary$" "$first"
check "its group" "^group 1033-1049 \(English-Russian\): English-Russian Sample (User )?Dictionary, English-Russian Sample (User )?Dictionary$" "$first"
check "the current pair chosen" "^current pair: 1033-1049" "$first"
second="$("$tool" --settings "$tmp/settings" "$tmp/dictionaries" "$tmp/more")" || { echo "WRONG   collection tool failed"; exit 1; }
echo "$second"
if grep -qE "^(installed|failed)" <<<"$second"; then
  echo "WRONG   collection: the second start reported files again"; status=1
else
  echo "ok      collection: the second start reports nothing new"
fi
check "the group restored from the settings" "^group 1033-1049 \(English-Russian\): English-Russian Sample (User )?Dictionary, English-Russian Sample (User )?Dictionary$" "$second"
# The window word list under the edit line while the user types "an".
words="$("$tool" --words an "$tmp/dictionaries")" || { echo "WRONG   collection tool failed"; exit 1; }
grep "^word\|^words" <<<"$words"
check "the window word list starts at the best match" "^word 0: an" "$words"
check "the window word list knows its length" "^words beginning with \"an\": [0-9]+$" "$words"
exit $status
