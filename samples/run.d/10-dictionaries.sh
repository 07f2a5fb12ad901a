#!/usr/bin/env bash
# Writes the sample dictionaries into the build folder and reads them back
# from end to end with the writer's own test reader; the engine's lookups
# in them come with its dictionary files.
set -euo pipefail
build="$1"
out="$build/samples"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/make-dictionaries.sh" "$out"
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
status=0
for f in EnRu-sample.zdx EnRu-sample.ann; do
  [[ -s "$out/$f" ]] || { echo "MISSING sample dictionary file $f"; status=1; }
done
(cd "$here/../tools" && "$python" -B -m dictwriter.tests.check \
  "$out/EnRu-sample.tsd" "$out/EnRu-sample.tud") || status=1
exit $status
