#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, moves the tree somewhere else and plays it from there.
# Usage: installed_tree.sh BUILD_DIR WORK APP_ID
set -euo pipefail
build=$1 work=$2 app_id=$3
rm -rf "$work"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr > "$work.install.log"
mkdir -p "$work/moved"
mv "$work/stage/usr" "$work/moved/tree"
rm -rf "$work/stage"
java_side=$build/java/classes
[ -d "$java_side" ] || java_side=
exec "$(dirname "$0")/run_installed.sh" "$work/moved/tree" "$work" "$app_id" bin "$java_side"
