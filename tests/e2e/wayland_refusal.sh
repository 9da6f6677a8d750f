#!/usr/bin/env bash
# In a Wayland session an X grab is no lock: a protected saver that cannot
# lock through the compositor exits 1 with one line before it makes any
# window, whatever DISPLAY says; an unprotected one runs on X as before.
# WAYLAND_DISPLAY names no compositor here, so no Wayland lock is offered.
source "$(dirname "$0")/common.bash"

start_xvfb 640x480
windows=$(xwininfo -root -children | grep -c '^ *0x' || true)

refuses() {  # description, then the environment changes for env
    local what=$1 rc=0
    shift
    env "$@" timeout 20 "$SOLVANE" /s >"$WORK/out" 2>"$WORK/err" || rc=$?
    [ "$rc" = 1 ] || fail "$what: exit status $rc, expected 1"
    [ "$(wc -l <"$WORK/err")" = 1 ] || fail "$what: expected one line on stderr, got: $(cat "$WORK/err")"
    grep -q "session lock" "$WORK/err" || fail "$what: the line does not say why: $(cat "$WORK/err")"
    [ "$(xwininfo -root -children | grep -c '^ *0x')" = "$windows" ] || fail "$what: a window was made"
}

write_profile PWProtected=1
refuses "WAYLAND_DISPLAY set" WAYLAND_DISPLAY=wayland-none XDG_SESSION_TYPE=x11
refuses "session type wayland" -u WAYLAND_DISPLAY XDG_SESSION_TYPE=wayland

# Unprotected: the saver runs on X (XWayland) and ends on a key.
write_profile PWProtected=0
WAYLAND_DISPLAY=wayland-none start_saver /s
wait_window "$SAVER_PID"
xdotool key a
wait_exit "$SAVER_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "unprotected saver: exit status $EXIT_STATUS: $(cat "$WORK/saver.err")"

# Configuration is no saver: it opens as before.
write_profile PWProtected=1
WAYLAND_DISPLAY=wayland-none start_saver /c
wait_window "$SAVER_PID"
kill "$SAVER_PID"
echo PASS
