#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    cat <<USAGE
usage: $0 play [game options]   install what is missing, build the game, start it
       $0 test                  install what is missing, build everything, run every test
       $0 --help                show this text

Game options are listed by: $0 play --help
Environment: BRICKVALE_BUILD_DIR (default build), BRICKVALE_BUILD_TYPE (default RelWithDebInfo),
BRICKVALE_JOBS (parallel build jobs and tests; default: one per core).
USAGE
}

build_dir=${BRICKVALE_BUILD_DIR:-build}
build_type=${BRICKVALE_BUILD_TYPE:-RelWithDebInfo}
jobs=${BRICKVALE_JOBS:-$(nproc 2>/dev/null || echo 2)}

install_missing() {
    local wanted missing=()
    wanted=$(grep -vE '^\s*(#|$)' tools/packages.txt)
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

case "${1:-}" in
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
