# Shared by the Wayland whole-program tests (sourced after common.bash):
# a headless sway of the test's own, as root or as an ordinary user.

# as_wayland_user CMD...: runs CMD as WL_USER (when set) or as ourselves,
# with the compositor's environment. wl_exec does the same in place of the
# shell: "wl_exec CMD &" makes $! CMD's own process, for kill -9.
as_wayland_user() { (wl_exec "$@"); }
wl_exec() {
    local envs=(HOME="$WL_HOME" PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="$WL_RUNTIME"
                XDG_CONFIG_HOME="$WL_HOME/config" ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY}
                ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} ${WL_X_DISPLAY:+DISPLAY=$WL_X_DISPLAY})
    if [ -n "${WL_USER:-}" ]; then
        exec setpriv --reuid="$WL_USER" --regid="$WL_USER" --init-groups env -i "${envs[@]}" "$@"
    else
        exec env -i "${envs[@]}" "$@"
    fi
}

# need_wayland_user: sway refuses to run as root before 1.8; makes an
# ordinary user for it (needs root and runuser) and sets WL_USER.
need_wayland_user() {
    WL_USER=solvane-e2e
    if [ "$(id -u)" != 0 ] || ! command -v runuser >/dev/null; then
        echo "SKIP: needs root and runuser to run sway as an ordinary user"
        exit 77
    fi
    getent passwd "$WL_USER" >/dev/null ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$WL_USER" ||
        fail "cannot make the user $WL_USER"
    runuser -u "$WL_USER" -- test -x "$SOLVANE" || { echo "SKIP: $WL_USER cannot run $SOLVANE"; exit 77; }
}

# needs TOOL...: the test is skipped when one of the tools is missing.
needs() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || { echo "SKIP: needs $tool"; exit 77; }
    done
}

# start_desktop_sway WIDTHxHEIGHT [CONFIG LINES...]: start_sway for a
# desktop's top-level windows, as an ordinary user where a sway before 1.8
# refuses root.
start_desktop_sway() {
    needs sway
    if [ "$(id -u)" = 0 ] && sway --version | grep -q 'version 1\.[0-7]\b'; then need_wayland_user; fi
    start_sway "$@"
}

