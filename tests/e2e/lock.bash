# The saver's lock, as other programs of the desktop see it: flows shared by
# the scripts that run them on a bare X server and under a window manager
# (sourced after common.bash, once the X server runs). Each flow starts and
# ends its own saver and clients; run_lock_flows runs them all.
WITNESS=$BUILD/tests/x11_witness

# start_client NAME ARGS...: x11_witness ARGS in the background, its lines
# in $WORK/NAME.log; sets CLIENT_PID.
start_client() {
    local name=$1
    shift
    rm -f "$WORK/$name.log"  # not read before the client has begun it
    "$WITNESS" "$@" >"$WORK/$name.log" 2>&1 &
    CLIENT_PID=$!
    PIDS+=($CLIENT_PID)
}

stop_client() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# wait_line NAME PATTERN: until the client's log has a matching line (10 s).
wait_line() {
    local i
    for ((i = 0; i < 200; i++)); do
        grep -q "$2" "$WORK/$1.log" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "$1 never said \"$2\": $(cat "$WORK/$1.log")"
}

# nothing_reached NAME: the client NAME logged no key and no click.
nothing_reached() {
    ! grep -q '^key\|^button' "$WORK/$1.log" || fail "the other program got input: $(cat "$WORK/$1.log")"
}

# stacked_below WINDOW SAVER: the other program's WINDOW is below the
# saver's window.
stacked_below() {
    LAST=$("$WITNESS" order "$1" "$2") || fail "no stacking order of $1 and $2"
    [ "$LAST" = below ]
}

# viewable WINDOW: the window is on the screen.
viewable() { xwininfo -id "$1" | grep -q "Map State: IsViewable"; }

saver_window() {
    local i id
    for ((i = 0; i < 50; i++)); do
        id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}

# An unprotected saver runs; another program maps a window under the
# pointer and takes the input focus. It gets neither the key (or click)
# that follows nor anything else: the saver does, and ends with 0.
flow_focus_taken() {  # key | click
    write_profile "PWProtected=0"
    xdotool mousemove 50 50
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 0.5
    start_client thief watch --focus 0 0 100 100
    local thief=$CLIENT_PID
    wait_line thief focused
    sleep 0.3
    alive "$SAVER_PID" || fail "the saver ended when another program took the focus"
    case $1 in
    key) xdotool key a ;;
    click) xdotool click 1 ;;
    esac
    wait_exit "$SAVER_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a $1, expected 0"
    nothing_reached thief
    stop_client "$thief"
}

# The window that had the keyboard focus before the saver started has it
# again once the saver ends: the next key typed reaches it, not nothing.
flow_focus_returns() {
    write_profile "PWProtected=0"
    start_client editor watch --focus 0 0 100 100
    local editor=$CLIENT_PID
    wait_line editor focused
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 0.5
    xdotool key a
    wait_exit "$SAVER_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a key, expected 0"
    nothing_reached editor
    xdotool key b
    wait_line editor '^key'
    stop_client "$editor"
}

# Another program takes the saver's window off the screen, which ends its
# grabs: the window comes back on top with its grabs, and the next key
# still reaches the saver, not the program that has the focus.
flow_window_unmapped() {
    write_profile "PWProtected=0"
    xdotool mousemove 50 50
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 0.5
    start_client thief watch --focus 0 0 100 100
    local thief=$CLIENT_PID saver id
    wait_line thief focused
    id=$(sed -n 's/^mapped //p' "$WORK/thief.log")
    saver=$(saver_window "$SAVER_PID")
    "$WITNESS" unmap "$saver"
    wait_for 10 "the saver's window stayed off the screen" viewable "$saver"
    alive "$SAVER_PID" || fail "the saver ended when its window was taken off the screen"
    wait_for 10 "after the saver's window was unmapped, the other window is not below it" stacked_below "$id" "$saver"
    xdotool key a
    wait_exit "$SAVER_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a key, expected 0"
    nothing_reached thief
    stop_client "$thief"
}

# A window that another program maps while the saver runs ends up below
# it, and stays there when the saver's window is lowered.
flow_window_mapped_over() {
    write_profile "PWProtected=0"
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 0.5
    start_client cover watch 0 0 200 200
    local cover=$CLIENT_PID
    wait_line cover mapped
    local id saver
    id=$(sed -n 's/^mapped //p' "$WORK/cover.log")
    saver=$(saver_window "$SAVER_PID")
    wait_for 10 "the other window is not below the saver" stacked_below "$id" "$saver"
    # ... and so does the saver's window, put at the bottom by another program.
    "$WITNESS" lower "$saver"
    wait_for 10 "after the saver was lowered, the other window is not below it" stacked_below "$id" "$saver"
    xdotool key a
    wait_exit "$SAVER_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a key, expected 0"
    stop_client "$cover"
}

# Another program holds the keyboard, or the pointer: the saver cannot lock
# the screen, so it says so in one line and ends with 1 instead of
# pretending to.
flow_grab_held() {  # keyboard | pointer
    if [ "$1" = pointer ]; then start_client grabber grab --pointer; else start_client grabber grab; fi
    local grabber=$CLIENT_PID
    wait_line grabber grabbed
    write_profile "PWProtected=1"
    start_saver /s
    wait_exit "$SAVER_PID" 10
    [ "$EXIT_STATUS" = 1 ] || fail "exit status $EXIT_STATUS with the $1 held, expected 1"
    [ "$(wc -l <"$WORK/saver.err")" = 1 ] && grep -q "holds the $1" "$WORK/saver.err" ||
        fail "expected one line about the $1 on stderr, got: $(cat "$WORK/saver.err")"
    stop_client "$grabber"
}

