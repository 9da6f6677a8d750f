#!/usr/bin/env bash
# Keys and buttons as the X server has them, changed while the saver runs:
# with Return and Escape swapped (by xmodmap, and by a keymap uploaded with
# xkbcomp), Escape cancels the unlock prompt and Return accepts the
# password, wherever they sit; Super, a media key, the wheel and the side
# buttons end the saver like any other key or button.
source "$(dirname "$0")/common.bash"
source "$E2E/lock.bash"

start_xvfb 640x480

# swap_with HOW: Return on Escape's keycode and Escape on Return's.
swap_with() {
    case $1 in
    xmodmap) xmodmap -e "keycode 9 = Return" -e "keycode 36 = Escape" ;;
    xkbcomp)
        xkbcomp -xkb "$DISPLAY" "$WORK/keymap.xkb" 2>/dev/null
        sed -i 's/key *<ESC> *{[^}]*}/key <ESC> { [ Return ] }/; s/key *<RTRN> *{[^}]*}/key <RTRN> { [ Escape ] }/' \
            "$WORK/keymap.xkb"
        xkbcomp -w 0 "$WORK/keymap.xkb" "$DISPLAY"
        ;;
    esac
    [ "$(xmodmap -pke | sed -n 's/^keycode *9 = //p' | cut -d' ' -f1)" = Return ] ||
        fail "$1 did not put Return on keycode 9: $(xmodmap -pke | grep -E '^keycode +(9|36) ')"
}

# The prompt of a running saver, after the keymap changed under it.
flow_swapped() {
    write_password secret
    xdotool mousemove 50 50
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 0.5
    swap_with "$1"
    xdotool key a
    sleep 0.5
    xdotool type secret
    xdotool key Escape
    sleep 0.5
    alive "$SAVER_PID" || fail "($1) Escape on Return's keycode ended the saver instead of cancelling the prompt"
    xdotool key a
    sleep 0.5
    xdotool type secret
    xdotool key Return
    wait_exit "$SAVER_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "($1) exit status $EXIT_STATUS after the password and Return, expected 0"
    setxkbmap us
}

# ends_saver WHAT XDOTOOL-ARGS...: an unprotected saver ends with 0 at it.
ends_saver() {
    local what=$1
    shift
    write_profile "PWProtected=0"
    xdotool mousemove 50 50
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 0.5
    xdotool "$@"
    wait_exit "$SAVER_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after $what, expected 0"
}

flow_swapped xmodmap
flow_swapped xkbcomp
ends_saver Super key super
ends_saver Mute key XF86AudioMute
ends_saver "the wheel" click 5
ends_saver "the wheel sideways" click 6
ends_saver "the back button" click 8
ends_saver "the forward button" click 9
echo PASS
