#!/usr/bin/env bash
# A fault of the saver never leaves the screen open: what its password
# prompt needs is opened before the screen is locked, so a saver that could
# not show the prompt refuses at the start (status 1, its line); and once
# the screen is locked, a drawing process that is killed or crashes leaves
# it covered and held by the supervising process, whose next drawing
# process asks for the password, which still unlocks.
source "$(dirname "$0")/common.bash"
source "$E2E/lock.bash"

start_xvfb 640x480

# No font at all: fontconfig is given a set-up without font folders.
cat >"$WORK/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>WORK/fontcache</cachedir></fontconfig>
CONF
sed -i "s|WORK|$WORK|" "$WORK/fonts.conf"
write_password secret
rc=0
FONTCONFIG_FILE=$WORK/fonts.conf timeout 20 "$SOLVANE" /s >"$WORK/out" 2>"$WORK/err" || rc=$?
[ "$rc" = 1 ] || fail "without fonts: exit status $rc, expected 1"
grep -q "^solvane: cannot lock the screen: " "$WORK/err" ||
    fail "without fonts: expected the line that says why, got: $(cat "$WORK/err")"

# The drawing process the supervisor runs now.
drawer() { pgrep -P "$SAVER_PID" | head -n 1; }

# held_and_covered WHEN: the keyboard is held, and the other program's
# green window shows nowhere on the screen.
held_and_covered() {
    "$WITNESS" held >/dev/null || fail "$1: the keyboard is not held"
    screenshot "$WORK/covered.xwd"
    picture_stats "$WORK/covered.xwd" 00ff00
    [ "${STATS[background]}" = 0 ] || fail "$1: the other program's window shows"
}

flow_drawer_ends() {  # kill | crash
    write_password secret
    start_client thief watch --focus 0 0 100 100
    local thief=$CLIENT_PID first i
    wait_line thief focused
    if [ "$1" = crash ]; then SOLVANE_CRASH_AT_KEY=2 start_saver /s; else start_saver /s; fi
    wait_window "$SAVER_PID"
    sleep 0.5
    first=$(drawer)
    [ -n "$first" ] || fail "no drawing process under the supervisor"
    case $1 in
    kill) kill -9 "$first" ;;
    crash)
        xdotool key a
        wait_prompt
        xdotool key b  # the second key press of the drawing process: its planted crash
        ;;
    esac
    for ((i = 0; i < 100; i++)); do
        [ "$(drawer)" != "$first" ] && break
        sleep 0.02
    done
    [ "$(drawer)" != "$first" ] || fail "after the $1 the same drawing process runs"
    held_and_covered "after the $1"
    # The new drawing process asks for the password at once.
    wait_prompt
    held_and_covered "with the new prompt"
    alive "$SAVER_PID" || fail "the supervisor ended after the $1"
    xdotool type secret
    xdotool key Return
    wait_exit "$SAVER_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the password, expected 0"
    nothing_reached thief
    stop_client "$thief"
    "$WITNESS" held >/dev/null && fail "the keyboard is still held after the saver ended"
    return 0
}

for flow in "drawer_ends kill" "drawer_ends crash"; do
    echo "flow: $flow"
    # shellcheck disable=SC2086
    flow_$flow
done
echo PASS
