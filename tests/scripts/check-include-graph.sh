#!/usr/bin/env bash
# scripts/include-graph.py on small trees of its own: a loop through three folders, core
# including a manager, an allowed edge, and an allow-list entry that no longer matches.
# Usage: check-include-graph.sh PYTHON3 SCRIPT
set -euo pipefail
python=$1 script=$2

. "$(dirname "${BASH_SOURCE[0]}")/../install/common.sh" include-graph

# tree NAME "folder/File.h:include/Spelled.h"...: a tree whose files include what is named.
tree() {
  local root=$work/$1
  shift
  mkdir -p "$root/engine" "$root/src"
  for entry in "$@"; do
    mkdir -p "$root/$(dirname "${entry%%:*}")"
    printf '#include "%s"\n' ${entry#*:} >>"$root/${entry%%:*}"
  done
  echo "$root"
}
# check NAME WANT_RC PATTERN ARGS...: runs the script, wants the exit code and PATTERN on stderr.
check() {
  local name=$1 want=$2 pattern=$3 rc=0
  shift 3
  "$python" "$script" "$@" 2>"$work/$name.err" >/dev/null || rc=$?
  [[ $rc == "$want" ]] || fail "$name: exit $rc, wanted $want: $(cat "$work/$name.err")"
  [[ -z $pattern ]] || grep -q -- "$pattern" "$work/$name.err" || fail "$name: no '$pattern' in: $(cat "$work/$name.err")"
}

layered=$(tree layered engine/a/A.h:engine/b/B.h engine/b/B.h:engine/c/C.h \
  src/framework/scene/S.h:framework/core/Core.h src/framework/core/Core.h:engine/a/A.h)
check layered 0 "" "$layered"

cycle=$(tree cycle engine/a/A.h:engine/b/B.h engine/b/B.h:engine/c/C.h engine/c/C.cpp:engine/a/A.h)
check cycle 1 "folders include each other: engine/a, engine/b, engine/c" "$cycle"
check cycle-edge 1 "engine/c -> engine/a (engine/c/C.cpp)" "$cycle"

core=$(tree core src/framework/core/Boot.cpp:framework/input/Input.h src/framework/input/Input.h)
check core 1 "src/framework/core includes src/framework/input" "$core"

printf '# known\nsrc/framework/core -> src/framework/input  # moving\n' >"$work/allow.txt"
check core-allowed 0 "" --allow "$work/allow.txt" "$core"
check stale 1 "allow.txt:2: src/framework/core no longer includes src/framework/input" \
  --allow "$work/allow.txt" "$layered"

((failures == 0))
