#!/usr/bin/env bash
# Builds the release build into build-release/ and starts the game in a window.
# Arguments go to the game (see `mimbleton --help`).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMIMBLETON_DEVELOPMENT_BUILD=OFF -DMIMBLETON_BUILD_TESTS=OFF -DMIMBLETON_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel >/dev/null
exec "$build/bin/mimbleton" "$@"
