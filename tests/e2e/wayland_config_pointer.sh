#!/usr/bin/env bash
# The configuration dialog on a Wayland compositor without X, driven by a
# pointer that can hold its button (headless sway, our virtual pointer): a
# drag of the caption is the compositor's move of the window, also a second
# time, and afterwards clicks on the moved dialog reach its controls; the
# system menu opened by a click on its box closes on a click outside the
# program's windows, choosing nothing; at --scale 2 the dialog is twice as
# large and still takes its clicks. Runs as an ordinary user where sway
# refuses root.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

start_desktop_sway 1600x1000
start_pointer

# Where the controls are in the dialog's window (its frame and caption
# included), from the template's dialog units.
CHECKBOX="401 230"  # Password Protected
OK_BUTTON="436 274"
MENU_BOX="11 12"
MENU="4 24 100 36"  # a part of the system menu, below its box

# The system menu: open, then gone after a click on the desktop, where
# only its grab tells the program of the click.
wl_write_profile PWProtected=0
open_config
read -r x y w h < <(window_rect "$PID")
read -r mx my mw mh <<<"$MENU"
# menu_dark: how many black pixels the menu's part has now.
menu_dark() { shot; picture_stats "$WORK/shot.ppm" 000000 $((x + mx)) $((y + my)) "$mw" "$mh"; DARK=${STATS[background]}; }
menu_dark
closed=$DARK
read -r cx cy <<<"$MENU_BOX"
ptr to $((x + cx)) $((y + cy))
ptr click
menu_open() { menu_dark; LAST="$DARK black pixels, $closed without the menu"; [ "$DARK" != "$closed" ]; }
wait_for 5 "the system menu did not open" menu_open
ptr to $((x + w + 40)) $((y + h + 40))
ptr wait 300
menu_open || fail "the system menu closed on a move"
ptr click
menu_closed() { menu_dark; LAST="$DARK black pixels, $closed without the menu"; [ "$DARK" = "$closed" ]; }
wait_for 5 "the system menu stayed open after a click outside" menu_closed
alive "$PID" || fail "/c ended when the menu closed: $(cat "$WORK/config.err")"
# It chose nothing, and the click went to no other window: the dialog
# still has the keys.
cp "$WL_HOME/config/solvane/control.ini" "$WORK/before.ini"
type_keys -k Escape
ended() { ! alive "$PID"; }
wait_for 10 "Esc did not reach the dialog after the menu closed" ended
wait_exit "$PID" 1
cmp -s "$WL_HOME/config/solvane/control.ini" "$WORK/before.ini" ||
    fail "Esc after the menu changed control.ini: $(cat "$WL_HOME/config/solvane/control.ini")"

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

# At --scale 2 the window is twice as large, and a click lands on the
# control under it.
wl_write_profile PWProtected=0
open_config --scale 2
read -r x y w2 h2 < <(window_rect "$PID")
[ "${w2}x$h2" = "$((2 * w))x$((2 * h))" ] || fail "--scale 2: the window is ${w2}x$h2, unscaled ${w}x$h"
read -r cx cy <<<"$CHECKBOX"
ptr to $((x + 2 * cx)) $((y + 2 * cy))
ptr click
ptr wait 300
read -r cx cy <<<"$OK_BUTTON"
ptr to $((x + 2 * cx)) $((y + 2 * cy))
ptr click
wait_exit "$PID" 10
[ "$(ini_value ScreenSaver.Solvane PWProtected)" = 1 ] ||
    fail "--scale 2: the click on Password Protected did not reach it: $(cat "$WL_HOME/config/solvane/control.ini")"
alive "$SWAY_PID" || fail "sway went away"
echo PASS
