#!/usr/bin/env bash
# Builds the Debian package twice, from two copies of the source in different folders, and checks that
# the two are the same bytes; reads its control data, contents and program, runs lintian where it is
# installed, unpacks the package (never installs it) beside the font it depends on and plays it.
# Usage: debian_package.sh SOURCE_DIR WORK APP_ID
set -euo pipefail
source=$1 work=$2 app_id=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/two/source"

# The second copy holds what is under version control where it can be told, else all but build folders.
if git -C "$source" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    (cd "$source" && git ls-files -co --exclude-standard -z |
        tar --create --file=- --null --no-recursion --ignore-failed-read --files-from=-) |
        tar -xf - -C "$work/two/source"
else
    tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$work/two/source"
fi
export BRICKVALE_JOBS=${BRICKVALE_JOBS:-2}
# Each build compiles for itself: a compiler cache would hand one build's objects to the other (made
# in another folder) and prove nothing of how the sources build.
export CCACHE_DISABLE=1
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
"$source/packaging/build_package.sh" "$work/one" > "$work/one.out" 2> "$work/one.log" &
first=$!
"$work/two/source/packaging/build_package.sh" "$work/two/source/obj" > "$work/two.out" 2> "$work/two.log" &
second=$!
wait "$first" || { tail -n 40 "$work/one.log"; fail "the package build in $work/one"; }
wait "$second" || { tail -n 40 "$work/two.log"; fail "the package build in $work/two/source/obj"; }
deb=$(cat "$work/one.out")
cmp "$deb" "$(cat "$work/two.out")" ||
    fail "two builds of one source differ (diffoscope $deb $(cat "$work/two.out") tells where)"

info=$(dpkg-deb -I "$deb")
for field in "Package: brickvale" "Section: games" "Maintainer: " "Description: " "Depends: .*libsdl2-2.0-0" \
    "Depends: .*libsdl2-mixer-2.0-0" "Depends: .*libtinyxml2" "Depends: .*libstdc++6" \
    "Depends: .*fonts-wqy-microhei"; do
    grep -q "^ $field" <<< "$info" || fail "the control data lacks '$field':"$'\n'"$info"
done
contents=$(dpkg-deb -c "$deb")
for path in ./usr/games/brickvale ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/256x256/apps/$app_id.png \
    ./usr/share/man/man6/brickvale.6.gz ./usr/share/doc/brickvale/copyright ./usr/share/doc/brickvale/about.html; do
    grep -q " $path\$" <<< "$contents" || fail "the package lacks $path"
done
! grep -q " ./usr/bin/" <<< "$contents" || fail "a game's program lies outside /usr/games"
! grep -q "roundhand.LICENSE" <<< "$contents" || fail "the package carries the font's licence, not the font"

dpkg-deb -x "$deb" "$work/unpacked"
tree=$work/unpacked/usr
# The font is the font package's own file.
font=$(readlink "$tree/share/brickvale/fonts/roundhand.ttf") || fail "the pack's font is not a link"
[[ $font != /* ]] || fail "the font's link is absolute: $font"
installed=$(realpath -ms "/usr/share/brickvale/fonts/$font")
dpkg-query -L fonts-wqy-microhei | grep -qx "$installed" || fail "fonts-wqy-microhei installs no $installed"

# Hardened as dpkg-buildflags asks, stripped as dh_strip strips.
program=$tree/games/brickvale
readelf -d "$program" | grep -q "(FLAGS_1).*NOW" || fail "the program is not linked with -z now"
readelf -lW "$program" | grep -q GNU_RELRO || fail "the program is not linked with -z relro"
readelf -h "$program" | grep -q "DYN (Position-Independent Executable" || fail "the program is not PIE"
symbols=$(nm -D "$program")
grep -q " U __stack_chk_fail" <<< "$symbols" || fail "no stack protector"
grep -q " U __.*_chk@" <<< "$symbols" || fail "no fortified calls"
sections=$(readelf -SW "$program")
for section in .symtab .comment '.note '; do
    ! grep -qF " $section" <<< "$sections" || fail "the program keeps its $section section"
done

# The manual page is dated by the release and names the pack where the package puts it.
release=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Timestamp)
man=$(gzip -dc "$tree/share/man/man6/brickvale.6.gz")
grep -q "^\.TH BRICKVALE \"6\" \"$(LC_ALL=C date -u -d "@$release" '+%B %Y')\"" <<< "$man" ||
    fail "the manual page is not dated by the release: $(grep '^\.TH' <<< "$man")"
grep -q "^\.I /usr/share/brickvale/" <<< "$man" || fail "the manual page does not name /usr/share/brickvale/"

# Any error or warning fails; every information left is one the packaging notes explain.
if command -v lintian > /dev/null; then
    tags=$(lintian --fail-on error,warning --display-info "$deb" 2> "$work/lintian.err") ||
        fail "lintian:"$'\n'"$tags"$'\n'"$(cat "$work/lintian.err")"
    for tag in $(sed -n 's/^I: brickvale[^:]*: \([^ ]*\).*/\1/p' <<< "$tags" | sort -u); do
        grep -q "\`$tag\`" "$source/packaging/README.md" || fail "lintian's $tag is not explained in packaging/README.md"
    done
else
    echo "lintian is not installed: the package was not checked against Debian's policy"
fi

# As the dependency would, the font stands where the link points.
mkdir -p "$(dirname "$work/unpacked$installed")"
ln -s "$installed" "$work/unpacked$installed"
exec "$(dirname "$0")/run_installed.sh" "$tree" "$work" "$app_id" games
