#!/usr/bin/env bash
# The configuration dialog on a Wayland compositor without X, driven by a
# pointer that can hold its button (headless sway, our virtual pointer): a
# drag of the caption is the compositor's move of the window, also a second
# time, and afterwards clicks on the moved dialog reach its controls.
# Runs as an ordinary user where sway refuses root.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

command -v sway >/dev/null || { echo "SKIP: needs sway"; exit 77; }
[ "$(id -u)" = 0 ] && sway --version | grep -q 'version 1\.[0-7]\b' && need_wayland_user
start_sway 1024x768
start_pointer

# Where the controls are in the dialog's window (its frame and caption
# included), from the template's dialog units.
CHECKBOX="401 230"  # Password Protected
OK_BUTTON="436 274"

wl_write_profile PWProtected=0
open_config
read -r x0 y0 w h < <(window_rect "$PID")
[ -n "$h" ] || fail "no place for the dialog"

# drag DX DY [STEPS...]: presses on the caption, moves by the steps while
# held (their sum DX, DY) and lets go; the window goes as far.
drag() {
    local dx=$1 dy=$2 x y
    shift 2
    read -r x y _ < <(window_rect "$PID")
    ptr to $((x + w / 2)) $((y + 10))
    ptr wait 200
    ptr press
    ptr wait 200
    while [ $# -ge 2 ]; do
        ptr by "$1" "$2"
        ptr wait 50
        shift 2
    done
    ptr release
    moved_to() { read -r LAST < <(window_rect "$PID"); [ "${LAST% * *}" = "$1 $2" ]; }
    wait_for 5 "the window was not moved by $dx $dy from $x $y" moved_to $((x + dx)) $((y + dy))
}
drag 100 100 20 20 50 30 30 50
drag -150 40 -150 40
alive "$PID" || fail "/c ended during the drags: $(cat "$WORK/config.err")"

# The moved dialog still takes clicks where its controls now are.
read -r x y _ < <(window_rect "$PID")
read -r cx cy <<<"$CHECKBOX"
ptr to $((x + cx)) $((y + cy))
ptr click
ptr wait 300
read -r cx cy <<<"$OK_BUTTON"
ptr to $((x + cx)) $((y + cy))
ptr click
wait_exit "$PID" 10
[ "$EXIT_STATUS" = 1 ] || fail "OK: /c ended with $EXIT_STATUS: $(cat "$WORK/config.err")"
[ "$(ini_value ScreenSaver.Solvane PWProtected)" = 1 ] ||
    fail "the click on Password Protected did not reach it: $(cat "$WL_HOME/config/solvane/control.ini")"
alive "$SWAY_PID" || fail "sway went away"
echo PASS
