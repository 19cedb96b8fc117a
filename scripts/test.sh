#!/usr/bin/env bash
# Builds everything and runs every test, in the release build and in the
# AddressSanitizer + UndefinedBehaviorSanitizer build (LeakSanitizer on); then
# checks the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Each stage's wall time and the processor time of everything it ran, listed at
# the end: what a machine with fewer cores would need is about the processor
# time over its cores.
stage_name="" stage_start=0 stage_cpu=0 stage_lines=""
stage_times=$(mktemp)
trap 'rm -f "$stage_times"' EXIT
children_cpu() { # cpu = user + system seconds of every finished child so far
  times >"$stage_times" # not in a pipe or $(...): a subshell would count no children
  cpu=$(awk 'NR == 2 { n = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); n += p[1] * 60 + p[2] } printf "%d", n }' "$stage_times")
}
stage() {
  local now cpu
  now=$SECONDS
  children_cpu
  if [ -n "$stage_name" ]; then
    stage_lines+=$(printf '%-8s %6d s wall %7d s cpu' "$stage_name" $((now - stage_start)) $((cpu - stage_cpu)))$'\n'
  fi
  stage_name=$1 stage_start=$now stage_cpu=$cpu
  [ "$1" = end ] || echo "=== $1"
}
# The house's guard rails first, as they take seconds: every source formatted as
# .clang-format says, every include allowed by docs/ARCHITECTURE.md's table.
stage house
scripts/check_format.sh
tools/check_includes.py
for preset in release asan; do
  stage "$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 600
done
# clang-tidy's checks (.clang-tidy) on the sources the release build compiled.
stage tidy
scripts/tidy.sh build/release
# clang's warnings are errors too: the whole tree built with clang (its tests are
# the release build's, not run again).
stage clang
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"
# The package: the .deb made, checked by lintian, desktop-file-validate and
# appstreamcli, and its binary started, unpacked, to the main menu.
stage package
scripts/package.sh --check
# The fuzz targets, each for 30 s (clang, build/fuzz; only they and what they link).
stage fuzz
fuzz/run.sh 30
# ARM64: the release build cross-compiled (the test binaries and what they need, on
# the release build's asset pack), its engine, skeleton and scene tests under
# qemu-user; the preset leaves out the slowest scene tests (see CMakePresets.json).
# FARM_ARM64=0 skips this stage.
if [ "${FARM_ARM64:-1}" != 0 ]; then
  stage arm64
  cmake --preset arm64 >/dev/null
  cmake --build --preset arm64 -j "$jobs"
  ctest --preset arm64 -j "$jobs" --timeout 600
fi
# The web page: built with emscripten (its libraries once, from Debian's sources) and
# its tests run in headless chromium against the page served on 127.0.0.1.
# FARM_WEB=0 skips this stage.
if [ "${FARM_WEB:-1}" != 0 ]; then
  stage web
  FARM_WEB_SERVE=0 scripts/web.sh
  command -v npm >/dev/null || { echo "test.sh: the web tests need Node.js with npm (FARM_WEB=0 skips them)" >&2; exit 1; }
  (cd tests/web && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund; } && node --test)
fi
stage end
printf '%s' "$stage_lines"
children_cpu
echo "all tests passed in $SECONDS s on $jobs cores ($cpu s of processor time)"
