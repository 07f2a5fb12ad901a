#!/usr/bin/env bash
# The main job on the shipped samples. $1: a host build folder.
set -euo pipefail
build="$1"
status=0
check() {
  local what="$1" path="$2"
  if [[ -e "$path" ]]; then echo "ok      $what  ($path)"; else echo "MISSING $what  ($path)"; status=1; fi
}
echo "Deliverables:"
check libTavimoEngineDyn          "$build/libTavimoEngineDyn.so"
check libvexadevices_veridian_jni "$build/libvexadevices_veridian_jni.so"
check brdtd                       "$build/brdtd/brdtd"
check brdtcli                     "$build/brdtcli/brdtcli"
for extra in "$(dirname "${BASH_SOURCE[0]}")"/run.d/*.sh; do
  [[ -f "$extra" ]] || continue
  bash "$extra" "$build" || status=1
done
if [[ $status -eq 0 ]]; then echo "RESULT: all deliverables built and sample checks passed"; else echo "RESULT: FAILED"; fi
exit $status
