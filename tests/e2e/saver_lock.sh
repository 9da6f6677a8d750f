#!/usr/bin/env bash
# The saver's lock on a bare X server: while it runs, nothing typed or
# clicked reaches another program and no window covers it, the unlock
# prompt gets the keys typed on the server's layout; without the keyboard
# or the pointer it ends with 1; protected, it goes on after a wrong
# password and ends with 0 after the right one, also when its drawing
# process was killed or crashed meanwhile; the input focus goes back where
# it was.
source "$(dirname "$0")/common.bash"
source "$E2E/lock.bash"

start_xvfb 640x480
run_lock_flows
echo PASS
