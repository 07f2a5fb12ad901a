#!/usr/bin/env bash
# check.sh MINIMORPH DESCRIPTION OUT: the generator's files as od sees them,
# and a bad description refused with its line.
set -euo pipefail
minimorph="$1" description="$2" out="$3"
rm -rf "$out" && mkdir -p "$out"
"$minimorph" "$description" "$out"
u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }
test "$(u32 "$out/toy-en.zmd" 0)" = 422
test "$(stat -c %s "$out/toy-en.zmd")" -ge 8532
test "$(u32 "$out/toy-en.zmd" 8272)" = 0
test "$(u32 "$out/toy-en.zme" 8272)" != 0
test -s "$out/toy-en.zmm"
test "$(cat "$out/toy-en.zmd.confidence.txt")" = 99
printf 'inflexion s\nfrobnicate\n' > "$out/bad.txt"
if message="$("$minimorph" "$out/bad.txt" "$out" 2>&1)"; then exit 1; fi
[[ "$message" == *"line 2: unknown statement frobnicate"* ]]
