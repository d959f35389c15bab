#!/usr/bin/env bash
# Builds an optimised build with the benchmarks into build-bench/ and runs them all.
# Extra arguments go to every benchmark (for example: --benchmark_filter=Flush).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIMBLETON_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel >/dev/null
for b in "$build"/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
