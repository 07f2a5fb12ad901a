#!/usr/bin/env bash
# Starts the factory-test daemon under a private $ROOT (the Linux build runs
# no shell command and opens no host device node), sends it a few commands
# with brdtcli and prints the answers.
set -euo pipefail
build="$1"
brdtd="$build/brdtd/brdtd"
brdtcli="$build/brdtcli/brdtcli"
if [[ ! -x "$brdtd" || ! -x "$brdtcli" ]]; then
  echo "MISSING daemon sample (brdtd or brdtcli not built)"; exit 1
fi
root="$(mktemp -d /tmp/brdt-sample.XXXXXX)"
mkdir -p "$root/dev/socket" "$build/samples"
log="$build/samples/brdtd.log"
ROOT="$root" "$brdtd" > "$log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT
for _ in $(seq 100); do [[ -S "$root/dev/socket/BRDT" ]] && break; sleep 0.05; done
status=0
check() {  # argument, expected text in the answer
  local out
  out="$(ROOT="$root" "$brdtcli" "$1")"
  if [[ "$out" == *"$2"* ]]; then
    echo "ok      brdtcli $1 ->$(echo "$out" | tr -s '\n' ' ')"
  else
    echo "WRONG   brdtcli $1 ->$(echo "$out" | tr -s '\n' ' ')"; status=1
  fi
}
check 0027 "Error Code : 03"
check 0006 "Error Code : 08, Error message : Action Parameter is not given"
check 00061500 "Data received -> 00 00 00 05"
check 00060000 "Error Code : 01, Error message : Invalid Request Length"
check 000600001e "Error message : Regulator Not Supported"
check 0022 "Action Parameter is not given"
if command -v socat >/dev/null; then
  raw="$(printf '\000\026\000\000\000\000\000\000' |
         socat -t2 - "UNIX-CONNECT:$root/dev/socket/BRDT" | od -An -tx1 | tr -d ' \n')"
  if [[ "$raw" == 0300000000000016 ]]; then echo "ok      socat opcode 0x16 -> $raw"
  else echo "WRONG   socat opcode 0x16 -> $raw"; status=1; fi
fi
exit $status
