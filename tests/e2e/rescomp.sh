#!/usr/bin/env bash
# solvane-rescomp packs good pictures and stops the build on broken ones.
set -euo pipefail
BUILD=${1:?usage: $0 BUILD_DIR}
RESCOMP=$BUILD/solvane-rescomp
SRC=$(cd "$(dirname "$0")/../.." && pwd)/resources
WORK=$(mktemp -d "${TMPDIR:-/tmp}/solvane-rescomp-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Good files: one entry each, the bitmap without its 14-byte file header.
"$RESCOMP" "$WORK/out.cpp" "$WORK/out.h" BITMAP B0 "$SRC/B0.bmp" ICON 100 "$SRC/solvane.ico" ||
    fail "good files refused"
grep -q 'kSolvaneResourceFiles\[2\]' "$WORK/out.h" || fail "header does not declare two entries"
grep -q '{2 /\* RT_BITMAP \*/, "B0", 0, kData0, 29064}' "$WORK/out.cpp" || fail "bitmap entry wrong"
grep -q '{3 /\* RT_ICON \*/, nullptr, 100, kData1, 2216}' "$WORK/out.cpp" || fail "icon entry wrong"

# patch FILE OFFSET BYTES...: writes a copy of B0.bmp with bytes replaced.
patch() {
    python3 - "$SRC/B0.bmp" "$WORK/$1" "$2" "${@:3}" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
at = int(sys.argv[3])
for i, b in enumerate(sys.argv[4:]):
    data[at + i] = int(b, 0)
open(sys.argv[2], 'wb').write(data)
PY
}
# Cut short, and one byte too long, each with a file size that agrees.
python3 - "$SRC/B0.bmp" "$WORK" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
for name, body in (('truncated.bmp', data[:20000]), ('trailing.bmp', data + b'x')):
    body = bytearray(body)
    struct.pack_into('<I', body, 2, len(body))
    open(sys.argv[2] + '/' + name, 'wb').write(body)
PY
patch not-bm.bmp 0 0x42 0x41
patch offbits.bmp 10 0x00 0x00
patch top-down.bmp 22 0x38 0xff 0xff 0xff
patch rle.bmp 30 0x01
patch colours.bmp 46 0x01 0x02

refuse() {
    local why=$1
    shift
    if "$RESCOMP" "$WORK/bad.cpp" "$WORK/bad.h" "$@" 2>"$WORK/err"; then fail "accepted $why"; fi
    grep -q "solvane-rescomp:" "$WORK/err" || fail "no reason given for $why"
    [ -n "${VERBOSE:-}" ] && cat "$WORK/err"
    true
}
refuse "a truncated file" BITMAP B0 "$WORK/truncated.bmp"
refuse "a file that is not a BMP" BITMAP B0 "$WORK/not-bm.bmp"
refuse "pixels away from the colour table" BITMAP B0 "$WORK/offbits.bmp"
refuse "top-down rows" BITMAP B0 "$WORK/top-down.bmp"
refuse "compressed pixels" BITMAP B0 "$WORK/rle.bmp"
refuse "more colours than 8 bits hold" BITMAP B0 "$WORK/colours.bmp"
refuse "bytes after the pixels" BITMAP B0 "$WORK/trailing.bmp"
refuse "a bitmap as an icon" ICON 100 "$SRC/B0.bmp"
refuse "an unknown type" CURSOR 1 "$SRC/B0.bmp"
refuse "a missing file" BITMAP B0 "$WORK/none.bmp"
echo "ok"
