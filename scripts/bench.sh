#!/usr/bin/env bash
# Builds and runs every benchmark under bench/ (optimised host build), then
# prints one table of ratios: our time / the anchor's time, medians of
# repeated runs with both sides in the same run (repetitions interleaved at
# random, so that a busy machine weighs on both alike).
#   BENCH_REPETITIONS (default 5): runs of each benchmark.
#   Extra arguments go to every benchmark program (e.g. --benchmark_filter=...).
# The JSON reports are kept under build/bench/reports/<time of the run>.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" bench
repetitions="${BENCH_REPETITIONS:-5}"
# The JSON reports stay, one folder per run, so that a run can be checked later.
reports="$root/build/bench/reports/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$reports"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
found=0
# The programs find the repository's tools relative to the build folder.
cd "$root/build/bench"
for b in "$root"/build/bench/bench/bench_*; do
  [[ -x "$b" ]] || continue
  found=1
  name="$(basename "$b")"
  echo "== $name"
  "$b" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$reports/$name.json" --benchmark_out_format=json "$@" || echo "$name failed"
done
[[ $found -eq 1 ]] || { echo "no benchmarks built"; exit 0; }
echo
echo "== Ratios (ours / anchor, medians of $repetitions runs; lower is better)"
echo "$(date -u +%Y-%m-%d), $(nproc) cores, load average $load_before before the run and $(cut -d' ' -f1-3 /proc/loadavg) after"
python3 "$root/bench/ratios.py" "$reports"
echo "reports: $reports"
