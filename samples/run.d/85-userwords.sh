#!/usr/bin/env bash
# The user's own words: a word list in Unicode (one word longer than a stem
# may be, one outside English's code page) compiled into an extension
# dictionary, its words listed, a mixed-case word added in both cases and
# deleted again, and the words exported as a word list.
set -euo pipefail
build="$1"
tool="$build/tools/userwords/userwords"
if [[ ! -x "$tool" ]]; then
  echo "MISSING user-words sample (tools/userwords not built)"; exit 1
fi
tmp="$(mktemp -d /tmp/userwords-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
# A Unicode text file: the byte-order word FF FE 00 00, UTF-16 LE, CR LF.
{ printf '\xff\xfe\x00\x00'
  printf 'DICTIONARY_PROPERTIES=USE_CONFIDENCE\r\ncat 100\r\ndog 60\r\nwell-known 30\r\nParis 100\r\n' \
    | iconv -f UTF-8 -t UTF-16LE
  printf 'Pneumonoultramicroscopicsilicovolcanoconiosis 100\r\n\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 100\r\n' \
    | iconv -f UTF-8 -t UTF-16LE
} > "$tmp/list.txt"
out="$("$tool" "$tmp" "$tmp/list.txt")" || { echo "$out"; echo "WRONG   user words: the tool failed"; exit 1; }
echo "$out"
status=0
check() {
  if grep -qxF "$1" <<<"$out"; then echo "ok      user words: $2"; else echo "WRONG   user words: $2"; status=1; fi
}
check "left out: Pneumonoultramicroscopicsilicovolcanoconiosis (longer than 40 units)" "a word too long for a stem is named"
check "left out: Ωμέγα (not in the language's code page)" "a word outside the code page is named"
check "words: cat(200) dog(100) Paris(200) well-known(25)" "the compiled words with their confidences"
check "after adding eTavimo: cat(200) dog(100) etavimo(200) eTavimo(200) Paris(200) well-known(25)" "a word added in both cases"
check "after deleting both: cat(200) dog(100) Paris(200) well-known(25)" "the word deleted"
exported="$(tail -c +5 "$tmp/words.txt" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r' | tr '\n' '|')"
if [[ "$(head -c 4 "$tmp/words.txt" | od -An -tx1 | tr -d ' ')" == "fffe0000" &&
      "$exported" == "DICTIONARY_PROPERTIES=USE_CONFIDENCE|cat 200|dog 100|Paris 200|well-known 25|" ]]; then
  echo "ok      user words: exported as a Unicode word list"
else
  echo "WRONG   user words: no Unicode export"; status=1
fi
exit $status
