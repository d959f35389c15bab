#!/usr/bin/env bash
# The example master-data server with the real mimbleton-master: the README's session, and
# an unchanged table revalidated by its ETag.
set -euo pipefail
python=$1 server=$2 tool=$3
mkdir -p "${MIMBLETON_TEST_TMP:-/tmp}"
work=$(mktemp -d "${MIMBLETON_TEST_TMP:-/tmp}/master-server.XXXXXX")
pid=
cleanup() {
  if [[ -n "$pid" ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-master-server: $*" >&2; exit 1; }

cp -r "$(dirname "$server")/master-example" "$work/tables"
"$python" "$server" --port 0 "$work/tables" >"$work/server.out" 2>"$work/server.err" &
pid=$!
for _ in $(seq 100); do
  grep -q ' at http://' "$work/server.out" 2>/dev/null && break
  sleep 0.1
done
url=$(sed -n 's/^serving .* at //p' "$work/server.out")
[[ -n "$url" ]] || fail "the server did not start: $(cat "$work/server.err")"

sync() { "$tool" --data-dir "$work/data" sync --server "$url" "$@"; }
expect() {  # expect WHAT EXPECTED ACTUAL
  [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"
}

expect "first sync" $'TestMaster 0 2 downloaded\nHogeMaster 0 1 downloaded' "$(sync)"
expect "second sync" $'TestMaster 2 2 current\nHogeMaster 1 1 current' "$(sync)"
listed=$("$tool" --data-dir "$work/data" list | "$python" -c \
  'import json, sys; print(" ".join("%s:%s" % (t["name"], t["records"]) for t in json.load(sys.stdin)))')
expect "list" "TestMaster:2 HogeMaster:1" "$listed"

# A new version of the root master whose TestMaster is what the local copy holds: 304.
sed -i 's/"version": 2/"version": 3/' "$work/tables/RootMaster.json"
expect "revalidated sync" $'TestMaster 2 3 current\nHogeMaster 1 1 current' "$(sync)"
grep -q '"GET /dao/get_master.php?master=TestMaster HTTP/1.1" 304' "$work/server.err" ||
  fail "no 304 for TestMaster: $(cat "$work/server.err")"
expect "forced sync" $'TestMaster 3 3 downloaded\nHogeMaster 1 1 downloaded' "$(sync --force)"
echo "check-master-server: ok"
