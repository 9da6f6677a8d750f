#!/usr/bin/env bash
# A protected saver under XWayland, in a headless sway, typed to by wtype,
# which uploads a keymap of its own for every run with its keys from
# keycode 9 up (where Escape sits on a PC keyboard): a wrong password lets
# the saver go on, and the right one with Return ends it with 0. Sway
# refuses to run as root, so everything runs as an ordinary user; skipped
# without root, sway, Xwayland or wtype.
source "$(dirname "$0")/common.bash"
source "$E2E/lock.bash"

USER_NAME=solvane-e2e
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null || ! command -v sway >/dev/null ||
    ! command -v Xwayland >/dev/null || ! command -v wtype >/dev/null; then
    echo "SKIP: needs root, setpriv, sway, Xwayland and wtype"
    exit 77
fi
getent passwd "$USER_NAME" >/dev/null ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$USER_NAME" ||
    fail "cannot make the user $USER_NAME"
if ! setpriv --reuid="$USER_NAME" --regid="$(id -g "$USER_NAME")" --init-groups -- test -x "$SOLVANE"; then
    echo "SKIP: $USER_NAME cannot run $SOLVANE"
    exit 77
fi

chmod 711 "$WORK"
HOME_DIR=$WORK/user-home
mkdir -p "$HOME_DIR/run" "$HOME_DIR/config/solvane"
chmod 700 "$HOME_DIR/run"
cat >"$WORK/sway.conf" <<CONF
output HEADLESS-1 resolution 640x480
xwayland enable
exec sh -c 'echo "\$DISPLAY" >"$HOME_DIR/display"'
CONF
chmod 644 "$WORK/sway.conf"
XDG_CONFIG_HOME=$HOME_DIR/config write_password secret
chown -R "$USER_NAME" "$HOME_DIR"

# setpriv runs the command in its own process (runuser would stay its
# parent), so the PIDs the cleanup ends are the programs themselves.
AS_USER=(setpriv --reuid="$USER_NAME" --regid="$(id -g "$USER_NAME")" --init-groups -- env -i HOME="$HOME_DIR"
    PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$HOME_DIR/run" XDG_CONFIG_HOME="$HOME_DIR/config")
"${AS_USER[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$WORK/sway.conf" \
    >"$WORK/sway.log" 2>&1 &
PIDS+=($!)
for ((i = 0; i < 100; i++)); do [ -s "$HOME_DIR/display" ] && break; sleep 0.1; done
[ -s "$HOME_DIR/display" ] || fail "sway did not start: $(tail -5 "$WORK/sway.log")"
X_DISPLAY=$(cat "$HOME_DIR/display")
WAYLAND=$(cd "$HOME_DIR/run" && ls wayland-* | grep -v lock | head -n 1)

# The saver is started as a plain X client of XWayland, without
# WAYLAND_DISPLAY: told that it runs in a Wayland session, a protected saver
# refuses an X grab for a lock, and the keys an X client gets through
# XWayland are what this test is about.
"${AS_USER[@]}" DISPLAY="$X_DISPLAY" "$SOLVANE" /s >"$WORK/saver.out" 2>"$WORK/saver.err" &
SAVER_PID=$!
PIDS+=($SAVER_PID)
type_keys() { "${AS_USER[@]}" WAYLAND_DISPLAY="$WAYLAND" wtype -s 800 "$@"; }
# Until the saver takes keys (XWayland starts with its first client): a
# key opens the prompt, and the saver runs on.
sleep 3
alive "$SAVER_PID" || fail "the saver ended at start: $(cat "$WORK/saver.err")"
type_keys a
sleep 1
type_keys wrong
type_keys -k Return
sleep 1.5
alive "$SAVER_PID" || fail "a wrong password ended the saver"
type_keys -k Return  # the notice
sleep 1
type_keys a
sleep 1
type_keys secret
type_keys -k Return
wait_exit "$SAVER_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the right password, expected 0: $(cat "$WORK/saver.err")"
echo PASS
