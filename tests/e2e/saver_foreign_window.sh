#!/usr/bin/env bash
# In a window of another program (a screen-saver daemon's, here one the
# test makes) the saver draws into that window: input does not end it, a
# new size starts it anew in the same process, SIGTERM ends it with 0, and a
# window that is missing or goes away ends it with a message and 1. No
# instance lock: two run side by side. --root alone draws on the root.
source "$(dirname "$0")/common.bash"
XWINDOW=$BUILD/tests/solvane-test-xwindow

# make_window W H: sets WIN (its id) and WIN_PID.
make_window() {
    local file=$WORK/win.${#PIDS[@]} i
    "$XWINDOW" "$1" "$2" >"$file" &
    WIN_PID=$!
    PIDS+=($WIN_PID)
    for ((i = 0; i < 100; i++)); do [ -s "$file" ] && break; sleep 0.05; done
    WIN=$(cat "$file")
    [ -n "$WIN" ] || fail "the test window did not appear"
}

# count_background: sets n to how many pixels of the screen are 0x336699.
count_background() {
    screenshot "$WORK/screen.xwd"
    picture_stats "$WORK/screen.xwd" 336699
    n=${STATS[background]}
    LAST="$n background pixels"
}

# fills LOW HIGH [SPRITES]: the saver runs and between LOW and HIGH pixels
# of the screen are its background (with at least SPRITES other colours).
fills() {
    alive "$SAVER_PID" || fail "the saver ended: $(cat "$WORK/saver.err")"
    count_background
    (( n >= $1 && n <= $2 && STATS[other_colours] >= ${3:-0} ))
}

start_xvfb 640x480
write_profile "Solvane=20"
make_window 300 200
XSCREENSAVER_WINDOW=$WIN start_saver --root --background '#336699' --count 4
# The window's 60000 pixels less at most four sprites; nothing outside it.
wait_for 10 "the saver did not fill the 300x200 window with sprites" fills $((300 * 200 - 4 * 69 * 100)) $((300 * 200)) 3

xdotool mousemove 100 100 mousemove 300 300 key a click 1 2>/dev/null || true
sleep 0.5
alive "$SAVER_PID" || fail "input ended the saver in a foreign window"

xdotool windowsize "$WIN" 400 300
wait_for 10 "after the resize the saver did not fill the 400x300 window" fills $((400 * 300 - 4 * 69 * 100)) $((400 * 300))

kill -TERM "$SAVER_PID"
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS on SIGTERM, expected 0"

# Two side by side (a daemon runs one per monitor and a preview), then the
# window goes away under them.
start_saver --window-id "$WIN" --count 2
first=$SAVER_PID
start_saver --window-id "$(printf '0x%x' "$WIN")" --count 2
sleep 1
alive "$first" && alive "$SAVER_PID" || fail "two savers in windows could not run side by side"
kill "$WIN_PID"
wait_exit "$first" 5
[ "$EXIT_STATUS" = 1 ] || fail "exit status $EXIT_STATUS when the window went away, expected 1"
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 1 ] || fail "second saver: exit status $EXIT_STATUS when the window went away"
grep -q "went away" "$WORK/saver.err" || fail "no message when the window went away: $(cat "$WORK/saver.err")"

rc=0
"$SOLVANE" --window-id 0x7ffff0 2>"$WORK/err" || rc=$?
[ "$rc" = 1 ] || fail "a missing window: exit status $rc, expected 1"
grep -q "window 0x7ffff0 is not there" "$WORK/err" || fail "a missing window: $(cat "$WORK/err")"

# Smaller than a sprite frame: the background only, and it keeps running.
make_window 8 8
start_saver --window-id "$WIN" --background '#336699' --count 50
wait_for 10 "a tiny window does not show its 64 background pixels" fills 64 64
kill -TERM "$SAVER_PID"
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "tiny window: exit status $EXIT_STATUS on SIGTERM"
# --root without a window of a daemon: the root window itself.
start_saver --root --background '#336699' --count 0
wait_for 10 "the root window is not all background" fills $((640 * 480)) $((640 * 480))
kill -TERM "$SAVER_PID"
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "root window: exit status $EXIT_STATUS on SIGTERM"
echo PASS
