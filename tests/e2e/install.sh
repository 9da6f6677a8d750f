#!/usr/bin/env bash
# "cmake --install" into a fresh prefix gives the program, its supervisor
# in libexec/solvane, its data folder, the desktop entry, the theme icons,
# the manual page, XScreenSaver's settings file and the licence and
# changelog; the installed program runs from there. CPack makes a Debian package of the same files, which lintian
# passes.
source "$(dirname "$0")/common.bash"

BUILD=$(cd "$BUILD" && pwd)
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || fail "install: $(cat "$WORK/install.log")"

for f in bin/solvane libexec/solvane/solvane-supervisor share/applications/solvane.desktop share/man/man1/solvane.1.gz \
    share/xscreensaver/config/solvane.xml share/doc/solvane/copyright share/doc/solvane/changelog.gz; do
    [ -s "$PREFIX/$f" ] || fail "not installed: $f"
done
[ -s "$PREFIX/share/solvane/control.hlp" ] || fail "no help file in the data folder share/solvane"
for size in 16 32 48 64 128 256; do
    icon=$PREFIX/share/icons/hicolor/${size}x$size/apps/solvane.png
    [ "$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "-")' "$icon")" = \
        "${size}x$size" ] || fail "icon $size is not a ${size}x$size PNG"
done
# Compressed files hold neither a file name nor a time stamp, so that two
# builds of the same tree are alike.
for f in share/man/man1/solvane.1.gz share/doc/solvane/changelog.gz; do
    python3 -c 'import sys; h=open(sys.argv[1],"rb").read(10); sys.exit(h[:2]!=b"\x1f\x8b" or h[3]&0x08 or h[4:8]!=bytes(4))' \
        "$PREFIX/$f" || fail "$f: not gzip, or its header holds a name or time"
done
grep -qx 'Exec=solvane /c' "$PREFIX/share/applications/solvane.desktop" || fail "desktop entry does not open the settings"
grep -qx 'Icon=solvane' "$PREFIX/share/applications/solvane.desktop" || fail "desktop entry names no icon"
desktop-file-validate "$PREFIX/share/applications/solvane.desktop" || fail "the desktop entry is not valid"
python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' "$PREFIX/share/xscreensaver/config/solvane.xml" ||
    fail "XScreenSaver settings file is not well-formed XML"
man -l "$PREFIX/share/man/man1/solvane.1.gz" 2>"$WORK/man.err" | grep -q 'EXIT STATUS' || fail "manual page: $(cat "$WORK/man.err")"

# The supervisor of the lock maps little: Xlib and the C library, nothing
# of SDL, the fonts or the C++ run-time (a sanitizer's run-time aside).
needed=$(readelf -d "$PREFIX/libexec/solvane/solvane-supervisor" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
    grep -vxE 'libX11\.so\.6|libc\.so\.6|lib(a|ub|t)san\.so\.[0-9]+' || true)
[ -z "$needed" ] || fail "the supervisor needs more than Xlib and the C library: $(echo $needed)"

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
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1) ||
    fail "cpack: $(tail -5 "$WORK/cpack.log")"
deb=$(ls "$WORK"/pkg/solvane_*.deb)
dpkg-deb -c "$deb" >"$WORK/contents"
for f in ./usr/bin/solvane ./usr/libexec/solvane/solvane-supervisor ./usr/share/xscreensaver/config/solvane.xml ./usr/share/man/man1/solvane.1.gz \
    ./usr/share/icons/hicolor/256x256/apps/solvane.png ./usr/share/solvane/control.hlp \
    ./usr/share/doc/solvane/copyright ./usr/share/doc/solvane/changelog.gz; do
    grep -q " $f\$" "$WORK/contents" || fail "package lacks $f"
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "package does not depend on SDL2"
dpkg-deb -f "$deb" Description | awk 'length > 79 { bad = 1 } END { exit bad }' ||
    fail "description lines over 80 columns: $(dpkg-deb -f "$deb" Description | awk 'length > 79')"
version=$(dpkg-deb -f "$deb" Version)
zcat "$PREFIX/share/doc/solvane/changelog.gz" | head -1 | grep -qx "solvane ($version) unstable; urgency=medium" ||
    fail "the changelog's newest entry is not version $version: $(zcat "$PREFIX/share/doc/solvane/changelog.gz" | head -1)"

# lintian: no error or warning, but for the placeholder maintainer's
# address, which whoever publishes the package sets
# (-DSOLVANE_PACKAGE_MAINTAINER).
suppress=()
if dpkg-deb -f "$deb" Maintainer | grep -q '@localhost>$'; then
    suppress=(--suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog)
fi
lintian --fail-on error,warning "${suppress[@]}" "$deb" >"$WORK/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v 'not recommended' "$WORK/lintian.log")"
echo PASS
