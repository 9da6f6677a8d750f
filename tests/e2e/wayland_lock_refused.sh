#!/usr/bin/env bash
# While another locker holds the session lock, the compositor refuses ours
# ("finished"): the saver exits 1 with one line and the other lock stands.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/wayland.bash"

need_session_lock
command -v swaylock >/dev/null || { echo "SKIP: needs swaylock (another locker)"; exit 77; }
start_sway 800x600
wl_exec swaylock --color cc3300 >"$WORK/swaylock.log" 2>&1 &
PIDS+=($!)
wait_covered cc3300 0 0 800 600

for protection in 1 0; do
    wl_write_profile PWProtected=$protection
    rc=0
    as_wayland_user timeout 20 "$SOLVANE" --count 0 --background '#336699' /s >"$WORK/out" 2>"$WORK/err" || rc=$?
    [ "$rc" = 1 ] || fail "protection $protection: exit status $rc, expected 1: $(cat "$WORK/err")"
    [ "$(wc -l <"$WORK/err")" = 1 ] && grep -q "refused the session lock" "$WORK/err" ||
        fail "protection $protection: expected one line saying why, got: $(cat "$WORK/err")"
    covered cc3300 0 0 800 600 || fail "protection $protection: the other locker's picture is gone"
done
echo PASS
