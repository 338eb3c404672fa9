#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stages `cmake --install` of the build tree below a temporary DESTDIR and checks that the installed copy has
# everything the running program starts or loads, is hardened, and works from where it was installed with the
# build tree out of its reach: it starts on the X11 display, stores a copy, runs a JavaScript transform in its
# worker and loads an engine module, and neither it nor its worker maps a file of the build tree.
# Run inside an X11 session (tests/support/x11-session.sh); it starts a session bus of its own.
set -eu
build=$(realpath "$1")
stage=$(mktemp -d)
program_pid=""
owner_pid=""
cleanup() {
    [ -z "$owner_pid" ] || kill "$owner_pid" 2>/dev/null || true
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    rm -rf "$stage"
}
trap cleanup EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage/install.log"
root="$stage/usr"
fail() {
    echo "FAIL: $*"
    exit 1
}

for file in bin/clipnest libexec/clipnest/clipnest-app libexec/clipnest/clipnest-command \
    libexec/clipnest/modules/clipnest-script-worker \
    share/applications/com.quietmill42.Clipnest.desktop share/icons/hicolor/scalable/apps/com.quietmill42.Clipnest.svg; do
    test -e "$root/$file" || fail "$file is not installed"
done
# Every module the build makes is installed.
for built in "$build"/modules/*.so; do
    module=$(basename "$built")
    library="$root/libexec/clipnest/modules/$module"
    test -f "$library" || fail "the module $module is not installed"
    if ldd "$library" | grep -q "not found"; then fail "the module $module misses a library"; fi
done
grep -qx "Exec=clipnest" "$root/share/applications/com.quietmill42.Clipnest.desktop" || fail "the entry runs no clipnest"
grep -qx "Icon=com.quietmill42.Clipnest" "$root/share/applications/com.quietmill42.Clipnest.desktop" ||
    fail "the entry names another icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/com.quietmill42.Clipnest.desktop" || fail "the entry is not valid"
fi
ldd "$root/libexec/clipnest/clipnest-app" | grep -q "libsqlite3.so" || fail "the program does not use the system's SQLite"

if command -v hardening-check >/dev/null; then
    # The control-flow mark needs every object of a link to carry it, and Debian 12's C library start files
    # (Scrt1.o, crti.o, crtn.o) do not: no program there passes that check, /bin/ls neither. The checked string
    # functions come with the optimiser, which a Debug build goes without.
    options="--nocfprotection"
    grep -qx "CMAKE_BUILD_TYPE:STRING=Debug" "$build/CMakeCache.txt" && options="$options --nofortify"
    for binary in bin/clipnest libexec/clipnest/clipnest-app libexec/clipnest/clipnest-command; do
        hardening-check $options "$root/$binary" >"$stage/hardening.log" ||
            { cat "$stage/hardening.log"; fail "$binary is not hardened"; }
    done
    # The worker's one call that has a checked form, read(), fills a buffer only its caller knows the size of, so
    # the compiler keeps the plain call and the check can find no checked one; the rest must hold.
    hardening-check $options --nofortify "$root/libexec/clipnest/modules/clipnest-script-worker" \
        >"$stage/hardening.log" || { cat "$stage/hardening.log"; fail "the script worker is not hardened"; }
fi

home="$stage/home"
mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=xcb
[ -n "${DISPLAY:-}" ] || fail "no X11 display (run inside tests/support/x11-session.sh)"

# Without a program on the bus, the command answers on a store of its own.
out=$(DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" QT_QPA_PLATFORM=offscreen "$root/bin/clipnest" transforms) ||
    fail "the installed clipnest did not run"
echo "$out" | grep -qx "Uppercase" || fail "the installed clipnest answered: $out"

# A transform of the user's own, which only the script worker runs.
mkdir -p -m 700 "$XDG_DATA_HOME/com.quietmill42.Clipnest/Default"
cat >"$XDG_DATA_HOME/com.quietmill42.Clipnest/Default/transforms" <<'LIST'
[{"id":"6C4D5E1F-2A3B-4C5D-8E9F-0A1B2C3D4E5F","name":"Shout","applyNewClip":false,"applyWhenCopyPaste":false,
  "activated":true,"script":"function transform(clip) { return clip.text.toUpperCase() + '!'; }"}]
LIST

# The program, as a user starts it, on a session bus of its own.
eval "$(dbus-launch --sh-syntax)"
bus_pid=$DBUS_SESSION_BUS_PID
trap 'kill "$bus_pid" 2>/dev/null || true; cleanup' EXIT
"$root/bin/clipnest" >"$stage/program.log" 2>&1 &
program_pid=$!
# Without the program, `clipnest get` answers from a store of its own, so only the bus name says it runs.
up=""
for _ in $(seq 1 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames 2>/dev/null |
        grep -qF '"com.quietmill42.Clipnest"'; then
        up=yes
        break
    fi
    sleep 0.1
done
[ -n "$up" ] || { cat "$stage/program.log"; fail "the installed program did not answer on the bus"; }

text="copied for the installed copy $$"
# What the clipboard held before the poll's first look counts as there before the program, so a copy that comes
# before it is made again by a new owner.
stored=""
for _ in $(seq 1 5); do
    printf '%s' "$text" | xclip -selection clipboard -i -loops 0 >/dev/null 2>&1 &
    owner_pid=$!
    for _ in $(seq 1 30); do
        if "$root/bin/clipnest" get --limit 1 2>/dev/null | grep -qxF "$text"; then
            stored=yes
            break 2
        fi
        sleep 0.1
    done
    kill "$owner_pid" 2>/dev/null || true
    owner_pid=""
done
[ -n "$stored" ] || { cat "$stage/program.log"; fail "the installed program did not store the copy"; }

out=$("$root/bin/clipnest" transform Shout "shout this") || fail "the transform failed: $out"
[ "$out" = "SHOUT THIS!" ] || { cat "$stage/program.log"; fail "the transform answered: $out"; }

maps="/proc/$program_pid/maps"
loaded=""
for _ in $(seq 1 50); do
    if grep -q "$root/libexec/clipnest/modules/libclipnest-" "$maps"; then
        loaded=yes
        break
    fi
    sleep 0.1
done
[ -n "$loaded" ] || fail "the installed program loaded no engine module"
worker=""
for child in $(cat /proc/"$program_pid"/task/*/children); do
    [ "$(readlink "/proc/$child/exe")" = "$root/libexec/clipnest/modules/clipnest-script-worker" ] && worker=$child
done
[ -n "$worker" ] || fail "no script worker of the installed program runs"
for process in "$program_pid" "$worker"; do
    if grep -F "$build/" "/proc/$process/maps"; then fail "process $process maps a file of the build tree"; fi
done
echo "installed, ran from $root: stored a copy, ran a transform, loaded $(grep -o 'libclipnest-[a-z]*' "$maps" | sort -u | tr '\n' ' ')"
