#!/usr/bin/env bash
# The pointer on a Wayland compositor with the session lock (headless sway,
# two outputs, a virtual pointer through wlrctl): the saver ends on a move
# of more than 3 pixels and not before; protected, a move opens the prompt
# on the output under the pointer and the keys typed go into it, none to
# the witness, and a click on its OK unlocks. (A click of wlrctl is over
# before a client can take the new pointer: the click is our own pointer's.)
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

need_session_lock
command -v wlrctl >/dev/null || { echo "SKIP: needs wlrctl (a virtual pointer)"; exit 77; }
start_sway 800x600
add_output 640x480 800 0
OUTPUTS="0 0 800 600 800 0 640 480"
start_witness

# point X Y puts the pointer there; move DX DY moves it through a virtual
# pointer that exists only while wlrctl runs, so a client may take the new
# pointer only after the move: then it learns the place at the next one.
point() { as_wayland_user swaymsg seat seat0 cursor set "$1" "$2" >/dev/null; }
move() { as_wayland_user wlrctl pointer move "$1" "$2"; sleep 0.3; }

# --- The 3-pixel rule: the first move only says where the pointer is;
# 3 pixels away from there the saver runs on, 4 end it.
wl_write_profile PWProtected=0
point 400 300
start_wl_saver --count 0 --background '#336699' /s
wait_covered 336699 $OUTPUTS
move 1 0
move 1 1
move 1 0
alive "$SAVER_PID" || fail "the saver ended on a move of 3 pixels"
for ((i = 0; i < 5; i++)); do alive "$SAVER_PID" && move 1 0; done
wait_exit "$SAVER_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a move of 4 pixels: $(cat "$WORK/saver.err")"

# --- Protected: the prompt opens on the output under the pointer, and the
# password with a click on OK unlocks.
write_wl_password secret
point 1000 200
start_wl_saver --count 0 --background '#669933' /s
wait_covered 669933 $OUTPUTS
move 1 1
for ((i = 0; i < 10; i++)); do
    move 2 2
    covered 669933 800 0 640 480 || break
done
covered 669933 0 0 800 600 && ! covered 669933 800 0 640 480 ||
    fail "the prompt is not on the second output, under the pointer"
type_keys secret
alive "$SAVER_PID" || fail "protected: the saver ended without the password: $(cat "$WORK/saver.err")"
no_keys_reached "the prompt"
# A click on the prompt's OK, through a pointer that lives on while the
# saver takes it (ours), unlocks. Where the prompt is: the box of what is
# not the background on the second output; OK's middle is there from the
# template's dialog units.
start_pointer
ptr wait 300
shot
read -r left top < <(python3 - "$WORK/shot.ppm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
xs, ys = [], []
for y in range(0, 480):
    for x in range(800, 1440):
        i = 3 * (y * width + x)
        if pixels[i:i + 3] != bytes.fromhex("669933"):
            xs.append(x)
            ys.append(y)
if xs:
    print(min(xs), min(ys))
PY
)
[ -n "$top" ] || fail "no prompt on the second output"
ptr to $((left + 80)) $((top + 140))
ptr click
wait_exit "$SAVER_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "a click on OK after the password: exit status $EXIT_STATUS: $(cat "$WORK/saver.err")"
echo PASS
