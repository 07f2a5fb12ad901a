#!/usr/bin/env bash
# Builds and runs every benchmark under bench/ (optimised host build).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" bench
found=0
for b in "$root"/build/bench/bench/bench_*; do
  [[ -x "$b" ]] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" "$@"
done
[[ $found -eq 1 ]] || echo "no benchmarks built"
