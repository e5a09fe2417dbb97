#!/usr/bin/env bash
# Runs brickvale.sh as a user who is not root, on a machine that has none of the packages it needs:
# it must print one line that installs them as it stands on a minimal Debian (no sudo there) without
# recommended packages, as the root path does. Stand-ins for id, dpkg-query, su and apt-get play the
# machine; the line is run through them. Usage: missing_packages_line.sh SOURCE_DIR WORK
set -euo pipefail
source=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/bin"
stand_in() { printf '#!/bin/sh\n%s\n' "$2" > "$work/bin/$1" && chmod +x "$work/bin/$1"; }
stand_in id 'echo 1000'
stand_in dpkg-query 'exit 1'
stand_in su '[ "$1" = -c ] && [ $# -eq 2 ] || exit 9; exec sh -c "$2"'
stand_in apt-get "echo \"\$*\" >> '$work/apt-get.log'"

status=0
PATH="$work/bin:$PATH" bash "$source/brickvale.sh" play > "$work/out" 2> "$work/err" || status=$?
[ "$status" -eq 1 ] || fail "brickvale.sh exited with $status: $(cat "$work/err")"
line=$(grep '^  ' "$work/err") || fail "no command line was printed: $(cat "$work/err")"
[ "$(wc -l <<< "$line")" -eq 1 ] || fail "more than one line: $line"
! grep -qw sudo <<< "$line" || fail "the line needs sudo: $line"

PATH="$work/bin:$PATH" sh -c "$line" || fail "the line does not run as it stands: $line"
wanted=$(grep -vE '^\s*(#|$)' "$source/tools/packages.txt" | tr '\n' ' ')
expected=$(printf 'update\ninstall -y --no-install-recommends %s' "${wanted% }")
[ "$(cat "$work/apt-get.log")" = "$expected" ] ||
    fail "the line asked apt-get for:"$'\n'"$(cat "$work/apt-get.log")"$'\n'"instead of:"$'\n'"$expected"
echo "a user without root is shown: $line"
