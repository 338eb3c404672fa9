#!/usr/bin/env bash
# Writes src/Clipnest/app/launch-order.ld: the functions of the program that a launch runs until the program
# idles, which the link places together before the rest of the code, and the read-only data it leaves alone.
# What still runs after the launch trim drops the code pages comes first, so the idle program pages in few.
# Run it on a Release build after changes to what the launch does (an out-of-date list costs memory, never
# correctness):
#   scripts/launch-order.sh build-bench
# The program runs under callgrind (valgrind) in a private X11 session with a tray host, as one that ran before.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--in-session" ]; then
    shift
else
    [ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
    command -v valgrind >/dev/null || { echo "launch-order: needs valgrind (apt-get install valgrind)" >&2; exit 1; }
    exec dbus-run-session -- "$here/tests/support/x11-session.sh" "$0" --in-session "$@"
fi
build=$(cd "$1" && pwd)
program="$build/clipnest-app"
[ -x "$program" ] || { echo "launch-order: $program is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/com.quietmill42.Clipnest"
# A first launch opens the tour, a window the idle program does not have.
printf '[General]\nHub.firstLaunchedAt=2026-01-01T00:00:00Z\n' \
    >"$work/config/com.quietmill42.Clipnest/com.quietmill42.Clipnest.conf"
# The launch trim that drops the program's code pages: callgrind cuts the profile in two where it returns.
trim=_ZN8Platform11ProgramCode8giveBackEv
# Runs one launch under callgrind until the program idles and leaves its profile in "$work/profile.$1", and what
# ran after the trim in "$work/after.$1".
profile() {
    XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" QT_QPA_PLATFORM=xcb \
        valgrind --tool=callgrind --demangle=no --compress-strings=no --dump-after="$trim" \
        --callgrind-out-file="$work/run.%p" \
        "$program" >/dev/null 2>"$work/valgrind.log" &
    local pid=$!
    # Idle: past the launch's late work (a trim seconds after it), then several seconds in a row with hardly any CPU.
    local ticks quiet last now
    ticks=$(getconf CLK_TCK)
    cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo -1; }
    quiet=0
    last=$(cpu)
    local started=$SECONDS
    for _ in $(seq 1 150); do
        sleep 2
        now=$(cpu)
        [ "$now" -ge 0 ] || { cat "$work/valgrind.log" >&2; echo "launch-order: the program ended" >&2; exit 1; }
        if [ $((now - last)) -lt $((ticks / 5)) ]; then quiet=$((quiet + 1)); else quiet=0; fi
        last=$now
        [ $quiet -lt 4 ] || [ $((SECONDS - started)) -lt 30 ] || break
    done
    # The trim is behind, and what follows it up to the idle: queues ending their threads seconds after it.
    for _ in $(seq 1 150); do
        grep -qs '^totals:' "$work/run.$pid.1" && break
        sleep 0.2
    done
    grep -qs '^totals:' "$work/run.$pid.1" || { kill -KILL "$pid"; echo "launch-order: the launch trim did not run" >&2; exit 1; }
    sleep 12
    # A dump now, not at exit: quitting runs code the idle program does not need.
    callgrind_control --dump "$pid" >/dev/null
    for _ in $(seq 1 300); do
        grep -qs '^totals:' "$work/run.$pid.2" && break
        sleep 0.2
    done
    # A clean quit, so the next launch opens the store as every later launch does, not one left mid-write.
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 150); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -qs '^totals:' "$work/run.$pid.2" || { cat "$work/valgrind.log" >&2; echo "launch-order: no profile" >&2; exit 1; }
    mv "$work/run.$pid.1" "$work/profile.$1"
    mv "$work/run.$pid.2" "$work/after.$1"
}
# The first launch makes the store; every later one opens it, and runs code of its own for that.
profile 1
profile 2

# The names callgrind saw run in the program's own object (it cannot always tell the object of code that
# already sits outside the main text section), kept where the program has them. A part that GCC split off as
# cold sits in the function's ".text.unlikely." section; the rest in ".text.", or ".text.startup." for
# start-up-only code. A complete-object constructor or destructor (C1, D1) is an alias in the section of the
# base-object one (C2, D2).
out="$here/src/Clipnest/app/launch-order.ld"
{
    echo "/* The functions a launch runs until the program idles, written by scripts/launch-order.sh. */"
    echo "SECTIONS"
    echo "{"
    echo "    .text.launch :"
    echo "    {"
    ran() {
        awk -v object="$program" '
            /^ob=/ { inside = (substr($0, 4) == object || substr($0, 4) == "???") }
            /^fn=/ && inside { print substr($0, 4) }
        ' "$1" | sort -u
    }
    for run in 1 2; do
        ran "$work/profile.$run" >"$work/ran.$run"
        ran "$work/after.$run" >"$work/after.ran.$run"
    done
    nm --defined-only "$program" | awk '$2 ~ /^[tTwW]$/ { print $3 }' | sort -u >"$work/functions"
    # The trim's own code runs on after the pages are gone; the profile counts it before the cut.
    { cat "$work/after.ran.1" "$work/after.ran.2"; grep '11ProgramCode' "$work/functions"; } | sort -u >"$work/after"
    # Each name once, as one line of input sections, where the program has it.
    sections() {
        awk 'NR == FNR { known[$0] = 1; next } ($0 in known) && !seen[$0]++' "$work/functions" - |
            awk '{
                name = $0
                cold = match(name, /\.cold(\.[0-9]+)?$/)
                if (cold)
                    name = substr(name, 1, RSTART - 1)
                names = name
                base = name
                if (sub(/C1E/, "C2E", base) || sub(/D1E/, "D2E", base))
                    names = names " " base
                count = split(names, each, " ")
                line = ""
                for (i = 1; i <= count; i++)
                    line = line (cold ? " .text.unlikely." each[i] \
                                      : " .text." each[i] " .text.startup." each[i] " .text.hot." each[i])
                printf "        *(%s)\n", substr(line, 2)
            }'
    }
    sections <"$work/after"
    # The C runtime's start and a library built without a section per function, whole.
    echo "        *Scrt1.o(.text) *crt1.o(.text) *crtbeginS.o(.text) *crtbegin.o(.text) *libc_nonshared.a:*(.text .text.*) *libSQLiteCpp.a:*(.text)"
    # What both launches run, then what only the first and only a later one runs: each launch then leaves the
    # other's share of the pages alone.
    { comm -12 "$work/ran.1" "$work/ran.2"; comm -23 "$work/ran.1" "$work/ran.2"; comm -13 "$work/ran.1" "$work/ran.2"; } |
        grep -vxF -f "$work/after" | sections
    echo "    }"
    echo "}"
    echo "INSERT BEFORE .text;"
    # Read-only data the idle program does not read goes after the rest: the type names (compared only now
    # and then) and the sounds' and pictures' bytes among the resources.
    echo "SECTIONS"
    echo "{"
    echo "    .rodata.seldom :"
    echo "    {"
    echo "        *(.rodata._ZTS*)"
    echo "        *qrc_clipnest_copy_sounds.cpp.o(.rodata._ZL16qt_resource_data)"
    echo "        *qrc_clipnest_onboard_images.cpp.o(.rodata._ZL16qt_resource_data)"
    echo "        *qrc_clipnest_window_images.cpp.o(.rodata._ZL16qt_resource_data)"
    echo "    }"
    echo "}"
    echo "INSERT AFTER .rodata;"
} >"$out.new"
mv "$out.new" "$out"
echo "launch-order: $(grep -c '^        \*' "$out") functions in $out"
