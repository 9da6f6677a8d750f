#!/usr/bin/env bash
# A scaled screen: every pixel of the program is a square of N display
# pixels, from --scale or from the Xft.dpi resource, and the drift rule
# counts the program's pixels.
source "$(dirname "$0")/common.bash"

# check_blocks N: the screen is N x N blocks, and shows sprites on the
# background.
check_blocks() {
    screenshot "$WORK/screen.xwd"
    picture_stats "$WORK/screen.xwd" 336699
    (( STATS[other] > 1000 && STATS[background] > 200000 )) || fail "scale $1: no saver on the screen"
    local mixed
    mixed=$(python3 "$E2E/pixel_blocks.py" "$WORK/screen.xwd" "$1")
    [ "$mixed" = "mixed_blocks 0" ] || fail "scale $1: $mixed blocks are not one colour"
}

start_xvfb 800x600
write_profile "Background Color=0x996633" "Solvane=8"
xdotool mousemove 400 300
start_saver --scale 2 /s
wait_window "$SAVER_PID"
sleep 1
check_blocks 2

# 6 display pixels are 3 of the program's: not yet more than 3.
xdotool mousemove 406 300
sleep 0.5
alive "$SAVER_PID" || fail "a move of 3 scaled pixels ended the saver"
xdotool mousemove 408 300
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a move of 4 scaled pixels"

# The resource of a 288 dpi screen makes 3.
echo 'Xft.dpi: 288' | xrdb -merge
start_saver /s
wait_window "$SAVER_PID"
sleep 1
check_blocks 3
xdotool key a
wait_exit "$SAVER_PID" 5
echo PASS
