#!/usr/bin/env bash
# Runs an installed tree's program headless from a folder of its own and checks what a player and a
# desktop would rely on. Usage: run_installed.sh TREE WORK APP_ID PROGRAM_DIR [JAVA_SIDE]   (TREE holds
# share/ and PROGRAM_DIR, bin or games; JAVA_SIDE: the build's desktop Java side, which the installed game
# is also run with)
set -euo pipefail
tree=$1 work=$2 app_id=$3 program=$1/$4/brickvale java_side=${5:-}
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/elsewhere" "$work/data"
cd "$work/elsewhere"
status=0
"$program" --headless --frames 30 --data-dir "$work/data" > "$work/out" 2> "$work/err" || status=$?
[ "$status" -eq 0 ] || fail "the installed game exited with $status: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "stdout is not empty: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "the installed game complained: $(cat "$work/err")"
[ -f "$work/data/settings.plist" ] || fail "no settings were stored in the data directory"

"$program" --version | grep -qx "brickvale [0-9]*\.[0-9]*\.[0-9]*" || fail "--version"

desktop=$tree/share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "no desktop entry $desktop"
icon=$(sed -n 's/^Icon=//p' "$desktop")
png=$tree/share/icons/hicolor/256x256/apps/$icon.png
[ -f "$png" ] || fail "the desktop entry's icon $icon has no 256x256 picture"
[ -f "$tree/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
# A PNG keeps its width and height as big-endian words at bytes 16 to 23.
size=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
[ "$size" = "0 0 1 0 0 0 1 0" ] || fail "the icon is not 256x256 (header bytes: $size)"
[ -f "$tree/share/metainfo/$app_id.metainfo.xml" ] || fail "no AppStream metainfo"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$tree/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo does not launch the desktop entry"
# The manual page as text: roff's escaped dashes and font changes taken out.
man=$(gzip -dc "$tree/share/man/man6/brickvale.6.gz" | sed 's/\\-/-/g; s/\\f[BIR]//g')
for option in window data-dir lang frames screenshot java-classpath headless quiet verbose log-level version help; do
    grep -qE -- "(^|,)--$option\b" <<< "$man" || fail "the manual page does not list --$option"
done
# The keys, as --help tells them.
for key in "Left, Right" Up Down Space Escape "arrows, Enter" F11 d-pad; do
    grep -qF -- "$key" <<< "$man" || fail "the manual page does not tell the key $key"
done
environment=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' <<< "$man")
for variable in XDG_DATA_HOME XDG_CACHE_HOME BRICKVALE_CONTROLLER_MAPPINGS SDL_AUDIODRIVER LANG LANGUAGE; do
    grep -qw -- "$variable" <<< "$environment" || fail "the manual page's ENVIRONMENT does not name $variable"
done
for doc in copyright NOTICES.md about.html; do
    [ -f "$tree/share/doc/brickvale/$doc" ] || fail "no $doc"
done
version=$("$program" --version | sed 's/^brickvale //')
about=$tree/share/doc/brickvale/about.html
for part in "Version $version" "MIT License" "WenQuanYi Micro Hei"; do
    grep -qF "$part" "$about" || fail "the About page lacks '$part'"
done

# With the desktop Java side the installed game finds its About page in its own tree, wherever that
# was moved, and offers no store buttons.
if [ -n "$java_side" ]; then
    # Past the splash screen (3.5 s) to the menu.
    "$program" --headless --frames 240 --data-dir "$work/data" --java-classpath "$java_side" \
        --record "$work/java.rec" > "$work/out" 2> "$work/err" || fail "with the Java side: $(cat "$work/err")"
    for answer in 'isShowAboutBtn "1"' 'isShowMoreGameBtn "0"' 'isShowRateGameBtn "0"'; do
        grep -qF " answer $answer" "$work/java.rec" || fail "with the Java side the game was not told $answer"
    done
fi

# Without its pack the game says where it looked, in one line, and fails.
mv "$tree/share/brickvale" "$tree/share/brickvale.away"
status=0
"$program" --headless --frames 3 --data-dir "$work/data" > "$work/out" 2> "$work/err" || status=$?
mv "$tree/share/brickvale.away" "$tree/share/brickvale"
[ "$status" -eq 1 ] || fail "without a pack the status was $status"
[ "$(wc -l < "$work/err")" -eq 1 ] || fail "without a pack: $(cat "$work/err")"
grep -qF "looked in $tree/share/brickvale" "$work/err" || fail "without a pack: $(cat "$work/err")"
echo "the installed tree at $tree plays from $work/elsewhere"
