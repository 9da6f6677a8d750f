#!/usr/bin/env bash
# Key repeat on a Wayland compositor without X (headless sway): a key held
# in the configuration dialog repeats after the delay and at the rate that
# the compositor gives, and not at all when its rate is 0. Backspace is held
# for 1.7 s at the end of the refresh rate's field, "4321"; the digits left
# count the presses the dialog saw. Runs as an ordinary user where sway
# refuses root.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

needs wtype
start_desktop_sway 800x600

# delay (ms), rate (per second), what is left, and why. The program's own
# default (600 ms, 25 a second) would leave nothing in each; the times are
# far (at least 450 ms) from the next repeat either side.
cases=(
    "250 1 4 the press, then repeats at 250 and 1250 ms"
    "3000 25 432 the press only: the delay is longer than the hold"
    "250 0 432 the press only: a rate of 0 turns repeat off"
)
for c in "${cases[@]}"; do
    read -r delay rate left why <<<"$c"
    as_wayland_user swaymsg "input type:keyboard repeat_delay $delay" >/dev/null
    as_wayland_user swaymsg "input type:keyboard repeat_rate $rate" >/dev/null
    wl_write_profile "Refresh Speed=4321"
    open_config
    type_keys -k End -P BackSpace -s 1700 -p BackSpace -s 300 -k Return
    wait_exit "$PID" 10
    [ "$EXIT_STATUS" = 1 ] || fail "delay $delay, rate $rate: /c ended with $EXIT_STATUS: $(cat "$WORK/config.err")"
    got=$(ini_value ScreenSaver.Solvane 'Refresh Speed')
    [ "$got" = "$left" ] || fail "delay $delay, rate $rate: \"$got\" left, expected \"$left\" ($why)"
done
alive "$SWAY_PID" || fail "sway went away"
echo PASS
