#!/usr/bin/env bash
# Makes a small sound archive from recorded theme sounds (three spoken
# phrases back to back in one Ogg Vorbis stream) and writes one phrase's
# pronunciation to a WAV file through the sound engine; checks the file with
# soxi and that a missing word and a damaged archive are refused.
set -euo pipefail
build="$1"
soundwav="$build/tools/soundwav/soundwav"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [[ ! -x "$soundwav" ]]; then
  echo "MISSING sound sample (tools/soundwav not built)"; exit 1
fi
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
out="$build/samples/sounds"
rm -rf "$out" && mkdir -p "$out"
writer=("$python" -B "$here/../tools/soundwriter")
"${writer[@]}" stream -o "$out/stream" --rate 16000 --channels 1 \
  "front left=audio-channel-front-left" "front right=audio-channel-front-right" \
  "front center=audio-channel-front-center"
"${writer[@]}" tsa -o "$out/EnRu-sample.tsa" --stream "$out/stream"
status=0
wav="$out/front-left.wav"
if "$soundwav" "$out" EnRu-sample "Front Left" "$wav"; then
  info="$(soxi "$wav" 2>&1 || true)"
  if grep -q "Channels *: 1" <<<"$info" && grep -q "Sample Rate *: 16000" <<<"$info" \
     && grep -q "Precision *: 16-bit" <<<"$info"; then
    echo "ok      pronunciation of \"Front Left\" written to $wav (soxi: mono, 16000 Hz, 16-bit)"
  else
    echo "WRONG   soxi does not read $wav as mono 16 kHz 16-bit PCM: $info"; status=1
  fi
else
  echo "WRONG   no pronunciation written for \"Front Left\""; status=1
fi
head -c 60 "$out/EnRu-sample.tsa" > "$out/Damaged.tsa"
for request in "EnRu-sample|Hello" "Damaged|front left" "Missing|front left"; do
  archive="${request%%|*}"; word="${request#*|}"
  if msg="$("$soundwav" "$out" "$archive" "$word" "$out/refused.wav" 2>&1)"; then
    echo "WRONG   $archive gave a sound for \"$word\""; status=1
  else
    echo "ok      refused: $msg"
  fi
done
exit $status
