#!/usr/bin/env bash
# Builds the release build into build-release/ and starts the game in a window.
# Arguments go to the game (see `mimbleton --help`). The build shows its progress on stderr.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-release"
echo "run.sh: building the release build in $build (the first build takes several minutes)" >&2
# The configure step's chatter is kept in a log, shown only when it fails.
log="$build/configure.log"
mkdir -p "$build"
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMIMBLETON_DEVELOPMENT_BUILD=OFF -DMIMBLETON_BUILD_TESTS=OFF -DMIMBLETON_BUILD_BENCH=OFF >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
# Ninja's own progress ([done/total] and the step): one updating line on a terminal.
cmake --build "$build" --parallel >&2
echo "run.sh: built; starting $build/bin/mimbleton" >&2
exec "$build/bin/mimbleton" "$@"
