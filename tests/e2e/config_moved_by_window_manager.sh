#!/usr/bin/env bash
# The configuration dialog moved by the window manager (openbox): the
# program follows it, so the change-password dialog opens over the window
# where it now is, laid out against it as before the move, and nothing of
# the dialog is left painted in the window; a drag by the caption still
# moves it afterwards.
source "$(dirname "$0")/common.bash"

# window_named NAME: the visible window of the program with that title.
window_named() {
    xdotool search --all --onlyvisible --pid "$SAVER_PID" --name "^$1\$" | head -1
}

# wait_named NAME: its window id, once it is shown (at most 5 s).
wait_named() {
    local i w
    for ((i = 0; i < 100; i++)); do
        w=$(window_named "$1")
        [ -n "$w" ] && { echo "$w"; return; }
        sleep 0.05
    done
    fail "no window '$1'"
}

# wait_gone NAME: until no window of the program has that title (at most 5 s).
wait_gone() {
    local i
    for ((i = 0; i < 100; i++)); do
        [ -z "$(window_named "$1")" ] && return
        sleep 0.05
    done
    fail "window '$1' still shown"
}

# same_pixels A AX AY B BX BY W H: the W x H pixels at (AX, AY) of
# screenshot A are those at (BX, BY) of screenshot B.
same_pixels() {
    E2E=$E2E python3 - "$@" <<'PY'
import os, sys
sys.path.insert(0, os.environ["E2E"])
import picture_stats
a, ax, ay, b, bx, by, w, h = sys.argv[1], *map(int, sys.argv[2:4]), sys.argv[4], *map(int, sys.argv[5:9])
_, _, ra = picture_stats.read_xwd(open(a, "rb").read())
_, _, rb = picture_stats.read_xwd(open(b, "rb").read())
bad = sum(ra[ay + y][ax + x] != rb[by + y][bx + x] for y in range(h) for x in range(w))
print(bad)
sys.exit(1 if bad else 0)
PY
}

# geometry WINDOW: sets X Y WIDTH HEIGHT of it on the screen.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

start_xvfb 800x600
start_openbox
write_profile "PWProtected=1"
start_saver /c
wait_window "$SAVER_PID"
sleep 0.5
win=$(wait_named Solvane)
geometry "$win"
cx=$X cy=$Y cw=$WIDTH ch=$HEIGHT

# Where the change-password dialog goes before any move, what the two
# windows show together, and what the dialog shows once it closed.
xdotool key alt+s
pwin=$(wait_named 'Change Password')
sleep 0.5
geometry "$pwin"
dx=$((X - cx)) dy=$((Y - cy)) pw=$WIDTH ph=$HEIGHT
screenshot "$WORK/before.xwd"
xdotool key Escape
wait_gone 'Change Password'
sleep 0.3
screenshot "$WORK/alone.xwd"

# shows_at X Y SHOT WHAT: the dialog is at X,Y and shows there what it
# showed alone before any move (a screenshot SHOT is taken).
shows_at() {
    geometry "$win"
    [ "$X,$Y" = "$1,$2" ] || fail "$4 is at $X,$Y, not $1,$2"
    screenshot "$WORK/$3.xwd"
    same_pixels "$WORK/alone.xwd" "$cx" "$cy" "$WORK/$3.xwd" "$1" "$2" "$cw" "$ch" >/dev/null ||
        fail "$4 does not show what it showed before the move"
}

# The window manager moves the dialog (away from its old place altogether).
nx=$((cx > 400 - cw / 2 ? 10 : 790 - cw)) ny=$((cy > 300 - ch / 2 ? 10 : 590 - ch))
xdotool windowmove "$win" "$nx" "$ny"
sleep 0.5
shows_at "$nx" "$ny" moved "the moved dialog"

xdotool key alt+s
pwin=$(wait_named 'Change Password')
sleep 0.5
geometry "$pwin"
[ "$((X - nx)),$((Y - ny))" = "$dx,$dy" ] ||
    fail "Change Password at $X,$Y: $((X - nx)),$((Y - ny)) from its owner, before the move $dx,$dy"
screenshot "$WORK/over.xwd"
# Both windows, as they showed before the move (the box around them).
left=$((dx < 0 ? dx : 0)) top=$((dy < 0 ? dy : 0))
right=$((dx + pw > cw ? dx + pw : cw)) bottom=$((dy + ph > ch ? dy + ph : ch))
bad=$(same_pixels "$WORK/before.xwd" $((cx + left)) $((cy + top)) "$WORK/over.xwd" $((nx + left)) $((ny + top)) \
    $((right - left)) $((bottom - top))) || fail "$bad pixels of the two windows differ from before the move"
xdotool key Escape
wait_gone 'Change Password'
sleep 0.3
screenshot "$WORK/closed.xwd"
bad=$(same_pixels "$WORK/moved.xwd" "$nx" "$ny" "$WORK/closed.xwd" "$nx" "$ny" "$cw" "$ch") ||
    fail "$bad pixels of the dialog changed once Change Password closed"

# The program's own drag by the caption (towards the middle of the screen)
# still moves it, and it stays where it was dragged.
sx=$((nx > 400 - cw / 2 ? -10 : 10)) sy=$((ny > 300 - ch / 2 ? -8 : 8))
xdotool mousemove $((nx + cw / 2)) $((ny + 8)) mousedown 1
sleep 0.2
for i in 1 2 3 4; do
    xdotool mousemove_relative -- "$sx" "$sy"
    sleep 0.1
done
xdotool mouseup 1
sleep 0.5
shows_at $((nx + 4 * sx)) $((ny + 4 * sy)) dragged "the dragged dialog"
xdotool key Escape
wait_exit "$SAVER_PID" 1
echo PASS
