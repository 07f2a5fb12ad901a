#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite three times:
# natively, natively under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang; followed by a short run of every fuzz target), then cross-built for
# 32-bit ARMv7 under qemu-arm.
# ZENT_FUZZ_SECONDS sets the fuzz run per target (default 15, 0 skips it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

bash "$root/scripts/setup.sh"

echo "== host build"
bash "$root/scripts/build.sh" host
echo "== host tests"
ctest --test-dir "$root/build/host" --output-on-failure -j "$jobs"

echo "== sanitizer build (clang, ASan, UBSan)"
bash "$root/scripts/build.sh" asan
echo "== sanitizer tests"
# Tests that need more set theirs with zent_sanitizer_options (cmake/Sanitizers.cmake).
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/cmake/support/lsan.supp"
ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"
fuzz_seconds="${ZENT_FUZZ_SECONDS:-15}"
if [[ "$fuzz_seconds" != 0 ]]; then
  echo "== fuzz targets, ${fuzz_seconds} s each"
  ZENT_FUZZ_NO_BUILD=1 ZENT_FUZZ_SEED=1 bash "$root/scripts/fuzz.sh" "$fuzz_seconds"
fi
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "== ARMv7 build"
bash "$root/scripts/build.sh" armv7
echo "== ARMv7 tests (qemu-arm)"
ctest --test-dir "$root/build/armv7" --output-on-failure -j "$jobs"
