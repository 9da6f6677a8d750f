#!/usr/bin/env bash
# solvane-inspect, each subcommand and its errors. $1: the build folder.
set -uo pipefail
tool="$1/solvane-inspect"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
ini="$XDG_CONFIG_HOME/solvane/control.ini"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect NAME CODE EXPECTED_STDOUT -- ARGS...   (stdin from $input when set)
expect() {
  local name=$1 code=$2 want=$3; shift 4
  local out err rc
  err=$(mktemp)
  out=$("$tool" "$@" < "${input:-/dev/null}" 2>"$err"); rc=$?
  if [ "$rc" != "$code" ]; then fail "$name: exit $rc, want $code ($(cat "$err"))"
  elif [ "$out" != "$want" ]; then fail "$name: stdout [$out], want [$want]"
  elif [ "$code" != 0 ] && [ ! -s "$err" ]; then fail "$name: no message on stderr"
  fi
  rm -f "$err"
}

# --- settings --------------------------------------------------------------
expect "settings defaults" 0 '{"refresh_interval": 10, "protected": 0, "background": "0x00ffff80", "count": 8}' -- settings
[ -e "$ini" ] && fail "settings created control.ini"
mkdir -p "$(dirname "$ini")"
printf '[ScreenSaver.Solvane]\nRefresh Speed=0\nPWProtected=1\nBackground Color=0xffffffff\nSolvane=40000\n' > "$ini"
expect "settings corrected" 0 '{"refresh_interval": 10, "protected": 1, "background": "0x7fffffff", "count": 0}' -- settings
printf '[screensaver.solvane]\nrefresh speed=65535\nBackground color=-1\nsolvane=51\n' > "$ini"
expect "settings case and limits" 0 '{"refresh_interval": 65535, "protected": 0, "background": "0xffffffff", "count": 50}' -- settings
printf '[ScreenSaver.Solvane]\nBackground Color=\n' > "$ini"
expect "settings empty colour is black" 0 '{"refresh_interval": 10, "protected": 0, "background": "0x00000000", "count": 8}' -- settings
expect "settings extra argument" 2 '' -- settings now
rm -f "$ini"

# --- scramble --------------------------------------------------------------
expect "scramble empty" 0 '' -- scramble ''
expect "scramble one char" 0 'e5' -- scramble a
expect "scramble pinned" 0 'e4e643' -- scramble abc
expect "scramble upper-cases" 0 "$("$tool" scramble ABC)" -- scramble aBc
expect "scramble 1252 high chars" 0 "$("$tool" scramble $'\xc3\x89\xe2\x82\xac')" -- scramble $'\xc3\xa9\xe2\x82\xac'
expect "scramble twenty chars" 0 "$("$tool" scramble ABCDEFGHIJKLMNOPQRST)" -- scramble abcdefghijklmnopqrst
[ "$("$tool" scramble abcdefghijklmnopqrst | tr -d '\n' | wc -c)" = 40 ] || fail "scramble: 20 characters give 20 bytes"
expect "scramble too long" 1 '' -- scramble abcdefghijklmnopqrstu
expect "scramble invalid utf-8" 1 '' -- scramble $'\xc3'
expect "scramble overlong utf-8" 1 '' -- scramble $'\xc0\xaf'
expect "scramble char not in 1252" 1 '' -- scramble $'\xe2\x98\x83'
expect "scramble undefined 1252 position" 1 '' -- scramble $'\xc2\x81'
expect "scramble missing text" 2 '' -- scramble
expect "scramble two texts" 2 '' -- scramble a b

# Every Windows-1252 character, 20 to a password, against a model of the
# conversion, the upper-casing and the scramble (constant 0xA5).
if command -v python3 >/dev/null; then
  python3 - "$tool" <<'PY' || fail "scramble: Windows-1252 table"
import subprocess, sys
tool = sys.argv[1]
undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D}
upper = list(range(256))
for c in range(ord('a'), ord('z') + 1): upper[c] = c - 0x20
for c in range(0xE0, 0xFF):
    if c != 0xF7: upper[c] = c - 0x20
upper[0x9A], upper[0x9C], upper[0x9E], upper[0xFF] = 0x8A, 0x8C, 0x8E, 0x9F
def ok(v): return (0x21 <= v <= 0x7E and v not in (0x3D, 0x5B, 0x5D)) or v in (0x91, 0x92) or v >= 0xA0
def mix(ch, k):
    v = ch ^ (k & 0xFF)
    return v if ok(v) else ch
def scramble(b):
    b = [upper[x] for x in b]; n = len(b)
    for j in range(n):
        b[j] = mix(mix(b[j], n), 0xA5) if j == 0 else mix(mix(mix(b[j], n), j), b[j - 1])
    if n > 1:
        for j in range(n - 1, -1, -1):
            b[j] = mix(mix(b[j], n), 0xA5) if j == n - 1 else mix(mix(mix(b[j], n), j), b[j + 1])
    return bytes(b).hex()
chars = [b for b in range(1, 256) if b not in undefined]
bad = 0
for i in range(0, len(chars), 20):
    group = bytes(chars[i:i + 20])
    out = subprocess.run([tool, "scramble", group.decode("cp1252")], capture_output=True, text=True)
    if out.returncode != 0 or out.stdout.strip() != scramble(group):
        print("bytes", group.hex(), "->", out.stdout.strip(), out.stderr.strip(), "want", scramble(group)); bad += 1
