#!/usr/bin/env bash
# A broken invariant leaves the soak's recording, and the program replays it to the board the soak
# failed on. Usage: failure_replays.sh SOAK PROGRAM WORK
set -euo pipefail
soak=$1 program=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/clean" "$work/broken"

# A run that holds leaves nothing behind.
"$soak" --games 1 --seed 2 --record-failures "$work/clean" > /dev/null 2> "$work/clean.err" ||
    fail "the clean run failed: $(tail -3 "$work/clean.err")"
[ -z "$(ls -A "$work/clean")" ] || fail "a run that held left $(ls "$work/clean")"

# Several games in, so the recording spans games, menus and panels.
status=0
"$soak" --games 20 --seed 2 --break-at-frame 20000 --record-failures "$work/broken" \
    > "$work/soak.out" 2> "$work/soak.err" || status=$?
[ "$status" -eq 1 ] || fail "the broken run exited with $status"
recording=$work/broken/soak-seed-2.rec
[ -s "$recording" ] || fail "no recording at $recording"
grep -q "^soak: broken invariant in game [0-9]* of seed 2, frame 20000 " "$work/soak.err" ||
    fail "no failure line: $(cat "$work/soak.err")"
grep -qF "recorded in $recording; replay it with: $program --replay $recording" "$work/soak.err" ||
    fail "the failure does not name the recording and its replay: $(grep '^soak:' "$work/soak.err")"
tail -1 "$work/soak.err" | grep -q "^soak: reproduce with: .* --games [0-9]* --seed 2$" ||
    fail "the last line is not the one to reproduce with: $(tail -1 "$work/soak.err")"
grep -q "^soak: broken invariant in game 1 " "$work/soak.err" && fail "the break came within the first game"
failed=$(grep '^session: ' "$work/soak.out") || fail "the soak printed no session line"
tail -1 "$recording" | grep -q "^[0-9]* end session: " || fail "the recording does not end on its session line"
[ "$(tail -1 "$recording" | cut -d' ' -f3-)" = "$failed" ] || fail "the recording ends on another session line"

status=0
"$program" --headless --replay "$recording" > "$work/replay.out" 2> "$work/replay.err" || status=$?
[ "$status" -eq 0 ] || fail "the replay exited with $status: $(grep '^brickvale' "$work/replay.err")"
replayed=$(grep '^session: ' "$work/replay.out") || fail "the replay printed no session line"
[ "$replayed" = "$failed" ] || fail "the replay ended on '$replayed', the soak failed on '$failed'"
echo "replayed to the failing board: $replayed"
