#!/usr/bin/env bash
# Builds the libraries the game links in the browser for wasm, from Debian's source packages unpacked
# in SOURCES (one folder per package, as `apt-get source` leaves them), and installs them into PREFIX:
# static, without threads, each with only what the game uses. This file is the recipe: its contents
# are part of the key of the folder the result is kept in, so a change here builds them again.
#
#   wasm-libraries.sh SOURCES PREFIX JOBS
set -euo pipefail

sources=$1
prefix=$2
jobs=$3
work=$sources/build
mkdir -p "$work" "$prefix"

# The one folder `apt-get source` unpacked for a package.
source_of() {
    local found
    found=$(find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
    if [ -z "$found" ]; then
        echo "wasm-libraries.sh: no unpacked source of $1 in $sources" >&2
        exit 1
    fi
    echo "$found"
}

cmake_library() {
    local name=$1 dir=$2
    shift 2
    echo "== $name" >&2
    emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" > "$work/$name.configure.log"
    cmake --build "$work/$name" -j "$jobs" > "$work/$name.build.log"
    cmake --install "$work/$name" > "$work/$name.install.log"
}

# Subsystems the game does not use stay out; the browser's own drivers come with the rest.
cmake_library SDL2 "$(source_of libsdl2)" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_RENDER=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON

# PNG through stb_image, the one format of the pack; saving through its miniz.
cmake_library freetype "$(source_of freetype)" \
    -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE \
    -DFT_DISABLE_BROTLI=TRUE
cmake_library SDL2_image "$(source_of libsdl2-image)" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
cmake_library SDL2_ttf "$(source_of libsdl2-ttf)" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
# The pack's sounds are MP3 and WAV.
cmake_library SDL2_mixer "$(source_of libsdl2-mixer)" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON
cmake_library tinyxml2 "$(source_of tinyxml2)" -Dtinyxml2_BUILD_TESTING=OFF
cmake_library utf8cpp "$(source_of utfcpp)" -DUTF8_TESTS=OFF -DUTF8_SAMPLES=OFF -DUTF8_INSTALL=ON

# libunibreak has only autotools; its four sources need nothing but a C compiler.
echo "== libunibreak" >&2
unibreak=$(source_of libunibreak)/src
mkdir -p "$work/libunibreak" "$prefix/lib/pkgconfig" "$prefix/include"
objects=()
for c in linebreak linebreakdata linebreakdef wordbreak; do
    emcc -O2 -c "$unibreak/$c.c" -o "$work/libunibreak/$c.o"
    objects+=("$work/libunibreak/$c.o")
done
rm -f "$prefix/lib/libunibreak.a"
emar rcs "$prefix/lib/libunibreak.a" "${objects[@]}"
cp "$unibreak"/linebreak.h "$unibreak"/linebreakdef.h "$unibreak"/wordbreak.h "$unibreak"/wordbreakdef.h \
    "$prefix/include/"
version=$(sed -n 's/^AC_INIT(\[[^]]*\], *\[\([^]]*\)\].*/\1/p' "$(dirname "$unibreak")/configure.ac")
cat > "$prefix/lib/pkgconfig/libunibreak.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libunibreak
Description: line and word breaking of Unicode text
Version: ${version:-0}
Libs: -L\${libdir} -lunibreak
Cflags: -I\${includedir}
PC