for cp in [0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x80, 0x9F, 0x100, 0x2603]:
    if subprocess.run([tool, "scramble", chr(cp)], capture_output=True).returncode != 1:
        print("U+%04X accepted" % cp); bad += 1
sys.exit(1 if bad else 0)
PY
fi

# --- flock -----------------------------------------------------------------
expect "flock no sprites" 0 '[]' -- flock --t16 5 --width 640 --height 480 --count 0
one=$("$tool" flock --t16 1 --width 1920 --height 1080 --count 1)
expect "flock sprite 0 ignores the time" 0 "$one" -- flock --t16 54321 --width 1920 --height 1080 --count 1
# Values of an independent model of the rules (set-up and 10000 warm-up rounds).
expect "flock model" 0 '[
{"x": 413, "y": 442, "dx": 14, "dy": -11, "amplitude": 64, "base_y": 453, "kind": 2, "frame": 0},
{"x": 955, "y": 964, "dx": 5, "dy": -2, "amplitude": 21, "base_y": 968, "kind": 0, "frame": 1},
{"x": 956, "y": 761, "dx": 12, "dy": -10, "amplitude": 44, "base_y": 761, "kind": 2, "frame": 0}
]' -- flock --t16 1234 --width 1920 --height 1080 --count 3 --steps 0
# The same model with 7 more rounds, options in another order.
expect "flock model steps" 0 '[
{"x": 203, "y": 324, "dx": 12, "dy": 2, "amplitude": 37, "base_y": 310, "kind": 2, "frame": 0},
{"x": 239, "y": 109, "dx": 9, "dy": -2, "amplitude": 51, "base_y": 141, "kind": 2, "frame": 1},
{"x": 141, "y": 124, "dx": 12, "dy": -12, "amplitude": 61, "base_y": 172, "kind": 3, "frame": 0},
{"x": 77, "y": 121, "dx": 6, "dy": 3, "amplitude": 41, "base_y": 118, "kind": 3, "frame": 1}
]' -- flock --count 4 --steps 7 --height 480 --width 640 --t16 40000
[ "$("$tool" flock --t16 9 --width 800 --height 600 --count 50 | grep -c '"x"')" = 50 ] || fail "flock: 50 objects"
expect "flock smallest size" 0 "$("$tool" flock --t16 3 --width 70 --height 174 --count 2)" -- flock --t16 3 --width 70 --height 174 --count 2
expect "flock too narrow" 1 '' -- flock --t16 1 --width 69 --height 480 --count 1
expect "flock too low" 1 '' -- flock --t16 1 --width 640 --height 173 --count 1
expect "flock too many" 1 '' -- flock --t16 1 --width 640 --height 480 --count 51
expect "flock negative count" 1 '' -- flock --t16 1 --width 640 --height 480 --count -1
expect "flock t16 range" 1 '' -- flock --t16 65536 --width 640 --height 480 --count 1
expect "flock width beyond 16 bits" 1 '' -- flock --t16 1 --width 32768 --height 480 --count 1
expect "flock bad number" 2 '' -- flock --t16 1x --width 640 --height 480 --count 1
expect "flock missing number" 2 '' -- flock --t16 1 --width 640 --height 480 --count
expect "flock missing option" 2 '' -- flock --t16 1 --width 640 --count 1
expect "flock unknown option" 2 '' -- flock --t16 1 --width 640 --height 480 --count 1 --speed 3
expect "flock repeated option" 2 '' -- flock --t16 1 --t16 2 --width 640 --height 480 --count 1

# --- coalesce --------------------------------------------------------------
input=$(mktemp)
printf '5 0 14 10\n12 0 20 10\n0 0 10 10\n' > "$input"
expect "coalesce chain" 0 '0 0 20 10' -- coalesce
printf '0 0 10 10\n10 0 20 10' > "$input"
expect "coalesce touching, no final newline" 0 $'10 0 20 10\n0 0 10 10' -- coalesce
printf '' > "$input"
expect "coalesce nothing" 0 '' -- coalesce
printf -- '-69 10 0 110\n  -10\t0 50 50  \n' > "$input"
expect "coalesce negative and spaced" 0 '-69 0 50 110' -- coalesce
printf '0 0 10 10\n\n5 5 6 6\n' > "$input"
expect "coalesce blank line" 1 '' -- coalesce
message=$("$tool" coalesce < "$input" 2>&1)
[[ $message == *"line 2"* ]] || fail "coalesce: error names line 2 [$message]"
printf '0 0 10\n' > "$input"
expect "coalesce three numbers" 1 '' -- coalesce
printf '0 0 10 10 10\n' > "$input"
expect "coalesce five numbers" 1 '' -- coalesce
printf '0 0 10 32768\n' > "$input"
expect "coalesce beyond int16" 1 '' -- coalesce
printf '0 0 ten 10\n' > "$input"
expect "coalesce word" 1 '' -- coalesce
rm -f "$input"; input=
expect "coalesce argument" 2 '' -- coalesce x

# --- the command line ------------------------------------------------------
expect "no command" 2 '' --
expect "unknown command" 2 '' -- render-all

[ "$failures" = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "inspect: all passed"
