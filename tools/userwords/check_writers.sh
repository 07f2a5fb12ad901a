#!/usr/bin/env bash
# check_writers.sh USERWORDS: the tool as users run it. Pairs of runs on one
# folder at once: each one ends whole, or is refused with the lock's message,
# never with an internal error. A run killed while it compiles leaves its
# working file, which the next run removes. A full disk is reported as one,
# naming the user's dictionary.
set -uo pipefail
tool="$1"
tmp="$(mktemp -d /tmp/userwords-check.XXXXXX)"
trap 'umount "$tmp/disk" 2>/dev/null; rm -rf "$tmp"' EXIT
status=0
fail() { echo "WRONG   $1"; status=1; }

printf 'DICTIONARY_PROPERTIES=USE_CONFIDENCE\r\ncat 100\r\ndog 60\r\nwell-known 30\r\n' >"$tmp/list.txt"
mkdir "$tmp/pairs"
refused=0
for i in $(seq 1 25); do
  "$tool" "$tmp/pairs" "$tmp/list.txt" >"$tmp/a.out" 2>"$tmp/a.err" &
  a=$!
  "$tool" "$tmp/pairs" "$tmp/list.txt" >"$tmp/b.out" 2>"$tmp/b.err" &
  b=$!
  wait $a; ra=$?
  wait $b; rb=$?
  for run in a:$ra b:$rb; do
    name="${run%%:*}"; rc="${run##*:}"
    err="$(cat "$tmp/$name.err")"
    if [[ $rc -eq 0 ]]; then
      grep -q '^after deleting both: cat(200) dog(100) well-known(25)$' "$tmp/$name.out" ||
        fail "pair $i: a whole run ended with other words: $(cat "$tmp/$name.out")"
    elif [[ $rc -eq 1 && "$err" == "userwords: ERR_MX_CANT_ACCESS_EXTENSION_DICTIONARY $tmp/pairs/English.zme" ]]; then
      refused=$((refused + 1))
    else
      fail "pair $i: exit $rc: $err"
    fi
  done
done
left="$(ls -A "$tmp/pairs" | grep -vx -e English.zme -e words.txt)"
[[ -z "$left" ]] || fail "files left beside the dictionary: $left"
echo "ok      two writers at once: 50 runs, $refused refused by the lock, none failed otherwise"

# A run killed while it compiles: its working file stays until the next run.
python3 -c '
import random, sys
r = random.Random(3)
print("\n".join("".join(r.choice("abcdefghij") for _ in range(9)) for _ in range(300000)))' >"$tmp/big.txt"
mkdir "$tmp/killed"
"$tool" "$tmp/killed" "$tmp/big.txt" >/dev/null 2>&1 &
victim=$!
for _ in $(seq 1 200); do
  ls "$tmp/killed" | grep -q "^zmc~$victim~" && break
  sleep 0.05
done
kill -9 $victim 2>/dev/null; wait $victim 2>/dev/null
if ! ls "$tmp/killed" | grep -q "^zmc~$victim~"; then
  echo "pending killed-run check: the run ended before it could be killed"
else
  "$tool" "$tmp/killed" "$tmp/list.txt" >/dev/null 2>&1 || fail "the run after a killed one failed"
  left="$(ls -A "$tmp/killed" | grep -vx -e English.zme -e words.txt -e English.zml)"
  if [[ -z "$left" ]]; then echo "ok      a killed run's working file is removed by the next run"
  else fail "a killed run's files stay: $left"; fi
fi

# A full disk: a file system of 64 KiB in a mount namespace of its own (root only).
mkdir "$tmp/disk"
out="$(unshare -m bash -c 'mount --make-rprivate / && mount -t tmpfs -o size=64k tmpfs "$1" || exit 77
  "$2" "$1" "$3"' sh "$tmp/disk" "$tool" "$tmp/big.txt" 2>&1)"
rc=$?
if [[ $rc -eq 77 || "$out" == *"unshare failed"* ]]; then
  echo "pending full-disk check: no small disk can be made here"
elif [[ $rc -eq 1 && "$out" == *"userwords: ERR_FILE_DISK_FULL $tmp/disk/English.zme" ]]; then
  echo "ok      a full disk is named so, with the user's dictionary"
else
  fail "full disk: exit $rc: $(tail -3 <<<"$out")"
fi
exit $status
