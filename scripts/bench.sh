#!/usr/bin/env bash
# Builds an optimised player's build with the benchmarks into build-bench/ and runs them all.
# Extra arguments go to every benchmark (for example: --benchmark_filter=Flush). The build's
# progress and each program's name go to stderr, so stdout holds only what the benchmarks print.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-bench"
echo "bench.sh: building the benchmarks in $build (the first build takes several minutes)" >&2
log="$build/configure.log"
mkdir -p "$build"
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMIMBLETON_DEVELOPMENT_BUILD=OFF -DMIMBLETON_BUILD_TESTS=OFF -DMIMBLETON_BUILD_BENCH=ON >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
cmake --build "$build" --parallel >&2
for b in "$build"/bin/bench_*; do
  echo "== $(basename "$b")" >&2
  "$b" "$@"
done
