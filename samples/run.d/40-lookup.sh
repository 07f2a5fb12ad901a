#!/usr/bin/env bash
# Looks a few words up in the sample dictionaries through the engine's
# dictionary classes and prints their articles; checks that each was found
# and that a missing or damaged file is refused with a message.
set -euo pipefail
build="$1"
lookup="$build/tools/lookup/lookup"
dict="$build/samples/EnRu-sample.tsd"
if [[ ! -x "$lookup" ]]; then
  echo "MISSING lookup sample (tools/lookup not built)"; exit 1
fi
status=0
# The compiled dictionary and the user dictionary made from the same entries.
for d in "$dict" "${dict%.tsd}.tud"; do
  out="$("$lookup" "$d" air answer animal)" || { echo "WRONG   lookup failed on $d"; status=1; }
  echo "$out"
  for w in air answer animal; do
    if grep -qx "found:    $w" <<<"$out"; then
      echo "ok      lookup $w in $(basename "$d")"
    else
      echo "WRONG   lookup $w in $(basename "$d"): not found"; status=1
    fi
  done
  grep -q "^article:" <<<"$out" || { echo "WRONG   lookup printed no article from $d"; status=1; }
done
tmp="$(mktemp -d /tmp/lookup-sample.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
head -c 100 "$dict" > "$tmp/damaged.tsd"
for f in "$tmp/missing.tsd" "$tmp/damaged.tsd"; do
  if msg="$("$lookup" "$f" air 2>&1)"; then
    echo "WRONG   lookup accepted $(basename "$f")"; status=1
  else
    echo "ok      lookup refused $(basename "$f"): $msg"
  fi
done
exit $status
