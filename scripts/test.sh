#!/usr/bin/env bash
# Builds everything and runs every test, in the release build and in the
# AddressSanitizer + UndefinedBehaviorSanitizer build (LeakSanitizer on).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
for preset in release asan; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 600
done
# The fuzz targets, each for 30 s (clang, build/fuzz; only they and what they link).
echo "=== fuzz"
fuzz/run.sh 30
echo "all tests passed"
