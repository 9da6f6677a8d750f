#!/usr/bin/env bash
# The mouse closes the saver only once it has moved more than 3 pixels
# (|dx| + |dy|) from where it was when the saver came up; a slow drift adds
# up, since the reference does not follow it.
source "$(dirname "$0")/common.bash"

start_xvfb 640x480
xdotool mousemove 100 100
start_saver /s
wait_window "$SAVER_PID"
# The window mapped under the still pointer: its first mouse message takes
# the reference position (100, 100).
sleep 1

for step in "101 100" "102 100" "102 101"; do
    xdotool mousemove $step
    sleep 0.4
    alive "$SAVER_PID" || fail "a drift to ($step), within 3 pixels, ended the saver"
done

xdotool mousemove 102 102
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a 4-pixel move, expected 0"
echo PASS
