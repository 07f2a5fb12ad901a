#!/usr/bin/env bash
# Opens the card of a word as the application's card window does: the
# dictionaries of the current pair that hold the word, the one shown (the
# requested one first), the article's brief text and its HTML page, which
# Python's html.parser must read without complaint. A word no dictionary
# holds gives an empty card.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tool="$build/tools/collection/collection"
if [[ ! -x "$tool" ]]; then
  echo "MISSING card document sample (tools/collection not built)"; exit 1
fi
tmp="$(mktemp -d /tmp/card-document-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
cp "$build/samples/EnRu-sample.tsd" "$build/samples/EnRu-sample.tud" "$build/samples/EnRu-sample.zdx" "$tmp/"
status=0
check() {  # check LABEL PATTERN TEXT
  if grep -qE "$2" <<<"$3"; then echo "ok      card document: $1"; else echo "WRONG   card document: $1"; status=1; fi
}
out="$(cd "$tmp" && "$tool" --card afternoon "$tmp" | sed -n '/^card /,$p')" || { echo "WRONG   collection tool failed"; exit 1; }
echo "$out"
check "both sample dictionaries hold the word" "^card afternoon: 2 dictionaries: English-Russian Sample Dictionary, English-Russian Sample User Dictionary$" "$out"
check "the first one shown" "^shown from: English-Russian Sample Dictionary$" "$out"
check "the article's text" "^brief text: \[m1\]\[p\]n\[/p\] \[trn\]день; время после полудня\[/trn\]\[/m\]" "$out"
html="$(sed -n '/^html: /,$p' <<<"$out" | sed '1s/^html: //')"
if python3 -B "$here/page-closed.py" <<<"$html"; then
  echo "ok      card document: its HTML page parses with every element closed"
else
  echo "WRONG   card document: its HTML page"; status=1
fi
out="$(cd "$tmp" && "$tool" --card afternoon --from "English-Russian Sample User Dictionary" "$tmp" | sed -n '/^card /,/^shown/p')"
echo "$out"
check "the requested dictionary comes first" "^shown from: English-Russian Sample User Dictionary$" "$out"
out="$(cd "$tmp" && "$tool" --card zzyzx "$tmp" | sed -n '/^card /,$p')"
echo "$out"
check "a word no dictionary holds gives an empty card" "^card zzyzx: 0 dictionaries:$" "$out"
exit $status
