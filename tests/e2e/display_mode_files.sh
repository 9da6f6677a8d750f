#!/usr/bin/env bash
# The files that tell others how to run the program agree with it:
# - XScreenSaver's settings file has the shape of the ones Debian's
#   xscreensaver package installs (the same elements, each with attributes
#   those files give it), names the program, and every value its sliders
#   can hand over is one the program takes;
# - the manual page has every section a user looks for, names every option
#   of --help and every exit status of the README.
# Needs no display: the program refuses or accepts the options before it
# opens one.
source "$(dirname "$0")/common.bash"

SOURCE=$(cd "$E2E/../.." && pwd)
XML=$SOURCE/data/solvane.xml
DEBIAN_CONFIGS=/usr/share/xscreensaver/config

# The settings file: its shape, then the arguments it can produce, one
# command line per line.
python3 - "$XML" "$DEBIAN_CONFIGS" >"$WORK/args" <<'PY' || fail "XScreenSaver settings file: see above"
import glob, os, sys
import xml.dom.minidom as minidom

ours, configs = sys.argv[1], sys.argv[2]
problems = []

def elements(node):
    for child in node.childNodes:
        if child.nodeType == child.ELEMENT_NODE:
            yield child
            yield from elements(child)

def attributes(e):
    return {e.attributes.item(i).name for i in range(e.attributes.length)}

doc = minidom.parse(ours)
root = doc.documentElement

# What Debian's files use: element -> the attributes seen on it. Theirs
# have no text field; the settings program reads <string> with these.
seen = {"string": {"id", "_label", "arg"}}
files = glob.glob(os.path.join(configs, "*.xml"))
for f in files:
    for e in [minidom.parse(f).documentElement, *elements(minidom.parse(f).documentElement)]:
        seen.setdefault(e.tagName, set()).update(attributes(e))
if files:
    for e in [root, *elements(root)]:
        if e.tagName not in seen:
            problems.append(f"<{e.tagName}> is no element of XScreenSaver's settings files")
        else:
            for a in sorted(attributes(e) - seen[e.tagName]):
                problems.append(f'<{e.tagName} {a}="..."> is not used by XScreenSaver\'s settings files')
else:
    print(f"note: no settings files in {configs} to compare with", file=sys.stderr)

required = {
    "screensaver": {"name", "_label"},
    "command": {"arg"},
    "number": {"id", "type", "arg", "_label", "low", "high", "default"},
    "string": {"id", "_label", "arg"},
    "option": {"id", "_label"},
}
for e in [root, *elements(root)]:
    for a in sorted(required.get(e.tagName, set()) - attributes(e)):
        problems.append(f"<{e.tagName}> lacks {a}")
if root.tagName != "screensaver" or root.getAttribute("name") != "solvane":
    problems.append('the root is not <screensaver name="solvane"> (the name of the programs line)')
if [c.getAttribute("arg") for c in root.getElementsByTagName("command")] != ["--root"]:
    problems.append('no single <command arg="--root"/>')
if not root.getElementsByTagName("_description"):
    problems.append("no <_description>")

# Every value a slider can give, and its default; a text field's argument
# with a colour in it.
lines = []
for n in root.getElementsByTagName("number"):
    low, high, default = (int(n.getAttribute(a)) for a in ("low", "high", "default"))
    if not low <= default <= high:
        problems.append(f"{n.getAttribute('id')}: default {default} is not within {low}..{high}")
    if n.getAttribute("type") not in ("slider", "spinbutton"):
        problems.append(f"{n.getAttribute('id')}: type {n.getAttribute('type')!r}")
    for v in (low, default, high):
        lines.append(n.getAttribute("arg").replace("%", str(v)))
for s in root.getElementsByTagName("string"):
    lines.append(s.getAttribute("arg").replace("%", "#336699"))
for e in [*root.getElementsByTagName("number"), *root.getElementsByTagName("string")]:
    if "%" not in e.getAttribute("arg"):
        problems.append(f"{e.getAttribute('id')}: its arg has no %")

for p in problems:
    print("FAIL:", p, file=sys.stderr)
print("\n".join(lines))
sys.exit(1 if problems else 0)
PY

# The program takes every one of them, as the daemon would run it. --help
# comes last: the options before it are read, and refused when wrong.
while read -r line; do
    # shellcheck disable=SC2086
    env -u DISPLAY "$SOLVANE" --root $line --help >/dev/null 2>"$WORK/err" ||
        fail "the settings file can give '$line', which the program refuses: $(cat "$WORK/err")"
done <"$WORK/args"
[ -s "$WORK/args" ] || fail "the settings file gives no arguments"

# The manual page.
MANWIDTH=200 man -l "$SOURCE/data/solvane.1" >"$WORK/man" 2>"$WORK/man.err" || fail "man: $(cat "$WORK/man.err")"
for section in NAME SYNOPSIS DESCRIPTION "COMMAND LINES" OPTIONS FILES ENVIRONMENT "EXIT STATUS"; do
    grep -qx "$section" "$WORK/man" || fail "the manual page has no section $section"
done
section() { sed -n "/^$1\$/,/^[A-Z]/p" "$WORK/man"; }
section OPTIONS >"$WORK/man.options"
"$SOLVANE" --help | grep -o -- '--[a-z-]*' | sort -u >"$WORK/options"
while read -r option; do
    grep -q -- "$option" "$WORK/man.options" || fail "the manual page's OPTIONS lack $option"
done <"$WORK/options"
section "EXIT STATUS" >"$WORK/man.status"
sed -n '/^## Exit status/,/^## /p' "$SOURCE/README.md" | grep -o '^| [0-9][^|]*|' | tr -d '| ' | sort -u >"$WORK/statuses"
[ -s "$WORK/statuses" ] || fail "the README lists no exit status"
while read -r status; do
    grep -Eq "^ +${status//+/\\+}( |$)" "$WORK/man.status" || fail "the manual page's EXIT STATUS lacks $status"
done <"$WORK/statuses"
grep -q 'solvane --root' "$WORK/man" || fail "the manual page gives no programs line"
grep -q 'solvane --root' "$SOURCE/README.md" || fail "the README gives no programs line"
echo PASS
