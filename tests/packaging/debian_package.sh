#!/usr/bin/env bash
# Makes the Debian package, reads its control data and contents, unpacks it (never installs it) and
# plays the unpacked tree. Usage: debian_package.sh BUILD_DIR WORK APP_ID
set -euo pipefail
build=$1 work=$2 app_id=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work/cpack" > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/cpack/brickvale_*.deb)

info=$(dpkg-deb -I "$deb")
for field in "Package: brickvale" "Section: games" "Maintainer: " "Description: " "Depends: .*libsdl2-2.0-0" \
    "Depends: .*libsdl2-mixer-2.0-0" "Depends: .*libtinyxml2" "Depends: .*libstdc++6"; do
    grep -q "^ $field" <<< "$info" || fail "the control data lacks '$field':"$'\n'"$info"
done
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/brickvale ./usr/share/brickvale/fonts/roundhand.ttf ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/256x256/apps/$app_id.png \
    ./usr/share/man/man6/brickvale.6.gz ./usr/share/doc/brickvale/copyright ./usr/share/doc/brickvale/about.html; do
    grep -q " $path\$" <<< "$contents" || fail "the package lacks $path"
done
dpkg-deb -x "$deb" "$work/unpacked"
exec "$(dirname "$0")/run_installed.sh" "$work/unpacked/usr" "$work" "$app_id"
