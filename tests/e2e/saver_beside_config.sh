#!/usr/bin/env bash
# A saver started while the configuration dialog is open runs: only saver
# runs take the per-user instance lock. A second saver still sees the first.
source "$(dirname "$0")/common.bash"

start_xvfb 640x480
"$SOLVANE" /c >"$WORK/config.out" 2>"$WORK/config.err" &
config=$!
PIDS+=($config)
# The configuration is open while its window shows (a build without the
# dialog ends at once: then the saver must still start, which it does).
config_open=0
for ((i = 0; i < 200; i++)); do
    if [ -n "$(xdotool search --onlyvisible --pid "$config" 2>/dev/null)" ]; then
        config_open=1
        break
    fi
    alive "$config" || break
    sleep 0.05
done

echo "configuration open: $config_open"
start_saver /s
saver=$SAVER_PID
wait_window "$saver"
sleep 0.5
alive "$saver" || fail "the saver ended at once beside the configuration"
if [ "$config_open" = 1 ]; then
    alive "$config" || fail "the configuration ended when the saver started"
fi

rc=0
timeout 10 "$SOLVANE" /s >"$WORK/second.out" 2>"$WORK/second.err" || rc=$?
[ "$rc" = 0 ] || fail "the second saver exited with $rc, expected 0"
alive "$saver" || fail "the first saver ended when the second started"

kill -TERM "$saver"
wait_exit "$saver" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after SIGTERM, expected 0"
echo PASS
