#!/usr/bin/env bash
# A fault of the saver never leaves the screen open: what its password
# prompt needs is opened before the screen is locked, so a saver that could
# not show the prompt refuses at the start (status 1, its line); so does a
# saver whose supervisor, the helper that holds the lock, is missing or
# cannot run. (Faults after the lock: flow_drawer_ends in lock.bash.)
source "$(dirname "$0")/common.bash"
source "$E2E/lock.bash"  # write_password

start_xvfb 640x480

# No font at all: fontconfig is given a set-up without font folders, and the
# folder of the bitmap faces, which are opened by their path, is hidden
# under an empty one in a mount namespace of the saver's own.
cat >"$WORK/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>WORK/fontcache</cachedir></fontconfig>
CONF
sed -i "s|WORK|$WORK|" "$WORK/fonts.conf"
write_password secret
rc=0
strikes=/usr/share/fonts/X11/100dpi
mkdir -p "$WORK/empty"
namespace=(unshare --mount)
[ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount)
# In a chroot whose root is no mount point (CI's Debian roots) unshare
# cannot make the root private; there the mounts are private already (the
# root runs in a mount namespace of its own), and are kept as they are.
if ! "${namespace[@]}" true 2>/dev/null; then
    findmnt -n -o PROPAGATION >"$WORK/propagation" 2>/dev/null && [ -s "$WORK/propagation" ] &&
        ! grep -qv '^private$' "$WORK/propagation" ||
        fail "cannot make a mount namespace of the saver's own: $("${namespace[@]}" true 2>&1)"
    namespace+=(--propagation unchanged)
fi
FONTCONFIG_FILE=$WORK/fonts.conf timeout 20 "${namespace[@]}" sh -c \
    '[ ! -d "$1" ] || mount --bind "$2" "$1" || exit 99; shift 2; exec "$@"' sh "$strikes" "$WORK/empty" \
    "$SOLVANE" /s >"$WORK/out" 2>"$WORK/err" || rc=$?
[ "$rc" != 99 ] || fail "could not hide $strikes: $(cat "$WORK/err")"
[ "$rc" = 1 ] || fail "without fonts: exit status $rc, expected 1"
grep -q "^solvane: cannot lock the screen: " "$WORK/err" ||
    fail "without fonts: expected the line that says why, got: $(cat "$WORK/err")"

# refused WHAT COMMAND...: COMMAND exits 1 with the line, and the keyboard
# was never held.
refused() {
    local what=$1 rc=0
    shift
    timeout 20 "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
    [ "$rc" = 1 ] || fail "$what: exit status $rc, expected 1 ($(cat "$WORK/err"))"
    grep -q "^solvane: cannot lock the screen: " "$WORK/err" ||
        fail "$what: expected the line that says why, got: $(cat "$WORK/err")"
    "$WITNESS" held >/dev/null && fail "$what: the keyboard is held"
    return 0
}
# The program copied where its supervisor is not, or is no program, or is
# one that cannot be run; and the supervisor started by hand.
mkdir -p "$WORK/alone"
cp "$SOLVANE" "$WORK/alone/solvane"
refused "no supervisor" "$WORK/alone/solvane" /s
grep -q "solvane-supervisor" "$WORK/err" || fail "no supervisor: the line does not name it: $(cat "$WORK/err")"
printf 'not a program\n' >"$WORK/alone/solvane-supervisor"
chmod 755 "$WORK/alone/solvane-supervisor"
refused "a supervisor that is no program" "$WORK/alone/solvane" /s
cp "$BUILD/solvane-supervisor" "$WORK/alone/solvane-supervisor"
chmod 644 "$WORK/alone/solvane-supervisor"
refused "a supervisor that may not be run" "$WORK/alone/solvane" /s
refused "the supervisor on its own" "$BUILD/solvane-supervisor" /s
refused "the supervisor of another release" "$BUILD/solvane-supervisor" --solvane-supervision-0 0 "$SOLVANE" solvane /s
echo PASS
