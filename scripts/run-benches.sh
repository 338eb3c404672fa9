#!/usr/bin/env bash
# Runs every benchmark program of a Release build; each prints its figures and how they stand to their targets.
set -u
build=$1
status=0
for bench in "$build"/bench/*/bench_*; do
    # Only the programs: the build also leaves folders of generated sources named after them.
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    QT_QPA_PLATFORM=offscreen "$bench" || status=1
done
exit $status
