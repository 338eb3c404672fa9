#!/usr/bin/env bash
# Runs every benchmark program of a Release build, as listed by the build in benches.txt, then closes with one
# table of every target: each program prints a line for each of its targets,
#     TARGET met <name>: <figure> (target <target>)   or   TARGET MISSED <name>: ...
# and the table collects them. It exits non-zero exactly when the table holds a missed target; a program that
# fails without saying which target it missed is a missed target of its own. `make bench` runs it in a private
# X11 session, which the benchmarks of the X11 clipboard and of the running program need; without one they say
# so and skip.
set -u
build=$1
list="$build/benches.txt"
if [ ! -s "$list" ]; then
    echo "run-benches: $list is missing; is Google Benchmark installed?" >&2
    exit 1
fi
table=$(mktemp)
output=$(mktemp)
trap 'rm -f "$table" "$output" "$output.verdicts"' EXIT
while read -r bench; do
    [ -n "$bench" ] || continue
    name=$(basename "$bench")
    echo "== $name"
    QT_QPA_PLATFORM=offscreen "$bench" 2>&1 | tee "$output"
    status=${PIPESTATUS[0]}
    # The benchmark library colours its own lines even into a pipe; its escapes are no part of a verdict.
    sed 's/\x1b\[[0-9;]*m//g' "$output" | grep -a '^TARGET ' | sed "s/^/$name /" >"$output.verdicts"
    cat "$output.verdicts" >>"$table"
    if [ "$status" -ne 0 ] && ! grep -q '^[^ ]* TARGET MISSED ' "$output.verdicts"; then
        echo "$name TARGET MISSED $name ran to its end: exit status $status (target 0)" >>"$table"
    fi
done <"$list"

met=$(grep -c ' TARGET met ' "$table")
missed=$(grep -c ' TARGET MISSED ' "$table")
echo
echo "== Targets of every benchmark"
if [ -s "$table" ]; then
    awk '{ bench = $1; $1 = ""; $2 = ""; verdict = $3; $3 = ""; sub(/^ +/, ""); printf "%-8s %-22s %s\n", verdict, bench, $0 }' "$table"
fi
echo "$met met, $missed missed"
[ "$missed" -eq 0 ]
