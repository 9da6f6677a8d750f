#!/usr/bin/env bash
# The start-up's options: refusals end with status 2 and one message before
# any display is opened; values of one run show on the screen and leave
# control.ini as it was.
source "$(dirname "$0")/common.bash"

refused() {  # the words, then "--", then a piece of the expected message
    local words=() rc=0
    while [ "$1" != -- ]; do words+=("$1"); shift; done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$SOLVANE" "${words[@]}" >"$WORK/out" 2>"$WORK/err" || rc=$?
    [ "$rc" = 2 ] || fail "${words[*]}: exit status $rc, expected 2 ($(cat "$WORK/err"))"
    grep -qF -- "$1" "$WORK/err" || fail "${words[*]}: message '$(cat "$WORK/err")' does not say '$1'"
    [ ! -s "$WORK/out" ] || fail "${words[*]}: output on stdout"
}
refused --count 51 /s -- '--count: "51" is not a number from 0 to 50'
refused --delay -5 /s -- '--delay'
refused --background chartreuse9 /s -- '"chartreuse9" is not a colour name'
refused --window-id nowin -- '--window-id: "nowin" is not a window id'
refused --scale 4 /c -- '--scale'
refused --colour red /s -- 'unknown option --colour'
refused --count 5 /c -- 'for the saver only'
refused -root /c -- 'cannot go with it'

"$SOLVANE" --help >"$WORK/help" || fail "--help: exit status $?"
grep -q -- '--background COLOR' "$WORK/help" || fail "--help does not list the options"

# The profile says twenty creatures on black; the options say none on navy.
start_xvfb 320x240
write_profile "Background Color=0x000000" "Solvane=20" "Refresh Speed=10"
before=$(sha256sum <"$XDG_CONFIG_HOME/solvane/control.ini")
start_saver -count=0 --background navy --delay 20000 /s
wait_window "$SAVER_PID"
sleep 0.5
screenshot "$WORK/screen.xwd"
picture_stats "$WORK/screen.xwd" 000080
[ "${STATS[other]}" = 0 ] || fail "${STATS[other]} pixels are not navy"
xdotool key a
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a key"
[ "$(sha256sum <"$XDG_CONFIG_HOME/solvane/control.ini")" = "$before" ] || fail "control.ini was changed"
echo PASS
