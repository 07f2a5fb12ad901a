#!/usr/bin/env bash
# Dithers a frame through libvexadevices_veridian_jni on the JVM and the
# platform stand-ins, and keeps what the e-ink service received as a PGM.
set -euo pipefail
build="$1"
jars=("$build/backscreen/backscreen-javatests.jar" "$build/platform/bitmap/android-graphics.jar"
      "$build/backscreen/veridian-eink.jar" "$build/backscreen/veridian-utils.jar")
for jar in "${jars[@]}"; do
  if [[ ! -f "$jar" ]]; then
    echo "MISSING back screen sample (no JDK in this build)"; exit 1
  fi
done
mkdir -p "$build/samples"
cp=$(IFS=:; echo "${jars[*]}")
java -Xcheck:jni -Djava.library.path="$build/backscreen" -cp "$cp" backscreentest.Sample \
  "$build/samples/backscreen-dithered.pgm"
