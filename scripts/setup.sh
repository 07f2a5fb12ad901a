#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing,
# and the npm packages listed there as npm:NAME (test data Debian lacks) into
# npm's global folder. Quiet and quick when everything is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

missing=(); npm_missing=()
npm_root=""
while read -r pkg; do
  pkg="${pkg%%#*}"; pkg="${pkg//[[:space:]]/}"
  [[ -z "$pkg" ]] && continue
  if [[ "$pkg" == npm:* ]]; then
    [[ -n "$npm_root" ]] || npm_root="$(npm root -g)"
    [[ -d "$npm_root/${pkg#npm:}" ]] || npm_missing+=("${pkg#npm:}")
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < "$here/packages.txt"

if [[ ${#npm_missing[@]} -gt 0 ]]; then
  echo "setup: installing npm ${npm_missing[*]}"
  npm install -g --no-audit --no-fund "${npm_missing[@]}" >/tmp/tavimo-setup-npm.log 2>&1 || {
    cat /tmp/tavimo-setup-npm.log >&2; echo "setup: npm install failed" >&2; exit 1; }
fi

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