# start_sway WIDTHxHEIGHT [CONFIG LINES...]: a headless sway with one output
# of that size; sets WAYLAND_DISPLAY and SWAYSOCK for as_wayland_user.
start_sway() {
    command -v sway >/dev/null || { echo "SKIP: needs sway"; exit 77; }
    local size=$1
    shift
    WL_HOME=$WORK/wl-home WL_RUNTIME=$WORK/wl-run
    mkdir -p "$WL_HOME/config/solvane" "$WL_RUNTIME"
    chmod 700 "$WL_RUNTIME"
    chmod 711 "$WORK"
    { echo "output HEADLESS-1 resolution $size position 0 0"; printf '%s\n' "$@"; } >"$WORK/sway.conf"
    [ -n "${WL_USER:-}" ] && chown -R "$WL_USER" "$WL_HOME" "$WL_RUNTIME" "$WORK/sway.conf"
    unset WAYLAND_DISPLAY SWAYSOCK WL_X_DISPLAY
    wl_exec WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
    PIDS+=($!)
    SWAY_PID=$!
    local i sock
    for ((i = 0; i < 100; i++)); do
        sock=$(find "$WL_RUNTIME" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
        [ -n "$sock" ] && [ -S "$WL_RUNTIME/wayland-1" ] && break
        alive "$SWAY_PID" || break
        sleep 0.1
    done
    [ -n "$sock" ] || fail "sway did not start: $(tail -5 "$WORK/sway.log")"
    export WAYLAND_DISPLAY=wayland-1 SWAYSOCK=$sock
    as_wayland_user swaymsg -t get_version >/dev/null || fail "sway does not answer: $(tail -5 "$WORK/sway.log")"
}

# wl_write_profile KEY=VALUE...: the saver's section of the compositor user's control.ini.
wl_write_profile() {
    { echo "[ScreenSaver.Solvane]"; printf '%s\n' "$@"; } >"$WL_HOME/config/solvane/control.ini"
    [ -n "${WL_USER:-}" ] && chown "$WL_USER" "$WL_HOME/config/solvane/control.ini"
    return 0
}

# ini_value SECTION KEY: the value in the compositor user's control.ini.
ini_value() {
    awk -v s="[$1]" -v k="$2" '{sub(/\r$/, "")} /^\[/{ins=(tolower($0)==tolower(s))} ins && index(tolower($0), tolower(k)"=")==1{print substr($0, length(k)+2)}' "$WL_HOME/config/solvane/control.ini"
}

# sway_windows: how many windows sway shows (any client's).
sway_windows() {
    as_wayland_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    k = 1 if n.get("pid") else 0
    return k + sum(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
print(walk(json.load(sys.stdin)))'
}

# need_session_lock: skips unless this sway offers ext-session-lock-v1
# (sway 1.8 and later; Debian 13 has 1.10).
need_session_lock() {
    command -v sway >/dev/null || { echo "SKIP: needs sway"; exit 77; }
    local v
    v=$(sway --version | sed -n 's/^sway version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
    read -r major minor <<<"$v"
    if [ -z "$v" ] || (( major < 1 || (major == 1 && minor < 8) )); then
        echo "SKIP: sway $(sway --version | awk '{print $3}') offers no session lock (ext-session-lock-v1 came with 1.8)"
        exit 77
    fi
    local tool
    for tool in wtype grim foot; do
        command -v "$tool" >/dev/null || { echo "SKIP: needs $tool"; exit 77; }
    done
}

# add_output WIDTHxHEIGHT X Y: a further headless output.
add_output() {
    local before
    before=$(as_wayland_user swaymsg -t get_outputs | grep -c '"name"' || true)  # 0 outputs: grep fails
    as_wayland_user swaymsg create_output >/dev/null
    local name i
    for ((i = 0; i < 50; i++)); do
        name=$(as_wayland_user swaymsg -t get_outputs | sed -n 's/.*"name": "\(HEADLESS-[0-9]*\)".*/\1/p' | tail -n 1)
        [ "$(as_wayland_user swaymsg -t get_outputs | grep -c '"name"')" -gt "$before" ] && break
        sleep 0.1
    done
    as_wayland_user swaymsg output "$name" resolution "$1" position "$2" "$3" >/dev/null
}

# start_witness: a native terminal that records every key it gets, raw,
# in $WORK/witness.keys; returns once it has the keyboard focus.
start_witness() {
    : >"$WORK/witness.keys"
    [ -n "${WL_USER:-}" ] && chown "$WL_USER" "$WORK/witness.keys"
    wl_exec foot --app-id solvane-witness sh -c "stty raw -echo; exec cat >>'$WORK/witness.keys'" \
        >"$WORK/foot.log" 2>&1 &
    PIDS+=($!)
    local i
    for ((i = 0; i < 200; i++)); do
        as_wayland_user swaymsg -t get_tree | grep -q '"app_id": "solvane-witness"' && break
        sleep 0.1
    done
    as_wayland_user swaymsg -t get_tree | grep -q '"app_id": "solvane-witness"' ||
        fail "the witness terminal did not start: $(cat "$WORK/foot.log")"
    sleep 0.5
    # It takes keys: the witness works.
    type_keys w
    wait_keys w
    : >"$WORK/witness.keys"
}

# type_keys TEXT [wtype ARGS...]: types through the compositor's virtual keyboard.
type_keys() { as_wayland_user wtype -s 800 "$@"; }

# wait_keys TEXT: until the witness has recorded TEXT (10 s).
wait_keys() {
    local i
    for ((i = 0; i < 100; i++)); do
        grep -q "$1" "$WORK/witness.keys" && return 0
        sleep 0.1
    done
    fail "the witness never got \"$1\", it has: $(cat -v "$WORK/witness.keys")"
}

no_keys_reached() {
    [ ! -s "$WORK/witness.keys" ] || fail "the witness got keys while locked ($1): $(cat -v "$WORK/witness.keys")"
}

# shot: the whole layout, through grim, in $WORK/shot.ppm (PPM).
shot() { as_wayland_user grim -t ppm - >"$WORK/shot.ppm" || fail "grim failed"; }  # (to stdout: also as another user)

# covered RRGGBB LEFT TOP WIDTH HEIGHT...: whether a new picture has only
# that colour in each rectangle.
covered() {
    local colour=$1
    shift
    shot
    while [ $# -ge 4 ]; do
        picture_stats "$WORK/shot.ppm" "$colour" "$1" "$2" "$3" "$4"
        (( STATS[other] == 0 && STATS[background] == $3 * $4 )) || return 1
        shift 4
    done
}

wait_covered() {
    local i
    for ((i = 0; i < 100; i++)); do
        covered "$@" && return 0
        sleep 0.1
    done
    fail "the outputs were not covered with $1: ${STATS[background]:-?} of the colour, ${STATS[other]:-?} other; the saver said: $(cat "$WORK/saver.err" 2>/dev/null)"
}

# views PID: "shell|border|name" of each window of that process, a line each.
views() {
    as_wayland_user swaymsg -t get_tree | python3 -c '
import json, sys
pid = int(sys.argv[1])
def walk(n):
    if n.get("pid") == pid:
        print("%s|%s|%s" % (n.get("shell"), n.get("border"), n.get("name")))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))' "$1"
}

# open_config [OPTIONS...]: "/c" without X, its dialog shown and focused.
open_config() {
    wl_exec "$SOLVANE" "$@" /c >>"$WORK/config.out" 2>>"$WORK/config.err" &
    PID=$!
    PIDS+=($PID)
    local i
    for ((i = 0; i < 100; i++)); do
        [ -n "$(views "$PID")" ] && break
        alive "$PID" || fail "/c ended at once: $(cat "$WORK/config.err")"
        sleep 0.1
    done
    [ -n "$(views "$PID")" ] || fail "/c showed no window: $(cat "$WORK/config.err")"
    sleep 0.5
}

# write_wl_password TEXT: protection on, and TEXT as the stored password.
write_wl_password() {
    local hex
    hex=$("$BUILD/solvane-inspect" scramble "$1") || fail "cannot scramble $1"
    wl_write_profile PWProtected=1
    printf '[ScreenSaver]\nPassword=%b\n' "$(sed 's/../\\x&/g' <<<"$hex")" >>"$WL_HOME/config/solvane/control.ini"
}

# start_wl_saver ARGS...: solvane as the compositor's user; sets SAVER_PID.
start_wl_saver() {
    wl_exec "$SOLVANE" "$@" >>"$WORK/saver.out" 2>>"$WORK/saver.err" &
    SAVER_PID=$!
    PIDS+=($SAVER_PID)
}

# start_pointer: a virtual pointer of our own (tests/e2e/helpers/wlpointer.cpp)
# that lives until the test ends, so that clients started after it have a
# pointer from the start and a button can be held; "ptr COMMAND" runs one
# of its commands (to X Y, by DX DY, press, release, click, wait MS) and
# returns once the compositor has it.
start_pointer() {
    coproc POINTER { wl_exec "$BUILD/tests/solvane-test-pointer" - 2>>"$WORK/pointer.err"; }
    PIDS+=($POINTER_PID)
    ptr wait 200
}
ptr() {
    local reply=
    echo "$*" >&"${POINTER[1]}"
    read -r -t 10 reply <&"${POINTER[0]}" || true
    [ "$reply" = ok ] || fail "the pointer did not do \"$*\": $(cat "$WORK/pointer.err")"
}

# window_rect PID: "X Y WIDTH HEIGHT" of that process's window (the first),
# where the compositor has it in its layout.
window_rect() {
    as_wayland_user swaymsg -t get_tree | python3 -c '
import json, sys
pid = int(sys.argv[1])
def walk(n):
    if n.get("pid") == pid:
        r = n["rect"]
        print(r["x"], r["y"], r["width"], r["height"])
        sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))' "$1"
}
