#!/usr/bin/env bash
# The two everyday commands:
#   ./brickvale.sh play [game options]   install what is missing, build, start the game
#   ./brickvale.sh test                  install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${BRICKVALE_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)

install_missing() {
    local wanted missing=()
    wanted=$(grep -vE '^\s*(#|$)' tools/packages.txt)
    for pkg in $wanted; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BRICKVALE_BUILD_TYPE:-RelWithDebInfo}"
    cmake --build "$build_dir" -j "$jobs"
}

case "${1:-}" in
play)
    shift
    install_missing
    build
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
*)
    echo "usage: $0 play [game options] | $0 test" >&2
    exit 2
    ;;
esac
