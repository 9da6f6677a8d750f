#!/usr/bin/env bash
# On a compositor without the session lock (Debian 12's sway 1.7, run as an
# ordinary user since it refuses root) a protected saver exits 1 with one
# line and makes no window: sway 1.7 crashes when a client shows a window
# and destroys it at once. Skipped where the compositor has the lock.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

command -v sway >/dev/null || { echo "SKIP: needs sway"; exit 77; }
[ "$(id -u)" = 0 ] && need_wayland_user
start_sway 800x600
if as_wayland_user wayland-info 2>/dev/null | grep -q ext_session_lock_manager_v1 ||
   ! sway --version | grep -q 'version 1\.[0-7]\b'; then
    echo "SKIP: this sway offers the session lock"
    exit 77
fi

wl_write_profile PWProtected=1
rc=0
as_wayland_user timeout 20 "$SOLVANE" /s >"$WORK/out" 2>"$WORK/err" || rc=$?
[ "$rc" = 1 ] || fail "exit status $rc, expected 1: $(cat "$WORK/err")"
[ "$(wc -l <"$WORK/err")" = 1 ] || fail "expected one line on stderr, got: $(cat "$WORK/err")"
grep -q "session lock" "$WORK/err" || fail "the line does not say why: $(cat "$WORK/err")"
[ "$(sway_windows)" = 0 ] || fail "a window was made"
alive "$SWAY_PID" || fail "sway went away"
echo PASS
