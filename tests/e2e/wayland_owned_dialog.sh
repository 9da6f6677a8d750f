#!/usr/bin/env bash
# An owned dialog on a Wayland compositor (headless sway, no DISPLAY):
# the change-password dialog is a window of its own, which the compositor
# places where it likes, and it leaves no copy of itself inside the
# configuration window. With the dialog open and moved off the
# configuration window, that window's picture is the one it had before the
# dialog opened, where the platform puts the dialog over it. Runs as an
# ordinary user where sway refuses root.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

needs wtype grim
start_desktop_sway 1280x800

# rect_of PID TITLE: "x y width height" of that window of the process.
rect_of() {
    as_wayland_user swaymsg -t get_tree | python3 -c '
import json, sys
pid, title = int(sys.argv[1]), sys.argv[2]
def walk(n):
    if n.get("pid") == pid and n.get("name") == title:
        r = n["rect"]
        print(r["x"], r["y"], r["width"], r["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))' "$1" "$2"
}

wait_rect() { # PID TITLE: sets RECT
    local i
    for ((i = 0; i < 100; i++)); do
        RECT=$(rect_of "$1" "$2")
        [ -n "$RECT" ] && return 0
        alive "$1" || fail "/c ended: $(cat "$WORK/config.err")"
        sleep 0.1
    done
    fail "no window \"$2\": $(as_wayland_user swaymsg -t get_tree | head -c 2000)"
}

# shot_to NAME: the whole layout through grim, in $WL_HOME/NAME.ppm (the
# compositor's user writes it).
shot_to() { as_wayland_user grim -t ppm "$WL_HOME/$1.ppm" || fail "grim failed"; }

# differing A B LEFT TOP WIDTH HEIGHT: how many pixels of that rectangle
# differ between the two pictures.
differing() {
    python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
import picture_stats
def rows(path):
    return picture_stats.read_ppm(open(path, "rb").read())[2]
a, b = rows(sys.argv[2]), rows(sys.argv[3])
left, top, w, h = (int(v) for v in sys.argv[4:8])
print(sum(a[y][x] != b[y][x] for y in range(top, top + h) for x in range(left, left + w)))' "$E2E" "$@"
}

wl_write_profile "Background Color=0"
wl_exec "$SOLVANE" /c >>"$WORK/config.out" 2>>"$WORK/config.err" &
PID=$!
PIDS+=($PID)
wait_rect "$PID" Solvane
read -r cx cy cw ch <<<"$RECT"
sleep 0.5
# Password protection on, so that Set Password takes the dialog's keys.
type_keys -P Alt_L -k p -p Alt_L
sleep 1
shot_to before
# The part compared: the configuration window below its caption, left of
# its middle, where it shows only an icon and text (neither the focus nor
# the activation changes it) and where the platform puts the dialog.
left=$((cx + 4)) top=$((cy + 24)) width=$((cw / 2 - 4)) height=$((ch - 28))

type_keys -P Alt_L -k s -p Alt_L
wait_rect "$PID" "Change Password"
as_wayland_user swaymsg "[pid=$PID title=\"^Change Password\$\"] move position 0 0" >/dev/null ||
    fail "sway cannot move the dialog"
for ((i = 0; i < 50; i++)); do
    read -r dx dy dw dh <<<"$(rect_of "$PID" "Change Password")"
    [ "$dx $dy" = "0 0" ] && break
    sleep 0.1
done
[ "$dx $dy" = "0 0" ] || fail "the dialog did not move: $dx $dy"
(( dy + dh <= top || dx + dw <= left )) || fail "the dialog ($dx $dy $dw $dh) still covers the compared part"
# Once the dialog shows its buttons (it and its owner are presented
# together), the owner shows whatever it will.
for ((i = 0; i < 50; i++)); do
    shot_to after
    picture_stats "$WL_HOME/after.ppm" c0c0c0 "$dx" "$dy" "$dw" "$dh"
    (( STATS[background] > 1000 )) && break
    sleep 0.1
done
(( STATS[background] > 1000 )) || fail "the dialog never showed its buttons"
sleep 0.5
shot_to after
n=$(differing "$WL_HOME/before.ppm" "$WL_HOME/after.ppm" "$left" "$top" "$width" "$height")
[ "$n" = 0 ] || fail "$n pixels of the configuration window changed under where the dialog was put"
type_keys -k Escape -s 300 -k Escape
wait_exit "$PID" 10
alive "$SWAY_PID" || fail "sway went away"
echo PASS
