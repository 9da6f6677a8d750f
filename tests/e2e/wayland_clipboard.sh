#!/usr/bin/env bash
# The clipboard of the settings on a Wayland compositor without X
# (headless sway): text copied by another client (wl-copy) is pasted into
# the dialog's field, and text copied there is what another client
# (wl-paste) gets. Runs as an ordinary user where sway refuses root.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

needs wtype wl-copy wl-paste
start_desktop_sway 800x600
INI=$WL_HOME/config/solvane/control.ini

refresh() { sed -n 's/^Refresh Speed=\([0-9]*\)\r\{0,1\}$/\1/p' "$INI"; }

# open_config: "/c" without X, its dialog shown with the refresh rate's
# field focused and its text selected.
open_config() {
    wl_exec "$SOLVANE" /c >>"$WORK/config.out" 2>>"$WORK/config.err" &
    PID=$!
    PIDS+=($PID)
    local i
    for ((i = 0; i < 100; i++)); do
        as_wayland_user swaymsg -t get_tree | grep -q "\"pid\": $PID," && break
        alive "$PID" || fail "/c ended at once: $(cat "$WORK/config.err")"
        sleep 0.1
    done
    sleep 0.5
}

# (A real keyboard gives both the key and the modifier; wtype each apart.)
# Pasted: another client's text replaces the field's.
wl_write_profile "Refresh Speed=100"
as_wayland_user wl-copy 250
open_config
type_keys -M ctrl -P Control_L -k v -p Control_L -m ctrl -s 300 -k Return
wait_exit "$PID" 10
[ "$(refresh)" = 250 ] || fail "pasted: Refresh Speed: $(cat "$INI")"

# Copied: another client gets the field's text, while the dialog runs.
wl_write_profile "Refresh Speed=375"
open_config
type_keys -M ctrl -P Control_L -k c -p Control_L -m ctrl
got=$(as_wayland_user timeout 5 wl-paste -n) || fail "wl-paste failed"
[ "$got" = 375 ] || fail "copied: another client got '$got'"
alive "$PID" || fail "/c ended"
type_keys -k Escape
wait_exit "$PID" 10
echo PASS
