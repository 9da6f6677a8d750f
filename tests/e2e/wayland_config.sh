#!/usr/bin/env bash
# The configuration dialog on a Wayland compositor without X (headless
# sway, no DISPLAY): a native top-level of its own, titled, without the
# compositor's decoration, driven by keys from wtype. OK writes the keys;
# Esc, the system menu's Close (a pop-up beside the dialog) and the
# compositor's close write nothing; a password set in the change-password
# dialog, a window of its own, is stored. Runs as an ordinary user where sway refuses root.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

needs wtype
start_desktop_sway 800x600
INI=$WL_HOME/config/solvane/control.ini

# OK without a change writes every key, corrected as read; the dialog is
# the compositor's own top-level, with our caption its only decoration.
wl_write_profile "Refresh Speed=0" "Solvane=51" "Background Color=255"
open_config
[ "$(views "$PID")" = "xdg_shell|csd|Solvane" ] || fail "the dialog's window: $(views "$PID")"
type_keys -k Return
wait_exit "$PID" 10
[ "$EXIT_STATUS" = 1 ] || fail "OK: /c ended with $EXIT_STATUS: $(cat "$WORK/config.err")"
[ "$(ini_value ScreenSaver.Solvane 'Refresh Speed')" = 10 ] || fail "OK: Refresh Speed: $(cat "$INI")"
[ "$(ini_value ScreenSaver.Solvane Solvane)" = 50 ] || fail "OK: count: $(cat "$INI")"
[ "$(ini_value ScreenSaver.Solvane 'Background color')" = 0xff ] || fail "OK: colour: $(cat "$INI")"

# Typed into the dialog: the refresh rate's field, focused and selected
# first, takes the digits.
wl_write_profile "Refresh Speed=100"
open_config
type_keys 250
type_keys -k Return
wait_exit "$PID" 10
[ "$(ini_value ScreenSaver.Solvane 'Refresh Speed')" = 250 ] || fail "typed: Refresh Speed: $(cat "$INI")"

# Esc, and the compositor's close, write nothing at all.
printf '; kept\r\n[ScreenSaver.Solvane]\r\nSolvane=3\r\n[Other]\r\nx=1\r\n' >"$INI"
cp "$INI" "$WORK/before.ini"
open_config
type_keys -k Escape
wait_exit "$PID" 10
cmp -s "$INI" "$WORK/before.ini" || fail "Esc changed control.ini: $(cat "$INI")"
# The system menu is a pop-up beside the dialog, no window of its own, and
# its Close is the dialog's.
open_config
# (One run of wtype: the keyboard leaves our window when its keyboard goes,
# and a menu closes when the focus leaves.)
type_keys -P Alt_L -k space -p Alt_L -s 1000 c &
WTYPE=$!
sleep 1.2
[ "$(views "$PID" | wc -l)" = 1 ] || fail "the system menu is a window: $(views "$PID")"
wait "$WTYPE"
wait_exit "$PID" 10
cmp -s "$INI" "$WORK/before.ini" || fail "the system menu's Close changed control.ini: $(cat "$INI")"
open_config
as_wayland_user swaymsg "[pid=$PID] kill" >/dev/null
wait_exit "$PID" 10
cmp -s "$INI" "$WORK/before.ini" || fail "the compositor's close changed control.ini: $(cat "$INI")"
# A password through the change-password dialog, a top-level of its own
# that belongs to the settings': the owner takes no close while it runs,
# and the password is stored scrambled.
rm -f "$INI"
open_config
type_keys -P Alt_L -k p -p Alt_L -s 300 -P Alt_L -k s -p Alt_L
for ((i = 0; i < 50; i++)); do
    [ "$(views "$PID" | wc -l)" = 2 ] && break
    sleep 0.1
done
# (sway says "none" for a border it leaves out on an owned window.)
[ "$(views "$PID" | sed 's/|none|/|csd|/' | sort)" = $'xdg_shell|csd|Change Password\nxdg_shell|csd|Solvane' ] ||
    fail "the change-password dialog's windows: $(views "$PID")"
as_wayland_user swaymsg "[pid=$PID title=\"^Solvane\$\"] kill" >/dev/null
sleep 0.5
[ "$(views "$PID" | wc -l)" = 2 ] || fail "closing the owner closed the dialog: $(views "$PID")"
type_keys Tiger7 -k Tab tiger7 -k Return -s 500 -k Return
wait_exit "$PID" 10
[ "$EXIT_STATUS" = 1 ] || fail "password: /c ended with $EXIT_STATUS: $(cat "$WORK/config.err")"
stored=$(ini_value ScreenSaver Password)
stored=$(printf '%s' "$stored" | od -An -tx1 | tr -d ' \n')
[ "$stored" = "$("$BUILD/solvane-inspect" scramble Tiger7)" ] || fail "password: stored '$stored': $(cat "$INI")"
[ "$(ini_value ScreenSaver.Solvane PWProtected)" = 1 ] || fail "password: PWProtected: $(cat "$INI")"
alive "$SWAY_PID" || fail "sway went away"
echo PASS
