#!/usr/bin/env bash
# The saver covers the screen with its background colour and draws its
# sprites over it; a key press ends it with status 0.
source "$(dirname "$0")/common.bash"

start_xvfb 800x600
write_profile "Background Color=0x336699" "Solvane=8" "Refresh Speed=10"
start_saver /s
wait_window "$SAVER_PID"
sleep 1

screenshot "$WORK/screen.xwd"
picture_stats "$WORK/screen.xwd" 996633
total=$((STATS[width] * STATS[height]))
[ "${STATS[width]}x${STATS[height]}" = 800x600 ] || fail "screen is ${STATS[width]}x${STATS[height]}"
# Eight sprites of at most 69 x 100 pixels cover at most 55200 of 480000
# pixels; everything else is the background (0x336699 is stored as bbggrr).
(( STATS[background] >= total - 8 * 69 * 100 )) || fail "only ${STATS[background]} of $total pixels are background"
(( STATS[other] > 1000 )) || fail "no sprites on the screen (${STATS[other]} other pixels)"
(( STATS[other_colours] >= 3 )) || fail "sprites show only ${STATS[other_colours]} colours"
alive "$SAVER_PID" || fail "the saver ended by itself"

xdotool key a
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a key, expected 0"
echo PASS
