#!/usr/bin/env bash
# The configuration dialog on an output of scale 2 (headless sway, no
# DISPLAY): its buffers are at the output's scale, each of the program's
# pixels a 2 x 2 block of the output's, as the saver's are. The output
# enlarges smoothly (scale_filter linear), so a buffer of scale 1 would
# show blurred blocks where sway's renderer honours the filter (sway 1.8
# and later; Debian 12's enlarges by whole pixels whatever the filter).
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

needs grim
start_desktop_sway 1600x1200 "output HEADLESS-1 scale 2" "output HEADLESS-1 scale_filter linear"

wl_exec "$SOLVANE" /c >>"$WORK/config.out" 2>>"$WORK/config.err" &
PID=$!
PIDS+=($PID)
# The window's rectangle, in the output's pixels.
for ((i = 0; i < 100; i++)); do
    RECT=$(as_wayland_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") == int(sys.argv[1]):
        r = n["rect"]
        print(2 * r["x"], 2 * r["y"], 2 * r["width"], 2 * r["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))' "$PID")
    [ -n "$RECT" ] && break
    alive "$PID" || fail "/c ended at once: $(cat "$WORK/config.err")"
    sleep 0.1
done
[ -n "$RECT" ] || fail "/c showed no window: $(cat "$WORK/config.err")"
read -r x y w h <<<"$RECT"
(( w == 1320 && h == 612 )) || fail "the window is $((w / 2))x$((h / 2)) logical pixels"
# Until the window shows its buttons (all of it is presented at once).
for ((i = 0; i < 100; i++)); do
    as_wayland_user grim -o HEADLESS-1 -t ppm "$WL_HOME/out.ppm" || fail "grim failed"
    picture_stats "$WL_HOME/out.ppm" c0c0c0 "$x" "$y" "$w" "$h"
    (( STATS[background] > 4000 )) && break
    sleep 0.1
done
(( STATS[background] > 4000 )) || fail "the window never showed its buttons"
[ "${STATS[width]}x${STATS[height]}" = 1600x1200 ] || fail "the output's picture is ${STATS[width]}x${STATS[height]}"
mixed=$(python3 "$E2E/pixel_blocks.py" "$WL_HOME/out.ppm" 2)
[ "$mixed" = "mixed_blocks 0" ] || fail "the window is not made of 2 x 2 blocks: $mixed"
type_keys -k Escape
wait_exit "$PID" 10
alive "$SWAY_PID" || fail "sway went away"
echo PASS
