#!/usr/bin/env bash
# build.sh host|armv7|asan|bench [extra cmake args...]: configure (once) and build.
# asan: clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# libFuzzer programs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-host}"; shift || true
jobs="$(nproc)"
case "$kind" in
  host)  dir="$root/build/host"; args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  armv7) dir="$root/build/armv7"; args=(-DCMAKE_BUILD_TYPE=Release
           -DCMAKE_TOOLCHAIN_FILE="$root/cmake/armv7-linux-gnueabihf.cmake") ;;
  asan)  dir="$root/build/asan"; args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
           -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZENT_FUZZ=ON) ;;
  bench) dir="$root/build/bench"; args=(-DCMAKE_BUILD_TYPE=Release -DZENT_BUILD_BENCHMARKS=ON) ;;
  *) echo "usage: build.sh host|armv7|asan|bench" >&2; exit 2 ;;
esac
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$dir" "${gen[@]}" "${args[@]}" "$@" >/dev/null
else
  cmake "$dir" "$@" >/dev/null
fi
cmake --build "$dir" -j "$jobs"
