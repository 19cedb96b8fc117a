#!/usr/bin/env bash
# Builds the game (release) and makes the Debian package with CPack:
# build/farmyard_<version>_<arch>.deb. Its Depends come from the binary's shared
# libraries (dpkg-shlibdeps). Prints the package's path last.
#
# --check: then checks it as a distribution would: lintian with no errors,
# desktop-file-validate and appstreamcli validate --no-net clean, and the package
# unpacked (dpkg-deb -x) into a scratch folder, its binary started from there under
# Xvfb to the main menu (tests/game/player_test.py unpacked).
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
[ "${1:-}" = --check ] && check=1
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"
rm -f build/farmyard_*.deb
(cd build/release && cpack -G DEB --config CPackConfig.cmake >/dev/null)
deb=$(ls build/farmyard_*.deb)
if [ "$check" = 1 ]; then
  echo "--- lintian"
  status=0
  findings=$(lintian --fail-on error "$deb" 2>&1) || status=$?
  # root's lintian says it would rather not run as root: that line is no finding
  grep -v "running with root privileges" <<<"$findings" || true
  [ "$status" = 0 ] || { echo "package.sh: lintian found errors in $deb" >&2; exit 1; }
  echo "--- desktop-file-validate"
  desktop-file-validate packaging/org.farmyard.Farmyard.desktop
  echo "--- appstreamcli validate --no-net"
  appstreamcli validate --no-net packaging/org.farmyard.Farmyard.metainfo.xml
  echo "--- unpacked"
  scratch=$(mktemp -d /tmp/farmyard-unpacked.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  dpkg-deb -x "$deb" "$scratch/root"
  python3 tests/game/player_test.py unpacked "$scratch/root/usr/games/farmyard" "$scratch/out"
fi
echo "$deb"
