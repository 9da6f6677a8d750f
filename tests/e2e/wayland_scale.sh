#!/usr/bin/env bash
# On an output of scale 2 the saver's pixels are the compositor's logical
# pixels: each is a 2 x 2 block of the output, as HiDPI on X.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

need_session_lock
start_sway 800x600 "output HEADLESS-1 scale 2"
wl_write_profile PWProtected=0
wl_exec "$SOLVANE" --count 20 --background '#336699' /s >"$WORK/saver.out" 2>"$WORK/saver.err" &
SAVER_PID=$!
PIDS+=($SAVER_PID)
# Until the sprites are there: the picture is more than the background.
for ((i = 0; i < 100; i++)); do
    as_wayland_user grim -o HEADLESS-1 -t ppm "$WORK/out.ppm"
    picture_stats "$WORK/out.ppm" 336699
    (( STATS[other] > 0 && STATS[background] > 0 )) && break
    sleep 0.1
done
(( STATS[other] > 0 )) || fail "no sprites were drawn: $(cat "$WORK/saver.err")"
[ "${STATS[width]}x${STATS[height]}" = 800x600 ] || fail "the output's picture is ${STATS[width]}x${STATS[height]}"
mixed=$(python3 "$E2E/pixel_blocks.py" "$WORK/out.ppm" 2)
[ "$mixed" = "mixed_blocks 0" ] || fail "the picture is not made of 2 x 2 blocks: $mixed"
echo PASS
