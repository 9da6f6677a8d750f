#!/usr/bin/env bash
# Under the real XScreenSaver daemon, as an ordinary user (the daemon
# refuses to run hacks as root): with solvane in its programs line,
# "xscreensaver-command -activate" shows the flock in the daemon's window
# with the options of that line, and "-deactivate" ends it, quietly.
# Needs root to make the user, and Debian's xscreensaver; skipped without.
source "$(dirname "$0")/common.bash"

USER_NAME=solvane-e2e
if [ "$(id -u)" != 0 ] || ! command -v xscreensaver >/dev/null || ! command -v runuser >/dev/null; then
    echo "SKIP: needs root, xscreensaver and runuser"
    exit 77
fi
getent passwd "$USER_NAME" >/dev/null ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$USER_NAME" ||
    fail "cannot make the user $USER_NAME"

start_xvfb 640x480
chmod 711 "$WORK"
# A build in a folder that only root may enter (a fresh clone in a private
# temporary folder) is copied where the daemon's user can run it.
if ! runuser -u "$USER_NAME" -- test -x "$SOLVANE"; then
    install -d -m 755 "$WORK/bin"
    install -m 755 "$SOLVANE" "$WORK/bin/solvane"
    install -m 644 "$BUILD/control.hlp" "$WORK/bin/control.hlp"
    SOLVANE=$WORK/bin/solvane
    runuser -u "$USER_NAME" -- test -x "$SOLVANE" || fail "$USER_NAME cannot run $SOLVANE"
fi
HOME_DIR=$WORK/daemon-home
mkdir -p "$HOME_DIR"
cat >"$HOME_DIR/.xscreensaver" <<CONF
mode:		one
selected:	0
timeout:	0:30:00
lock:		False
fade:		False
unfade:		False
splash:		False
programs:	$SOLVANE --root --background '#336699' --count 5 \\n\\
CONF
chown -R "$USER_NAME" "$HOME_DIR"

as_user() {
    runuser -u "$USER_NAME" -- env -i HOME="$HOME_DIR" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
        XDG_CONFIG_HOME="$HOME_DIR/config" XDG_RUNTIME_DIR="$HOME_DIR/run" "$@"
}
# Any solvane of the user on our display that has not ended. A zombie has
# ended: the daemon's helper that started it may be gone, leaving it to
# init. A stopped or traced one has not (the daemon may stop its hacks).
# Only our display counts: other tests run programs as the same user.
solvane_alive() {
    local pid stat comm
    while read -r pid stat comm; do
        [ "$comm" = solvane ] && [[ $stat != [ZX]* ]] || continue
        # The daemon gives its hacks the display with the screen number.
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxE "DISPLAY=${DISPLAY//./\\.}(\.[0-9]+)?" && return 0
    done < <(ps -u "$USER_NAME" -o pid=,stat=,comm=)
    return 1
}
stop_daemon() { as_user xscreensaver-command -exit >/dev/null 2>&1 || true; }
trap 'stop_daemon; cleanup' EXIT

as_user xscreensaver -no-splash >"$WORK/daemon.log" 2>&1 &
PIDS+=($!)
for ((i = 0; i < 100; i++)); do as_user xscreensaver-command -version >/dev/null 2>&1 && break; sleep 0.1; done
as_user xscreensaver-command -version >/dev/null 2>&1 || fail "the daemon did not start: $(cat "$WORK/daemon.log")"

for round in 1 2; do
    as_user xscreensaver-command -activate >/dev/null || fail "-activate failed"
    for ((i = 0; i < 100; i++)); do solvane_alive && break; sleep 0.1; done
    solvane_alive || fail "round $round: the daemon did not start solvane: $(tail -5 "$WORK/daemon.log")"
    sleep 1.5
    screenshot "$WORK/screen.xwd"
    picture_stats "$WORK/screen.xwd" 336699
    (( STATS[background] > 640 * 480 - 5 * 69 * 100 )) ||
        fail "round $round: the flock's background covers only ${STATS[background]} pixels"
    (( STATS[other] > 100 && STATS[other_colours] >= 3 )) || fail "round $round: no sprites in the daemon's window"

    as_user xscreensaver-command -deactivate >/dev/null || fail "-deactivate failed"
    for ((i = 0; i < 50; i++)); do
        solvane_alive || break
        sleep 0.1
    done
    solvane_alive && fail "round $round: solvane still runs after -deactivate: $(ps -u "$USER_NAME" -o pid=,ppid=,stat=,comm=)"
done
! grep -q '^solvane:' "$WORK/daemon.log" || fail "solvane complained: $(grep '^solvane:' "$WORK/daemon.log")"
echo PASS
