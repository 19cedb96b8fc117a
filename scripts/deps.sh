#!/usr/bin/env bash
# Installs the Debian packages the build, the asset pipeline and the tests need,
# only those that are missing (apt-get, through sudo when not root).
set -euo pipefail
packages=(
  build-essential cmake pkg-config python3
  libpixman-1-dev libspng-dev libdeflate-dev libfreetype-dev zlib1g-dev libhwy-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libx11-dev libcairo2-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  librsvg2-bin sox libsox-fmt-mp3 lame fonts-comfortaa
  ffmpeg
  default-jdk-headless xvfb xauth xfonts-base openbox
  dpkg-dev fakeroot lintian desktop-file-utils appstream
  clang libclang-rt-14-dev clang-format clang-tidy git
)
# The ARM64 build and its tests under qemu (the arm64 stage of scripts/test.sh):
# Debian's cross compiler, qemu-user, and the arm64 libraries of Debian's multiarch
# archive. FARM_ARM64=0 leaves them out (test.sh then skips that stage).
arm64_packages=()
if [ "${FARM_ARM64:-1}" != 0 ]; then
  packages+=(g++-aarch64-linux-gnu qemu-user)
  arm64_packages=(libpixman-1-dev:arm64 libspng-dev:arm64 libfreetype-dev:arm64 zlib1g-dev:arm64
                  libgtest-dev:arm64 libhwy-dev:arm64)
fi
# The web page and its tests (the web stage of scripts/test.sh): emscripten, the
# JavaScript parser its optimizer needs, and the browser the tests drive. FARM_WEB=0
# leaves them out (test.sh then skips that stage).
if [ "${FARM_WEB:-1}" != 0 ]; then
  packages+=(emscripten node-acorn chromium)
fi
missing=()
arm64_missing=0
for p in "${packages[@]}" "${arm64_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
    case "$p" in *:arm64) arm64_missing=1 ;; esac
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
multiarch_failed() {
  echo "deps.sh: $1" >&2
  echo "deps.sh: the ARM64 build needs Debian's arm64 multiarch packages (${arm64_packages[*]});" \
       "fix the machine's apt sources for arm64, or run with FARM_ARM64=0 to leave the ARM64 build out" >&2
  exit 1
}
if [ "$arm64_missing" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64 || multiarch_failed "dpkg --add-architecture arm64 failed"
fi
# One update, after the architecture is known, so the arm64 lists come with it.
$sudo apt-get update -qq || { [ "$arm64_missing" = 1 ] && multiarch_failed "apt-get update failed"; exit 1; }
if ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  [ "$arm64_missing" = 1 ] && multiarch_failed "apt-get install failed"
  exit 1
fi
