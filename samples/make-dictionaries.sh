#!/usr/bin/env bash
# Writes the sample dictionaries from their sources in samples/dictionaries/
# into the folder $1: EnRu-sample.tsd (compiled) and EnRu-sample.tud with
# EnRu-sample.zdx and EnRu-sample.ann (the same entries and annotation as a user
# dictionary).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$1"
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
mkdir -p "$out"
src="$here/dictionaries/EnRu-sample.txt"
"$python" -B "$here/../tools/dictwriter" tsd "$src" -o "$out/EnRu-sample.tsd"
"$python" -B "$here/../tools/dictwriter" tud "$src" -o "$out/EnRu-sample.tud" \
  --title "English-Russian Sample User Dictionary"
