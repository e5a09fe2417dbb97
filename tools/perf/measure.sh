#!/bin/bash
# The game's cost beside the bare GL floor (floor.c), in one run under one private Xvfb:
#   tools/perf/measure.sh [build dir] [runs] [window]   (defaults: build, 5, 450x800)
# Prints a table: first real frame after exec, CPU per presented frame in the menu, CPU in a game
# without input and in active play (a key every 0.1 s), RSS in a game with and without the Java side,
# and the frame benchmark's draw calls and allocations; and the RSS of least.c, the least any game on
# the game's libraries with its sheet and font can hold. CPU is % of one core over 10 s; frames are
# counted when swapped or copied to the window. The game and the floor open windows of the same size;
# Play is clicked where it lies on a picture of the design's shape. Needs xvfb, xdotool, gcc,
# libsdl2-dev, libgl-dev.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-5}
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

for _ in $(seq 20); do
    disp=:$((300 + RANDOM % 400))
    [[ -e /tmp/.X11-unix/X${disp#:} ]] && continue
    Xvfb "$disp" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 & xpid=$!
    sleep 1
    kill -0 $xpid 2>/dev/null && break
done
export DISPLAY=$disp SDL_AUDIODRIVER=dummy
hz=$(getconf CLK_TCK)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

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
median() { sort -n | awk '{v[NR]=$1} END {if (!NR) print "nan"; else if (NR%2) print v[(NR+1)/2]; else printf "%.1f\n", (v[NR/2]+v[NR/2+1])/2}'; }
ticks() { awk '{print $14+$15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_mb() { awk '/VmRSS/ {printf "%.1f\n", $2/1024}' "/proc/$1/status" 2>/dev/null; }
threads() { awk '/Threads/ {print $2}' "/proc/$1/status" 2>/dev/null; }
count() { cat "$1" 2>/dev/null || echo 0; }
# CPU of process $1 over 10 s and the frames it presented meanwhile (count file $2): "cpu fps".
busy() {
    local a b n0 n1
    a=$(ticks "$1"); n0=$(count "$2"); sleep 10; b=$(ticks "$1"); n1=$(count "$2")
    awk -v a="$a" -v b="$b" -v n0="$n0" -v n1="$n1" -v hz="$hz" 'BEGIN {printf "%.1f %.1f\n", (b-a)*100/hz/10, (n1-n0)/10}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b <= 0 || a == "nan") print "nan"; else printf "%.2f\n", a/b}'; }
game() {  # starts the game in the background with the probe; sets gp and win
    local count=$1; shift
    (cd "$build" && PRESENT_PROBE_COUNT=$count LD_PRELOAD=$work/probe.so exec "$bin" --window "$window" "$@" >/dev/null 2>&1) &
    gp=$!
    win=
    for _ in $(seq 100); do
        win=$(xdotool search --pid $gp 2>/dev/null | head -n 1)
        [[ -n $win ]] && break
        sleep 0.1
    done
    [[ -n $win ]] || { echo "the game opened no window" >&2; exit 1; }
    xdotool windowmove "$win" 0 0
}
play() { xdotool mousemove --window "$win" $((width / 2)) $((height * 52 / 100)) click 1; }

# First frames, floor and game interleaved.
for _ in $(seq "$runs"); do
    PRESENT_PROBE_FIRST=$work/floor.first LD_PRELOAD=$work/probe.so "$work/floor" 0 "$width" "$height" >/dev/null 2>&1
    (cd "$build" && PRESENT_PROBE_FIRST=$work/game.first LD_PRELOAD=$work/probe.so timeout 60 "$bin" \
        --window "$window" --data-dir "$(player)" --frames 2 >/dev/null 2>&1)
done
floor_first=$(awk '{print $1}' "$work/floor.first" | median)
game_first=$(awk '{print $1}' "$work/game.first" | median)
game_colours=$(awk '{print $2}' "$work/game.first" | median)
game_empty=$(awk '{print $3}' "$work/game.first" | median)

# The floor presenting about 60 frames a second.
LD_PRELOAD=$work/probe.so PRESENT_PROBE_COUNT=$work/floor.count "$work/floor" 15 "$width" "$height" >/dev/null 2>&1 &
fp=$!
sleep 3
floor_rss=$(rss_mb $fp)
read -r floor_cpu floor_fps < <(busy $fp "$work/floor.count")
wait $fp

# The least a game on these libraries with this art holds (least.c): a bound for the game's RSS.
least_rss=nan
if gcc -O2 -o "$work/least" "$here/least.c" $(sdl2-config --cflags --libs) -lSDL2_image -lSDL2_ttf -lGL -ldl; then
    "$work/least" 10 "$build/assets/pack/res/stackora.png" "$build/assets/pack/fonts/roundhand.ttf" >/dev/null 2>&1 &
    lp=$!
    sleep 6
    least_rss=$(rss_mb $lp)
    kill $lp; wait $lp 2>/dev/null
fi

# The menu, a game without input, then a key every 0.1 s.
game "$work/game.count" --data-dir "$(player)"
sleep 4
read -r menu_cpu menu_fps < <(busy $gp "$work/game.count")
play
sleep 3
read -r idle_cpu _ < <(busy $gp "$work/game.count")
game_rss=$(rss_mb $gp)
( for _ in $(seq 50); do xdotool key --window "$win" Left; sleep 0.1; xdotool key --window "$win" Up; sleep 0.1; done ) &
kp=$!
read -r active_cpu _ < <(busy $gp "$work/game.count")
wait $kp
kill $gp; wait $gp 2>/dev/null

# A game with the Java side in the embedded JVM.
java_rss=nan java_threads=nan
if [[ -d $build/java/classes ]]; then
    game "$work/java.count" --data-dir "$(player)" --java-classpath "$build/java/classes"
    sleep 4
    play
    sleep 8
    java_rss=$(rss_mb $gp)
    java_threads=$(threads $gp)
    kill $gp; wait $gp 2>/dev/null
fi

# Draw calls and allocations from the frame benchmark: the most any full-board case needs.
bench=$build/bench/brickvale_frame_bench
draw_calls=nan allocations=nan
if [[ -x $bench ]]; then
    out=$(cd "$build/bench" && timeout 300 "$bench" 2>&1)
    draw_calls=$(echo "$out" | grep -iE '^gl|full' | grep -oE 'draw[ _]calls[ =:]*[0-9.]+' | grep -oE '[0-9.]+$' | sort -n | tail -n 1)
    allocations=$(echo "$out" | grep -iE '^gl|full' | grep -oE 'allocations[ =:]*[0-9.]+' | grep -oE '[0-9.]+$' | sort -n | tail -n 1)
fi

menu_per_frame=$(awk -v c="$menu_cpu" -v f="$menu_fps" -v fc="$floor_cpu" -v ff="$floor_fps" \
    'BEGIN {if (f <= 0 || ff <= 0 || fc <= 0) print "nan"; else printf "%.2f\n", (c/f)/(fc/ff)}')
over() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "nan") print "nan"; else printf "%+.1f\n", a-b}'; }
printf '%-40s %-16s %-34s %s\n' figure floor brickvale target
printf '%-40s %-16s %-34s %s\n' "first real frame after exec (ms)" "$floor_first" \
    "$game_first ($(ratio "$game_first" "$floor_first")x), shown ${game_empty} ms empty" "<= 1.25x, never shown empty"
printf '%-40s %-16s %-34s %s\n' "first frame: colours in a 16x16 grid" "" "$game_colours" "the menu (> 1)"
printf '%-40s %-16s %-34s %s\n' "CPU in the menu, no input (%)" "$floor_cpu at $floor_fps/s" \
    "$menu_cpu at $menu_fps/s: ${menu_per_frame}x per frame" "<= 1.25x per frame, 60/s"
printf '%-40s %-16s %-34s %s\n' "CPU in a game, no input (%)" "" "$idle_cpu" "<= 2"
printf '%-40s %-16s %-34s %s\n' "CPU in active play, a key every 0.1 s (%)" "" "$active_cpu" "<= 6"
printf '%-40s %-16s %-34s %s\n' "RSS in a game (MB)" "$floor_rss" "$game_rss ($(over "$game_rss" "$floor_rss"))" "<= floor + 24"
printf '%-40s %-16s %-34s %s\n' "RSS, least on these libraries and art" "$floor_rss" \
    "${least_rss:-nan} ($(over "${least_rss:-nan}" "$floor_rss"))" "a bound for the game's"
printf '%-40s %-16s %-34s %s\n' "RSS in a game with the Java side (MB)" "$floor_rss" \
    "$java_rss ($(over "$java_rss" "$floor_rss")), $java_threads threads" "<= floor + 40"
printf '%-40s %-16s %-34s %s\n' "draw calls, full board (with particles)" "" "${draw_calls:-nan}" "<= 4"
printf '%-40s %-16s %-34s %s\n' "heap allocations per steady frame" "" "${allocations:-nan}" "0"
echo "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
