#!/usr/bin/env bash
# The configuration dialog driven by the keyboard alone, on a bare X server
# and under a window manager: OK writes the four keys, Esc leaves
# "control.ini" as it was, the system menu moves the dialog, a password
# set through the change-password dialog is stored scrambled and unlocks
# the saver, and a colour chosen in the colour chooser is the next saver's
# background.
source "$(dirname "$0")/common.bash"

INI=$XDG_CONFIG_HOME/solvane/control.ini

# open_config: "/c" with its dialog mapped and taking keys.
open_config() {
    start_saver /c
    wait_window "$SAVER_PID"
    sleep 0.5
}

# ends STEP: the program ends within 5 s, else the test fails naming the
# step (and keeps a screenshot in $SOLVANE_E2E_KEEP when that is set).
ends() {
    local i
    for ((i = 0; i < 100; i++)); do
        alive "$SAVER_PID" || break
        sleep 0.05
    done
    if alive "$SAVER_PID"; then
        [ -n "${SOLVANE_E2E_KEEP:-}" ] && screenshot "$SOLVANE_E2E_KEEP/config_dialog-hung.xwd"
        fail "$1: still running after 5 s"
    fi
    wait_exit "$SAVER_PID" 1
}

# window_named NAME: the visible window of the program with that title.
window_named() {
    xdotool search --all --onlyvisible --pid "$SAVER_PID" --name "^$1\$" | head -1
}

# shown_windows: how many windows of the program are visible.
shown_windows() {
    xdotool search --all --onlyvisible --pid "$SAVER_PID" 2>/dev/null | wc -l
}

ini_value() { # SECTION KEY
    awk -v s="[$1]" -v k="$2" '{sub(/\r$/, "")} /^\[/{ins=(tolower($0)==tolower(s))} ins && index(tolower($0), tolower(k)"=")==1{print substr($0, length(k)+2)}' "$INI"
}

