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
echo "all tests passed"
