#!/usr/bin/env bash
# Installs the Debian packages the build, the asset pipeline and the tests need,
# only those that are missing (apt-get, through sudo when not root).
set -euo pipefail
packages=(
  build-essential cmake pkg-config python3
  libpixman-1-dev libspng-dev libfreetype-dev zlib1g-dev libhwy-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev
  librsvg2-bin sox libsox-fmt-mp3 lame fonts-comfortaa
  default-jdk-headless xvfb xauth xfonts-base
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
