#!/usr/bin/env bash
# tools/check-skips on a small ctest project: it names each skipped test
# with its reason (a whole-program test's "SKIP:" line, a unit test's
# GTEST_SKIP message), and under CI=true fails on any skip whose reason a
# machine could remove, not on one it cannot.
source "$(dirname "$0")/common.bash"

CHECK=$E2E/../../tools/check-skips
mkdir -p "$WORK/p"
cat >"$WORK/p/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(skips NONE)
enable_testing()
add_test(NAME e2e.needs COMMAND sh -c "echo 'SKIP: needs a thing'; exit 77")
add_test(NAME e2e.offline COMMAND sh -c "echo starting; echo 'SKIP: the Debian registry cannot be reached (here)'; exit 77")
add_test(NAME Unit.Skips COMMAND sh -c "printf '[ RUN      ] Unit.Skips\nunit.cpp:3: Skipped\nno Xvfb\n\n[  SKIPPED ] Unit.Skips (0 ms)\n'")
add_test(NAME Unit.Runs COMMAND sh -c "echo 'SKIP: only words in a passing test'")
set_tests_properties(e2e.needs e2e.offline PROPERTIES SKIP_RETURN_CODE 77)
set_tests_properties(Unit.Skips PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
CMAKE
run() { # run TESTS-REGEX: ctest's output in $WORK/out
    cmake -S "$WORK/p" -B "$WORK/b" >/dev/null
    (cd "$WORK/b" && ctest -j 4 -R "$1" >"$WORK/out" 2>&1) || fail "ctest: $(cat "$WORK/out")"
}

run .
CI= "$CHECK" "$WORK/b" "$WORK/out" >"$WORK/list" || fail "a skip failed outside CI"
sort "$WORK/list" >"$WORK/got"
printf '%s\n' "skipped: Unit.Skips: no Xvfb" "skipped: e2e.needs: needs a thing" \
    "skipped: e2e.offline: the Debian registry cannot be reached (here)" >"$WORK/want"
diff -u "$WORK/want" "$WORK/got" >&2 || fail "the skipped tests and their reasons"

CI=true "$CHECK" "$WORK/b" "$WORK/out" >/dev/null 2>"$WORK/err" && fail "CI passed skips that the machine could remove"
grep -q 'skipped that this machine should run.*: e2e.needs Unit.Skips$' "$WORK/err" ||
    grep -q 'skipped that this machine should run.*: Unit.Skips e2e.needs$' "$WORK/err" || fail "not named: $(cat "$WORK/err")"

run 'offline|Runs'
CI=true "$CHECK" "$WORK/b" "$WORK/out" >/dev/null || fail "CI failed a skip that no set-up can remove"
echo PASS
