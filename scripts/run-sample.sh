#!/usr/bin/env bash
# Installs what is missing, builds the deliverables and runs the main job on
# the samples shipped in samples/; words given are translated.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" host >/dev/null
exec bash "$root/samples/run.sh" "$root/build/host" "$@"
