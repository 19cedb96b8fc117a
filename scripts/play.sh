#!/usr/bin/env bash
# Builds the game (release) and starts the desktop player. Arguments go to the
# player, e.g. scripts/play.sh --size 1280x720 --scene LevelScreen
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"
exec build/release/apps/farm "$@"
