#!/usr/bin/env bash
# The saver's lock under a window manager (openbox), as on a bare X server.
source "$(dirname "$0")/common.bash"
source "$E2E/lock.bash"

start_xvfb 640x480
start_openbox
run_lock_flows
echo PASS
