#!/usr/bin/env bash
# The saver on a Wayland compositor with the session lock (headless sway,
# two outputs of different sizes, a native terminal as the witness of every
# key): unprotected, it ends on a key and the desktop gets the keys again;
# protected, it holds every key from the witness, also after another window
# is started and focused; killed with -9 it leaves the session locked, and a
# new saver takes the lock over and gives the desktop back when it ends.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

need_session_lock
start_sway 800x600
add_output 640x480 800 0
OUTPUTS="0 0 800 600 800 0 640 480"
start_witness

# --- Unprotected: a key ends it, and the desktop has the keyboard again.
wl_write_profile PWProtected=0
start_wl_saver --count 0 --background '#336699' /s
wait_covered 336699 $OUTPUTS
type_keys a
wait_exit "$SAVER_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "unprotected: exit status $EXIT_STATUS: $(cat "$WORK/saver.err")"
no_keys_reached "the key that ended the saver"
type_keys u
wait_keys u
: >"$WORK/witness.keys"

# --- Protected: nothing reaches the witness, whatever the desktop does;
# the saver gets the keys (the first opens its prompt).
write_wl_password secret
start_wl_saver --count 0 --background '#336699' /s
wait_covered 336699 $OUTPUTS
type_keys x
as_wayland_user swaymsg exec "foot --app-id solvane-other" >/dev/null
sleep 1
as_wayland_user swaymsg '[app_id="solvane-witness"] focus' >/dev/null 2>&1 || true
type_keys y
alive "$SAVER_PID" || fail "protected: the saver ended without the password: $(cat "$WORK/saver.err")"
no_keys_reached "swaymsg exec and focus"
covered 336699 800 0 640 480 && ! covered 336699 0 0 800 600 ||
    fail "protected: no prompt on the first output, or something on the second"

# An output added while locked gets a lock surface at once: it lies
# outside the saver's screen, so it is black (the compositor's own colour
# would show without one).
add_output 320x240 0 600
wait_covered 000000 0 600 320 240

# --- SIGTERM ends a protected saver but not the lock: only the password
# may give the session back. The next saver takes the lock over.
kill -TERM "$SAVER_PID"
wait_exit "$SAVER_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM: exit status $EXIT_STATUS: $(cat "$WORK/saver.err")"
type_keys s
no_keys_reached "after SIGTERM"
start_wl_saver --count 0 --background '#336699' /s
wait_covered 336699 $OUTPUTS

# --- Killed: the outputs stay covered (by the last picture or the
# compositor's own colour) and keys go nowhere.
kill -9 "$SAVER_PID"
wait "$SAVER_PID" 2>/dev/null || true
type_keys k
no_keys_reached "after kill -9"
shot
picture_stats "$WORK/shot.ppm" 336699 800 0 640 480
(( STATS[other] == 0 || (STATS[background] == 0 && STATS[other_colours] == 1) )) ||
    fail "after kill -9 the second output shows something else: ${STATS[other_colours]} other colours"

# --- A new saver takes the abandoned lock over, and ending it gives the
# desktop back. (Unprotected here: the password's way through the prompt
# is the same code as on X.)
wl_write_profile PWProtected=0
start_wl_saver --count 0 --background '#669933' /s
wait_covered 669933 $OUTPUTS
type_keys t
wait_exit "$SAVER_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "takeover: exit status $EXIT_STATUS: $(cat "$WORK/saver.err")"
no_keys_reached "the takeover"
as_wayland_user swaymsg '[app_id="solvane-witness"] focus' >/dev/null 2>&1 || true
type_keys v
wait_keys v
echo PASS
