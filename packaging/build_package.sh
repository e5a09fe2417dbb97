#!/usr/bin/env bash
# Builds the Debian package the way Debian builds one: the game alone, with the flags dpkg-buildflags
# gives (hardening included), installed under /usr with the program in /usr/games and the font taken
# from fonts-wqy-microhei, stripped as dh_strip strips and packed with the release's date. Two builds
# of one commit give the same bytes, whatever folders they are made in.
# Usage: packaging/build_package.sh BUILD_DIR     prints the package's path on stdout
# BRICKVALE_JOBS: parallel build jobs (default: one per core).
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
jobs=${BRICKVALE_JOBS:-$(nproc 2>/dev/null || echo 2)}

SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
# bindnow (-z now) too, beside the defaults.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { (cd "$source" && dpkg-buildflags --get "$1"); }
# CMake reads no CPPFLAGS, so the preprocessor's (fortify) go with the compiler's, as debhelper does.
# The folders of the source and of the build are named "." in what the compiler writes; the later
# map wins, for a build folder inside the source.
maps="-ffile-prefix-map=$source=. -ffile-prefix-map=$build=."
cflags="$(flags CFLAGS) $(flags CPPFLAGS) $maps"
cxxflags="$(flags CXXFLAGS) $(flags CPPFLAGS) $maps"
ldflags=$(flags LDFLAGS)

cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="$cflags" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_BINDIR=games -DBRICKVALE_BUILD_TESTS=OFF -DBRICKVALE_SYSTEM_FONT=ON >&2
cmake --build "$build" -j "$jobs" >&2
rm -f "$build"/brickvale_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/brickvale_*.deb
