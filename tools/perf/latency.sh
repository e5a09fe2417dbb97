#!/bin/bash
# From a key press to the pixels it changes, for the game in a game and for the bare GL floor
# (floor.c, its colour moved on by each key), in one run under one private Xvfb:
#   tools/perf/latency.sh [build dir] [samples] [window]   (defaults: build, 100, 450x800)
# Keys are injected through XTEST (Left and Right by turns, so the falling piece stays clear of the
# walls); the first damage to the window whose pixels differ is the answer (latency.c). The present
# that showed it is the last one before it (present_probe.c, preloaded). Prints median and 95th
# percentile in ms, from press to pixels and from press to present, and the presses that changed
# nothing within half a second. Needs xvfb, xdotool, gcc, libsdl2-dev, libgl-dev, libxtst-dev,
# libxdamage-dev.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
samples=${2:-100}
window=${3:-450x800}
[[ $window =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "window size WxH expected, got '$window'" >&2; exit 1; }
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
screen="$((width > 1280 ? width : 1280))x$((height > 1024 ? height : 1024))"
bin=$build/brickvale
[[ -x $bin ]] || { echo "no brickvale executable in $build" >&2; exit 1; }
work=$(mktemp -d)
xpid=
trap '[[ -n $xpid ]] && kill $xpid 2>/dev/null; rm -rf "$work"' EXIT
gcc -O2 -o "$work/floor" "$here/floor.c" $(sdl2-config --cflags --libs) -lGL || exit 1
gcc -O2 -shared -fPIC -o "$work/probe.so" "$here/present_probe.c" $(sdl2-config --cflags) -ldl -lGL || exit 1
gcc -O2 -o "$work/latency" "$here/latency.c" -lX11 -lXtst -lXdamage || exit 1

for _ in $(seq 20); do
    disp=:$((300 + RANDOM % 400))
    [[ -e /tmp/.X11-unix/X${disp#:} ]] && continue
    Xvfb "$disp" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 & xpid=$!
    sleep 1
    kill -0 $xpid 2>/dev/null && break
done
export DISPLAY=$disp SDL_AUDIODRIVER=dummy

# A player who has seen the help: Play starts a game at once.
player() {
    local d; d=$(mktemp -d -p "$work")
    cat >"$d/settings.plist" <<'PL'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>engtlpnnknzcuenckpvf</key><integer>0</integer>
<key>gqfaegfjseskkjxhslruwj</key><string></string>
<key>isHavaSaveFileXml_tq</key><integer>1</integer>
<key>kojuhsnhtwboeronphthpx</key><false/>
</dict></plist>
PL
    echo "$d"
}
window_of() {
    local w=
    for _ in $(seq 100); do
        w=$(xdotool search --pid "$1" 2>/dev/null | head -n 1)
        [[ -n $w ]] && break
        sleep 0.1
    done
    echo "$w"
}
# Reads "<press> <pixels>" lines and the present times; prints the figures of one subject.
figures() {
    awk -v name="$1" -v presents="$2" '
        BEGIN { while ((getline t < presents) > 0) p[++np] = t }
        $2 == "nan" { missed++; next }
        {
            px[++n] = $2 - $1
            last = -1
            for (i = 1; i <= np && p[i] <= $2; ++i) if (p[i] >= $1) last = p[i]
            if (last >= 0) pr[++m] = last - $1
        }
        function sorted(a, k,   i, j, t) {
            for (i = 2; i <= k; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
        }
        function at(a, k, q,   i) { if (!k) return "nan"; i = int(q * (k - 1) + 0.5) + 1; return sprintf("%.1f", a[i]) }
        END {
            sorted(px, n); sorted(pr, m)
            printf "%-8s press to pixels: median %s, p95 %s ms; press to present: median %s, p95 %s ms; %d samples, %d missed\n",
                name, at(px, n, 0.5), at(px, n, 0.95), at(pr, m, 0.5), at(pr, m, 0.95), n, missed + 0
        }' "$3"
}

# The floor, answering keys by its poll-and-sleep loop.
PRESENT_PROBE_TIMES=$work/floor.presents LD_PRELOAD=$work/probe.so "$work/floor" $((samples / 2 + 30)) \
    "$width" "$height" keys >/dev/null 2>&1 &
fp=$!
fwin=$(window_of $fp)
[[ -n $fwin ]] || { echo "the floor opened no window" >&2; exit 1; }
sleep 2
"$work/latency" "$fwin" "$samples" Left Right >"$work/floor.samples"
kill $fp; wait $fp 2>/dev/null

# The game, in a game.
(cd "$build" && PRESENT_PROBE_TIMES=$work/game.presents LD_PRELOAD=$work/probe.so exec "$bin" \
    --window "$window" --data-dir "$(player)" >/dev/null 2>&1) &
gp=$!
gwin=$(window_of $gp)
[[ -n $gwin ]] || { echo "the game opened no window" >&2; exit 1; }
xdotool windowmove "$gwin" 0 0
sleep 4
xdotool mousemove --window "$gwin" $((width / 2)) $((height * 52 / 100)) click 1
sleep 3
"$work/latency" "$gwin" "$samples" Left Right >"$work/game.samples"
kill $gp; wait $gp 2>/dev/null

figures floor "$work/floor.presents" "$work/floor.samples"
figures brickvale "$work/game.presents" "$work/game.samples"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
