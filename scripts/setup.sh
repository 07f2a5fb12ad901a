#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing.
# Quiet and quick when everything is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

missing=()
while read -r pkg; do
  pkg="${pkg%%#*}"; pkg="${pkg//[[:space:]]/}"
  [[ -z "$pkg" ]] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < "$here/packages.txt"

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Packages of the ARM target (name:armhf) need the architecture known to dpkg;
# the install below then fails once and runs apt-get update.
if [[ " ${missing[*]}" == *":armhf"* ]] && ! dpkg --print-foreign-architectures | grep -qx armhf; then
  $sudo dpkg --add-architecture armhf
fi
if ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/tavimo-setup.log 2>&1; then
  $sudo apt-get update -qq >>/tmp/tavimo-setup.log 2>&1
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >>/tmp/tavimo-setup.log 2>&1 || {
    cat /tmp/tavimo-setup.log >&2; echo "setup: apt-get failed" >&2; exit 1; }
fi
echo "setup: done"
