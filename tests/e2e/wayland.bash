# Shared by the Wayland whole-program tests (sourced after common.bash):
# a headless sway of the test's own, as root or as an ordinary user.

# as_wayland_user CMD...: runs CMD as WL_USER (when set) or as ourselves,
# with the compositor's environment.
as_wayland_user() {
    local envs=(HOME="$WL_HOME" PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="$WL_RUNTIME"
                XDG_CONFIG_HOME="$WL_HOME/config" ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY}
                ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} ${WL_X_DISPLAY:+DISPLAY=$WL_X_DISPLAY})
    if [ -n "${WL_USER:-}" ]; then
        runuser -u "$WL_USER" -- env -i "${envs[@]}" "$@"
    else
        env -i "${envs[@]}" "$@"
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
    as_wayland_user WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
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

# sway_windows: how many windows sway shows (any client's).
sway_windows() {
    as_wayland_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    k = 1 if n.get("pid") else 0
    return k + sum(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
print(walk(json.load(sys.stdin)))'
}
