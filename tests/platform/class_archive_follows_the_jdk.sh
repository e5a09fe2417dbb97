#!/usr/bin/env bash
# The desktop Java side's class archive is dumped again by the first build after the JDK it was built
# with changed, even when the JDK's new files carry times older than the archive, as a package update
# leaves them. A JDK of scripts stands in; its java notes each dump.
# Usage: class_archive_follows_the_jdk.sh SOURCE_DIR WORK
set -euo pipefail
src=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
jdk=$work/jdk
mkdir -p "$jdk/bin" "$jdk/lib/server" "$work/project"
cat > "$jdk/bin/javac" <<'EOF'
#!/bin/sh
while [ $# -gt 0 ]; do
    [ "$1" = -d ] && mkdir -p "$2"
    shift
done
EOF
cat > "$jdk/bin/java" <<EOF
#!/bin/sh
for argument in "\$@"; do
    case \$argument in -XX:SharedArchiveFile=*) : > "\${argument#*=}"; echo dumped >> "$work/dumps" ;; esac
done
EOF
chmod +x "$jdk/bin/javac" "$jdk/bin/java"

# The JDK's own files, as a package puts them: with the package's times.
install_jdk() {
    printf '%s' "$1" > "$jdk/lib/server/libjvm.so"
    printf '%s' "$1 classes" > "$jdk/lib/modules"
    printf 'JAVA_VERSION="%s"\n' "$1" > "$jdk/release"
    touch -d "$2" "$jdk/lib/server/libjvm.so" "$jdk/lib/modules" "$jdk/release"
}
install_jdk 17.0.15 "2025-05-01 08:40"

cat > "$work/project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.22)
project(class_archive NONE)
set(Java_JAVAC_EXECUTABLE "$jdk/bin/javac")
set(BV_JDK_HOME "$jdk")
add_subdirectory("$src/java" java)
EOF
cmake -S "$work/project" -B "$work/build" -G Ninja > "$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "configuring"; }
build() {
    cmake --build "$work/build" > "$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building"; }
}
dumps() { if [ -f "$work/dumps" ]; then wc -l < "$work/dumps"; else echo 0; fi; }

build
[ "$(dumps)" -eq 1 ] || fail "the first build dumped the archive $(dumps) times"
build
[ "$(dumps)" -eq 1 ] || fail "a build after no change dumped the archive again"
install_jdk 17.0.21.1 "2026-11-19 08:07"
build
[ "$(dumps)" -eq 2 ] || fail "the build after a JDK update did not dump the archive again"
build
[ "$(dumps)" -eq 2 ] || fail "a build after no further change dumped the archive again"
echo "the class archive was dumped again after the JDK changed, and only then"
