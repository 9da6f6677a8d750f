#!/usr/bin/env bash
# "cmake --install" into a fresh prefix gives the program, its data folder,
# the desktop entry, the theme icons, the manual page and XScreenSaver's
# settings file; the installed program runs from there. CPack makes a
# Debian package of the same files.
source "$(dirname "$0")/common.bash"

BUILD=$(cd "$BUILD" && pwd)
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || fail "install: $(cat "$WORK/install.log")"

for f in bin/solvane share/applications/solvane.desktop share/man/man1/solvane.1 \
    share/xscreensaver/config/solvane.xml; do
    [ -s "$PREFIX/$f" ] || fail "not installed: $f"
done
[ -s "$PREFIX/share/solvane/control.hlp" ] || fail "no help file in the data folder share/solvane"
for size in 16 32 48 64 128 256; do
    icon=$PREFIX/share/icons/hicolor/${size}x$size/apps/solvane.png
    [ "$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "-")' "$icon")" = \
        "${size}x$size" ] || fail "icon $size is not a ${size}x$size PNG"
done
grep -qx 'Exec=solvane /c' "$PREFIX/share/applications/solvane.desktop" || fail "desktop entry does not open the settings"
grep -qx 'Icon=solvane' "$PREFIX/share/applications/solvane.desktop" || fail "desktop entry names no icon"
desktop-file-validate "$PREFIX/share/applications/solvane.desktop" || fail "the desktop entry is not valid"
python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' "$PREFIX/share/xscreensaver/config/solvane.xml" ||
    fail "XScreenSaver settings file is not well-formed XML"
man -l "$PREFIX/share/man/man1/solvane.1" 2>"$WORK/man.err" | grep -q 'EXIT STATUS' || fail "manual page: $(cat "$WORK/man.err")"

# The installed program, with options of one run, under an X server.
"$PREFIX/bin/solvane" --help | grep -q -- '--window-id' || fail "installed program: no usage text"
start_xvfb 640x480
SOLVANE=$PREFIX/bin/solvane
start_saver --count 3 --background '#336699' /s
wait_window "$SAVER_PID"
sleep 1
screenshot "$WORK/screen.xwd"
picture_stats "$WORK/screen.xwd" 336699
(( STATS[background] >= 640 * 480 - 3 * 69 * 100 )) || fail "installed saver: only ${STATS[background]} background pixels"
(( STATS[other] > 100 )) || fail "installed saver: no sprites"
xdotool key a
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "installed saver: exit status $EXIT_STATUS"

# The package, from the same rules.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
    (cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1) ||
        fail "cpack: $(tail -5 "$WORK/cpack.log")"
    deb=$(ls "$WORK"/pkg/solvane_*.deb)
    dpkg-deb -c "$deb" >"$WORK/contents"
    for f in ./usr/bin/solvane ./usr/share/xscreensaver/config/solvane.xml ./usr/share/man/man1/solvane.1 \
        ./usr/share/icons/hicolor/256x256/apps/solvane.png ./usr/share/solvane/control.hlp; do
        grep -q " $f\$" "$WORK/contents" || fail "package lacks $f"
    done
    dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "package does not depend on SDL2"
fi
echo PASS
