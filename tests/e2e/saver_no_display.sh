#!/usr/bin/env bash
# Without a display the program cannot start: one line on stderr, status 1,
# whether no display is named or the named one is not there.
source "$(dirname "$0")/common.bash"

check() {  # description, then the environment changes for env
    local what=$1 rc=0
    shift
    env "$@" timeout 20 "$SOLVANE" /s >"$WORK/out" 2>"$WORK/err" || rc=$?
    [ "$rc" = 1 ] || fail "$what: exit status $rc, expected 1"
    [ "$(wc -l <"$WORK/err")" = 1 ] || fail "$what: expected one line on stderr, got: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "$what: unexpected output: $(cat "$WORK/out")"
}

check "no display named" -u DISPLAY -u WAYLAND_DISPLAY
check "no display named, no runtime folder" -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR
check "a display that is not there" -u WAYLAND_DISPLAY DISPLAY=:97
echo PASS
