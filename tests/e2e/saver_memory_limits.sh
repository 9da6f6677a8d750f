#!/usr/bin/env bash
# Under any memory limit (ulimit -v) from the lowest at which the program
# loads upwards, a protected saver either refuses to lock (status 1, its
# line on stderr) or runs holding the keyboard, before the first key and
# after it; it never crashes, aborts or runs with the keyboard free. Where
# it locked, the password ends it, or the screen stays locked.
# Address-space limits do not mix with AddressSanitizer's shadow memory:
# skipped in a sanitizer build.
source "$(dirname "$0")/common.bash"
source "$E2E/lock.bash"

if ldd "$SOLVANE" | grep -q 'libasan\|libtsan'; then
    echo "SKIP: a sanitizer build reserves more address space than any limit here"
    exit 77
fi

start_xvfb 640x480

# Short of memory, fontconfig may find the system's font caches unusable and
# write new ones from a partial scan; as root that would be the machine's own
# cache in /var/cache/fontconfig, and every program after would miss fonts.
# A cache folder of the test's own, listed first, is where it writes instead.
cat >"$WORK/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <cachedir>$WORK/fontcache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
</fontconfig>
CONF
export FONTCONFIG_FILE=$WORK/fonts.conf

# The lowest limit, in KiB, at which the program and its libraries load.
lowest=
for ((limit = 8000; limit < 200000; limit += 1000)); do
    rc=0
    (ulimit -v "$limit"; exec "$SOLVANE" --help) >/dev/null 2>&1 || rc=$?
    if [ "$rc" = 0 ]; then lowest=$limit; break; fi
done
[ -n "$lowest" ] || fail "the program does not load under any limit up to 200 MB"
echo "the program loads from ${lowest} KiB"

# Ends the supervisor and its drawing process, whatever state they are in.
end_all() {
    local pid
    for pid in $(pgrep -P "$SAVER_PID") "$SAVER_PID"; do kill -9 "$pid" 2>/dev/null || true; done
    wait "$SAVER_PID" 2>/dev/null || true
}

# refused_or_held LIMIT WHEN: the saver ended with 1 and its line, or it
# runs and the keyboard is held. Returns 1 when it ended.
refused_or_held() {
    if ! alive "$SAVER_PID"; then
        wait_exit "$SAVER_PID" 1
        [ "$EXIT_STATUS" = 1 ] || fail "at $1 KiB, $2: exit status $EXIT_STATUS: $(cat "$WORK/saver.err")"
        tail -n 1 "$WORK/saver.err" | grep -q '^solvane: ' ||
            fail "at $1 KiB, $2: ended without its line: $(cat "$WORK/saver.err")"
        return 1
    fi
    "$WITNESS" held >/dev/null || fail "at $1 KiB, $2: running with the keyboard free"
}

write_password secret
for ((limit = lowest; limit <= lowest + 40000; limit += 2000)); do
    (ulimit -v "$limit"; exec "$SOLVANE" /s) >"$WORK/saver.out" 2>"$WORK/saver.err" &
    SAVER_PID=$!
    PIDS+=($SAVER_PID)
    sleep 2
    if refused_or_held "$limit" "at the start"; then
        xdotool key a
        sleep 1
        refused_or_held "$limit" "after the first key" || fail "at $limit KiB the first key ended a locked saver"
        xdotool type secret
        xdotool key Return
        sleep 1
        if alive "$SAVER_PID"; then
            refused_or_held "$limit" "after the password"
        else
            wait_exit "$SAVER_PID" 1
            [ "$EXIT_STATUS" = 0 ] || fail "at $limit KiB the password ended it with $EXIT_STATUS"
        fi
    fi
    end_all
done
echo PASS
