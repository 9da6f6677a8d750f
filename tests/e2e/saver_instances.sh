#!/usr/bin/env bash
# Only one saver runs per user and display: a second "/s" exits at once with
# 0 while the first keeps running, and a saver on another display runs and
# locks that one. SIGTERM and SIGINT end a saver with 0.
source "$(dirname "$0")/common.bash"

start_xvfb 640x480
start_saver /s
first=$SAVER_PID
wait_window "$first"

started=$(date +%s%N)
rc=0
timeout 10 "$SOLVANE" /s >"$WORK/second.out" 2>"$WORK/second.err" || rc=$?
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
[ "$rc" = 0 ] || fail "the second instance exited with $rc, expected 0"
(( elapsed_ms < 3000 )) || fail "the second instance took ${elapsed_ms} ms to exit"
[ "$(timeout 5 xdotool search --onlyvisible --pid "$first" | wc -l)" -ge 1 ] || fail "the first saver lost its window"
alive "$first" || fail "the first saver ended when the second started"

# Another display of the same user, with the same runtime folder.
first_display=$DISPLAY
start_xvfb 320x240
start_saver /s
wait_window "$SAVER_PID"
other=$SAVER_PID
alive "$other" || fail "the saver on a second display ended"
export DISPLAY=$first_display
timeout 10 "$SOLVANE" /s >"$WORK/third.out" 2>"$WORK/third.err" || fail "a second saver on the first display failed"
kill -TERM "$other"
wait_exit "$other" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS of the saver on the second display, expected 0"

kill -TERM "$first"
wait_exit "$first" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after SIGTERM, expected 0"

# The lock went with the first saver: a new one runs, and SIGINT ends it.
start_saver /s
wait_window "$SAVER_PID"
kill -INT "$SAVER_PID"
wait_exit "$SAVER_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after SIGINT, expected 0"
echo PASS
