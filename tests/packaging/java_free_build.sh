#!/usr/bin/env bash
# Builds the game alone with BRICKVALE_JAVA=OFF, as a packager without a JDK would, and plays it.
# Usage: java_free_build.sh SOURCE_DIR WORK
set -euo pipefail
source=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work"
if [ ! -f "$work/build/CMakeCache.txt" ]; then
    cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKVALE_JAVA=OFF \
        > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
fi
cmake --build "$work/build" -j 2 --target brickvale > "$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "build"; }

! grep -q "jni" "$work/build/compile_commands.json" || fail "a Java-free build compiled against the JNI headers"
! nm -D "$work/build/brickvale" | grep -q " Java_" || fail "a Java-free build exports Java natives"
[ ! -d "$work/build/java" ] || fail "a Java-free build compiled the Java side"

status=0
"$work/build/brickvale" --headless --frames 30 --data-dir "$work/data" > "$work/out" 2> "$work/err" || status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "the Java-free game exited with $status: $(cat "$work/err")"
status=0
"$work/build/brickvale" --headless --frames 3 --java-classpath "$work" --data-dir "$work/data" 2> "$work/err" || status=$?
[ "$status" -eq 1 ] && grep -q "BRICKVALE_JAVA=OFF" "$work/err" || fail "--java-classpath was not refused: $(cat "$work/err")"
echo "the game builds and plays without Java"
