#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    cat <<USAGE
usage: $0 play [game options]   install what is missing, build the game, start it
       $0 test                  install what is missing, build everything, run every test
       $0 web [--serve|--test]  install what is missing, build the page into build-web/;
                                --serve serves it on 127.0.0.1, --test plays it in a headless browser
       $0 --help                show this text

Game options are listed by: $0 play --help
Environment: BRICKVALE_BUILD_DIR (default build), BRICKVALE_BUILD_TYPE (default RelWithDebInfo),
BRICKVALE_JOBS (parallel build jobs and tests; default: one per core),
BRICKVALE_WEB_PORT (web --serve; default: a free port).
USAGE
}

build_dir=${BRICKVALE_BUILD_DIR:-build}
build_type=${BRICKVALE_BUILD_TYPE:-RelWithDebInfo}
jobs=${BRICKVALE_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The packages of a list (tools/packages.txt unless another is named) that are not installed yet.
install_missing() {
    local wanted missing=()
    wanted=$(grep -vE '^\s*(#|$)' "${1:-tools/packages.txt}")
    for pkg in $wanted; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        # A minimal Debian has no sudo: su asks for root's password.
        echo "Missing Debian packages. Install them as root with:" >&2
        echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures only a new build directory, one whose configuring failed, or one made for another build
# type; the build itself re-runs CMake when a CMakeLists.txt changed.
configure() {
    local cache=$build_dir/CMakeCache.txt
    if [ -f "$cache" ] && [ -f "$build_dir/build.ninja" ] && grep -qx "CMAKE_BUILD_TYPE:STRING=$build_type" "$cache"; then
        return 0
    fi
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
}

build() {
    configure
    cmake --build "$build_dir" -j "$jobs"
}

# For play: the game alone (with its pack and Java side), and the build speaks only when it has work
# to do or fails.
quiet_build() {
    local log=$build_dir/play-build.log
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        echo "Building Brickvale in $build_dir/ for the first time (a few minutes; output in $log)" >&2
    fi
    mkdir -p "$build_dir"
    if ! configure > "$log" 2>&1; then
        cat "$log" >&2
        exit 1
    fi
    if ! cmake --build "$build_dir" -j "$jobs" --target brickvale >> "$log" 2>&1; then
        tail -n 40 "$log" >&2
        exit 1
    fi
}

# ---- The page: the game for a phone's browser, built with emscripten ----

web_dir=build-web
# The wasm libraries are built once per machine, outside the tree, in a folder named after their
# versions and the recipe.
web_cache=${XDG_CACHE_HOME:-$HOME/.cache}/brickvale/wasm-libraries
web_sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype tinyxml2 libunibreak utfcpp)

web_install_missing() {
    install_missing tools/web-packages.txt
    # Node with npm, unless the machine has its own.
    if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
        install_missing <(printf 'nodejs\nnpm\n')
    fi
}

# The version `apt-get source` takes of a source package, from the name of its .dsc; empty when the
# machine reads no source packages.
web_source_version() {
    apt-get source --print-uris -qq "$1" 2> /dev/null | sed -n "s/^'[^']*' $1_\(.*\)\.dsc .*/\1/p" | head -n 1
}

# Source packages come from the archive the machine already uses: an entry for them is written with
# that entry's address, suites, components and key.
web_source_entry() {
    [ -n "$(web_source_version libsdl2)" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "The browser build needs Debian's source packages: run it once as root, or add a deb-src entry" >&2
        echo "for your archive and run, as root: apt-get update" >&2
        exit 1
    fi
    local codename found kind
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    found=$(python3 web/deb-src-entry.py "$codename")
    if [ -z "$found" ]; then
        echo "No APT entry for Debian $codename found to copy for its source packages" >&2
        exit 1
    fi
    kind=$(head -n 1 <<< "$found")
    tail -n +2 <<< "$found" > "/etc/apt/sources.list.d/brickvale-sources.$kind"
    echo "Wrote /etc/apt/sources.list.d/brickvale-sources.$kind for Debian's source packages" >&2
    apt-get update -q
}

# Prints the folder the wasm libraries are installed in, building them first when it is new.
web_libraries() {
    local versions="" pkg version key dir
    for pkg in "${web_sources[@]}"; do
        version=$(web_source_version "$pkg")
        if [ -z "$version" ]; then
            echo "No source package $pkg in the machine's archive" >&2
            exit 1
        fi
        versions+="$pkg=$version "
    done
    key=$( { echo "$versions"; emcc --version | head -n 1; sha256sum web/wasm-libraries.sh; } | sha256sum | cut -c 1-16)
    dir=$web_cache/$key
    if [ ! -f "$dir/done" ]; then
        echo "Building the wasm libraries once for this machine in $dir (a few minutes; log in $dir/build.log)" >&2
        rm -rf "$dir"
        mkdir -p "$dir/sources"
        # apt fetches as its own user where it can write.
        if id _apt > /dev/null 2>&1; then chown _apt "$dir/sources"; fi
        # shellcheck disable=SC2086
        if ! (cd "$dir/sources" && apt-get source -q $versions) > "$dir/build.log" 2>&1 ||
            ! NODE_PATH=/usr/share/nodejs web/wasm-libraries.sh "$dir/sources" "$dir/prefix" "$jobs" >> "$dir/build.log" 2>&1; then
            tail -n 40 "$dir/build.log" >&2
            exit 1
        fi
        echo "$versions" > "$dir/versions"
        rm -rf "$dir/sources"
        touch "$dir/done"
    fi
    echo "$dir/prefix"
}

web_build() {
    local prefix
    prefix=$(web_libraries)
    # Its link step runs Node tools that look for their modules where Debian keeps them.
    export NODE_PATH=/usr/share/nodejs
    # Configured anew for libraries of other versions.
    if [ ! -f "$web_dir/build.ninja" ] || ! grep -qxF "CMAKE_FIND_ROOT_PATH:UNINITIALIZED=$prefix" "$web_dir/CMakeCache.txt"; then
        emcmake cmake -S . -B "$web_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
    fi
    cmake --build "$web_dir" -j "$jobs"
    echo "The page is in $web_dir/: index.html page.js brickvale.js brickvale.wasm brickvale.data" >&2
}

# The test's driver, at the version the lock file names, with no install scripts run.
web_test_driver() {
    local installed=web/node_modules/.installed-from-lock
    if ! cmp -s web/package-lock.json "$installed"; then
        (cd web && npm ci --ignore-scripts --no-audit --no-fund)
        cp web/package-lock.json "$installed"
    fi
}

web() {
    case "${1:-}" in
    "" | --serve | --test) ;;
    *)
        usage >&2
        exit 2
        ;;
    esac
    web_install_missing
    web_source_entry
    web_build
    case "${1:-}" in
    --serve)
        exec node web/serve.mjs "$web_dir" "${BRICKVALE_WEB_PORT:-0}"
        ;;
    --test)
        web_test_driver
        exec node web/test/phone-test.mjs "$web_dir"
        ;;
    esac
}

case "${1:-}" in
web)
    shift
    web "$@"
    ;;
play)
    shift
    install_missing
    quiet_build
    # Play with the desktop Java side (splash, optional buttons, simulated rewarded advertisements)
    # unless the player chose a class path of their own.
    java_side=()
    if [[ " $* " != *" --java-classpath "* && -d "$build_dir/java/classes" ]]; then
        java_side=(--java-classpath "$build_dir/java/classes")
    fi
    exec "$build_dir/brickvale" "${java_side[@]}" "$@"
    ;;
test)
    install_missing
    build
    cd "$build_dir"
    exec ctest --output-on-failure -j "$jobs" --timeout 600
    ;;
-h | --help | help)
    usage
    ;;
*)
    usage >&2
    exit 2
    ;;
esac
