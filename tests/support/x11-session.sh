#!/usr/bin/env bash
# Runs a command inside a private X11 session: a server-chosen Xvfb display, openbox and a tray host,
# under the caller's D-Bus session (run this script inside dbus-run-session). Ends only what it started.
set -u
displayfd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$displayfd_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$displayfd_file" ] && break
    sleep 0.05
done
if [ ! -s "$displayfd_file" ]; then
    echo "x11-session: Xvfb did not start" >&2
    kill "$xvfb_pid" 2>/dev/null
    exit 1
fi
export DISPLAY=":$(head -n1 "$displayfd_file")"
rm -f "$displayfd_file"
unset WAYLAND_DISPLAY

openbox >/dev/null 2>&1 &
openbox_pid=$!
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
trayer_pid=$!
sleep 0.3

"$@"
status=$?

kill "$trayer_pid" "$openbox_pid" 2>/dev/null
kill "$xvfb_pid" 2>/dev/null
wait "$trayer_pid" "$openbox_pid" "$xvfb_pid" 2>/dev/null
exit $status
