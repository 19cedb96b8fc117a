#!/usr/bin/env bash
# Fails when a tracked C or C++ source differs from what clang-format makes of it
# (.clang-format); prints the lines. `clang-format -i FILE` fixes one.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror
echo "check_format: every source is formatted"
