#!/usr/bin/env bash
# Builds the libraries the web build links and the browser does not provide (zlib,
# libspng, freetype, pixman, highway) for WebAssembly from their Debian source
# packages, into build/web-deps/prefix. The sources come through an apt configuration
# of our own (deb-src lines for the machine's own archive, lists and cache under
# build/web-deps/apt), so the machine's apt setup is never changed. Each library is
# built once: a library whose stamp is there is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD/build/web-deps
prefix=$root/prefix
src=$root/src
aptdir=$root/apt
jobs=${FARM_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$prefix" "$src" "$aptdir"

packages=(zlib libspng freetype pixman highway)
need_fetch=0
for p in "${packages[@]}"; do [ -f "$root/$p.stamp" ] || need_fetch=1; done
[ "$need_fetch" = 0 ] && exit 0

# ---- the private apt configuration: deb-src for every archive the machine uses
write_apt_config() {
    local parts=$aptdir/sources.list.d
    rm -rf "$parts"
    mkdir -p "$parts" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$parts/$(basename "$f")"
    done
    # One-line sources (a classic sources.list and *.list files) become deb-src lines.
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >"$parts/$(basename "$f" .list)-src.list"
    done
    cat >"$aptdir/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$parts";
Dir::State::Lists "$aptdir/lists";
Dir::Cache "$aptdir/cache";
Debug::NoLocking "true";
EOF
    # Not root: apt cannot drop to its _apt user, and needs no sandbox for our folders.
    if [ "$(id -u)" -ne 0 ]; then echo 'APT::Sandbox::User "root";' >>"$aptdir/apt.conf"; fi
}

fetch_sources() {
    write_apt_config
    export APT_CONFIG=$aptdir/apt.conf
    if [ ! -f "$aptdir/updated" ]; then
        apt-get update -qq
        touch "$aptdir/updated"
    fi
    local p
    for p in "${packages[@]}"; do
        [ -d "$src/$p" ] && continue
        # A mirror may lack a package's Debian patch file while it serves the upstream
        # tarball: then the upstream source is taken as it is (the patch only packages).
        (cd "$src" && apt-get source --download-only -qq "$p") || echo "web-deps: $p: incomplete download"
        local dsc
        dsc=$(ls "$src/${p}"_*.dsc 2>/dev/null | head -n 1)
        [ -n "$dsc" ] || { echo "web-deps: no source package for $p" >&2; exit 1; }
        if ! dpkg-source --no-check -x "$dsc" "$src/$p" >/dev/null 2>&1; then
            local orig
            orig=$(ls "$src/${p}"_*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | grep -v -- '-[a-z0-9]*\.tar' | head -n 1)
            [ -n "$orig" ] || { echo "web-deps: cannot unpack $p" >&2; exit 1; }
            echo "web-deps: $p: unpacking the upstream tarball $(basename "$orig")"
            rm -rf "$src/$p" && mkdir -p "$src/$p"
            tar -xf "$orig" -C "$src/$p" --strip-components=1
        fi
    done
    unset APT_CONFIG
}
[ -d "$src/zlib" ] && [ -d "$src/libspng" ] && [ -d "$src/freetype" ] && [ -d "$src/pixman" ] &&
    [ -d "$src/highway" ] || fetch_sources

emflags="-O2"
failed() {
    echo "web-deps: building $1 failed; the end of $root/$1.log:" >&2
    tail -n 30 "$root/$1.log" >&2
    exit 1
}
cmake_lib() {  # name, source dir, extra cmake arguments...
    local name=$1 dir=$2
    shift 2
    [ -f "$root/$name.stamp" ] && return
    echo "web-deps: building $name"
    {
        emcmake cmake -S "$dir" -B "$root/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$emflags" \
            -DCMAKE_CXX_FLAGS="$emflags" "$@" &&
            cmake --build "$root/build-$name" -j "$jobs" && cmake --install "$root/build-$name"
    } >"$root/$name.log" 2>&1 || failed "$name"
    touch "$root/$name.stamp"
}

# zlib through its own configure (the Debian source drops the files its CMake build
# lists for Windows).
if [ ! -f "$root/zlib.stamp" ]; then
    echo "web-deps: building zlib"
    rm -rf "$root/build-zlib" && cp -r "$src/zlib" "$root/build-zlib"
    (cd "$root/build-zlib" && CFLAGS="$emflags" emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j "$jobs" libz.a && emmake make install) >"$root/zlib.log" 2>&1 || failed zlib
    touch "$root/zlib.stamp"
fi
# libspng is one C file; its CMake build cannot leave out its shared target, which
# emscripten refuses, so the file is compiled here as the static library would be.
if [ ! -f "$root/libspng.stamp" ]; then
    echo "web-deps: building libspng"
    mkdir -p "$root/build-libspng" "$prefix/lib/pkgconfig" "$prefix/include"
    {
        emcc $emflags -std=c99 -DSPNG_STATIC -I"$prefix/include" -c "$src/libspng/spng/spng.c" \
            -o "$root/build-libspng/spng.o" &&
            emar rcs "$prefix/lib/libspng.a" "$root/build-libspng/spng.o" &&
            cp "$src/libspng/spng/spng.h" "$prefix/include/" &&
            printf 'prefix=%s\nName: spng\nDescription: PNG decoding\nVersion: 0.7.3\nRequires.private: zlib\nCflags: -I${prefix}/include -DSPNG_STATIC\nLibs: -L${prefix}/lib -lspng\n' \
                "$prefix" >"$prefix/lib/pkgconfig/spng.pc"
    } >"$root/libspng.log" 2>&1 || failed libspng
    touch "$root/libspng.stamp"
fi
cmake_lib freetype "$src/freetype" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_lib highway "$src/highway" -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF -DHWY_ENABLE_CONTRIB=OFF \
    -DHWY_ENABLE_INSTALL=ON -DBUILD_TESTING=OFF
# pixman through its autotools build, on its generic C path (no SIMD of any kind).
if [ ! -f "$root/pixman.stamp" ]; then
    echo "web-deps: building pixman"
    rm -rf "$root/build-pixman" && mkdir -p "$root/build-pixman"
    (cd "$root/build-pixman" &&
        emconfigure "$src/pixman/configure" --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared --enable-static \
            --disable-openmp --disable-loongson-mmi --disable-mmx --disable-sse2 --disable-ssse3 --disable-vmx \
            --disable-arm-simd --disable-mips-dspr2 --disable-gtk \
            --disable-libpng --disable-timers CFLAGS="$emflags" &&
        emmake make -C pixman -j "$jobs" && emmake make -C pixman install &&
        make install-pkgconfigDATA) >"$root/pixman.log" 2>&1 || failed pixman
    touch "$root/pixman.stamp"
fi
echo "web-deps: libraries in $prefix"
