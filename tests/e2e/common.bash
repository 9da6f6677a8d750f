# Shared by the whole-program tests (sourced, not a test itself).
#
# Each test runs the built program under an X server of its own, with
# private XDG folders, and cleans everything up on any exit. Every wait has
# a hard limit, so a hung program fails the test instead of the suite.
set -euo pipefail

BUILD=${1:?usage: $0 BUILD_DIR}
SOLVANE=$BUILD/solvane
E2E=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/solvane-e2e-XXXXXX")
export XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$XDG_CONFIG_HOME/solvane" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_xvfb WIDTHxHEIGHT: an X server on a free display; sets DISPLAY.
start_xvfb() {
    local fifo=$WORK/displayfd
    rm -f "$fifo"  # a test may start a second server
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$fifo" 2>"$WORK/xvfb.log" &
    PIDS+=($!)
    XVFB_PID=$!
    local n
    read -r -t 20 n <"$fifo" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=:$n
}

# write_profile KEY=VALUE...: the saver's section of control.ini.
write_profile() {
    { echo "[ScreenSaver.Solvane]"; printf '%s\n' "$@"; } >"$XDG_CONFIG_HOME/solvane/control.ini"
}

# start_saver [ARGS...]: runs solvane in the background; sets SAVER_PID.
start_saver() {
    "$SOLVANE" "${@:-/s}" >"$WORK/saver.out" 2>"$WORK/saver.err" &
    SAVER_PID=$!
    PIDS+=($SAVER_PID)
}

# wait_window PID: until the program has mapped its window (at most 10 s).
# A search fails now and then when another window goes away during it (a
# window manager's frame), so it is asked again.
wait_window() {
    local i
    for ((i = 0; i < 100; i++)); do
        xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "no window of process $1 appeared"
}

alive() { kill -0 "$1" 2>/dev/null; }

# wait_for SECONDS WHAT COMMAND...: until COMMAND succeeds, asked every
# 0.1 s; else the test fails, saying WHAT (and LAST, what the command last
# saw, when it set it).
wait_for() {
    local limit=$1 what=$2 i
    shift 2
    LAST=
    for ((i = 0; i < limit * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@" || fail "$what after ${limit}s${LAST:+: $LAST}"
}

# wait_exit PID SECONDS: sets EXIT_STATUS to the program's exit status, or
# fails when it is still running after SECONDS. (Not in a $(...): only this
# shell can wait for its children.)
wait_exit() {
    local pid=$1 limit=$2 i
    for ((i = 0; i < limit * 20; i++)); do
        alive "$pid" || break
        sleep 0.05
    done
    alive "$pid" && fail "process $pid still running after ${limit}s"
    EXIT_STATUS=0
    wait "$pid" || EXIT_STATUS=$?
}

# screenshot FILE: the whole screen as XWD.
screenshot() { xwd -root -silent -display "$DISPLAY" >"$1"; }

# picture_stats FILE RRGGBB [LEFT TOP WIDTH HEIGHT]: fills STATS (width,
# height, background, other, other_colours) for a screenshot or PNG, the
# counts of the rectangle only when one is given.
declare -A STATS
picture_stats() {
    STATS=()
    local name value
    while read -r name value; do STATS[$name]=$value; done < <(python3 "$E2E/picture_stats.py" "$@")
    [ -n "${STATS[width]:-}" ] || fail "could not read $1"
}

# start_openbox: Debian's openbox as the window manager of the X server,
# with its default settings; returns once it manages the display.
start_openbox() {
    HOME=$WORK openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
    "$BUILD/tests/x11_witness" wait-wm || fail "openbox did not start: $(cat "$WORK/openbox.log")"
}
