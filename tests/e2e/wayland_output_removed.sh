#!/usr/bin/env bash
# Outputs unplugged while a protected saver holds the session lock
# (headless sway, two outputs, our virtual pointer): the lock holds every
# key from the witness; the prompt opens on an output that is still there
# (the one the pointer was on is gone); with no output left and a new one
# plugged in, the new one is covered and the password still unlocks.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

need_session_lock
start_sway 800x600
add_output 640x480 800 0
start_witness
start_pointer

write_wl_password secret
ptr to 1000 200
start_wl_saver --count 0 --background '#336699' /s
wait_covered 336699 0 0 800 600
# sway draws its cursor over the lock until the pointer moves onto the
# saver's surface, which then hides it. (A pixel: the saver runs on.)
ptr to 1001 200
wait_covered 336699 0 0 800 600 800 0 640 480

# The second output, under the pointer, goes.
as_wayland_user swaymsg output HEADLESS-2 unplug >/dev/null || fail "sway cannot unplug an output"
outputs() { [ "$(as_wayland_user swaymsg -t get_outputs | grep -c '"name"')" = "$1" ]; }
wait_for 5 "the second output is still there" outputs 1
wait_covered 336699 0 0 800 600
alive "$SAVER_PID" || fail "the saver ended when an output went: $(cat "$WORK/saver.err")"
# A key (one that types nothing) opens the prompt: on the output left, not
# where the program last saw the pointer.
type_keys -k Shift_L
no_keys_reached "an output unplugged"
prompt_shown() { ! covered 336699 0 0 800 600; }
wait_for 5 "no prompt on the output left" prompt_shown

# No output at all, then a new one: the lock holds throughout, the new
# output is covered at once (black: it lies outside the saver's screen) and
# the password typed there unlocks.
as_wayland_user swaymsg output HEADLESS-1 unplug >/dev/null
wait_for 5 "the first output is still there" outputs 0
alive "$SAVER_PID" || fail "the saver ended when the last output went: $(cat "$WORK/saver.err")"
add_output 640x480 2000 0
# (The prompt shows the arrow: sway put the pointer at the new output's
# left edge.)
wait_covered 000000 40 0 600 480
alive "$SAVER_PID" || fail "the saver ended when an output came: $(cat "$WORK/saver.err")"
type_keys secret -k Return
wait_exit "$SAVER_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "the password after the outputs changed: exit status $EXIT_STATUS: $(cat "$WORK/saver.err")"
no_keys_reached "the password"
alive "$SWAY_PID" || fail "sway went away"
echo PASS