# write_password TEXT: protection on, and TEXT (UTF-8) as the stored
# password, scrambled as the saver stores it.
write_password() {
    local hex
    hex=$("$BUILD/solvane-inspect" scramble "$1") || fail "cannot scramble $1"
    write_profile "PWProtected=1"
    printf '[ScreenSaver]\nPassword=%b\n' "$(sed 's/../\\x&/g' <<<"$hex")" >>"$XDG_CONFIG_HOME/solvane/control.ini"
}

# A protected saver while another program has the focus: the first key
# opens the prompt, which the keys typed reach (on a German layout, with a
# dead key and AltGr); a wrong password lets the saver go on, the right one
# ends it with 0. The other program gets nothing all along.
flow_protected() {
    setxkbmap de
    write_password $'P\xC3\xA4s\xC3\xA9\xE2\x82\xAC'  # "Päsé€"
    xdotool mousemove 50 50
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 0.5
    start_client thief watch --focus 0 0 100 100
    local thief=$CLIENT_PID
    wait_line thief focused
    sleep 0.3
    xdotool key a
    wait_prompt
    xdotool type wrong
    xdotool key Return
    wait_shown "the wrong-password notice's stop icon" ff0000 "$NOTICE_ICON" 200
    xdotool key Return  # the notice
    wait_no_dialog
    alive "$SAVER_PID" || fail "a wrong password ended the saver"
    xdotool key a
    wait_prompt
    xdotool key shift+p adiaeresis s dead_acute e ISO_Level3_Shift+e Return
    wait_exit "$SAVER_PID" 5
    setxkbmap us
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the right password, expected 0"
    nothing_reached thief
    stop_client "$thief"
}

# The prompt and the notice on a 640 x 480 screen, as the saver draws them
# above its animation: the prompt is centred, with the exclamation icon at
# its top left and a white client area; the notice, over it, has the stop
# icon. Rectangles are LEFT TOP WIDTH HEIGHT.
PROMPT_RECT="190 150 263 183"
PROMPT_ICON="196 175 40 35"
NOTICE_ICON="210 222 40 40"

# shown COLOUR RECT MIN: whether a new screenshot has at least MIN pixels
# of COLOUR in the rectangle.
shown() {
    screenshot "$WORK/shot.xwd"
    # shellcheck disable=SC2086
    picture_stats "$WORK/shot.xwd" "$1" $2
    (( STATS[background] >= $3 ))
}

# wait_shown WHAT COLOUR RECT MIN: until shown (10 s).
wait_shown() {
    local i
    for ((i = 0; i < 40; i++)); do
        shown "$2" "$3" "$4" && return 0
        sleep 0.25
    done
    fail "$1 never showed"
}

wait_prompt() {
    wait_shown "the prompt's white area" ffffff "$PROMPT_RECT" 20000
    wait_shown "the prompt's exclamation icon" ffff00 "$PROMPT_ICON" 200
}

# wait_no_dialog: until the middle of the screen is the saver's again.
wait_no_dialog() {
    local i
    for ((i = 0; i < 40; i++)); do
        shown ffffff "$PROMPT_RECT" 2000 || return 0
        sleep 0.25
    done
    fail "a dialog stayed in front of the saver"
}

# A protected saver seen on the screen: a wrong password shows the notice,
# whose OK ends it and the prompt both, and the animation goes on; the next
# key opens a fresh prompt, where the right password in another letter case
# ends the saver with 0.
flow_notice() {
    write_password secret
    xdotool mousemove 50 50
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 0.5
    xdotool key shift
    wait_prompt
    xdotool type wrong
    xdotool key Return
    wait_shown "the wrong-password notice's stop icon" ff0000 "$NOTICE_ICON" 200
    alive "$SAVER_PID" || fail "the saver ended at a wrong password"
    xdotool key Return
    wait_no_dialog
    alive "$SAVER_PID" || fail "the saver ended after the notice"
    screenshot "$WORK/before.xwd"
    sleep 0.5
    screenshot "$WORK/after.xwd"
    cmp -s "$WORK/before.xwd" "$WORK/after.xwd" && fail "the animation stopped after the notice"
    xdotool key shift
    wait_prompt
    xdotool type SeCrEt
    xdotool key Return
    wait_exit "$SAVER_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the right password, expected 0"
}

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

# Once the screen is locked, a drawing process that is killed or crashes
# leaves it covered and held by the supervising process, whose next
# drawing process asks for the password, which still unlocks.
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
    wait_exit "$SAVER_PID" 15
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the password, expected 0"
    nothing_reached thief
    stop_client "$thief"
    "$WITNESS" held >/dev/null && fail "the keyboard is still held after the saver ended"
    return 0
}

# A hangup of the terminal the saver was started from (SIGHUP to its
# process group: the supervisor and the drawing process) ends neither:
# the screen stays locked and the password unlocks it.
flow_hangup() {
    write_password secret
    start_saver /s
    wait_window "$SAVER_PID"
    sleep 0.5
    local first
    first=$(drawer)
    [ -n "$first" ] || fail "no drawing process under the supervisor"
    kill -HUP "$SAVER_PID" "$first"
    xdotool key a
    wait_prompt
    alive "$SAVER_PID" || fail "a hangup ended the supervisor"
    [ "$(drawer)" = "$first" ] || fail "a hangup ended the drawing process"
    held_and_covered "after a hangup"
    xdotool type secret
    xdotool key Return
    wait_exit "$SAVER_PID" 15
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the password, expected 0"
}

run_lock_flows() {
    local flow
    for flow in "focus_taken key" "focus_taken click" focus_returns window_mapped_over window_unmapped protected \
        notice "grab_held keyboard" "grab_held pointer" "drawer_ends kill" "drawer_ends crash" hangup; do
        echo "flow: $flow"
        # shellcheck disable=SC2086
        flow_$flow
    done
}
