#!/usr/bin/env bash
# solvane-inspect render and render-dialog: the real saver and its dialogs
# on a headless screen, written as PNGs.
source "$(dirname "$0")/common.bash"
INSPECT=$BUILD/solvane-inspect
write_profile "Background Color=0x336699" "Solvane=12"

# No ticks: the shown window is the background alone.
"$INSPECT" render --t16 42 --width 320 --height 200 --frames 0 --out "$WORK/empty.png" >/dev/null ||
    fail "render with 0 frames failed"
picture_stats "$WORK/empty.png" 996633
[ "${STATS[width]}x${STATS[height]}" = 320x200 ] || fail "picture is ${STATS[width]}x${STATS[height]}"
[ "${STATS[other]}" = 0 ] || fail "${STATS[other]} pixels are not background without a frame"

# Frames show sprites, and the same clock gives the same picture.
for run in 1 2; do
    "$INSPECT" render --t16 42 --width 320 --height 200 --frames 25 --out "$WORK/frames$run.png" >/dev/null ||
        fail "render with 25 frames failed"
done
cmp -s "$WORK/frames1.png" "$WORK/frames2.png" || fail "two renders with the same clock differ"
picture_stats "$WORK/frames1.png" 996633
(( STATS[other] > 1000 && STATS[other_colours] >= 3 )) || fail "no sprites: ${STATS[other]} other pixels"
"$INSPECT" render --t16 43 --width 320 --height 200 --frames 25 --out "$WORK/other.png" >/dev/null
cmp -s "$WORK/frames1.png" "$WORK/other.png" && fail "another clock gives the same picture"

# Errors: sizes the flight model cannot fly in, and a wrong command line.
expect_status() {
    local want=$1 rc=0
    shift
    "$INSPECT" render "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
    [ "$rc" = "$want" ] || fail "render $*: exit $rc, expected $want"
    [ -s "$WORK/err" ] || fail "render $*: nothing on stderr"
    [ ! -s "$WORK/out" ] || fail "render $*: printed $(cat "$WORK/out")"
}
expect_status 1 --t16 1 --width 69 --height 174 --out "$WORK/x.png"
expect_status 1 --t16 1 --width 70 --height 173 --out "$WORK/x.png"
expect_status 1 --t16 65536 --width 320 --height 200 --out "$WORK/x.png"
expect_status 1 --t16 1 --width 320 --height 200 --frames -1 --out "$WORK/x.png"
expect_status 1 --t16 1 --width 320 --height 200 --out "$WORK/no/such/folder/x.png"
expect_status 2 --t16 1 --width 320 --height 200
expect_status 2 --t16 1 --width 320 --out "$WORK/x.png"
expect_status 2 --t16 x --width 320 --height 200 --out "$WORK/x.png"
expect_status 2 --t16 1 --width 320 --height 200 --out "$WORK/x.png" --out "$WORK/y.png"
expect_status 2 --t16 1 --width 320 --height 200 --depth 8 --out "$WORK/x.png"
[ ! -e "$WORK/x.png" ] || fail "a refused render wrote a picture"

# render-dialog: the prompt above the saver fills the screen, a dialog
# alone is its window; the scene's own control.ini leaves the user's alone.
before=$(cat "$XDG_CONFIG_HOME/solvane/control.ini")
"$INSPECT" render-dialog prompt --out "$WORK/prompt.png" >/dev/null || fail "render-dialog prompt failed"
picture_stats "$WORK/prompt.png" ffffff
[ "${STATS[width]}x${STATS[height]}" = 640x480 ] || fail "the prompt's picture is ${STATS[width]}x${STATS[height]}"
(( STATS[background] > 20000 )) || fail "no white dialog in the prompt's picture"
"$INSPECT" render-dialog prompt --crop dialog --out "$WORK/dialog.png" >/dev/null
picture_stats "$WORK/dialog.png" ffffff
(( STATS[width] < 320 && STATS[height] < 240 )) || fail "the prompt alone is ${STATS[width]}x${STATS[height]}"
[ "$(cat "$XDG_CONFIG_HOME/solvane/control.ini")" = "$before" ] || fail "render-dialog changed control.ini"

expect_dialog_status() {
    local want=$1 rc=0
    shift
    "$INSPECT" render-dialog "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
    [ "$rc" = "$want" ] || fail "render-dialog $*: exit $rc, expected $want"
    [ -s "$WORK/err" ] || fail "render-dialog $*: nothing on stderr"
    [ ! -s "$WORK/out" ] || fail "render-dialog $*: printed $(cat "$WORK/out")"
}
expect_dialog_status 2 nosuch --out "$WORK/x.png"
expect_dialog_status 2 --out "$WORK/x.png"
expect_dialog_status 2 config
expect_dialog_status 2 config --crop window --out "$WORK/x.png"
expect_dialog_status 2 config --width 800 --out "$WORK/x.png"
expect_dialog_status 1 config --out "$WORK/no/such/folder/x.png"
[ ! -e "$WORK/x.png" ] || fail "a refused render-dialog wrote a picture"

# Each scene's folder goes when it is done, whatever the profile's writer
# left in it, and when the picture cannot be written too.
mkdir "$WORK/tmp"
for scene in prompt notice config password password-stored chooser help; do
    TMPDIR=$WORK/tmp "$INSPECT" render-dialog "$scene" --out "$WORK/scene.png" >/dev/null ||
        fail "render-dialog $scene failed"
done
TMPDIR=$WORK/tmp "$INSPECT" render-dialog config --out "$WORK/no/such/folder/x.png" 2>/dev/null && fail "wrote nowhere"
left=$(ls -A "$WORK/tmp")
[ -z "$left" ] || fail "render-dialog left in the temporary folder: $left"
echo PASS
