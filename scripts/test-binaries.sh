#!/usr/bin/env bash
# Runs every built test binary directly, all its cases in one process and twice over, as
# ctest (one case a process) never does: state one case leaves behind shows up here.
# Extra arguments go to every binary (for example: scripts/test-binaries.sh --gtest_brief=1).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${MIMBLETON_BUILD_DIR:-$root/build}"
export MIMBLETON_TEST_TMP="$build/test-tmp"
failed=0
for binary in "$build"/bin/test_*; do
  log=$(mktemp)
  if ! "$binary" --gtest_repeat=2 "$@" >"$log" 2>&1; then
    echo "test-binaries: $(basename "$binary") failed:" >&2
    grep -E '^\[  FAILED  \]|Failure$' "$log" | sort -u >&2 || true
    failed=1
  fi
  rm -f "$log"
done
exit "$failed"
