#!/usr/bin/env bash
# Two monitors of different sizes on a real X server (the dummy video
# driver; Xvfb shows one monitor only): the saver covers both, and when the
# layout changes while it runs its window covers the new bounding box at
# once, black where the saver's own screen does not reach; a prompt goes to
# the monitor under the pointer.
# Needs root (the X server opens no device, but Xorg wants root) and
# Debian's xserver-xorg-core and xserver-xorg-video-dummy; skipped without.
source "$(dirname "$0")/common.bash"

if [ "$(id -u)" != 0 ] || ! command -v Xorg >/dev/null || ! command -v xrandr >/dev/null ||
    [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
    echo "SKIP: needs root, Xorg with the dummy driver and xrandr"
    exit 77
fi

cat >"$WORK/xorg.conf" <<'CONF'
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 3000 2000
    EndSubSection
EndSection
CONF
mkfifo "$WORK/displayfd"
Xorg -displayfd 3 -noreset -nolisten tcp -config "$WORK/xorg.conf" -logfile "$WORK/xorg.log" \
    3>"$WORK/displayfd" >/dev/null 2>&1 &
PIDS+=($!)
read -r -t 30 n <"$WORK/displayfd" || fail "Xorg did not start: $(tail -5 "$WORK/xorg.log")"
export DISPLAY=:$n

# region FILE X0 Y0 X1 Y1 RRGGBB: sets COUNT to the pixels of that colour in
# the rectangle, and OTHER to the rest.
region() {
    read -r COUNT OTHER < <(python3 - "$@" <<'PY'
import os, sys
sys.path.insert(0, os.environ["E2E"])
import picture_stats
path, x0, y0, x1, y1, colour = sys.argv[1], *map(int, sys.argv[2:6]), int(sys.argv[6], 16)
_, _, rows = picture_stats.read_xwd(open(path, "rb").read())
same = sum(1 for y in range(y0, y1) for x in range(x0, x1) if rows[y][x] == colour)
print(same, (x1 - x0) * (y1 - y0) - same)
PY
)
}
export E2E

xrandr --addmode DUMMY1 1024x768
xrandr --output DUMMY0 --mode 800x600 --pos 0x0 --output DUMMY1 --mode 1024x768 --pos 800x0
xrandr --query >/dev/null  # the driver shows a new layout after a full query
write_profile "Background Color=0x996633" "Solvane=40"

start_saver /s
wait_window "$SAVER_PID"
sleep 1.5
screenshot "$WORK/two.xwd"
picture_stats "$WORK/two.xwd" 336699
[ "${STATS[width]}x${STATS[height]}" = 1824x768 ] || fail "the screen is ${STATS[width]}x${STATS[height]}"
(( STATS[background] + STATS[other] == 1824 * 768 && STATS[background] > 1824 * 768 - 40 * 69 * 100 )) ||
    fail "the saver does not cover both monitors (${STATS[background]} background pixels)"
region "$WORK/two.xwd" 0 0 800 600 336699
(( OTHER > 0 )) || fail "no sprites on the left monitor"
region "$WORK/two.xwd" 800 0 1824 768 336699
(( OTHER > 0 )) || fail "no sprites on the right monitor"

# The right monitor switched off: the window follows the smaller box.
covers_one() {
    alive "$SAVER_PID" || fail "the saver ended when a monitor went off: $(cat "$WORK/saver.err")"
    screenshot "$WORK/one.xwd"
    picture_stats "$WORK/one.xwd" 336699
    LAST="${STATS[width]}x${STATS[height]} with ${STATS[background]} background pixels"
    [ "${STATS[width]}x${STATS[height]}" = 800x600 ] && (( STATS[background] > 800 * 600 - 40 * 69 * 100 ))
}
xrandr --output DUMMY1 --off
wait_for 20 "after switching off the saver does not cover the monitor" covers_one
xdotool key a
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"

# Started on one monitor, a second one added: covered at once, black
# beyond the saver's own 800x600.
start_saver /s
wait_window "$SAVER_PID"
sleep 1
# black_beyond FILE W H: the saver covers the screen of W x H with a black
# border beyond its own 800x600, and stays in it.
black_beyond() {
    alive "$SAVER_PID" || fail "the saver ended when the layout changed: $(cat "$WORK/saver.err")"
    screenshot "$1"
    region "$1" 800 0 "$2" "$3" 000000
    LAST="$OTHER pixels right of its screen are not black"
    [ "$OTHER" = 0 ] || return 1
    region "$1" 0 600 800 "$3" 000000
    LAST="$OTHER pixels below its screen are not black"
    [ "$OTHER" = 0 ] || return 1
    region "$1" 0 0 800 600 336699
    LAST="the saver left its screen ($COUNT background pixels)"
    (( COUNT > 800 * 600 - 40 * 69 * 100 ))
}
xrandr --output DUMMY1 --mode 1024x768 --pos 800x0
wait_for 20 "the added monitor is not covered in black" black_beyond "$WORK/grown.xwd" 1824 768
xdotool key a
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
# A monitor resized while the saver runs: the same.
xrandr --output DUMMY1 --off
xrandr --addmode DUMMY0 1024x768
start_saver /s
wait_window "$SAVER_PID"
sleep 1
xrandr --output DUMMY0 --mode 1024x768
wait_for 20 "the enlarged monitor is not covered in black beyond the saver" black_beyond "$WORK/resized.xwd" 1024 768
picture_stats "$WORK/resized.xwd" 336699
[ "${STATS[width]}x${STATS[height]}" = 1024x768 ] || fail "after the resize the screen is ${STATS[width]}x${STATS[height]}"
xdotool key a
wait_exit "$SAVER_PID" 5
xrandr --output DUMMY0 --mode 800x600 --output DUMMY1 --mode 1024x768 --pos 800x0

# The unlock prompt centres itself on the whole box, across the seam; it
# appears in the middle of the monitor under the pointer instead.
write_profile "Background Color=0x000000" "Solvane=0" "PWProtected=1"
for place in "1300 400 1312 384" "100 100 400 300"; do
    read -r px py cx cy <<<"$place"
    xdotool mousemove "$px" "$py"
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 1
    xdotool key a
    sleep 1
    screenshot "$WORK/prompt.xwd"
    read -r left right top bottom < <(python3 - "$WORK/prompt.xwd" <<'PY'
import os, sys
sys.path.insert(0, os.environ["E2E"])
import picture_stats
width, height, rows = picture_stats.read_xwd(open(sys.argv[1], "rb").read())
xs = [x for y in range(height) for x in range(width) if rows[y][x]]
ys = [y for y in range(height) for x in range(width) if rows[y][x]]
print(min(xs), max(xs) + 1, min(ys), max(ys) + 1) if xs else print(0, 0, 0, 0)
PY
)
    (( right > left )) || fail "pointer at $px,$py: no prompt on the screen"
    (( ${cx} - 3 <= (left + right) / 2 && (left + right) / 2 <= ${cx} + 3 &&
       ${cy} - 3 <= (top + bottom) / 2 && (top + bottom) / 2 <= ${cy} + 3 )) ||
        fail "pointer at $px,$py: the prompt is at $left..$right x $top..$bottom, not centred on $cx,$cy"
    kill -TERM "$SAVER_PID"
    wait_exit "$SAVER_PID" 5
done

# The settings open in the middle of the monitor under the pointer, before
# the pointer has moved over any window of the program.
for place in "1300 400 1312 384" "100 100 400 300"; do
    read -r px py cx cy <<<"$place"
    xdotool mousemove "$px" "$py"
    start_saver /c
    wait_window "$SAVER_PID"
    id=$(xdotool search --onlyvisible --pid "$SAVER_PID" | head -1)
    eval "$(xdotool getwindowgeometry --shell "$id")"
    (( cx - 3 <= X + WIDTH / 2 && X + WIDTH / 2 <= cx + 3 && cy - 3 <= Y + HEIGHT / 2 && Y + HEIGHT / 2 <= cy + 3 )) ||
        fail "pointer at $px,$py: the settings are at $X,$Y ${WIDTH}x$HEIGHT, not centred on $cx,$cy"
    kill -TERM "$SAVER_PID"
    wait_exit "$SAVER_PID" 5
done
echo PASS
