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
declare -A stats
while read -r name value; do stats[$name]=$value; done < <(python3 "$E2E/xwd_stats.py" "$WORK/screen.xwd" 996633)
total=$((stats[width] * stats[height]))
[ "${stats[width]}x${stats[height]}" = 800x600 ] || fail "screen is ${stats[width]}x${stats[height]}"
# Eight sprites of at most 69 x 100 pixels cover at most 55200 of 480000
# pixels; everything else is the background (0x336699 is stored as bbggrr).
(( stats[background] >= total - 8 * 69 * 100 )) || fail "only ${stats[background]} of $total pixels are background"
(( stats[other] > 1000 )) || fail "no sprites on the screen (${stats[other]} other pixels)"
(( stats[other_colours] >= 3 )) || fail "sprites show only ${stats[other_colours]} colours"
alive "$SAVER_PID" || fail "the saver ended by itself"

xdotool key a
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a key, expected 0"
echo PASS
