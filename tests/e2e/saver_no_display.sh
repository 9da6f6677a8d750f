#!/usr/bin/env bash
# Without a display the program cannot start: one line on stderr, status 1.
source "$(dirname "$0")/common.bash"

rc=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$SOLVANE" /s >"$WORK/out" 2>"$WORK/err" || rc=$?
[ "$rc" = 1 ] || fail "exit status $rc without a display, expected 1"
[ "$(wc -l <"$WORK/err")" = 1 ] || fail "expected one line on stderr, got: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "unexpected output: $(cat "$WORK/out")"
echo PASS