run_flows() {
    local mode=$1

    # OK without a change writes every key, corrected as read.
    write_profile "Refresh Speed=0" "Solvane=51" "Background Color=255"
    open_config
    xdotool key Return
    ends "$mode: OK"
    [ "$EXIT_STATUS" = 1 ] || fail "$mode: /c ended with $EXIT_STATUS"
    [ "$(ini_value ScreenSaver.Solvane 'Refresh Speed')" = 10 ] || fail "$mode: Refresh Speed: $(cat "$INI")"
    [ "$(ini_value ScreenSaver.Solvane Solvane)" = 50 ] || fail "$mode: count: $(cat "$INI")"
    [ "$(ini_value ScreenSaver.Solvane 'Background color')" = 0xff ] || fail "$mode: colour: $(cat "$INI")"
    [ "$(ini_value ScreenSaver.Solvane PWProtected)" = 0 ] || fail "$mode: PWProtected: $(cat "$INI")"

    # Esc writes nothing at all.
    printf '; kept\r\n[ScreenSaver.Solvane]\r\nSolvane=3\r\n[Other]\r\nx=1\r\n' >"$INI"
    cp "$INI" "$WORK/before.ini"
    open_config
    # Dragging the caption moves the window on the display.
    local win x0 y0
    win=$(window_named Solvane)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    x0=$X y0=$Y
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) mousedown 1
    sleep 0.2
    xdotool mousemove_relative -- 20 15
    sleep 0.2
    xdotool mousemove_relative -- 20 15
    sleep 0.2
    xdotool mouseup 1
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$X,$Y" = "$((x0 + 40)),$((y0 + 30))" ] || fail "$mode: dragged from $x0,$y0 to $X,$Y"

    # The system menu, a window of its own: a click on its box drops it
    # down and Esc takes it away; Alt+Space, then Move and the arrows, move
    # the dialog 8 pixels a press. The dialog has the keys all along (the
    # Esc below ends it).
    xdotool mousemove $((X + 8)) $((Y + 8)) click 1
    sleep 0.4
    [ "$(shown_windows)" = 2 ] || fail "$mode: a click on the system-menu box showed $(shown_windows) windows"
    xdotool key Escape
    sleep 0.3
    [ "$(shown_windows)" = 1 ] || fail "$mode: Esc left the system menu"
    x0=$X y0=$Y
    # Openbox keeps Alt+Space for its own window menu; Alt+minus is ours.
    local menukey=alt+space
    [ "$mode" = openbox ] && menukey=alt+minus
    xdotool key "$menukey"
    sleep 0.4
    [ "$(shown_windows)" = 2 ] || fail "$mode: $menukey showed no system menu"
    xdotool key m Right Right Down Return
    sleep 0.4
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$X,$Y" = "$((x0 + 16)),$((y0 + 8))" ] || fail "$mode: moved by the keys from $x0,$y0 to $X,$Y"
    xdotool key Escape
    ends "$mode: Esc"
    cmp -s "$INI" "$WORK/before.ini" || fail "$mode: Esc changed control.ini"

    if [ "$mode" = openbox ]; then
        # The task list's names and its Close: the window manager's close
        # request is the system menu's Close, which a modal dialog's owner
        # does not take while the dialog runs.
        open_config
        win=$(window_named Solvane)
        [ "$("$BUILD/tests/x11_witness" names "$win")" = $'Solvane\nSolvane' ] || fail "$mode: names of the window"
        xdotool key alt+p
        sleep 0.2
        xdotool key alt+s
        sleep 0.5
        local pwin
        pwin=$(window_named 'Change Password')
        [ -n "$pwin" ] || fail "$mode: no change-password window"
        "$BUILD/tests/x11_witness" close "$win"
        sleep 0.5
        [ -n "$(window_named 'Change Password')" ] || fail "$mode: closing the owner closed the dialog"
        "$BUILD/tests/x11_witness" close "$pwin"
        sleep 0.5
        [ -z "$(window_named 'Change Password')" ] || fail "$mode: the change-password dialog did not close"
        "$BUILD/tests/x11_witness" close "$win"
        ends "$mode: Close"
        cmp -s "$INI" "$WORK/before.ini" || fail "$mode: Close changed control.ini"
    fi

    # A password through the keyboard alone, then the saver asks for it.
    rm -f "$INI"
    open_config
    xdotool key alt+p
    sleep 0.2
    xdotool key alt+s
    sleep 0.5
    xdotool type --delay 30 'Tiger7'
    xdotool key Tab
    xdotool type --delay 30 'tiger7'
    xdotool key Return
    sleep 0.5
    xdotool key Return
    ends "$mode: password"
    local stored expected
    stored=$(ini_value ScreenSaver Password)
    expected=$("$BUILD/solvane-inspect" scramble 'Tiger7')
    stored=$(printf '%s' "$stored" | od -An -tx1 | tr -d ' \n')
    [ "$stored" = "$expected" ] || fail "$mode: stored '$stored', expected '$expected': $(cat "$INI")"
    [ "$(ini_value ScreenSaver.Solvane PWProtected)" = 1 ] || fail "$mode: protection not on: $(cat "$INI")"

    start_saver /s
    wait_window "$SAVER_PID"
    sleep 0.5
    xdotool key a
    sleep 0.5
    xdotool type --delay 30 'wrong'
    xdotool key Return
    sleep 0.5
    alive "$SAVER_PID" || fail "$mode: a wrong password ended the saver"
    xdotool key Return    # the notice's OK
    sleep 0.5
    xdotool key a
    sleep 0.5
    xdotool type --delay 30 'TIGER7'
    xdotool key Return
    ends "$mode: saver"
    [ "$EXIT_STATUS" = 0 ] || fail "$mode: the right password gave status $EXIT_STATUS"

    # A colour from the chooser becomes the saver's background.
    rm -f "$INI"
    open_config
    xdotool key Tab Tab space       # the refresh field, the count bar, "Change color"
    sleep 0.5
    xdotool key alt+r
    xdotool type '18'
    xdotool key alt+g
    xdotool type '52'
    xdotool key alt+u
    xdotool type '86'
    xdotool key Return              # the chooser's OK
    sleep 0.5
    xdotool key Tab Tab Return      # the check box, then OK (Set Password is disabled)
    ends "$mode: colour"
    [ "$(ini_value ScreenSaver.Solvane 'Background color')" = 0x563412 ] || fail "$mode: colour $(cat "$INI")"
    write_profile "Background color=0x563412" "Solvane=0"
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 1
    screenshot "$WORK/screen.xwd"
    picture_stats "$WORK/screen.xwd" 123456
    (( STATS[other] == 0 )) || fail "$mode: ${STATS[other]} pixels are not the chosen colour"
    xdotool key a
    ends "$mode: colour saver"
}

start_xvfb 800x600
run_flows bare
start_openbox
run_flows openbox
echo PASS
