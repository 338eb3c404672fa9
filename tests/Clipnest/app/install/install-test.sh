#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Stages `cmake --install` of the build tree below a temporary DESTDIR and checks that the installed program
# has its engine modules, desktop entry and icon, and runs from where it was installed.
set -eu
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage/install.log"
root="$stage/usr"
fail() { echo "FAIL: $*"; exit 1; }

for file in bin/clipnest libexec/clipnest/clipnest-app share/applications/com.quietmill42.Clipnest.desktop \
    share/icons/hicolor/scalable/apps/com.quietmill42.Clipnest.svg; do
    test -e "$root/$file" || fail "$file is not installed"
done
for module in sound vision cipher network keychain xinput; do
    library="$root/libexec/clipnest/modules/libclipnest-$module.so"
    test -f "$library" || fail "the $module module is not installed"
    if ldd "$library" | grep -q "not found"; then fail "the $module module misses a library"; fi
done
grep -qx "Exec=clipnest" "$root/share/applications/com.quietmill42.Clipnest.desktop" || fail "the entry runs no clipnest"
grep -qx "Icon=com.quietmill42.Clipnest" "$root/share/applications/com.quietmill42.Clipnest.desktop" ||
    fail "the entry names another icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/com.quietmill42.Clipnest.desktop" || fail "the entry is not valid"
fi

# Nothing of the build tree is beside the installed command, so it must find its program in the installed folder.
# No session bus answers, so the program itself answers on a store of its own.
home="$stage/home"
mkdir -p "$home"
out=$(HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home" DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" QT_QPA_PLATFORM=offscreen \
    "$root/bin/clipnest" transforms) || fail "the installed clipnest did not run"
echo "$out" | grep -qx "Uppercase" || fail "the installed clipnest answered: $out"
echo "installed and ran from $root"
