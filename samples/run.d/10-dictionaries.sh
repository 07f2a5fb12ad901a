#!/usr/bin/env bash
# Writes the sample dictionaries into the build folder and checks that they
# are there; the lookups in them come with the engine's dictionary files.
set -euo pipefail
build="$1"
out="$build/samples"
bash "$(dirname "${BASH_SOURCE[0]}")/../make-dictionaries.sh" "$out"
status=0
for f in EnRu-sample.tsd EnRu-sample.tud EnRu-sample.zdx EnRu-sample.ann; do
  if [[ -s "$out/$f" ]]; then
    echo "ok      sample dictionary $f ($(stat -c %s "$out/$f") bytes)"
  else
    echo "MISSING sample dictionary $f"; status=1
  fi
done
exit $status
