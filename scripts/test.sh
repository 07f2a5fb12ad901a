#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice:
# natively, then cross-built for 32-bit ARMv7 under qemu-arm.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

bash "$root/scripts/setup.sh"

echo "== host build"
bash "$root/scripts/build.sh" host
echo "== host tests"
ctest --test-dir "$root/build/host" --output-on-failure -j "$jobs"

echo "== ARMv7 build"
bash "$root/scripts/build.sh" armv7
echo "== ARMv7 tests (qemu-arm)"
ctest --test-dir "$root/build/armv7" --output-on-failure -j "$jobs"
