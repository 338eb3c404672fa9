#!/usr/bin/env bash
# Runs every benchmark program of a Release build, as listed by the build in benches.txt; each prints its
# figures and how they stand to their targets. `make bench` runs it in a private X11 session, which the benchmarks
# of the X11 clipboard and of the running program need; without one they say so and skip.
set -u
build=$1
list="$build/benches.txt"
if [ ! -s "$list" ]; then
    echo "run-benches: $list is missing; is Google Benchmark installed?" >&2
    exit 1
fi
status=0
while read -r bench; do
    [ -n "$bench" ] || continue
    echo "== $(basename "$bench")"
    QT_QPA_PLATFORM=offscreen "$bench" || status=1
done <"$list"
exit $status
