#!/usr/bin/env bash
# fuzz.sh [SECONDS] [PATTERN]: builds build/asan (clang, ASan, UBSan, libFuzzer)
# and runs every fuzz target whose name matches PATTERN (a grep -E pattern,
# default all) for SECONDS seconds each (default 60), several at once.
# Corpora grow in build/asan/fuzz/<target>/corpus and persist between runs.
# A crash leaves its input in build/asan/fuzz/<target>/ and fails the run;
# keep it, minimised, as a regression input: the hex text printed below goes
# into the target's regression folder (see cmake/Fuzz.cmake).
# ZENT_FUZZ_NO_BUILD=1 skips the build; ZENT_FUZZ_SEED fixes the random seed;
# ZENT_FUZZ_SKIP (a grep -E pattern) leaves targets out; ZENT_FUZZ_WORK puts
# the corpora, logs and findings in <folder>/<target> instead; ZENT_FUZZ_FLAGS
# adds libFuzzer flags to every target's (e.g. -use_value_profile=1).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
pattern="${2:-.}"
build="$root/build/asan"

if [[ -z "${ZENT_FUZZ_NO_BUILD:-}" ]]; then
  bash "$root/scripts/build.sh" asan >/dev/null
fi
list="$build/fuzz/targets.txt"
[[ -f "$list" ]] || { echo "fuzz: no $list" >&2; exit 1; }

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/cmake/support/lsan.supp}"

names=(); exes=(); pids=()
while IFS=$'\t' read -r name exe seeds inputs opts; do
  [[ -z "$name" ]] && continue
  grep -Eq -- "$pattern" <<<"$name" || continue
  if [[ -n "${ZENT_FUZZ_SKIP:-}" ]] && grep -Eq -- "$ZENT_FUZZ_SKIP" <<<"$name"; then
    echo "fuzz: $name skipped (ZENT_FUZZ_SKIP)"; continue
  fi
  work="${ZENT_FUZZ_WORK:-$build/fuzz}/$name"
  mkdir -p "$work/corpus"
  rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
  # shellcheck disable=SC2086
  "$exe" -max_total_time="$seconds" -seed="${ZENT_FUZZ_SEED:-0}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/" $opts ${ZENT_FUZZ_FLAGS:-} "$work/corpus" "$seeds" >"$work/log" 2>&1 &
  names+=("$name"); exes+=("$exe"); pids+=($!)
  # No more programs at once than there are processors.
  while (( $(jobs -rp | wc -l) >= $(nproc) )); do wait -n || true; done
done <"$list"
[[ ${#names[@]} -gt 0 ]] || { echo "fuzz: no target matches $pattern" >&2; exit 1; }

failed=0
printf '%-34s %12s %8s %8s %8s  %s\n' target executions exec/s cov ft result
for i in "${!names[@]}"; do
  name="${names[$i]}"; work="${ZENT_FUZZ_WORK:-$build/fuzz}/$name"
  status=0; wait "${pids[$i]}" || status=$?
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)"
  last="$(grep -E '^#[0-9]+' "$work/log" | tail -1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  result=ok
  if [[ $status -ne 0 ]]; then result="FAILED (exit $status)"; failed=1; fi
  printf '%-34s %12s %8s %8s %8s  %s\n' "$name" "${execs:--}" "${rate:--}" "${cov:--}" "${ft:--}" "$result"
done
for i in "${!names[@]}"; do
  name="${names[$i]}"; work="${ZENT_FUZZ_WORK:-$build/fuzz}/$name"
  for a in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [[ -f "$a" ]] || continue
    echo "== $name: $a"
    grep -E 'ERROR|SUMMARY|runtime error|fuzz finding|^ +#[0-9] ' "$work/log" | head -20 || true
    echo "-- minimise: ${exes[$i]} -minimize_crash=1 -runs=100000 $a"
    echo "-- as a regression input (hex text):"
    od -An -tx1 -v "$a" | head -40
  done
done
exit $failed
