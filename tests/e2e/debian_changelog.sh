#!/usr/bin/env bash
# The Debian changelog made from CHANGELOG.md: entries in order, each with
# its items and its own trailer; a file the package could not show as it
# stands is refused with the line that is wrong.
source "$(dirname "$0")/common.bash"

SCRIPT=$E2E/../../cmake/DebianChangelog.cmake
convert() { # convert IN OUT
    cmake -DIN="$1" -DOUT="$2" -DPACKAGE=solvane "-DMAINTAINER=A Packager <a@example.org>" -P "$SCRIPT"
}

cat >"$WORK/two.md" <<'MD'
# Changes

Text before the first entry is the file's own.

## 1.1.0 (2027-03-01)

- Second: one line.
- An item that goes on
  over two lines.

## 1.0.0 (2027-01-02)

- First.
MD
cat >"$WORK/want" <<'TXT'
solvane (1.1.0) unstable; urgency=medium

  * Second: one line.
  * An item that goes on
    over two lines.

 -- A Packager <a@example.org>  Mon, 01 Mar 2027 00:00:00 +0000

solvane (1.0.0) unstable; urgency=medium

  * First.

 -- A Packager <a@example.org>  Sat, 02 Jan 2027 00:00:00 +0000
TXT
convert "$WORK/two.md" "$WORK/got" || fail "a good changelog was refused"
diff -u "$WORK/want" "$WORK/got" >&2 || fail "two entries converted wrongly"

# Bad files: the message that names the fault.
long=$(printf '%077d' 0)
while IFS='|' read -r what body message; do
    printf '%b' "$body" >"$WORK/bad.md"
    if convert "$WORK/bad.md" "$WORK/bad" 2>"$WORK/err"; then
        fail "$what: accepted"
    fi
    grep -q -- "$message" "$WORK/err" || fail "$what: no \"$message\" in: $(cat "$WORK/err")"
done <<CASES
no entry|# Changes\n\nNothing yet.\n|no entry
heading without a date|## 1.0.0\n\n- x\n|an entry's heading
entry without items|## 1.0.0 (2027-01-02)\n\n## 0.9 (2026-12-01)\n\n- x\n|entry 1.0.0 has no items
stray text in an entry|## 1.0.0 (2027-01-02)\n\nA paragraph.\n|bad.md:3: inside an entry
continuation without an item|## 1.0.0 (2027-01-02)\n\n  more\n|bad.md:3: inside an entry
line too long|## 1.0.0 (2027-01-02)\n\n- $long\n|bad.md:3: longer than 76
not a date|## 1.0.0 (2027-13-45)\n\n- x\n|not a date
CASES
echo PASS
