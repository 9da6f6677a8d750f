#!/usr/bin/env bash
# The saver's pixels on Wayland: each is the compositor's logical pixel
# (on an output of scale 2, a 2 x 2 block of the output, as HiDPI on X),
# enlarged again by --scale; the 3-pixel rule counts the program's pixels.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

need_session_lock
start_sway 800x600
wl_write_profile PWProtected=0

# start_scaled ARGS...: an unprotected saver of 20 sprites, until its
# sprites are on the output's picture ($WORK/out.ppm).
start_scaled() {
    start_wl_saver --count 20 --background '#336699' "$@" /s
    local i
    for ((i = 0; i < 100; i++)); do
        as_wayland_user grim -o HEADLESS-1 -t ppm - >"$WORK/out.ppm"
        picture_stats "$WORK/out.ppm" 336699
        (( STATS[other] > 0 && STATS[background] > 0 )) && return 0
        sleep 0.1
    done
    fail "$*: no sprites were drawn: $(cat "$WORK/saver.err")"
}

# output scale, the saver's options, the side of each block.
cases=(
    "2 - 2"
    "1 --scale=2 2"
    "2 --scale=2 4"
)
for c in "${cases[@]}"; do
    read -r output option block <<<"$c"
    args=()
    [ "$option" = - ] || args=(--scale "${option#--scale=}")
    as_wayland_user swaymsg output HEADLESS-1 scale "$output" >/dev/null
    start_scaled "${args[@]}"
    [ "${STATS[width]}x${STATS[height]}" = 800x600 ] || fail "the output's picture is ${STATS[width]}x${STATS[height]}"
    mixed=$(python3 "$E2E/pixel_blocks.py" "$WORK/out.ppm" "$block")
    [ "$mixed" = "mixed_blocks 0" ] || fail "output scale $output, ${args[*]}: not made of $block x $block blocks: $mixed"
    kill -TERM "$SAVER_PID"
    wait_exit "$SAVER_PID" 10
done

# At --scale 2, 6 logical pixels are 3 of the program's: not yet more than 3.
# (The pointer only now: sway draws its cursor on the pictures above.)
as_wayland_user swaymsg output HEADLESS-1 scale 1 >/dev/null
start_pointer
ptr to 300 200
start_scaled --scale 2
ptr by 1 0  # onto the saver's surface: where the pointer is (not the middle)
ptr wait 300
ptr by 5 0
ptr wait 500
alive "$SAVER_PID" || fail "a move of 3 scaled pixels ended the saver"
ptr by 2 0
wait_exit "$SAVER_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "a move of 4 scaled pixels: exit status $EXIT_STATUS: $(cat "$WORK/saver.err")"
echo PASS
