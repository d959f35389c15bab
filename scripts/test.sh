#!/usr/bin/env bash
# Builds the developer build into build/ and runs every test through ctest.
# Extra arguments go to ctest (for example: scripts/test.sh -R Prefs).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
build="${MIMBLETON_BUILD_DIR:-$root/build}"
# The development build is asked for here: a plain configure makes the player's build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIMBLETON_DEVELOPMENT_BUILD=ON -DMIMBLETON_DEBUG_GUI=ON \
  -DMIMBLETON_BUILD_TESTS=ON -DMIMBLETON_BUILD_BENCH=ON ${MIMBLETON_CMAKE_ARGS:-}
cmake --build "$build" --parallel
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
