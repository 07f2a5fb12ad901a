#!/usr/bin/env bash
# Shows the paradigm pages of two sample words as the translator's paradigm
# pages get them: the morphology kit's toy English model with paradigm
# tables is written by minimorph, and the paradigm tool prints each word's
# lexeme with its page (pure ASCII HTML), kept beside as paradigm.html.
# Then the new-word wizard adds "table": a noun, its primary form, the
# plural "tables", the paradigm confirmed; its pages show the short English
# texts that the sample supplies for the wizard's messages, as an
# application supplies its own.
set -euo pipefail
build="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
minimorph="$build/tools/minimorph/minimorph"
tool="$build/tools/paradigm/paradigm"
description="$root/Morphology/Tests/minimorph/paradigms-en.txt"
texts="$root/samples/texts/wizard-en.txt"
if [[ ! -x "$tool" || ! -x "$minimorph" || ! -f "$description" ]]; then
  echo "MISSING paradigm sample (no model of the morphology kit here)"; exit 1
fi
tmp="$(mktemp -d /tmp/paradigm-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
"$minimorph" "$description" "$tmp" toy
printed="$("$tool" "$tmp/toy.zmm" "$tmp/toy.zmd" walked fishes)" || {
  echo "$printed"; echo "WRONG   paradigm: the paradigm tool failed"; exit 1; }
echo "$printed"
out="$build/samples/paradigm"
mkdir -p "$out"
grep -v '^lexeme ' <<<"$printed" > "$out/paradigm.html"
echo "pages: $out/paradigm.html"
status=0
check() {  # check LABEL PATTERN
  if grep -qF -- "$2" <<<"$printed"; then echo "ok      paradigm: $1"; else echo "WRONG   paradigm: $1"; status=1; fi
}
check "walked is a form of walk" "lexeme 0 of walked: walk"
check "the verb's table with an empty cell" '<td>walk</td><td>walked</td><td class="p">-</td>'
check "the variant plural of fish after the plain one" '<td class="c">fishs, *fishes</td>'
walk="$("$tool" --texts "$texts" --wizard "$tmp/toy.zmm" "$tmp/toy.zmd" table 0 0 2 0)" || {
  echo "$walk"; echo "WRONG   paradigm: the wizard failed"; exit 1; }
echo "$walk"
if grep -qx "lexeme: table N1" <<<"$walk"; then
  echo "ok      paradigm: the wizard ends on the paradigm of table with the plural tables"
else
  echo "WRONG   paradigm: the wizard ends on the paradigm of table with the plural tables"; status=1
fi
if grep -qF "<p>New word: table<BR>Part of speech: Noun<BR></p>" <<<"$walk" && ! grep -q "MSG_MX_" <<<"$walk"; then
  echo "ok      paradigm: the wizard's pages show their texts, the answers so far in the summary"
else
  echo "WRONG   paradigm: the wizard's pages show their texts, the answers so far in the summary"; status=1
fi
# The English model that the build converts from hunspell-en-us: the page
# of the verb that "carried" is a form of.
english="$build/models/en"
if [[ -f "$english/English.zmm" ]]; then
  carry="$("$tool" --short "$english/English.zmm" "$english/English.zmd" carried)" || {
    echo "$carry"; echo "WRONG   paradigm: the paradigm tool failed on the English model"; exit 1; }
  echo "$carry"
  grep -v '^lexeme ' <<<"$carry" > "$out/carry.html"
  echo "pages: $out/carry.html"
  printed="$carry"
  check "carried is a form of carry in the English model" "lexeme 0 of carried: carry"
  check "the page of carry lists carries, carried, carrying" \
    "<td>carry</td><td>carries</td><td>carried</td><td>carrying</td>"
else
  echo "MISSING paradigm sample of the English model (hunspell-en-us is not installed)"; status=1
fi
exit $status
