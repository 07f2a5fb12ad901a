#!/usr/bin/env bash
# The main job on the shipped samples. $1: a host build folder; further
# arguments are the words the translation step looks up.
set -euo pipefail
# Steps change folder, so they get the build folder as an absolute path.
build="$(cd "${1:?usage: run.sh BUILD_FOLDER}" && pwd)"
status=0
echo "Deliverables:"
while read -r name path; do
  if [[ "$path" == "-" ]]; then
    echo "MISSING $name  (not part of this build)"; status=1
  elif [[ -e "$path" ]]; then
    echo "ok      $name  ($path)"
  else
    echo "MISSING $name  ($path)"; status=1
  fi
done < "$build/deliverables.txt"
for extra in "$(dirname "${BASH_SOURCE[0]}")"/run.d/*.sh; do
  [[ -f "$extra" ]] || continue
  bash "$extra" "$build" "${@:2}" || status=1
done
if [[ $status -eq 0 ]]; then echo "RESULT: every deliverable of this build is built and the sample checks passed"; else echo "RESULT: FAILED"; fi
exit $status
