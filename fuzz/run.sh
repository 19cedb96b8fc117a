#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each one.
#
#   fuzz/run.sh SECONDS [TARGET...] [-- LIBFUZZER_ARGS...]
#
# Every target runs for SECONDS on a corpus of its own in build/fuzz/corpus/<target>,
# seeded from the hand-made inputs in fuzz/seeds/<target>, the kept regressions and
# the matching files of the asset pack (FARM_PACK_DIR, default build/pack). Several
# targets run side by side (FUZZ_PARALLEL, default: the number of cores). A crash
# leaves its input in build/fuzz/findings/<target>/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...] [-- ARGS...]}
shift
targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
extra=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(json skeleton atlas particle png store script picture)
build=${FUZZ_BUILD:-$root/build/fuzz}
pack=${FARM_PACK_DIR:-$root/build/pack}
jobs=$(nproc 2>/dev/null || echo 2)

# -O1 with line tables only: quick to build, and crash reports still name file and line.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Fuzz \
  -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
  -DFARM_FUZZ=ON -DFARM_SANITIZE=ON -DFARM_TESTS=OFF -DFARM_BENCH=OFF -DFARM_PACK_DIR="$pack" >/dev/null
cmake --build "$build" --target fuzz_all -j "$jobs"

# The pack's files that each reader reads, and the largest input worth trying.
pack_glob() {
  case $1 in
    json|skeleton) echo "*.json" ;; atlas) echo "*.atlas" ;; particle) echo "*.plist" ;;
    png) echo "*.png" ;; *) echo "" ;;
  esac
}
max_len() {
  case $1 in
    skeleton) echo 80000 ;; json) echo 16384 ;; particle) echo 16384 ;; png | picture) echo 20000 ;; *) echo 8192 ;;
  esac
}

run_one() {
  local t=$1 corpus=$build/corpus/$1 findings=$build/findings/$1 seeds=$build/seeds/$1
  mkdir -p "$corpus" "$findings" "$seeds"
  local g; g=$(pack_glob "$t")
  if [ -n "$g" ] && [ -d "$pack" ]; then
    # PNGs: only the small ones; the big pictures only slow every mutation down.
    find "$pack" -maxdepth 2 -name "$g" -size -20k -exec cp -f {} "$seeds/" \;
  fi
  [ "$t" = script ] && cp -f "$root"/tests/game/scripts/*.farm "$seeds/"
  local dirs=("$corpus" "$seeds" "$root/fuzz/seeds/$t")
  [ -d "$root/fuzz/regressions/$t" ] && dirs+=("$root/fuzz/regressions/$t")
  local log=$build/findings/$t.log
  if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10 \
      -rss_limit_mb=3072 -artifact_prefix="$findings/" -print_final_stats=1 "${extra[@]}" \
      "${dirs[@]}" >"$log" 2>&1; then
    echo "fuzz_$t: $(grep -E '^stat::number_of_executed_units' "$log" | tail -1 | awk '{print $2}') inputs" \
         "in ${seconds}s, $(grep -oE 'cov: [0-9]+' "$log" | tail -1)"
  else
    echo "fuzz_$t FAILED (log: $log, input in $findings/):"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5
    return 1
  fi
}

parallel=${FUZZ_PARALLEL:-$jobs}
pids=() failed=0
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
