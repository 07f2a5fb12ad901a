#!/usr/bin/env bash
# Builds the card of a sample dictionary article, full and brief, and shows
# its words with their blocks ("word | block length attributes new language
# colour string-info"); checks the heading in front and a damaged article's
# error.
set -euo pipefail
build="$1"
probe="$build/tools/engineprobe/engineprobe"
dict="$build/samples/EnRu-sample.tsd"
if [[ ! -x "$probe" ]]; then
  echo "MISSING card sample (tools/engineprobe not built)"; exit 1
fi
status=0
out="$("$probe" dsl-card --dictionary "$dict" --heading afternoon)" || { echo "WRONG   card of afternoon not built"; status=1; }
echo "$out"
if grep -q '^afternoon | 0 9 {1,5,6,9,17}' <<<"$out" && grep -q '^день; | .*{1,2,7,13}' <<<"$out"; then
  echo "ok      card of afternoon: heading in front, translation zone in a margin"
else
  echo "WRONG   card of afternoon"; status=1
fi
out="$("$probe" dsl-card --article 'a [*]b[/*] c' --brief)"
if [[ "$(grep -c ' | ' <<<"$out")" == 2 ]] && grep -q '^has-optional true' <<<"$out"; then
  echo "ok      brief card drops the optional zone: $(cut -d' ' -f1 <<<"$out" | head -2 | tr '\n' ' ')"
else
  echo "WRONG   brief card: $out"; status=1
fi
if out="$("$probe" dsl-card --article 'x]')"; then
  echo "WRONG   damaged article accepted"; status=1
else
  echo "ok      damaged article refused: $out"
fi
exit $status
