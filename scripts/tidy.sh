#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy on the sources of the engine, the
# skeleton runtime, the game, the apps and the host bridge (tests and benchmarks
# are left out), as a build folder compiled them: scripts/tidy.sh [BUILD_DIR].
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
[ -f "$build/compile_commands.json" ] || { echo "tidy.sh: no $build/compile_commands.json (configure first)" >&2; exit 1; }
jobs=$(nproc 2>/dev/null || echo 2)
python3 - "$build/compile_commands.json" "$PWD" <<'PY' > "$build/tidy-files.txt"
import json, os, sys
root = sys.argv[2] + "/"
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = path[len(root):] if path.startswith(root) else None
    if rel and rel.split("/")[0] in ("engine", "skeleton", "Classes", "apps", "platform") and rel not in seen:
        seen.add(rel)
        print(rel)
PY
if ! xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet < "$build/tidy-files.txt" 2>/dev/null; then
  echo "tidy.sh: clang-tidy found problems (above)" >&2
  exit 1
fi
echo "tidy.sh: $(wc -l < "$build/tidy-files.txt") sources clean"
