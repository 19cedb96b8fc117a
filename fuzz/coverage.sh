#!/usr/bin/env bash
# How much of each reader a fuzz corpus reaches: runs every target once over its
# corpus (build/fuzz/corpus/<target>, as fuzz/run.sh left it) and sums libFuzzer's
# per-function edge counts over the reader's own source files. The edges include
# the sanitizers' check branches, which good input never takes, so the share of
# edges understates the share of lines.
#
#   fuzz/coverage.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-$PWD/build/fuzz}
declare -A sources=(
  [json]="engine/io/Json.cpp"
  [skeleton]="engine/io/Json.cpp skeleton/SkeletonData.cpp skeleton/Skeleton.cpp skeleton/AnimationState.cpp"
  [atlas]="skeleton/Atlas.cpp"
  [particle]="engine/particle/Plist.cpp engine/particle/Embedded.cpp engine/particle/Emitter.cpp"
  [png]="engine/render/Image.cpp engine/render/Texture.cpp"
  [store]="engine/io/KeyValueStore.cpp engine/io/Json.cpp"
  [script]="apps/Script.cpp"
)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(json skeleton atlas particle png store script)
for t in "${targets[@]}"; do
  pattern=$(echo "${sources[$t]}" | sed 's/ /|/g')
  "$build/fuzz/fuzz_$t" -runs=0 -print_coverage=1 "$build/corpus/$t" 2>&1 |
    grep -E '^(UN)?COVERED_FUNC' | grep -E "($pattern):[0-9]+\$" |
    awk -v t="$t" -v files="${sources[$t]}" '
      { split($5, e, "/"); covered += e[1]; total += e[2]; funcs++; if ($1 == "COVERED_FUNC:") hit++ }
      END { printf "%-9s functions %d/%d, edges %d/%d (%.0f%%) in %s\n", t, hit, funcs, covered, total,
                   total ? 100 * covered / total : 0, files }'
done
