# Sourced by the install checks: a work folder of the check's own, removed at the end, and a
# failure counter with its reporter.
# Usage: . common.sh NAME
tmp_root=${MIMBLETON_TEST_TMP:-${TMPDIR:-/tmp}}
mkdir -p "$tmp_root"
work=$(mktemp -d "$tmp_root/$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
