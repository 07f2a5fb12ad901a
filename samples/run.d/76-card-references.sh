#!/usr/bin/env bash
# Opens the card of a word whose article refers to others ([ref], <<...>>
# and a reference into another dictionary) as the application's card window
# does, beside the main sample dictionary: the references become links that
# open the other word's card, and the page parses with every element closed.
# The dictionary of references is written from samples/dictionaries/ here,
# so that the other steps keep seeing the sample dictionaries alone.
set -euo pipefail
build="$1"
tool="$build/tools/collection/collection"
if [[ ! -x "$tool" ]]; then
  echo "MISSING card references sample (tools/collection not built)"; exit 1
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
tmp="$(mktemp -d /tmp/card-references-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
"$python" -B "$here/../tools/dictwriter" tsd "$here/dictionaries/EnRu-references.txt" -o "$tmp/EnRu-references.tsd"
cp "$build/samples/EnRu-sample.tsd" "$tmp/"
status=0
check() {  # check LABEL PATTERN TEXT
  if grep -qF -- "$2" <<<"$3"; then echo "ok      card references: $1"; else echo "WRONG   card references: $1"; status=1; fi
}
references="English-Russian Sample Cross-References"
for word in ice steam; do
  out="$(cd "$tmp" && "$tool" --card "$word" --from "$references" "$tmp" 2>&1 | sed -n '/^card /,$p')" ||
    { echo "WRONG   card references: the card of $word failed: $out"; status=1; continue; }
  echo "$out"
  check "the card of $word shown from the dictionary of references" "shown from: $references" "$out"
  html="$(sed -n '/^html: /,$p' <<<"$out" | sed '1s/^html: //')"
  if python3 -B "$here/page-closed.py" <<<"$html"; then
    echo "ok      card references: the page of $word parses with every element closed"
  else
    echo "WRONG   card references: the page of $word"; status=1
  fi
  case "$word" in
    ice)
      check "[ref] links to the card of water" '<a href="tavimo://reference/En-Ru/water" class="ref">water</a>' "$html"
      check "<<steam>> links to the card of steam" '<a href="tavimo://reference/En-Ru/steam" class="ref">steam</a>' "$html" ;;
    steam)
      check "a reference into another dictionary names it" \
        '<a href="tavimo://reference/En-Ru/water#English-Russian%20Sample%20Dictionary" class="ref">water</a>' "$html" ;;
  esac
done
exit $status
