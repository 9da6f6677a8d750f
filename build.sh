#!/usr/bin/env bash
# ./build.sh run   sets up, builds and starts the screen saver
# ./build.sh test  sets up, builds and runs every test
# ./build.sh build sets up and builds
# Extra arguments of "run" go to the program ("/c" for its settings).
# SOLVANE_BUILD_DIR and SOLVANE_CMAKE_ARGS choose another build (the
# sanitizer build of CI uses them).
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-build}
shift || true

tools/setup-deps
dir=${SOLVANE_BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja ${SOLVANE_CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" --parallel

case "$what" in
  build) ;;
  run) exec "$dir/solvane" "${@:-/s}" ;;
  test)
    # Tests get folders of their own: nothing touches the real "control.ini".
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    mkdir -p "$home/config" "$home/run"
    chmod 700 "$home/run"
    XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
      ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" ;;
  *) echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac
