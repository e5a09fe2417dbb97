#!/bin/bash
# Rewrites java/shared-classes.list, the JDK classes the desktop Java side loads, from a run of the
# built game: tools/java_class_list.sh [build dir]. The build archives those classes for the JVM to
# map instead of the JDK's whole default archive.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
list=$(mktemp)
trap 'rm -f "$list"' EXIT
JAVA_TOOL_OPTIONS="-Xshare:off -XX:DumpLoadedClassList=$list" SDL_AUDIODRIVER=dummy \
    "$build/brickvale" --headless --frames 300 --java-classpath "$build/java/classes" >/dev/null 2>&1
grep -q 'com/pelorin/' "$list" || { echo "the Java side did not run; the list is left as it was" >&2; exit 1; }
{
    echo "# The JDK classes the desktop Java side loads (tools/java_class_list.sh writes this file)."
    # The Java side's own classes live in a directory, which the archive cannot hold.
    grep -v -e '^#' -e 'com/pelorin/' "$list"
} >"$here/../java/shared-classes.list"
