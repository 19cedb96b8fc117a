#!/usr/bin/env bash
# Builds the game as a web page into build/web/page and serves it on 127.0.0.1
# (FARM_WEB_PORT, default 8080), printing the address. The libraries come from
# scripts/web-deps.sh (built once), the pack from the release build's build/pack.
# FARM_WEB_SERVE=0 only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
if [ -z "$(ls -A build/pack 2>/dev/null)" ]; then
    echo "web.sh: building the asset pack first (the release preset builds it)"
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs" --target farm_assets
fi
scripts/web-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
[ "${FARM_WEB_SERVE:-1}" = 0 ] && exit 0
port=${FARM_WEB_PORT:-8080}
echo "play in a browser: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/page
