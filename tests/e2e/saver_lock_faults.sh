#!/usr/bin/env bash
# A fault of the saver never leaves the screen open: what its password
# prompt needs is opened before the screen is locked, so a saver that could
# not show the prompt refuses at the start (status 1, its line). (Faults
# after the lock: flow_drawer_ends in lock.bash.)
source "$(dirname "$0")/common.bash"
source "$E2E/lock.bash"  # write_password

start_xvfb 640x480

# No font at all: fontconfig is given a set-up without font folders.
cat >"$WORK/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>WORK/fontcache</cachedir></fontconfig>
CONF
sed -i "s|WORK|$WORK|" "$WORK/fonts.conf"
write_password secret
rc=0
FONTCONFIG_FILE=$WORK/fonts.conf timeout 20 "$SOLVANE" /s >"$WORK/out" 2>"$WORK/err" || rc=$?
[ "$rc" = 1 ] || fail "without fonts: exit status $rc, expected 1"
grep -q "^solvane: cannot lock the screen: " "$WORK/err" ||
    fail "without fonts: expected the line that says why, got: $(cat "$WORK/err")"
echo PASS
